// The answer of a forwarding-port server: key=value lines read for the port
// and the host of a terminal session.
#include "tests/fuzz/common/fuzzinit.h"
#include "exe-monitor/monitor/zelterminal.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString host;
    const QByteArray body(reinterpret_cast<const char*>(data), int(size));
    const int port = ZELTerminal::readForwardingAnswer(body, host);
    // Nothing after a NUL counts.
    const int nul = body.indexOf('\0');
    if (nul >= 0) {
        QString before;
        if (ZELTerminal::readForwardingAnswer(body.left(nul), before) != port || before != host)
            std::abort();
    }
    return 0;
}
