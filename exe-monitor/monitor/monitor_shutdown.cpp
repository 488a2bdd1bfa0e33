// The end of the process and the registered main windows.

#include "exe-monitor/monitor/monitor.h"

#include "controller/session/cfeaui.h"
#include "controller/http/networkmanager.h"
#include "controller/spelling/spelldictionarymanager.h"
#include "controller/session/view.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/authorizedhostsmanager.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/ftcpserver.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitorhooks.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "exe-monitor/foundation/utilities.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

// Keeps the list of main windows, passes mode changes on to them and brings the process to its
// end. endMonitor() asks the user, marks the monitor as quitting, ends the sessions and emits
// aboutToQuit, at once or after a delay. That signal leads to closeRegisteredZEL(); each destroyed
// window then reports to forgetZEL(), and the last one to go starts quitMonitor(), which cleans up
// and leaves the event loop. The window list and the Quitting flag steer these steps, so both must
// be right before a window is closed.
void Monitor::registerZEL(MonitorWindowHooks* window)
{
    QWidget* widget = window->asWidget();
    m_RegisteredZEL.append(window);
    window->setDebugMode(isDebug());
    window->setAdminMode(isAdmin());
    // The widget is the context: its destruction cuts these connections.
    connect(this, &Monitor::debugChanged, widget, [window](bool on) { window->setDebugMode(on); });
    connect(this, &Monitor::adminChanged, widget, [window](bool on) { window->setAdminMode(on); });
    connect(this, &Monitor::settingsCleared, widget, [window] { window->updateClearSettingsButton(); });
    connect(widget, &QObject::destroyed, this, [this, window] { forgetZEL(window); });
}

// Also called from destroyed(), when the window's own classes are already torn down. The pointer
// may only serve as a key for the list here and must not be followed.
void Monitor::forgetZEL(MonitorWindowHooks* window)
{
    m_RegisteredZEL.removeAll(window);
    // Losing the last window ends the process only while quitting; otherwise the monitor goes on
    // without a window.
    if (m_RegisteredZEL.isEmpty() && isQuitting())
        quitMonitor();
}

void Monitor::unRegisterZEL(MonitorWindowHooks* window)
{
    // Only a window still in the list is followed, as any other pointer may be stale. Both
    // directions are cut, or the later destruction of the widget would report the window a second
    // time.
    if (m_RegisteredZEL.contains(window)) {
        QWidget* widget = window->asWidget();
        disconnect(this, nullptr, widget, nullptr);
        disconnect(widget, &QObject::destroyed, this, nullptr);
    }
    forgetZEL(window);
}

namespace {

Monitor::WindowFactory& windowFactory()
{
    // Created at the first call, so a factory can be set even while the statics of other files are
    // being initialised.
    static Monitor::WindowFactory factory;
    return factory;
}

}

void Monitor::setWindowFactory(WindowFactory factory)
{
    windowFactory() = std::move(factory);
}

MonitorWindowHooks* Monitor::createZEL()
{
    // Without a factory the result is null, and callers have to test it.
    return windowFactory() ? windowFactory()() : nullptr;
}

void Monitor::openConnectionDebugTree(int row) const
{
    // The model is read from the member, not through getConnectionsModel(), which would create
    // one. The null test has to stand before rowCount().
    if (!isDebug() || !m_ConnectionsModel || row < 0 || row >= m_ConnectionsModel->rowCount())
        return;
    if (CFEAui* session = CFEAui::getSession(m_ConnectionsModel->idAt(row)))
        if (View* view = session->getView())
            view->showModelTreeView(0);
}

void Monitor::setAppName(const QString& name)
{
    // The name is the last piece needed: the call starts the application at once, so the server
    // URL, proxy and user name must already be in m_WindowProperties.
    m_WindowProperties.applicationName = name;
    const WindowProperties& properties = m_WindowProperties;
    HTTPShortcut shortcut;
    shortcut.setUrl(QUrl::fromEncoded(properties.serverUrl.toLatin1(), QUrl::TolerantMode));
    if (!properties.proxyMode.isEmpty())
        shortcut.setProxyType(HTTPShortcut::stringToProxyType(properties.proxyMode));
    else
        shortcut.setProxyType(properties.proxy.isEmpty() ? HTTPShortcut::ProxySystem : HTTPShortcut::ProxyURL);
    // A server on this machine or a private network is reached directly.
    if (!properties.proxy.isEmpty()) {
        // A proxy written without a scheme is accepted, as fromUserInput() adds http.
        shortcut.setProxyURL(QUrl::fromUserInput(properties.proxy));
        shortcut.setProxyBypass(true);
    }
    shortcut.setUserName(properties.forcedUserName);
    shortcut.run();
}

QList<QWidget*> Monitor::registeredZEL() const
{
    QList<QWidget*> widgets;
    for (MonitorWindowHooks* window : m_RegisteredZEL)
        widgets.append(window->asWidget());
    return widgets;
}

void Monitor::endMonitor()
{
    if (isQuitting())
        return;
    // A modal dialog runs its own event loop that must unwind first. The message is only scheduled
    // and the request dropped, so the user has to ask again.
    if (QApplication::activeModalWidget()) {
        MessageBoxManager::getInstance()->scheduleMessage(tr("Error"), tr("All modal windows must be closed to quit ZEL!"),
                                                          nullptr, QMessageBox::Warning, QMessageBox::Ok,
                                                          QMessageBox::NoButton);
        return;
    }
    ConnectionsModel* connections = getConnectionsModel();
    TerminalsModel* terminals = getTerminalsModel();
    const bool applications = connections->rowCount() > 0;
    const int terminalCount = terminals->rowCount();
    if (applications || terminalCount > 0) {
        const QString text = applications && terminalCount > 0
            ? tr("There are still applications and terminals running.\nAre you sure you want to exit ?")
            : applications ? tr("There are still applications running.\nAre you sure you want to exit ?")
                           : tr("There are still terminals running.\nAre you sure you want to exit ?");
        const int answer = MessageBoxManager::getInstance()->showMessage(
            Utilities::getFE_NAME(), text, getZELParent(), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
    }
    // Set before the sessions end, so whatever reacts to their removal already sees the monitor as
    // quitting, and a second endMonitor() returns at once.
    setFlag(Quitting, true);
    writeLog(LogMessage::Comment, LogMessage::Normal, tr("The monitor ends"));
    // From the last row down, because an ending session can take its row out, which would shift
    // the rows behind it.
    for (int row = connections->rowCount() - 1; row >= 0; --row)
        VNR_tryTerminate(connections->idAt(row));
    if (terminalCount > 0 && terminals->removeRows(0, terminals->rowCount()))
        endMonitorIfNeeded();
    if (applications) {
        // The runtimes get time to close their applications.
        setFlag(CloseAfterLastConnection, true);
        QTimer::singleShot(QUIT_DELAY, this, &Monitor::aboutToQuit);
    } else {
        emit aboutToQuit();
    }
}

void Monitor::closeRegisteredZEL()
{
    if (m_RegisteredZEL.isEmpty()) {
        // With no window left no destroyed() signal will come, so the last step is started from
        // here.
        if (isQuitting())
            quitMonitor();
        return;
    }
    // A copy of the list, since closing a window may change m_RegisteredZEL during the loop.
    const QList<QWidget*> windows = registeredZEL();
    for (int i = windows.size() - 1; i >= 0; --i) {
        windows.at(i)->close();
        // Deletes the window even if it refused to close. The deletion waits for the event loop,
        // and its destroyed() signal carries the shutdown on.
        windows.at(i)->deleteLater();
    }
}

void Monitor::quitMonitor()
{
    // With windows open this only closes them and returns; the last one to go calls the method
    // again. The clean-up below thus runs with no window registered.
    if (!m_RegisteredZEL.isEmpty()) {
        closeRegisteredZEL();
        return;
    }
    ShortcutsModel* shortcuts = getShortcutsModel();
    if (shortcuts->rowCount() > 0)
        shortcuts->removeRows(0, shortcuts->rowCount());
    AuthorizedHostsManager::getInstance()->serialize();
    SpellDictionaryManager::clear();
    if (m_Server)
        m_Server->close();
    delete m_DefaultParent;
    m_DefaultParent = nullptr;
    delete m_SystemTrayIcon;
    m_SystemTrayIcon = nullptr;
    // The HTTP pool drains on aboutToQuit; its workers close their
    // connections. Give it up to 3000 ms, keeping the event loop running.
    QElapsedTimer clock;
    clock.start();
    while (NetworkManagerThread::existingInstance() && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Posted with a zero timer, so the quit takes effect once control is back in the event loop.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void Monitor::exitAppAfterLog()
{
    // The delay lets the other receivers of loggingStopped finish first. The end goes through
    // endMonitor(), so its checks and questions still apply.
    QTimer::singleShot(100, this, &Monitor::endMonitor);
}
