// The monitor's entry points into the session layer (declared in globals.h).

#include "controller/session/auiconnection.h"
#include "controller/frontcalls/dll.h"
#include "exe-monitor/foundation/globals.h"

void VNR_processAUIOrder(int connectionId, const QString& order)
{
    AUIConnection::processAUIOrder(connectionId, order);
}

void VNR_tryTerminate(int connectionId)
{
    AUIConnection::tryTerminate(connectionId);
}

void VNR_switchTo(int connectionId)
{
    AUIConnection::switchTo(connectionId);
}

bool VNR_hasInputToSend(int connectionId, int batches)
{
    return AUIConnection::hasInputToSend(connectionId, batches);
}

// At the end of the process: the extension libraries go.
void VNR_terminateMVC()
{
    DLL::unloadLibs();
}
