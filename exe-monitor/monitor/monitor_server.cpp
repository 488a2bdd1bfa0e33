// The listening server, its port and address.

#include "exe-monitor/monitor/monitor.h"

#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/ftcpserver.h"
#include "exe-monitor/monitor/juvmanager.h"
#include "exe-monitor/config/localshortcut.h"
#include "exe-monitor/monitor/terminalsmodel.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>

namespace {
// Listening on all IPv4, all IPv6 or both counts alike, since setPort() only distinguishes any
// address from localhost.
bool isAnyAddress(const QHostAddress& address)
{
    return address == QHostAddress::Any || address == QHostAddress::AnyIPv6 || address == QHostAddress::AnyIPv4;
}
}

// The words may stand anywhere in the text and in any case. The first match in this order wins,
// and other text, including an empty one, gives AUTO.
int Monitor::stringToListeningMode(const QString& text)
{
    if (text.contains(QLatin1String("NONE"), Qt::CaseInsensitive))
        return NONE;
    if (text.contains(QLatin1String("ANY"), Qt::CaseInsensitive))
        return ANY;
    if (text.contains(QLatin1String("LOCALHOST"), Qt::CaseInsensitive))
        return LOCALHOST;
    return AUTO;
}

bool Monitor::isListening() const
{
    return m_Server && m_Server->isListening();
}

bool Monitor::isListeningOnAnyAddress() const
{
    return m_Server && m_Server->isListening() && isAnyAddress(m_Server->serverAddress());
}

// Makes the server listen on the port, or stops it in mode NONE. The request for any address
// counts only in mode AUTO; ANY and LOCALHOST decide by themselves. Unless strict is set, busy
// ports are skipped upwards: with 6400 and 6401 taken, m_Port ends as 6402.
void Monitor::setPort(int port, bool anyAddressRequested, bool strict)
{
    if (!m_Server)
        m_Server = new FTcpServer(this);
    if (m_ListeningMode == NONE) {
        m_Port = -1;
        ConnectionSettings::setListeningPort(-1);
        m_Server->close();
        return;
    }
    const bool any = m_ListeningMode == ANY || (m_ListeningMode == AUTO && anyAddressRequested);
    if (port == m_Port && m_Server->isListening()) {
        // Port and kind of address already fit, so the socket is left open.
        if (isAnyAddress(m_Server->serverAddress()) == any)
            return;
        if (m_SystemTrayIcon && m_TrayNotifications)
            m_SystemTrayIcon->showMessage(tr("Network listening mode change"),
                                          any ? tr("Any network address will be listened.")
                                              : tr("Only localhost will be listened."),
                                          QSystemTrayIcon::Information, 10000);
    }
    m_Port = port;
    // A QTcpServer that is already listening refuses another listen(), so it is closed first.
    if (m_Server->isListening())
        m_Server->close();
    const QHostAddress address = any ? QHostAddress(QHostAddress::Any) : QHostAddress(QHostAddress::LocalHost);
    for (;;) {
        // The range is tested before the cast to 16 bits, which would turn 70000 into 4464.
        if (m_Port >= 0 && m_Port <= 65535 && m_Server->listen(address, quint16(m_Port))) {
            // Programs started later (report viewer, terminal) must not
            // inherit the listening socket.
            ::fcntl(int(m_Server->socketDescriptor()), F_SETFD, FD_CLOEXEC);
            // Local programs connect over loopback, which also works when every address is
            // listened on.
            LocalShortcut::setListeningAddress(QStringLiteral("127.0.0.1"), m_Port);
            ConnectionSettings::setListeningPort(m_Port);
            writeLog(LogMessage::Comment, LogMessage::Normal,
                     tr("Listening on %1 port %2").arg(any ? tr("every address") : tr("localhost")).arg(m_Port));
            // For scripts that start zel and wait until runtimes can connect.
            std::printf("INFO: listening on port %d\n", m_Port);
            // Output to a pipe is buffered, so without the flush a waiting script would not see
            // the line.
            std::fflush(stdout);
            return;
        }
        ++m_Port;
        // Counting upwards ends after 65534; port 65535 is tried only when it was asked for.
        if (m_Port > 65534 || strict) {
            writeLog(LogMessage::Error, LogMessage::Important,
                     tr("No port to listen on from port %1: %2").arg(port).arg(m_Server->errorString()));
            m_Port = -1;
            ConnectionSettings::setListeningPort(-1);
            QCoreApplication::exit(-1);
            return;
        }
    }
}

void Monitor::stopRelistenTimer()
{
    if (m_RelistenTimer)
        m_RelistenTimer->stop();
}

bool Monitor::isRelistenPending() const
{
    return m_RelistenTimer && m_RelistenTimer->isActive();
}

void Monitor::onRelistenTimeout()
{
    // Same port, but without the request for any address, so in mode AUTO setPort() closes the
    // server and opens it again on localhost.
    setPort(m_Port, false, false);
}

// Called after a connection has gone. While a connection or terminal remains, nothing happens.
// Otherwise the monitor ends if it was told to, or an open AUTO server is scheduled to go back to
// localhost.
void Monitor::endMonitorIfNeeded()
{
    if (getConnectionsModel()->rowCount() > 0 || getTerminalsModel()->rowCount() > 0)
        return;
    if (testFlag(CloseAfterLastConnection)) {
        if (!JUVManager::getInstance()->isJUVRunning()) {
            endMonitor();
            return;
        }
        // A running report viewer postpones the end; the flag records that it is still due.
        m_EndAwaitsViewer = true;
    }
    if (m_ListeningMode == AUTO && isListeningOnAnyAddress()) {
        if (!m_RelistenTimer) {
            m_RelistenTimer = new QTimer(this);
            m_RelistenTimer->setSingleShot(true);
            connect(m_RelistenTimer, &QTimer::timeout, this, &Monitor::onRelistenTimeout);
        }
        // Starting the timer again restarts the full delay, so repeated calls lead to one change
        // of address.
        m_RelistenTimer->start(RELISTEN_DELAY);
    }
}
