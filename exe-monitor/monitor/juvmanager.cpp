/*
 * Runs the report viewer as a child process and tells report streams by signals when it is ready
 * or has failed. Each run begins in internalStartJUV, which resets the flags of the run; the
 * viewer's output, the ready timer, its end and its errors then come back as slots. Readiness
 * leads to announce, a taken port to a new run on the next port, and a run that ends early to the
 * failure signals. m_Order tells what the current run is for, m_Announced and m_GivingUp how it
 * stands. A request the current run cannot serve waits in m_StartWhenEnded until processFinished
 * takes it up.
 */
#include "exe-monitor/monitor/juvmanager.h"

#include "controller/reports/cfereport.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSet>

const QString JUVManager::VIEWER_DIRECTORY = QStringLiteral("./");
const QString JUVManager::VIEWER_EXECUTABLE = QStringLiteral("tessaly");

namespace {

// Becomes null by itself when the manager is destroyed, whether by deleteInstance or along with
// its parent monitor, so no dangling pointer is left here.
QPointer<JUVManager> s_Instance;

// Variables a GUI program of the desktop session needs; everything else of
// the client's environment stays with the client.
bool isKeptForViewer(const QString& name)
{
    static const char* const names[] = {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                                        "SESSION_MANAGER", "HOME", "USER", "LOGNAME", "PATH", "LANG", "LANGUAGE",
                                        "TZ", "TMPDIR", "CUPS_SERVER", "PRINTER"};
    // Whole families are kept by prefix: "LC_" covers LC_TIME and LC_NUMERIC alike.
    static const char* const prefixes[] = {"XDG_", "QT_", "LC_", "FONTCONFIG_"};
    for (const char* kept : names) {
        if (name == QLatin1String(kept))
            return true;
    }
#ifdef ZEL_SANITIZED_BUILD
    // The viewer of a sanitized build reports where the client does.
    static const char* const sanitizers[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};
    for (const char* kept : sanitizers) {
        if (name == QLatin1String(kept))
            return true;
    }
#endif
    for (const char* prefix : prefixes) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

QString reportTitle()
{
    // A free function has no tr of its own; the class's tr keeps the title in the same translation
    // context as the other texts.
    return JUVManager::tr("Report");
}

}

JUVManager* JUVManager::getInstance()
{
    if (!s_Instance) {
        Monitor* monitor = Monitor::getInstance();
        // With the program in /opt/app and the monitor on port 4000, the viewer is sought in
        // /opt/app/./ and first told to listen on 4300.
        s_Instance = new JUVManager(QCoreApplication::applicationDirPath() + QLatin1Char('/') + VIEWER_DIRECTORY,
                                    monitor->getPort() + 300, monitor);
        CFEReport::setDefaultViewerProvider(s_Instance);
    }
    return s_Instance;
}

void JUVManager::deleteInstance()
{
    delete s_Instance.data();
}

JUVManager::JUVManager(const QString& viewerDirectory, int port, QObject* parent)
    : ReportViewerProvider(parent)
    , m_Process(new QProcess(this))
    , m_Port(port)
    , m_ViewerDirectory(viewerDirectory)
{
    // The timer repeats, so checkReady runs at this interval until someone stops the timer.
    m_ReadyTimer.setInterval(ReadyDelay);
    connect(&m_ReadyTimer, &QTimer::timeout, this, &JUVManager::checkReady);
    connect(m_Process, &QProcess::errorOccurred, this, &JUVManager::processError);
    connect(m_Process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &JUVManager::processFinished);
    connect(m_Process, &QProcess::readyReadStandardOutput, this, &JUVManager::processStdOut);
    connect(m_Process, &QProcess::readyReadStandardError, this, &JUVManager::processStdErr);
    connect(m_Process, &QProcess::started, this, &JUVManager::processStarted);
}

JUVManager::~JUVManager()
{
    // The end of the viewer is no news any more.
    m_Process->disconnect(this);
    // Waiting here would emit finished into a half-destroyed manager, hence the disconnection
    // first. A viewer that outlasts the three seconds is killed by the QProcess destructor.
    if (m_Process->state() != QProcess::NotRunning) {
        m_Process->terminate();
        m_Process->waitForFinished(3000);
    }
}

bool JUVManager::isJUVRunning() const
{
    return m_Process->state() == QProcess::Running;
}

QString JUVManager::getExecutablePath() const
{
    return m_ViewerDirectory + VIEWER_EXECUTABLE;
}

// Streams that ask while the viewer is starting are served by its coming
// announcement; a version request, or a viewer being given up, is let end
// first.
void JUVManager::startJUV()
{
    // For a run already announced, the signals are emitted before this call returns, so a stream
    // has to connect before it asks.
    if (m_Process->state() == QProcess::NotRunning)
        internalStartJUV(ServeReports);
    else if (m_Order != ServeReports || m_GivingUp)
        m_StartWhenEnded = true;
    else if (m_Announced && isJUVRunning())
        announce();
}

void JUVManager::startViewer()
{
    startJUV();
}

void JUVManager::checkJUVVersion()
{
    // A known version is emitted within the call. While another run is active nothing happens and
    // m_VersionAsked stays unset, so a later call can still start the probe.
    if (!m_Version.isEmpty()) {
        emit versionChanged(m_Version);
    } else if (!m_VersionAsked && m_Process->state() == QProcess::NotRunning) {
        m_VersionAsked = true;
        internalStartJUV(ReportVersion);
    }
}

QProcessEnvironment JUVManager::viewerEnvironment(const QString& viewerDirectory, const QProcessEnvironment& client)
{
    // Starts empty and takes over only what is on the list, so a variable the viewer newly needs
    // must be added to isKeptForViewer.
    QProcessEnvironment environment;
    const QStringList names = client.keys();
    for (const QString& name : names) {
        if (isKeptForViewer(name))
            environment.insert(name, client.value(name));
    }
    // The client's own library path is not on the list, so the viewer does not load its libraries
    // from there.
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), viewerDirectory);
    return environment;
}

// The process must not be running: QProcess refuses a second start, yet the flags below would
// already describe the new run. Callers check the state first or come from processFinished, when
// the process has ended.
void JUVManager::internalStartJUV(Order order)
{
    QStringList arguments;
    if (order == ServeReports)
        arguments << QStringLiteral("--listen") << QString::number(m_Port) << QStringLiteral("--silent");
    else if (order == ReportVersion)
        arguments << QStringLiteral("--version");
    m_Process->setWorkingDirectory(m_ViewerDirectory);
    m_Process->setProcessEnvironment(viewerEnvironment(m_ViewerDirectory, QProcessEnvironment::systemEnvironment()));
    _writeLog(LogMessage::Important, QStringLiteral("Start tessaly executable... : %1 %2")
                                         .arg(getExecutablePath(), arguments.join(QLatin1Char(' '))));
    // Set before start, because a failure to start leads to processError, which reads m_Order and
    // m_StartWhenEnded. The waiting request is cleared since this run is the one it waited for.
    m_Order = order;
    m_Announced = false;
    m_StartWhenEnded = false;
    m_GivingUp = false;
    m_ReadyTimer.stop();
    m_Process->start(getExecutablePath(), arguments, QIODevice::ReadWrite);
}

void JUVManager::processStarted()
{
    // A version probe listens on no port, so there is nothing to poll for.
    if (m_Order != ServeReports)
        return;
    // The time-out counts from the moment the process runs, and anew for each port that is tried.
    m_RunningFor.start();
    m_ReadyTimer.start();
}

// A viewer that listens without saying so is served; one that does not
// listen in time is given up, so that the next report starts a new one.
void JUVManager::checkReady()
{
    // The run may have ended or been announced since the last tick; polling then stops.
    if (isMonitorDestroying() || m_Order != ServeReports || m_Announced || !isJUVRunning()) {
        m_ReadyTimer.stop();
        return;
    }
    // The port is checked before the clock, so a viewer found listening on the last tick is still
    // served.
    if (isPortListening(m_Port, m_Process->processId())) {
        _writeLog(LogMessage::Important,
                  QStringLiteral("Viewer did not announce itself, it listens on port %1").arg(m_Port));
        announce();
        return;
    }
    // With ticks of 1000 ms and a time-out of 30000 ms, the viewer is given up on the first tick
    // at which 30000 ms have passed.
    if (m_RunningFor.elapsed() < m_ReadyTimeout)
        return;
    m_ReadyTimer.stop();
    // Set before the signals and the kill. A stream that reacts to the failure by asking again is
    // then queued in m_StartWhenEnded, and processFinished neither reports the failure again nor
    // shows a second box.
    m_GivingUp = true;
    failWaitingStreams(QStringLiteral("The report viewer did not listen on port %1 within %2 ms, it is ended")
                           .arg(m_Port)
                           .arg(m_ReadyTimeout));
    MessageBoxManager::getInstance()->scheduleCriticalBox(
        reportTitle(), tr("A report has been initiated but the report viewer application did not become ready."));
    m_Process->kill();
}

bool JUVManager::isPortListening(int port, qint64 processId)
{
    // Linux lists the sockets of the machine (state 0A is LISTEN, the tenth
    // field the socket's inode) and a process's open files; a socket of
    // another program on a taken port is not the viewer's, which is about
    // to say so with its exit code.
    QSet<QByteArray> sockets;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The first line of the table holds the column titles.
        file.readLine();
        while (!file.atEnd()) {
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            // simplified reduces the padding to single blanks, so the field numbers hold. Short
            // lines and sockets in other states are passed over.
            if (fields.size() < 10 || fields.at(3) != "0A")
                continue;
            bool ok = false;
            // The local address ends in the port in hexadecimal: "0100007F:10CC" gives 10CC, which
            // is 4300. The last colon is used, so the address before it does not matter.
            if (fields.at(1).mid(fields.at(1).lastIndexOf(':') + 1).toInt(&ok, 16) == port && ok)
                sockets.insert("socket:[" + fields.at(9) + ']');
        }
    }
    // If nobody listens on the port, the process's descriptors need not be read.
    if (sockets.isEmpty() || processId <= 0)
        return false;
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(processId);
    // The links of sockets point to no real file, and entryList leaves such links out unless
    // System is given.
    const QStringList names = QDir(descriptors).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // The link target comes back as an absolute path such as /proc/123/fd/socket:[4567]; the
        // part after the last slash is what the set holds.
        if (sockets.contains(QFile::symLinkTarget(descriptors + QLatin1Char('/') + name).section(QLatin1Char('/'), -1)
                                 .toLatin1()))
            return true;
    }
    return false;
}

void JUVManager::announce()
{
    // Timer and flag are settled before the signals, so that later output or another tick does not
    // announce the same run again. m_Port is left alone: the next run begins with the port that
    // worked.
    m_ReadyTimer.stop();
    m_Announced = true;
    m_PortAttempts = 0;
    emit JUVStarted(m_Port);
    emit viewerStarted(QHostAddress(QHostAddress::LocalHost).toString(), quint16(m_Port));
}

void JUVManager::failWaitingStreams(const QString& reason)
{
    _writeLog(LogMessage::Important, reason);
    emit JUVFailsToStart();
    emit viewerFailsToStart();
}

void JUVManager::processStdOut()
{
    if (isMonitorDestroying())
        return;
    const QByteArray chunk = m_Process->readAllStandardOutput();
    _writeLog(LogMessage::Normal, QStringLiteral("Report Viewer STDOUT: %1").arg(QString::fromLocal8Bit(chunk)));
    // The text ends at the first zero byte, if there is one; the log line above is made from the
    // whole chunk.
    const QString text = QString::fromLocal8Bit(chunk.left(chunk.indexOf('\0') < 0 ? chunk.size() : chunk.indexOf('\0')));
    if (m_Order == ReportVersion) {
        m_Version = text;
        emit versionChanged(m_Version);
    } else if (m_Order == ServeReports && !m_Announced && text.startsWith(QLatin1String("INFO: listening"))) {
        // Not again when the port was seen listening first: every
        // announcement serves the streams that wait.
        _writeLog(LogMessage::Important, QStringLiteral("Viewer is now ready (STD OUT...)"));
        announce();
    }
}

void JUVManager::processStdErr()
{
    // What the viewer says on its error channel (warnings, a crash's last
    // words) belongs in the client's log.
    const QByteArray chunk = m_Process->readAllStandardError();
    if (!isMonitorDestroying())
        _writeLog(LogMessage::Normal, QStringLiteral("Report Viewer STDERR: %1").arg(QString::fromLocal8Bit(chunk)));
}

void JUVManager::processFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (isMonitorDestroying())
        return;
    m_ReadyTimer.stop();
    // Streams waiting for a run that was given up have been told.
    const bool waiting = m_Order == ServeReports && !m_Announced && !m_GivingUp;
    // Only a run that streams still wait for is retried. The same exit code after the announcement
    // counts as an ordinary end.
    if (waiting && exitStatus == QProcess::NormalExit && exitCode == PortTakenExitCode) {
        _writeLog(LogMessage::Important,
                  QStringLiteral("Tessaly Process stopped with exit status %1 (port in use - %2). Port was %3, retry "
                                 "with port +1)")
                      .arg(int(exitStatus))
                      .arg(PortTakenExitCode)
                      .arg(m_Port));
        // Undoes the steps taken so far: with 4300 and 4301 already found taken, m_Port is 4302
        // and the count 2, which gives 4300 again.
        const int firstPort = m_Port - m_PortAttempts;
        ++m_Port;
        ++m_PortAttempts;
        // Beginning at 4300, the fiftieth taken port is 4349; m_Port is then 4350, and the
        // messages name 4300 to 4349. The count starts afresh but m_Port stays, so the next
        // request goes on from 4350.
        if (m_PortAttempts >= MaxPortAttempts || m_Port > 65535) {
            m_PortAttempts = 0;
            failWaitingStreams(QStringLiteral("The report viewer found no free port from %1 to %2")
                                   .arg(firstPort)
                                   .arg(m_Port - 1));
            MessageBoxManager::getInstance()->scheduleCriticalBox(
                reportTitle(), tr("A report has been initiated but the report viewer application could not listen on "
                                  "any port from %1 to %2.")
                                   .arg(firstPort)
                                   .arg(m_Port - 1));
            return;
        }
        // The streams hear nothing of a retry; they go on waiting for the announcement of the new
        // run.
        internalStartJUV(ServeReports);
        return;
    }
    if (exitStatus == QProcess::CrashExit) {
        _writeLog(LogMessage::Important,
                  QStringLiteral("Tessaly Process stopped with exit status %1 (crash - %2).").arg(int(exitStatus)).arg(exitCode));
        // A killed process also ends as CrashExit; for a viewer given up, checkReady has already
        // scheduled its own box.
        if (!m_GivingUp)
            MessageBoxManager::getInstance()->scheduleCriticalBox(
                reportTitle(), tr("A report has been initiated but the report viewer application stopped unexpectedly.\n"
                                  "Error returned by the system:\n")
                                   + m_Process->errorString());
    } else {
        _writeLog(LogMessage::Important,
                  QStringLiteral("Tessaly Process stopped with exit status %1 (%2).").arg(int(exitStatus)).arg(exitCode));
    }
    // Streams still waiting for this run would wait for ever.
    if (waiting)
        failWaitingStreams(QStringLiteral("The report viewer ended before it was ready"));
    // A request that waited for this end gets its run now, and the monitor is not asked to end
    // while that viewer is needed.
    if (m_StartWhenEnded) {
        internalStartJUV(ServeReports);
        return;
    }
    // A version probe ends nothing, unless -X waits for it.
    if (m_Order != ReportVersion || Monitor::getInstance()->isEndAwaitingViewer())
        Monitor::getInstance()->endMonitorIfNeeded();
}

void JUVManager::processError(QProcess::ProcessError error)
{
    if (isMonitorDestroying())
        return;
    _writeLog(LogMessage::Important,
              QStringLiteral("Tessaly Process returned error (%1) %2 ").arg(int(error)).arg(m_Process->errorString()));
    // A stream may have asked while a version probe was starting. If that probe fails to start,
    // the request fails with it.
    const bool reportsWaiting = m_Order == ServeReports || m_StartWhenEnded;
    // QProcess emits no finished after FailedToStart, so the streams have to be told here. A crash
    // is followed by finished and is left to processFinished; a failed probe that no stream waits
    // for is only logged.
    if (reportsWaiting && error == QProcess::FailedToStart) {
        // The waiting request is answered by the failure signals below and must not start another
        // run later.
        m_StartWhenEnded = false;
        m_ReadyTimer.stop();
        emit JUVFailsToStart();
        emit viewerFailsToStart();
        MessageBoxManager::getInstance()->scheduleCriticalBox(
            reportTitle(), tr("A report has been initiated but the report viewer application is not available.\n"
                              "Error returned by the system:\n")
                               + m_Process->errorString());
    }
}

void JUVManager::_writeLog(LogMessage::MessageLevel level, const QString& text) const
{
    Monitor::getInstance()->writeLog(LogMessage::ReportViewer, level, text, QString(QLatin1String("")));
}

bool JUVManager::isMonitorDestroying() const
{
    return Monitor::getInstance()->isDestroying();
}

#include "moc_juvmanager.cpp"
