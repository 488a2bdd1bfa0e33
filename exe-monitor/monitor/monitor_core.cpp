/*
 * Creates the one Monitor, wires it to the classes it works with, and then routes log messages and
 * HTTP settings. writeLog() brings a message to the monitor's own thread, where dispatchLog()
 * offers it to the debug console, the recording file and the logWritten signal. Console filter and
 * recording state are both flags in m_Flags, so setFlag() takes part in deciding which outputs a
 * message reaches. Apart from the retry flag, the HTTP methods keep nothing here and pass straight
 * through to HttpSettings.
 */
#include "exe-monitor/monitor/monitor.h"

#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/config/shortcut.h"

#include "controller/http/httpsettings.h"
#include "controller/http/networkmanager.h"

#include "exe-monitor/foundation/logger.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/monitorhooks.h"
#include "exe-monitor/monitor/monitorqaservices.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QStyle>
#include <QThread>
#include <QWidget>

// The constructor runs while this static is being initialised, so nothing it calls may call
// getInstance() in turn.
Monitor* Monitor::getInstance()
{
    // Never destroyed: widgets and sockets must not outlive the application
    // object, so main runs the end-of-process steps itself (finalize).
    static Monitor* instance = new Monitor;
    return instance;
}

Monitor::Monitor()
{
    setObjectName(QStringLiteral("Monitor"));
    // Queued signals can carry these enums by name only once they are registered.
    qRegisterMetaType<LogMessage::MessageType>("LogMessage::MessageType");
    qRegisterMetaType<LogMessage::MessageLevel>("LogMessage::MessageLevel");
    Diagnostics::install(this);
    // The test programs' remote control also hears of ended connections
    // and replays.
    static MonitorQAServices qaServices;
    connect(this, &Monitor::connectionRemoved, &qaServices, &QAMonitorServices::connectionRemoved);
    connect(this, &Monitor::loggingStopped, &qaServices, &QAMonitorServices::loggingStopped);
    QAMonitorServices::install(&qaServices);
    connect(this, &Monitor::aboutToQuit, &NetworkManagerThread::drainPool);
    // Capturing this is sound here because the instance is never deleted.
    HttpSettings::setUserNameMapper([this](const QString& userName) {
        return mapAtVariables(userName, -1, userName, QString(), false);
    });
    Shortcut::setStartFeedback([this] { startBusyCursor(); });
}

void Monitor::setFlag(Flag flag, bool on)
{
    if (on)
        m_Flags |= flag;
    else
        m_Flags &= ~quint32(flag);
    // ConnectionSettings holds its own copy of this one flag, so it must follow each change.
    if (flag == WebComponentDebug)
        ConnectionSettings::setWebComponentDebug(on);
}

void Monitor::setDebug(bool on)
{
    // Without this check an unchanged value would still emit debugChanged.
    if (isDebug() == on)
        return;
    setFlag(DebugFlag, on);
    emit debugChanged(on);
}

void Monitor::writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level,
                       const QString& text, const QString& connectionId)
{
    // Widgets and the logger belong to the monitor's thread. A call from another thread is queued
    // with copies of its strings and returns before the message is written.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [=] { dispatchLog(type, level, text, connectionId); },
                                  Qt::QueuedConnection);
        return;
    }
    dispatchLog(type, level, text, connectionId);
}

bool Monitor::isShownOnConsole(int type, int level) const
{
    // A type with its own flag needs both the flag and the level; other types need the level
    // alone. With a minimum level of 2, levels up to 2 pass and 3 is hidden.
    Flag flag;
    switch (type) {
    case LogMessage::Error: flag = ConsoleErrors; break;
    case LogMessage::ReportViewer: flag = ConsoleJUV; break;
    case LogMessage::Shortcut: flag = ConsoleShortcuts; break;
    case LogMessage::FileTransfer: flag = ConsoleFileTransfer; break;
    case LogMessage::NetworkThreads: flag = ConsoleNetworkThreads; break;
    case LogMessage::Http: flag = ConsoleHTTP; break;
    case LogMessage::WebContainer: flag = ConsoleWebContainer; break;
    default: return level <= m_ConsoleMinimumLevel;
    }
    return testFlag(flag) && level <= m_ConsoleMinimumLevel;
}

void Monitor::setDebugConsole(DebugConsoleSink* console)
{
    // Both pointers change together, because dispatchLog() tests the widget before it writes
    // through the sink.
    m_DebugConsole = console;
    m_DebugConsoleWidget = console ? console->asWidget() : nullptr;
}

void Monitor::dispatchLog(int type, int level, const QString& text, const QString& connectionId)
{
    if (m_DebugConsoleWidget && m_DebugConsoleWidget->isVisible() && isShownOnConsole(type, level))
        m_DebugConsole->write(LogMessage::MessageType(type), text, connectionId);
    // Messages with the id "-1" stay out of the recording, but still reach the console and the
    // signal.
    if (isLogRecording() && m_Logger && connectionId != QLatin1String("-1"))
        m_Logger->writeMessage(static_cast<LogMessage::MessageType>(type),
                               static_cast<LogMessage::MessageLevel>(level), connectionId, text);
    emit logWritten(type, level, text, connectionId);
}

void Monitor::startLogRecording(const QString& fileName)
{
    if (m_Logger)
        m_Logger->newLog(fileName);
    else
        m_Logger = new Logger(Logger::Text, fileName);
    m_LogRecordingFile = fileName;
    setFlag(Recording, true);
}

void Monitor::stopLogRecording()
{
    // Harmless when nothing is recorded, as deleting a null logger does nothing.
    setFlag(Recording, false);
    delete m_Logger;
    m_Logger = nullptr;
    m_LogRecordingFile.clear();
}

QStyle* Monitor::getLFStyle(const QString& name)
{
    return Utilities::getLFStyle(name);
}

// The HTTP settings are read by the HTTP workers, below the monitor.
void Monitor::setRetryOnHTTPError(bool on)
{
    // mustRetryOnHTTPError() reads HttpSettings and not the flag, so both have to be set together.
    setFlag(HttpRetries, on);
    HttpSettings::setRetryOnError(on);
}

bool Monitor::mustRetryOnHTTPError()
{
    return HttpSettings::retryOnError();
}

void Monitor::setHTTPRetriesScheme(const QString& scheme)
{
    HttpSettings::setRetriesScheme(scheme);
}

QString Monitor::getHTTPRetriesScheme()
{
    return HttpSettings::retriesScheme();
}

QList<int> Monitor::getHTTPRetriesList()
{
    return HttpSettings::retriesList();
}

int Monitor::getProxyType() const
{
    return HttpSettings::proxyType();
}

QUrl Monitor::getProxyURL() const
{
    return HttpSettings::proxyUrl();
}
