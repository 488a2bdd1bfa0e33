// Services of the monitor for the connections and their windows.

#include "exe-monitor/monitor/monitor.h"

#include "controller/session/cfeaui.h"
#include "controller/http/networkauthentication.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/foundation/questionbox.h"

// Keeps the connection list in step with the sessions. Adding a row also subscribes to the
// session's connectionRemoved signal; when it fires, the row goes, the monitor repeats the signal
// under its own name and checks whether it should end. The model is made on first use and parented
// to the monitor, so Qt deletes it with the monitor.
Monitor::ConnectionsModel* Monitor::getConnectionsModel()
{
    if (!m_ConnectionsModel)
        m_ConnectionsModel = new ConnectionsModel(this);
    return m_ConnectionsModel;
}

void Monitor::addConnection(int connectionId, const QString& name, const QString& type)
{
    getConnectionsModel()->addConnection(connectionId, name, type);
    watchSession(connectionId);
}

// The row leaves the model when the session ends.
void Monitor::watchSession(int connectionId)
{
    // Qt::UniqueConnection keeps a second call for the same session from running
    // onSessionRemoved() twice. With no session for the id nothing is connected.
    if (CFEAui* session = CFEAui::getSession(connectionId))
        connect(session, &CFEAui::connectionRemoved, this, &Monitor::onSessionRemoved, Qt::UniqueConnection);
}

void Monitor::onSessionRemoved(int connectionId)
{
    // The row goes first, so the listeners of the signal below no longer find this connection in
    // the model.
    getConnectionsModel()->removeConnection(connectionId);
    emit connectionRemoved(connectionId);
    endMonitorIfNeeded();
}

void Monitor::changeConnectionText(int connectionId, const QString& text)
{
    getConnectionsModel()->setText(connectionId, text);
}

void Monitor::changeConnectionWindowTitles(int connectionId, const QStringList& titles)
{
    getConnectionsModel()->setWindowTitles(connectionId, titles);
}

void Monitor::ktbMessage(const QString& type, const QString& number, const QString& text)
{
    MessageBoxManager::getInstance()->scheduleWarningBox(QuestionBox::runtimeMessageTitle(type, number), text);
}

NetworkAuthenticationCache* Monitor::addTerminalAuthenticationCacheOwner(QObject* owner)
{
    return NetworkAuthenticationCache::addTerminalOwner(owner);
}

void Monitor::removeTerminalAuthenticationCacheOwner(QObject* owner)
{
    NetworkAuthenticationCache::removeTerminalOwner(owner);
}
