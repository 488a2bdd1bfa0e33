/*
 * Runs one terminal session around a kvltty process. A short TCP connection first tells the local
 * address; then a forwarding port is fetched if the shortcut needs one, kvltty is started with
 * generated arguments, and its output is matched against the shortcut's rules, which answer
 * prompts, send commands or open dialogs. After start() the work is driven by signals and timers.
 * A forwarding command needs two kvltty runs, a discovery run and the session itself, told apart
 * by m_ForwardingStep and m_State. endTerminal() ends the session, but waits while one of its
 * dialogs is open.
 */
#include "exe-monitor/monitor/zelterminal.h"

#include "controller/http/fhttp.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/loginbox.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/terminalsmodel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTimer>
#include <QTimerEvent>

const QString ZELTerminal::KVLTTY_STRING = QStringLiteral("kvltty");

namespace {

// Shared by generateArguments(), which puts the password after this option, and maskedArguments(),
// which looks for it. If the two used different spellings, the password would reach the log.
const QString PASSWORD_OPTION = QStringLiteral("-x");
const QString MASKED_PASSWORD = QStringLiteral("********");

} // namespace

ZELTerminal::ZELTerminal(const DirectShortcut& shortcut, QObject* parent)
    : QObject(parent)
    , m_Shortcut(shortcut)
    , m_StartDateTime(QDateTime::currentDateTime())
    , m_TcpSocket(new QTcpSocket(this))
    , m_TerminalProcess(new QProcess(this))
    , m_CommandProcess(new QProcess(this))
    , m_Visible(shortcut.showTerminal())
    , m_TrayTitle(tr("Direct Connection"))
{
    m_TcpSocket->setObjectName(QStringLiteral("m_TcpSocket"));
    m_TerminalProcess->setObjectName(QStringLiteral("m_TerminalProcess"));
    m_CommandProcess->setObjectName(QStringLiteral("m_CommandProcess"));
    // An unknown encoding leaves m_Decoder empty, and readAll() then uses the local 8-bit
    // encoding. One decoder is kept for the whole session because it remembers an incomplete
    // multibyte character between two reads.
    QTextCodec* codec = QTextCodec::codecForName(m_Shortcut.getTerminalEncoding().toLatin1());
    if (codec)
        m_Decoder.reset(codec->makeDecoder());
    connect(m_TcpSocket, &QTcpSocket::connected, this, &ZELTerminal::on_m_TcpSocket_connected);
    connect(m_TcpSocket, &QAbstractSocket::errorOccurred, this, &ZELTerminal::on_m_TcpSocket_error);
    connectTerminalProcess();
}

// Stops the session's processes while the object is still complete. The state is set first so that
// handlers reached during the teardown return early, and each process is disconnected before it is
// killed so that its finished signal cannot start the normal end of the session again. Waiting for
// a killed process blocks for up to three seconds.
ZELTerminal::~ZELTerminal()
{
    m_State = Destroying;
    m_TcpSocket->close();
    for (QProcess* process : {m_TerminalProcess, m_CommandProcess}) {
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    stopTimer(m_CommandTimerId);
    stopTimer(m_PortForwardingTimerId);
    dropTempSession();
    Monitor::getInstance()->removeTerminalAuthenticationCacheOwner(this);
}

// The path is worked out on the first call and kept for the life of the program. A kvltty beside
// the program wins; otherwise the libexec path is returned without a look at the disk, and run()
// does the checking and reports a missing file.
QString ZELTerminal::getTerminalFilePath()
{
    static const QString path = [] {
        const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + KVLTTY_STRING;
        if (QFileInfo::exists(beside))
            return beside;
        return QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/") + KVLTTY_STRING;
    }();
    return path;
}

// True means that the connection attempt has begun, not that a terminal is running. Later failures
// are reported by the signal handlers, which end the session through endTerminal().
bool ZELTerminal::start(const DirectShortcut& shortcut)
{
    Monitor* monitor = Monitor::getInstance();
    const bool ssh = shortcut.getProtocol() == DirectShortcut::SSH || shortcut.getProtocol() == DirectShortcut::SSH2;
    // The runtime connects back from the remote host unless kvltty forwards
    // its connection over SSH.
    if (monitor->getListeningMode() == Monitor::AUTO
        && (!ssh || shortcut.getForwardingMode() == DirectShortcut::ForwardingDisabled)) {
        monitor->stopRelistenTimer();
        monitor->setPort(monitor->getPort(), true, false);
    }
    auto* terminal = new ZELTerminal(shortcut, monitor);
    if (terminal->run())
        return true;
    // A terminal that failed here has not been added to the model, so it is deleted directly
    // instead of through removeTerminal().
    delete terminal;
    return false;
}

// The protocol number is the index into the table, so the order of the entries must follow the
// protocol constants. Protocol 2 gives 22, while -1 or 9 falls outside the table and gives 6400.
int ZELTerminal::defaultPort(int protocol)
{
    static const int ports[] = {23, 513, 22, 22, 80, 443, 21, 22, 6400};
    return protocol >= 0 && protocol < 9 ? ports[protocol] : 6400;
}

int ZELTerminal::terminalPort() const
{
    return m_Shortcut.isTerminalPortUsed() ? m_Shortcut.getTerminalPort() : defaultPort(m_Shortcut.getProtocol());
}

// A null name stands for a shortcut made from the command line, so the user is sent there instead
// of to a named shortcut.
QString ZELTerminal::checkHint() const
{
    if (m_Shortcut.getName().isNull())
        return tr("Please check the command line argument.");
    return tr("Please check the shortcut named '%1'").arg(m_Shortcut.getName());
}

qint64 ZELTerminal::getPid() const
{
    return m_TerminalProcess->processId();
}

// ---- Launcher ---------------------------------------------------------------

bool ZELTerminal::run()
{
    // Checks the program file, host and port, then starts the connection attempt. A failed check
    // reports its own error and returns false. On success the work continues in the connected or
    // error handler of the socket.
    const QString path = getTerminalFilePath();
    const QString shownPath = Utilities::normalizePath(path);
    m_Shortcut.writeLog(LogMessage::Normal, QStringLiteral("Check if kvltty exists and is executable. Path=%1").arg(path));
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        reportError(tr("The terminal emulation software was not found, expected: ") + shownPath);
        return false;
    }
    if (!info.isExecutable()) {
        reportError(tr("The terminal emulation software cannot be executed, check file permission."));
        return false;
    }
    Monitor* monitor = Monitor::getInstance();
    // The user name is expanded before the host name because the host is expanded with the
    // resulting user as input.
    const QString user = monitor->mapAtVariables(m_Shortcut.getUserName(), -1, m_Shortcut.getUserName(), QString(), false);
    m_HostName = monitor->mapAtVariables(m_Shortcut.getHostName(), -1, user, QString(), false);
    if (m_HostName.isEmpty()) {
        reportError(tr("There is no hostname specified. ") + checkHint());
        return false;
    }
    // The range is checked on the int, before the cast to quint16 below would turn 65537 into port
    // 1.
    const int port = terminalPort();
    if (port < 1 || port > 65535) {
        reportError(tr("The port number '%1' is out of range. ").arg(port) + checkHint());
        return false;
    }
    const QString text = tr("Connect to %1:%2 to get local network interface").arg(m_HostName).arg(port);
    m_Shortcut.writeLog(LogMessage::Normal, text);
    setTrayMessage(text);
    m_TcpSocket->connectToHost(m_HostName, quint16(port), QIODevice::ReadWrite);
    return true;
}

// The connection serves to find out which local address reaches the host. The address has to be
// read before the socket is closed, since a closed socket no longer has one. It is later put into
// the host command, so that the remote side knows where to connect back to.
void ZELTerminal::on_m_TcpSocket_connected()
{
    m_LocalAddress = m_TcpSocket->localAddress().toString();
    if (m_LocalAddress == QLatin1String("0:0:0:0:0:0:0:1%0"))
        m_LocalAddress = QStringLiteral("127.0.0.1");
    m_TcpSocket->close();
    m_Shortcut.writeLog(LogMessage::Normal, QStringLiteral("Connected. Can close socket. Local IP is : %1.").arg(m_LocalAddress));
    // Only the URL mode has to ask a web server before kvltty can start. The other modes launch at
    // once, with -1 saying that no port has been found yet; a forwarding command finds it in a
    // first kvltty run.
    if (m_Shortcut.getForwardingMode() == DirectShortcut::ForwardingURL)
        requestForwardingPort();
    else
        launchTerminal(-1);
}

void ZELTerminal::requestForwardingPort()
{
    m_ForwardingPort = -1;
    m_Http.reset();
    QUrl url = m_Shortcut.getForwardingURL();
    // An HTTP request line needs a path, so a URL made of a host alone asks for the root.
    if (url.path().isEmpty())
        url.setPath(QStringLiteral("/"));
    HTTPShortcut request;
    request.setUrl(url);
    request.setOption(AuthenticatedShortcut::KeepPassword, false);
    request.setOption(AuthenticatedShortcut::AskPasswordAgain, false);
    request.setOption(AuthenticatedShortcut::AllowPersistentSave, false);
    request.setOption(AuthenticatedShortcut::AskPasswordAfterRestart, true);
    // The terminal registers as an owner of the authentication cache here, and its destructor
    // takes the registration back. Without a client no done signal could arrive, so the session
    // has to end at this point.
    m_Http.reset(FHttp::createInstance(request, Monitor::getInstance()->addTerminalAuthenticationCacheOwner(this)));
    if (!m_Http) {
        endWithoutForwardingPort();
        return;
    }
    connect(m_Http.get(), &FHttp::done, this, &ZELTerminal::on_m_Http_done);
    FHttpRequestHeader header(QStringLiteral("*/*"));
    header.m_Method = QStringLiteral("GET");
    header.m_Url = url;
    const QString text = tr("Starting HTTP Port Forwarding. Connecting to %1 to get the forwarding port.").arg(url.toString());
    m_Shortcut.writeLog(LogMessage::Normal, text);
    setTrayMessage(text);
    m_Http->request(header, QByteArray(), true, false);
    m_ForwardingStep = 1;
}

// Without a port the session could neither start nor be closed by the user:
// it says so and ends.
void ZELTerminal::endWithoutForwardingPort()
{
    const QString source = m_Shortcut.getForwardingMode() == DirectShortcut::ForwardingCommand
                               ? m_Shortcut.getForwardingCommand()
                               : m_Shortcut.getForwardingURL().toString();
    reportError(tr("The forwarding port could not be read from %1.").arg(source));
    endTerminal();
}

void ZELTerminal::on_m_Http_done(bool error)
{
    // The client goes after its signal has been delivered.
    FHttp* http = m_Http.release();
    // release() has emptied m_Http, so a repeated done signal finds no client and returns.
    if (!http)
        return;
    http->deleteLater();
    if (error) {
        endWithoutForwardingPort();
        return;
    }
    QString host;
    const int port = readForwardingAnswer(http->readAll(), host);
    // The host is null unless the answer had a host line, in which case the shortcut is changed
    // for this session. m_HostName still holds the earlier name here; it is expanded anew from the
    // shortcut when generateArguments() has the credentials resolved.
    if (!host.isNull()) {
        if (host != m_Shortcut.getHostName())
            m_Shortcut.writeLog(LogMessage::Important, tr("The forwarding answer changes the host from %1 to %2.")
                                                           .arg(m_Shortcut.getHostName(), host));
        m_Shortcut.setHostName(host);
    }
    // This also catches an answer without a port line, which gives -1, and one whose value is not
    // a number, which toInt() turns into 0.
    if (port < 1 || port > 65535) {
        endWithoutForwardingPort();
        return;
    }
    m_ForwardingStep = 2;
    launchTerminal(port);
}

// Reads lines of the form key=value up to the first NUL byte. A key needs only to contain the
// word, in either case, and port is tested before host, so "hostport" counts as a port. The lines
// "Port=5001", "host=a" and "port=7" give 5001 and "a", because the last assignment made is that
// of the earliest line. Lines without an equals sign are skipped.
int ZELTerminal::readForwardingAnswer(QByteArray body, QString& host)
{
    const int nul = body.indexOf('\0');
    if (nul >= 0)
        body.truncate(nul);
    const QStringList lines = QString::fromLocal8Bit(body).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int port = -1;
    host = QString();
    // Backwards, so that the first line of each key wins.
    for (int i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines.at(i);
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1);
        if (key.contains(QLatin1String("port"), Qt::CaseInsensitive))
            port = value.trimmed().toInt();
        else if (key.contains(QLatin1String("host"), Qt::CaseInsensitive))
            host = value.trimmed();
    }
    return port;
}

// Starts kvltty, both for a discovery run and for the session itself. Whatever is left of an
// earlier run is killed and disconnected first, because the same QProcess object is used again.
void ZELTerminal::launchTerminal(int forwardingPort)
{
    m_ForwardingPort = forwardingPort;
    processCleanup();
    // The launch that follows a discovery run is delayed by a timer and may arrive when the
    // session has ended but its object is still waiting to be deleted.
    if (m_Ended)
        return;
    const QString path = getTerminalFilePath();
    const QStringList arguments = generateArguments(forwardingPort);
    // A usable list contains at least the host and port, so an empty one means that a credential
    // box was cancelled or the temporary session could not be written. endTerminal() may already
    // have run for a cancelled box; its second call does nothing.
    if (arguments.isEmpty()) {
        endTerminal();
        return;
    }
    m_Shortcut.writeLog(LogMessage::Normal,
                        QStringLiteral("Launch terminal ; arguments will be: (%1)").arg(maskedArguments(arguments)));
    const QString host = m_Shortcut.getHostName();
    if (m_Shortcut.getForwardingMode() == DirectShortcut::ForwardingDisabled)
        setTrayMessage(tr("Connection established to %1.").arg(host));
    else if (forwardingPort > 0 || m_Shortcut.getForwardingMode() == DirectShortcut::ForwardingPort)
        setTrayMessage(tr("Connection established to %1 with port forwarding using port %2.")
                           .arg(host)
                           .arg(forwardingPort > 0 ? forwardingPort : m_Shortcut.getForwardingPort()));
    else
        setTrayMessage(tr("Starting port forwarding. Execute a remote command to find the port to use."));
    // processCleanup() has cut the connections, so they are made again before the start. The state
    // must also leave PortFound: otherwise the output of the second run would be thrown away and
    // its end taken for another port found.
    connectTerminalProcess();
    m_State = Launching;
    // kvltty's messages are its own; they must not reach the client's.
    m_TerminalProcess->setStandardErrorFile(QProcess::nullDevice());
    m_TerminalProcess->start(path, arguments, QIODevice::ReadWrite);
}

// Gives the command line for the log with the password replaced: "-x", "abc", "-H", "h" becomes
// "-x ******** -H h". The loop stops one short of the end so that there is an element to replace.
QString ZELTerminal::maskedArguments(const QStringList& arguments)
{
    QStringList shown = arguments;
    for (int i = 0; i + 1 < shown.size(); ++i) {
        if (shown.at(i) == PASSWORD_OPTION)
            shown[i + 1] = MASKED_PASSWORD;
    }
    return shown.join(QLatin1Char(' '));
}

// Drops the existing connections to this object first, so that calling it again before a further
// launch does not make each handler run twice per signal.
void ZELTerminal::connectTerminalProcess()
{
    m_TerminalProcess->disconnect(this);
    connect(m_TerminalProcess, &QProcess::started, this, &ZELTerminal::on_m_TerminalProcess_started);
    connect(m_TerminalProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &ZELTerminal::on_m_TerminalProcess_finished);
    connect(m_TerminalProcess, &QProcess::errorOccurred, this, &ZELTerminal::on_m_TerminalProcess_error);
    m_OutputReader = LineReader; // forces the connection below
    setOutputReader(NormalReader);
}

// Only the terminal's own reader changes; other receivers of the signal (a
// waiting property query) stay connected.
void ZELTerminal::setOutputReader(OutputReader reader)
{
    static const auto readerSlot = [](OutputReader r) {
        switch (r) {
        case LineReader: return &ZELTerminal::on_m_TerminalProcess_readyReadStandardOutputForLineBuffer;
        case ForwardingReader: return &ZELTerminal::on_m_TerminalProcess_readyReadStandardOutputForPortForwarding;
        default: return &ZELTerminal::on_m_TerminalProcess_readyReadStandardOutput;
        }
    };
    // The slot to disconnect is derived from m_OutputReader, so the field must name the reader
    // that is really connected. With two readers connected, the first would empty the buffer and
    // the other would see nothing.
    disconnect(m_TerminalProcess, &QProcess::readyReadStandardOutput, this, readerSlot(m_OutputReader));
    m_OutputReader = reader;
    connect(m_TerminalProcess, &QProcess::readyReadStandardOutput, this, readerSlot(reader));
}

void ZELTerminal::on_m_TerminalProcess_readyReadStandardOutputForPortForwarding()
{
    const QString text = readAll();
    // The port of a discovery run is read; what follows is not for anyone.
    if (m_State == PortFound)
        return;
    // The port may come in pieces: "50" followed by "01" and a line end is read as 5001.
    m_PortForwardingBuffer += text;
    readForwardingPort();
}

// Takes the first run of digits from the buffer once it holds a line feed, carriage return or
// escape. Before that the number may still be incomplete, so the method just returns and waits for
// more. From ": 5001", a line end and "ok", the buffer keeps "5001", and the rest is the line end
// with "ok".
void ZELTerminal::readForwardingPort()
{
    static const QRegularExpression lineEnd(QStringLiteral("[\\n\\r\\x1b]"));
    if (!m_PortForwardingBuffer.contains(lineEnd))
        return;
    int start = 0;
    while (start < m_PortForwardingBuffer.size() && !m_PortForwardingBuffer.at(start).isDigit())
        ++start;
    int end = start;
    while (end < m_PortForwardingBuffer.size() && m_PortForwardingBuffer.at(end).isDigit())
        ++end;
    const QString rest = m_PortForwardingBuffer.mid(end);
    m_PortForwardingBuffer = m_PortForwardingBuffer.mid(start, end - start);
    // In automatic mode this kvltty is already the session: normal reading resumes, a command held
    // back for want of a port is sent, and the text after the number goes to the rules. In the
    // other case this is a discovery run; the digits stay in the buffer until the process
    // finishes, and its finished handler launches the session with them.
    if (m_Shortcut.getForwardingMode() == DirectShortcut::ForwardingAutomatic) {
        m_ForwardingPort = m_PortForwardingBuffer.toInt();
        m_ForwardingPortKnown = true;
        stopTimer(m_PortForwardingTimerId);
        setOutputReader(NormalReader);
        if (m_CommandRequested)
            sendCommandLine();
        if (!rest.isEmpty())
            processStandardOutput(rest);
    } else {
        m_State = PortFound;
        m_ForwardingStep = 2;
    }
}

// QObject timers repeat, so each branch stops its own timer first and thereby makes it a single
// shot.
void ZELTerminal::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    if (id == m_CommandTimerId) {
        stopTimer(m_CommandTimerId);
        if (m_CommandProcess->state() != QProcess::NotRunning)
            reportCommandError(tr("Local command timeout"), QMessageBox::Warning);
        // Disconnected before the kill, since the kill would otherwise be reported as a crash on
        // top of the timeout.
        m_CommandProcess->disconnect(this);
        m_CommandProcess->kill();
    } else if (id == m_PortForwardingTimerId) {
        stopTimer(m_PortForwardingTimerId);
        readForwardingPort();
    } else if (id == m_TrayMessageTimerId) {
        stopTimer(m_TrayMessageTimerId);
        Monitor::getInstance()->displayTrayMessage(m_TrayTitle, m_TrayMessage);
        m_TrayMessage = QString();
    } else {
        QObject::timerEvent(event);
    }
}

// An id of 0 means that no timer is running. The id is passed by reference so that the member is
// reset along with the timer, which the tests against these members depend on.
void ZELTerminal::stopTimer(int& id)
{
    if (id != 0)
        killTimer(id);
    id = 0;
}

// The message is shown after one second and replaces one that is still waiting. When kvltty sends
// output within that second, dropTrayMessage() discards it, so a quick connection passes without a
// notice.
void ZELTerminal::setTrayMessage(const QString& text)
{
    stopTimer(m_TrayMessageTimerId);
    m_TrayMessageTimerId = startTimer(1000);
    m_TrayMessage = text;
}

void ZELTerminal::dropTrayMessage()
{
    stopTimer(m_TrayMessageTimerId);
    m_TrayMessage = QString();
}

// Ends the session once. While a dialog is open the request is just noted, because the code that
// opened the dialog still uses this object; leaveDialog() carries it out later. The model releases
// the terminal with deleteLater, so the caller may still return through its own code. The monitor
// is asked whether to end after the removal, when this session is no longer listed.
void ZELTerminal::endTerminal()
{
    if (m_OpenDialogCount > 0) {
        m_EndPending = true;
        return;
    }
    if (m_Ended)
        return;
    m_Ended = true;
    Monitor* monitor = Monitor::getInstance();
    monitor->getTerminalsModel()->removeTerminal(this);
    monitor->endMonitorIfNeeded();
}

// Stops both processes without ending the session, which lets launchTerminal() and the restart use
// the object again. They are disconnected before the kill; otherwise the finished handler would
// call endTerminal(). Whoever starts a process afterwards has to connect it again.
void ZELTerminal::processCleanup()
{
    stopTimer(m_CommandTimerId);
    dropTrayMessage();
    m_CommandTimeout = 0;
    for (QProcess* process : {m_CommandProcess, m_TerminalProcess}) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(3000);
    }
    m_OutputReader = NormalReader;
    dropTempSession();
}

// The name is non-empty exactly while a stored session is waiting for removal, so repeated calls
// from cleanup, the finished handler and the destructor do nothing more.
void ZELTerminal::dropTempSession()
{
    if (m_TempSession.isEmpty())
        return;
    DirectShortcut::removeTempSession(m_TempSession);
    m_TempSession.clear();
}

void ZELTerminal::on_MessageBoxManager_executed(int id, QMessageBox::StandardButton result)
{
    // The manager reports boxes of other callers as well; only the one scheduled by the
    // EndTerminal action concerns this session.
    if (id != m_MessageBoxId)
        return;
    m_MessageBoxId = 0;
    // A restart needs both the rule's flag and the user's OK; other answers end the session. The
    // user name is set to null so that the credentials are resolved again, and the matchers are
    // dropped until the next start fills them. With a forwarding command the step returns to 0,
    // since the port has to be discovered anew.
    if (m_RestartRequested && result == QMessageBox::Ok) {
        m_RestartRequested = false;
        processCleanup();
        m_UserName = QString();
        m_TerminalStringMatchers.clear();
        if (m_Shortcut.getForwardingMode() == DirectShortcut::ForwardingCommand)
            m_ForwardingStep = 0;
        run();
        return;
    }
    endTerminal();
}

void ZELTerminal::setVisible(bool visible)
{
    // The remembered state follows only when the command was written, so it does not claim a
    // change kvltty was not told about.
    if (sendCommand(visible ? ShowTerminal : HideTerminal))
        m_Visible = visible;
}

// ---- Command line and credentials ---------------------------------------------

QStringList ZELTerminal::generateArguments(int forwardingPort)
{
    // Builds the arguments for one launch and moves m_ForwardingStep on, so it must be called once
    // per launch. The credentials come first because resolving them also sets m_HostName and
    // m_UserName, which the host, the commands and the temporary session rely on. An empty list
    // tells launchTerminal() not to start.
    Monitor* monitor = Monitor::getInstance();
    const int mode = m_Shortcut.getForwardingMode();
    const bool standard = m_Shortcut.getAuthenticationMode() == AuthenticatedShortcut::Standard;
    QStringList arguments;
    if (m_Shortcut.passwordRequired() && standard) {
        const QString password = getPassword();
        if (password.isNull() || m_EndPending)
            return QStringList();
        // A password that a rule will type at the prompt is not put on the command line too. An
        // empty password is left out as well.
        bool rulesSendIt = false;
        for (const TerminalString& rule : m_Shortcut.getTerminalStrings())
            rulesSendIt = rulesSendIt || rule.getAction() == TerminalString::SendPassword;
        if (!rulesSendIt && !password.isEmpty())
            arguments << PASSWORD_OPTION << password;
    }
    QString user = getUserName();
    if (m_EndPending)
        return QStringList();
    if (!user.isEmpty()) {
        // The user "-bob" becomes "\-bob", so that it does not look like an option.
        if (user.startsWith(QLatin1Char('-')))
            user.replace(0, 1, QStringLiteral("\\-"));
        arguments << QStringLiteral("-u") << user;
    }
    arguments << QStringLiteral("-H") << m_HostName;
    arguments << QStringLiteral("-p") << QString::number(terminalPort());
    arguments << QStringLiteral("-P") << Monitor::terminalProtocolToString(m_Shortcut.getProtocol());
    arguments << QStringLiteral("-t") << QString::number(m_Shortcut.getEmulationType());

    const bool ssh = m_Shortcut.getProtocol() == DirectShortcut::SSH || m_Shortcut.getProtocol() == DirectShortcut::SSH2;
    // This is the discovery run of a forwarding command: kvltty executes that command in place of
    // the host command. Step 1 marks the run, so it stays hidden, is not listed in the model and
    // lets a PortForwarding rule read the port.
    if (m_ForwardingStep == 0 && mode == DirectShortcut::ForwardingCommand && forwardingPort == -1) {
        const QString command = monitor->mapAtVariables(m_Shortcut.getForwardingCommand(), -1, m_UserName, QString(), false);
        if (!command.isEmpty()) {
            arguments << QStringLiteral("-c") << command;
            m_ForwardingStep = 1;
            m_ForwardingPort = -1;
        }
    } else if (!m_Shortcut.mustStartShell()) {
        // When a shell is started instead, no command is passed here and a SendCommand rule can
        // type it later. With SSH forwarding the remote side connects to its own end of the
        // tunnel, so the address is localhost rather than the one found by the connection attempt,
        // and -1 is replaced by the shortcut's fixed port.
        QString address = m_LocalAddress;
        int port = forwardingPort;
        if (ssh && mode != DirectShortcut::ForwardingDisabled) {
            address = QStringLiteral("localhost");
            if (port == -1)
                port = m_Shortcut.getForwardingPort();
        }
        const QString command = monitor->mapAtVariables(m_Shortcut.getHostCommand(), port, m_UserName, address,
                                                        mode == DirectShortcut::ForwardingAutomatic);
        if (!command.isEmpty())
            arguments << QStringLiteral("-c") << command;
    }

    const QString localPort = QString::number(monitor->getPort());
    // Automatic mode hands over the local port and the range to choose from: 6400 with 5000 to
    // 6000 gives "6400:5000:6000". The other modes name one local and one remote port. A port that
    // was discovered or fetched is used at step 2, and going back to 0 marks this launch as the
    // real session.
    if (mode == DirectShortcut::ForwardingAutomatic) {
        arguments << QStringLiteral("-apf")
                  << QStringLiteral("%1:%2:%3")
                         .arg(localPort)
                         .arg(m_Shortcut.getForwardingAutoMinPort())
                         .arg(m_Shortcut.getForwardingAutoMaxPort());
    } else if (mode == DirectShortcut::ForwardingPort) {
        arguments << QStringLiteral("-L") << localPort << QStringLiteral("-R")
                  << QString::number(m_Shortcut.getForwardingPort());
    } else if ((mode == DirectShortcut::ForwardingCommand || mode == DirectShortcut::ForwardingURL)
               && m_ForwardingStep == 2 && forwardingPort != -1) {
        arguments << QStringLiteral("-L") << localPort << QStringLiteral("-R") << QString::number(forwardingPort);
        m_ForwardingStep = 0;
    }

    // A step other than 0 means a discovery run, whose window stays hidden whatever the shortcut
    // says. At step 0 the shortcut decides.
    if (m_ForwardingStep != 0) {
        m_Visible = false;
        arguments << QStringLiteral("-m");
    } else {
        m_Visible = m_Shortcut.showTerminal();
        if (!m_Visible)
            arguments << QStringLiteral("-m");
    }
    if (standard) {
        // A key file that is named but does not exist as a regular file is left out, and the
        // launch goes on without it.
        const QFileInfo keyFile(m_Shortcut.getKeyFile());
        if (!m_Shortcut.getKeyFile().isEmpty() && keyFile.isFile())
            arguments << QStringLiteral("-k") << m_Shortcut.getKeyFile();
        arguments << QStringLiteral("-noK");
    }
    if (monitor->testFlag(Monitor::AlwaysAcceptHostKey))
        arguments << QStringLiteral("--aahk");
    // Each launch reads a session of its own: two shortcuts started together
    // (or two zel processes of one user) never hand each other settings.
    static int launches = 0;
    // The entry of an earlier launch is removed before its name is overwritten, as nothing else
    // remembers that name. The second launch of process 4711 gets the prefix followed by
    // "-4711-2".
    dropTempSession();
    m_TempSession = QStringLiteral("%1-%2-%3")
                        .arg(DirectShortcut::KVLTTY_TMP_SESSION)
                        .arg(QCoreApplication::applicationPid())
                        .arg(++launches);
    arguments << QStringLiteral("--loadtmp") << m_TempSession;

    QString error;
    // The settings must be stored before kvltty starts, because it is told to load them. After a
    // failure the name is cleared so that no later cleanup tries to remove it, and the empty list
    // stops the launch.
    if (!m_Shortcut.writeTempSession(m_TempSession, &error)) {
        m_TempSession.clear();
        reportError(error);
        return QStringList();
    }
    return arguments;
}

// Fills m_UserName, m_HostName and m_Password from the shortcut, the stored values or a login box,
// and returns false when the user cancels. The box runs a nested event loop, so other events of
// the session can be handled before this returns.
bool ZELTerminal::resolveUserNameAndPassword()
{
    Monitor* monitor = Monitor::getInstance();
    PasswordsManager* passwords = PasswordsManager::getInstance();
    // The shortcut's own port field, not terminalPort(), goes into the keys. The EndTerminal
    // action builds its key in the same way; with a different port it would not find the password
    // stored here.
    const int port = m_Shortcut.getTerminalPort();
    const bool persistent = m_Shortcut.allowPersistentSave();
    const bool standard = m_Shortcut.getAuthenticationMode() == AuthenticatedShortcut::Standard;
    // User and host are expanded together because the host may depend on the user. After a box has
    // been accepted both are done again with the name that was entered.
    auto expandUser = [&](const QString& user) {
        m_UserName = monitor->mapAtVariables(user, -1, user, QString(), false);
        m_HostName = monitor->mapAtVariables(m_Shortcut.getHostName(), -1, m_UserName, QString(), false);
    };
    expandUser(m_Shortcut.getUserName());
    const QString protocol = Monitor::terminalProtocolToString(m_Shortcut.getProtocol());
    if (m_UserName.isEmpty()) {
        if (!standard)
            m_UserName = Utilities::getLocalUserName();
        else
            m_UserName = passwords->getLastUserNameFromHost(PasswordsManager::generateUserKey(m_HostName, port), persistent);
        // Null means not yet resolved to getUserName(). An empty name counts as resolved, so the
        // user is not asked again on each call.
        if (m_UserName.isNull())
            m_UserName = QLatin1String("");
    }
    const QString title = Utilities::getFE_NAME() + tr(" - Connect to %1 with %2").arg(m_HostName, protocol);
    const Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

    // Without a password to ask for, a box is needed just for an unknown user name or when the
    // first login is to be shown. That option is switched off after acceptance, so later calls in
    // this session do not ask again.
    if (!(m_Shortcut.passwordRequired() && standard)) {
        if (!m_UserName.isEmpty() && !m_Shortcut.showFirstLogin())
            return true;
        LoginBox box(m_Shortcut.getCustomLoginFile(), m_UserName, QString(), true, QString(), title,
                     m_Shortcut.getIconFilePath(), false, m_Shortcut.loginBoxOnTop(), monitor->getZELParent(), flags);
        // The count keeps endTerminal() from releasing the terminal while the box is open. A
        // cancel sets m_EndPending, and the caller's leaveDialog() acts on it once the count is
        // back to 0.
        ++m_OpenDialogCount;
        box.prepareUserBox();
        const bool accepted = MessageBoxManager::getInstance()->execDialog(&box) == QDialog::Accepted;
        if (accepted) {
            expandUser(box.m_UserNameLineEdit->text());
            m_Shortcut.setOption(AuthenticatedShortcut::ShowFirstLogin, false);
        } else {
            m_EndPending = true;
        }
        --m_OpenDialogCount;
        return accepted;
    }

    const QString key = PasswordsManager::generatePasswordKey(m_UserName, m_HostName, port);
    // The shortcut's own password comes first, then the stored one if passwords may be kept. Null
    // remains for unknown, and an empty password is a known one.
    if (!m_Shortcut.getPassword().isNull())
        m_Password = m_Shortcut.getPassword();
    else if (m_Shortcut.keepPassword())
        m_Password = passwords->getPassword(key, persistent);
    else
        m_Password = QString();
    // The box is skipped only when both values are known and no option asks for it. A password
    // that must be asked for after a restart also has to have been asked for already under this
    // key.
    if (!m_UserName.isEmpty() && !m_Password.isNull() && !m_Shortcut.askPasswordAgain() && !m_Shortcut.showFirstLogin()
        && (!m_Shortcut.askPasswordAfterRestart() || passwords->isPasswordAlreadyAsked(key)))
        return true;

    LoginBox box(m_Shortcut.getCustomLoginFile(), m_UserName, m_Password, true, QString(), title,
                 m_Shortcut.getIconFilePath(), m_Shortcut.keepPassword(), m_Shortcut.loginBoxOnTop(),
                 monitor->getZELParent(), flags);
    ++m_OpenDialogCount;
    box.prepareLoginBox();
    if (MessageBoxManager::getInstance()->execDialog(&box) != QDialog::Accepted) {
        m_EndPending = true;
        --m_OpenDialogCount;
        return false;
    }
    // The user may have typed another name, which can change the host as well, so the keys are
    // built again from the entered values.
    expandUser(box.m_UserNameLineEdit->text());
    passwords->setHostLastUserName(PasswordsManager::generateUserKey(m_HostName, port), m_UserName, persistent);
    m_Password = box.m_PasswordLineEdit->text();
    if (m_Password.isNull())
        m_Password = QLatin1String("");
    const QString enteredKey = PasswordsManager::generatePasswordKey(m_UserName, m_HostName, port);
    // Storing needs both the shortcut's permission and the ticked box. Otherwise a password stored
    // earlier under the same key is removed, so unticking the box forgets it. Nothing is stored
    // for an empty user name.
    if (m_Shortcut.keepPassword() && box.m_SaveCheckBox->isChecked()) {
        if (!m_UserName.isEmpty())
            passwords->setPassword(enteredKey, m_Password, persistent);
    } else {
        passwords->removePassword(enteredKey, true);
    }
    m_Shortcut.setOption(AuthenticatedShortcut::ShowFirstLogin, false);
    --m_OpenDialogCount;
    return true;
}

// Returns the resolved name, or asks for it on the first call. Null means that the user cancelled,
// and the session has then been ended unless another of its boxes is still open.
QString ZELTerminal::getUserName()
{
    if (!m_UserName.isNull())
        return m_UserName;
    if (resolveUserNameAndPassword())
        return m_UserName;
    leaveDialog();
    return QString();
}

// Works like getUserName(). One resolution sets both values, so asking for the password first and
// the name afterwards shows a single login box.
QString ZELTerminal::getPassword()
{
    if (!m_Password.isNull())
        return m_Password;
    if (resolveUserNameAndPassword())
        return m_Password;
    leaveDialog();
    return QString();
}

// An end requested while a box of the session was open is carried out now.
void ZELTerminal::leaveDialog()
{
    // With nested boxes, the one that brings the count back to 0 carries out the end; the inner
    // ones leave the request standing.
    if (m_EndPending && m_OpenDialogCount == 0) {
        m_EndPending = false;
        endTerminal();
    }
}

// ---- Control channel ------------------------------------------------------------

bool ZELTerminal::writeLine(const QByteArray& bytes)
{
    // Writes the bytes and a line feed, and refuses when the process is not running. The wait
    // passes the data on before returning and can block for up to 30 seconds. True means that
    // QProcess accepted the data, not that kvltty has acted on it.
    if (m_TerminalProcess->state() != QProcess::Running)
        return false;
    if (m_TerminalProcess->write(bytes) != bytes.size())
        return false;
    const bool written = m_TerminalProcess->write("\n", 1) == 1;
    m_TerminalProcess->waitForBytesWritten(30000);
    return written;
}

// Lines typed into kvltty carry passwords: they are never logged.
void ZELTerminal::sendText(const QString& text)
{
    writeLine(text.toLocal8Bit());
}

bool ZELTerminal::sendCommand(TerminalCommand command)
{
    // A command is a NUL, the command byte and the line feed added by writeLine(). The leading NUL
    // sets it apart from lines of text to be typed.
    QByteArray bytes(2, '\0');
    bytes[1] = char(command);
    return writeLine(bytes);
}

QString ZELTerminal::getProperty(const QString& first, const QString& second, QString& error)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n\\x00]"));
    // A line break would end the request and type the rest into the remote
    // shell.
    if (first.contains(lineBreak) || second.contains(lineBreak)) {
        error = QStringLiteral("Invalid property request");
        return QString();
    }
    // The number ties an answer to its request: request 7 is sent as "7 getProp" with the two
    // names, and an answer such as "7 ok: value" belongs to it. Each call takes a new number, so a
    // late answer to an earlier query is recognised.
    ++m_PropertyRequestId;
    QByteArray request(1, '\0');
    request += char(PropertyQuery);
    request += QStringLiteral("%1 getProp %2 %3").arg(m_PropertyRequestId).arg(first, second).toLatin1();
    if (!writeLine(request)) {
        error = QStringLiteral("Can't write to Terminal");
        return QString();
    }
    m_QaKvlttyAnswer.reset();
    // The nested loop may handle events that delete this terminal. The pointer tells so
    // afterwards, and the members must not be touched before it has been tested.
    QPointer<ZELTerminal> self(this);
    QEventLoop loop;
    bool output = false;
    // The session's own reader receives the same signal and can store an answer before exec()
    // returns; this receiver just notes that output came. The first output ends the wait whether
    // or not it is an answer, as do the end of the process, the deletion of the terminal and the
    // timeout.
    connect(m_TerminalProcess, &QProcess::readyReadStandardOutput, &loop, [&loop, &output] {
        output = true;
        loop.quit();
    });
    connect(m_TerminalProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer::singleShot(PropertyTimeout, &loop, &QEventLoop::quit);
    m_PropertyQueryWaiting = true;
    loop.exec();
    if (!self) {
        error = QStringLiteral("Terminal did not answer");
        return QString();
    }
    m_PropertyQueryWaiting = false;
    if (!m_QaKvlttyAnswer) {
        error = output ? QStringLiteral("no QaKvlttyAnswer created: should never happen!")
                       : QStringLiteral("Terminal did not answer");
        return QString();
    }
    // The answer is moved out of the member, so it cannot be taken for the answer to the next
    // query. Success needs both the status "ok" and the matching number. A wrong number is
    // reported before the message, which would belong to another request.
    const std::unique_ptr<QaKvlttyAnswer> answer = std::move(m_QaKvlttyAnswer);
    if (answer->status == QLatin1String("ok") && answer->id == m_PropertyRequestId) {
        error = QLatin1String("");
        return answer->message;
    }
    if (answer->id != m_PropertyRequestId)
        error = QStringLiteral("wrong id %1!=%2").arg(m_PropertyRequestId).arg(answer->id);
    else
        error = answer->message;
    return QString();
}

QString ZELTerminal::readAll()
{
    QByteArray bytes = m_TerminalProcess->readAllStandardOutput();
    if (m_Decoder)
        return m_Decoder->toUnicode(bytes);
    // Without a decoder, NUL bytes become blanks, because the conversion of a byte array may stop
    // at the first NUL and lose the text behind it.
    bytes.replace('\0', ' ');
    return QString::fromLocal8Bit(bytes);
}

void ZELTerminal::on_m_TerminalProcess_readyReadStandardOutput()
{
    // Qt may hand over kvltty's first output before its started signal: the
    // output stays in the process's buffer until the started handler has
    // armed this run's rules and reads it.
    if (m_TerminalProcess->state() == QProcess::Starting)
        return;
    // Output shows that the session is under way, so a waiting tray message is out of date.
    // PortFound must survive until the process finishes, or the handler would end the session
    // instead of launching it with the port.
    dropTrayMessage();
    if (m_State != PortFound && m_State != Destroying)
        m_State = OutputSeen;
    processStandardOutput(readAll());
}

void ZELTerminal::processStandardOutput(const QString& text)
{
    m_Shortcut.writeLog(LogMessage::Normal, QStringLiteral("Terminal sent data."));
    m_Shortcut.writeLog(LogMessage::Trace, QStringLiteral("Data: [%1]").arg(text));
    // Only a waiting query has an answer; otherwise the text is a prompt or a
    // banner that merely looks like one.
    if (m_PropertyQueryWaiting) {
        // A line feed followed by "7 ok: 80x24" gives number 7, status "ok" and message "80x24".
        // Such a chunk is kept from the rules, which could otherwise react to its text.
        static const QRegularExpression answerPattern(QStringLiteral("\n*(\\d+) (ok|error): ([^\n\r]+)"));
        const QRegularExpressionMatch match = answerPattern.match(text);
        if (match.hasMatch()) {
            m_QaKvlttyAnswer.reset(new QaKvlttyAnswer{match.captured(1).toInt(), match.captured(2), match.captured(3)});
            return;
        }
    }
    matchRules(text);
}

// Collects the lines after a matched rule until its message is complete. With a count below 1
// there is nothing to collect, and the output goes straight to the normal processing.
void ZELTerminal::on_m_TerminalProcess_readyReadStandardOutputForLineBuffer()
{
    if (m_RemainingLineCount < 1) {
        processStandardOutput(readAll());
        return;
    }
    m_LineBuffer += readAll();
    collectLines(false);
}

// withinMatchingChunk: the rule engine goes on scanning the chunk in which
// the rule matched, so the rest after the message is not handed over again.
void ZELTerminal::collectLines(bool withinMatchingChunk)
{
    // Splitting gives one part more than there are line feeds, so a count of 2 needs three parts.
    // The lines "a" and "b" followed by "c" make a message of 4 characters with both line feeds,
    // and "c" is the rest.
    const QStringList parts = m_LineBuffer.split(QLatin1Char('\n'));
    if (parts.size() <= m_RemainingLineCount)
        return;
    // The reader, counter and buffer are reset and the rule is copied before the action runs. The
    // action may open a dialog whose event loop delivers more output and starts collecting for
    // another rule.
    setOutputReader(NormalReader);
    int length = 0;
    for (int i = 0; i < m_RemainingLineCount; ++i)
        length += parts.at(i).size() + 1;
    m_RemainingLineCount = -1;
    const QString message = m_LineBuffer.left(length);
    const QString rest = m_LineBuffer.mid(length);
    m_LineBuffer = QString();
    const TerminalString rule = m_CurrentTerminalString;
    QPointer<ZELTerminal> self(this);
    performTerminalStringAction(rule, message);
    if (self && !withinMatchingChunk && !rest.isEmpty())
        processStandardOutput(rest);
}

// ---- Rule engine ------------------------------------------------------------------

void ZELTerminal::on_m_TerminalProcess_started()
{
    if (m_Ended)
        return;
    // The rules of an earlier start (a port-discovery run) would answer the
    // same prompts twice.
    m_TerminalStringMatchers.clear();
    // The rules are stored in reverse, and matchRules() walks from the end to the front, so the
    // shortcut's first rule is tried first. The rules that follow a given one therefore sit below
    // its index.
    const QList<TerminalString>& rules = m_Shortcut.getTerminalStrings();
    for (int i = rules.size() - 1; i >= 0; --i)
        m_TerminalStringMatchers.append(TerminalStringMatcher{rules.at(i), 0});
    // A discovery run has a step other than 0 and is not listed; the session appears in the model
    // when its own kvltty starts.
    if (m_ForwardingStep == 0) {
        m_State = Started;
        Monitor* monitor = Monitor::getInstance();
        monitor->stopRelistenTimer();
        monitor->getTerminalsModel()->addTerminal(this);
    }
    // Fetches the output that the reader left in the buffer while the process was still starting.
    // No new signal may come for it.
    if (m_TerminalProcess->bytesAvailable() > 0)
        on_m_TerminalProcess_readyReadStandardOutput();
}

// Compares the text with the rules one character at a time, ignoring case. Each matcher keeps its
// position between calls, so "Pass" in one chunk and "word:" in the next still complete
// "password:". Actions may open dialogs or end the session, hence the checks of the guarded
// pointer and m_Ended before going on.
void ZELTerminal::matchRules(const QString& text)
{
    if (m_Ended || text.isEmpty())
        return;
    QPointer<ZELTerminal> self(this);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i).toLower();
        int matched = -1;
        for (int m = m_TerminalStringMatchers.size() - 1; m >= 0; --m) {
            TerminalStringMatcher& matcher = m_TerminalStringMatchers[m];
            const QString& expected = matcher.rule.getExpectedString();
            bool complete = false;
            if (matcher.position < expected.size()) {
                const bool equal = expected.at(matcher.position).toLower() == c;
                ++matcher.position;
                if (!equal)
                    matcher.position = 0;
                complete = equal && matcher.position == expected.size();
            } else {
                matcher.position = 0;
            }
            // When several rules would be complete at the same character, the one that comes first
            // in the shortcut acts.
            if (complete) {
                matched = m;
                break;
            }
        }
        if (matched < 0)
            continue;
        // The matcher is found again by identity after the action: dialogs
        // run nested event loops in which the list may change.
        const TerminalString rule = m_TerminalStringMatchers.at(matched).rule;
        const int countBefore = m_TerminalStringMatchers.size();
        const int mode = m_Shortcut.getForwardingMode();
        // The text after the match holds the port, so it goes into the port buffer and the scan
        // stops there. In automatic mode readForwardingPort() hands what follows the number back
        // to the rules; scanning on here would process it twice.
        if (rule.getAction() == TerminalString::PortForwarding && mode != DirectShortcut::ForwardingDisabled
            && (mode == DirectShortcut::ForwardingAutomatic || m_ForwardingStep == 1)) {
            m_PortForwardingBuffer = text.mid(i + 1);
            setOutputReader(ForwardingReader);
            readForwardingPort();
            // The number is not complete yet. The timer has the buffer looked at again from the
            // event loop, and while it is pending the finished handler knows that a discovery run
            // may still have a port to read.
            if (m_State != PortFound && !m_ForwardingPortKnown) {
                stopTimer(m_PortForwardingTimerId);
                m_PortForwardingTimerId = startTimer(0);
            }
            return;
        }
        // A rule with its own message can act at once. Without one, the message consists of the
        // lines after the match, which may be complete in this chunk or still have to arrive
        // through the line reader.
        if (rule.testFlag(TerminalString::UseMessage)) {
            if (!performTerminalStringAction(rule, QString()) || !self)
                return;
        } else {
            m_RemainingLineCount = rule.getMessageLineCount();
            m_CurrentTerminalString = rule;
            m_LineBuffer = text.mid(i + 1);
            setOutputReader(LineReader);
            if (!m_LineBuffer.isEmpty())
                collectLines(true);
            if (!self)
                return;
        }
        // Rules are only removed during a run, so the matched one is still
        // at its place when the list did not change, and otherwise the
        // first equal rule at or before it.
        int index = matched;
        if (m_TerminalStringMatchers.size() != countBefore) {
            index = -1;
            for (int m = qMin(matched, m_TerminalStringMatchers.size() - 1); m >= 0 && index < 0; --m) {
                if (m_TerminalStringMatchers.at(m).rule == rule)
                    index = m;
            }
        }
        // With rules A, B and C stored as C, B, A, a match of B at index 1 erases C and leaves B
        // at index 0. The index is corrected so that a rule to be done once is then removed from
        // its new place.
        if (index >= 0 && rule.testFlag(TerminalString::IgnoreRemainingStrings)) {
            m_TerminalStringMatchers.erase(m_TerminalStringMatchers.begin(), m_TerminalStringMatchers.begin() + index);
            index = 0;
        }
        if (index >= 0 && rule.testFlag(TerminalString::DoItOnce))
            m_TerminalStringMatchers.removeAt(index);
        if (rule.testFlag(TerminalString::IgnoreRemainingStrings) || m_Ended)
            return;
    }
}

// Carries out the action of a matched rule. The text is used as the message when the rule has none
// of its own. False tells matchRules() to stop, because the terminal was deleted during a dialog
// or the EndTerminal action has killed the process.
bool ZELTerminal::performTerminalStringAction(const TerminalString& rule, const QString& text)
{
    m_Shortcut.writeLog(LogMessage::Trace,
                        QStringLiteral("Text sent corresponds to Terminal String (%1)").arg(rule.toString()));
    const QString message = rule.testFlag(TerminalString::UseMessage) ? rule.getMessage() : text;
    Monitor* monitor = Monitor::getInstance();
    switch (rule.getAction()) {
    case TerminalString::InputBox: {
        ++m_OpenDialogCount;
        bool accepted = false;
        QPointer<ZELTerminal> self(this);
        const QString value =
            QInputDialog::getText(monitor->getZELParent(), rule.getTitle(), message, QLineEdit::Normal,
                                  rule.getDefaultValue(), &accepted, Qt::Dialog | Qt::WindowStaysOnTopHint);
        // Tested before the count is touched, since the terminal may have been deleted while the
        // input box was open.
        if (!self)
            return false;
        --m_OpenDialogCount;
        if (accepted && !value.isEmpty())
            sendText(value);
        leaveDialog();
        break;
    }
    // The box is scheduled and not waited for, so the scan goes on. A rule without a message shows
    // the expected string together with the text that followed it.
    case TerminalString::MessageBox:
        MessageBoxManager::getInstance()->scheduleMessage(
            rule.getTitle().isEmpty() ? QStringLiteral(" ") : rule.getTitle(),
            rule.testFlag(TerminalString::UseMessage) ? rule.getMessage()
                                                       : QStringLiteral("%1%2").arg(rule.getExpectedString(), text),
            nullptr, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, nullptr, -1);
        break;
    case TerminalString::AskPassword: {
        // The credentials may open a login box of their own, so they are fetched before this box
        // is counted and shown. With ClearPassword the field starts empty and saving is not
        // offered as preset. The entered password replaces m_Password, so a later SendPassword
        // rule sends the new one.
        const QString user = getUserName();
        const bool clear = rule.testFlag(TerminalString::ClearPassword);
        const QString password = clear ? QString() : getPassword();
        LoginBox box(m_Shortcut.getCustomLoginFile(), user, password, true, rule.getMessage(), rule.getTitle(),
                     m_Shortcut.getIconFilePath(), m_Shortcut.keepPassword() && !clear, m_Shortcut.loginBoxOnTop(),
                     monitor->getZELParent(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        ++m_OpenDialogCount;
        box.preparePasswordBox();
        QPointer<ZELTerminal> self(this);
        const bool accepted = MessageBoxManager::getInstance()->execDialog(&box) == QDialog::Accepted;
        if (!self)
            return false;
        if (accepted) {
            m_Password = box.m_PasswordLineEdit->text();
            if (m_Password.isNull())
                m_Password = QLatin1String("");
            sendText(m_Password);
        }
        --m_OpenDialogCount;
        leaveDialog();
        break;
    }
    case TerminalString::SendPassword: {
        const QString password = getPassword();
        // Null means that the login box was cancelled, and nothing is sent. An empty password is
        // sent as an empty line, which answers the prompt.
        if (!password.isNull())
            sendText(password);
        break;
    }
    case TerminalString::SendCommand:
        // In automatic mode the command may contain a port that is not known yet. The flag then
        // makes readForwardingPort() send the command as soon as the port has been read.
        m_CommandRequested = true;
        if (m_Shortcut.getForwardingMode() != DirectShortcut::ForwardingAutomatic || m_ForwardingPortKnown)
            sendCommandLine();
        break;
    case TerminalString::ExecuteCommand: {
        if (rule.getCommand().isEmpty())
            break;
        // A session has one local command at a time. The previous one is disconnected before it is
        // killed, so its end is not reported as a crash, and its timer is stopped so that it
        // cannot hit the new command.
        stopTimer(m_CommandTimerId);
        m_CommandProcess->disconnect(this);
        m_CommandProcess->kill();
        m_CommandProcess->waitForFinished(3000);
        connect(m_CommandProcess, &QProcess::errorOccurred, this, &ZELTerminal::on_m_CommandProcess_error);
        connect(m_CommandProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
                &ZELTerminal::on_m_CommandProcess_finished);
        connect(m_CommandProcess, &QProcess::readyReadStandardOutput, this,
                &ZELTerminal::on_m_CommandProcess_readyReadStandardOutput);
        // The command is split at white space and quotes have no special meaning: "prog a  b"
        // starts prog with the arguments a and b.
        QStringList parts = rule.getCommand().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (parts.isEmpty())
            break;
        const QString program = parts.takeFirst();
        m_CommandProcess->setStandardErrorFile(QProcess::nullDevice());
        m_CommandProcess->start(program, parts, QIODevice::ReadWrite);
        // The timeout is given in seconds, so 5 becomes 5000 milliseconds. With 0 or less the
        // command may run without a limit.
        m_CommandTimeout = rule.getTimeOut();
        if (m_CommandTimeout > 0)
            m_CommandTimerId = startTimer(m_CommandTimeout * 1000);
        break;
    }
    case TerminalString::StringToReturn:
        if (!rule.getStringToReturn().isEmpty())
            sendText(rule.getStringToReturn());
        break;
    case TerminalString::SendUserName: {
        const QString user = getUserName();
        if (!user.isEmpty())
            sendText(user);
        break;
    }
    case TerminalString::ShowTerminal:
        if (sendCommand(ShowTerminal))
            m_Visible = true;
        break;
    case TerminalString::HideTerminal:
        if (sendCommand(HideTerminal))
            m_Visible = false;
        break;
    case TerminalString::EndTerminal: {
        // The process is stopped first, then the password is forgotten here and in the store, so
        // that a restart does not repeat a rejected one. The stored id lets
        // on_MessageBoxManager_executed() recognise the user's answer, which decides between a
        // restart and the end.
        processCleanup();
        m_Password = QString();
        const QString user = getUserName();
        QString host = m_HostName;
        if (host.isNull())
            host = resolveUserNameAndPassword() ? m_HostName : QString();
        PasswordsManager::getInstance()->removePassword(
            PasswordsManager::generatePasswordKey(user, host, m_Shortcut.getTerminalPort()), m_Shortcut.keepPassword());
        m_RestartRequested = rule.testFlag(TerminalString::Restart);
        m_MessageBoxId = MessageBoxManager::getInstance()->scheduleMessage(
            rule.getTitle(), message, monitor->getZELParent(), QMessageBox::Warning,
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, this, -1);
        return false;
    }
    default:
        break;
    }
    return true;
}

// Types the host command into the remote shell. Address and port are chosen as in
// generateArguments(): with SSH forwarding the host is localhost, and the shortcut's fixed port
// stands in while m_ForwardingPort is -1. A command that expands to nothing sends no empty line.
void ZELTerminal::sendCommandLine()
{
    QString host = m_LocalAddress;
    int port = m_ForwardingPort;
    const int protocol = m_Shortcut.getProtocol();
    if ((protocol == DirectShortcut::SSH || protocol == DirectShortcut::SSH2)
        && m_Shortcut.getForwardingMode() != DirectShortcut::ForwardingDisabled) {
        host = QStringLiteral("localhost");
        if (m_ForwardingPort == -1)
            port = m_Shortcut.getForwardingPort();
    }
    const QString line = Monitor::getInstance()->mapAtVariables(m_Shortcut.getHostCommand(), port, m_UserName, host, false);
    if (!line.isEmpty())
        sendText(line);
}

// Passes the output of the local command on to kvltty. The timer starts afresh after each piece,
// so the timeout limits the silence between outputs and not the whole running time.
void ZELTerminal::on_m_CommandProcess_readyReadStandardOutput()
{
    stopTimer(m_CommandTimerId);
    writeLine(m_CommandProcess->readAllStandardOutput());
    if (m_CommandTimeout > 0)
        m_CommandTimerId = startTimer(m_CommandTimeout * 1000);
}

void ZELTerminal::on_m_CommandProcess_finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    // A normal exit is not reported, even with a code other than 0. The timeout timer may still be
    // running; timerEvent() then finds the process stopped and reports nothing.
    if (exitStatus == QProcess::CrashExit)
        reportCommandError(tr("The local command died unexpectly. Exit code: %1").arg(exitCode), QMessageBox::Critical);
}

void ZELTerminal::on_m_CommandProcess_error(QProcess::ProcessError error)
{
    // A crash also raises the finished signal, whose handler reports it with the exit code;
    // reporting it here too would show two boxes.
    if (error != QProcess::Crashed)
        reportCommandError(Utilities::processErrorToTranslatedString(error), QMessageBox::Critical);
}

void ZELTerminal::on_m_TerminalProcess_finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    dropTempSession();
    // A discovery run may end before its timer has fired, so the buffer is read one last time.
    // This comes before the state is tested because it can set PortFound. In automatic mode the
    // session is over and a port is of no use.
    if (m_PortForwardingTimerId != 0) {
        stopTimer(m_PortForwardingTimerId);
        if (m_Shortcut.getForwardingMode() != DirectShortcut::ForwardingAutomatic)
            readForwardingPort();
    }
    if (m_State == Destroying)
        return;
    if (m_State == PortFound) {
        // The buffer holds just digits by now. No digits, or a number too large for an int, gives
        // 0 and is refused like 99999.
        const int port = m_PortForwardingBuffer.toInt();
        if (port < 1 || port > 65535) {
            endWithoutForwardingPort();
            return;
        }
        // The process is started again once its own signal has returned.
        QTimer::singleShot(0, this, [this, port] { launchTerminal(port); });
        return;
    }
    // A crash is reported; after a normal exit the session ends without a message, whatever the
    // exit code.
    if (exitStatus == QProcess::CrashExit)
        reportError(tr("The emulation software died unexpectly. Exit code: %1").arg(exitCode));
    endTerminal();
}

// A crash is reported by the finished handler.
void ZELTerminal::on_m_TerminalProcess_error(QProcess::ProcessError error)
{
    if (m_State == Destroying || error == QProcess::Crashed)
        return;
    // A process that fails to start raises no finished signal, so the session has to be ended
    // here.
    reportError(Utilities::processErrorToTranslatedString(error));
    endTerminal();
}

// Without a connection there is no local address to launch kvltty with, so the session ends here.
void ZELTerminal::on_m_TcpSocket_error(QAbstractSocket::SocketError error)
{
    if (m_State == Destroying)
        return;
    reportError(Utilities::socketErrorToTranslatedString(error));
    endTerminal();
}

void ZELTerminal::reportError(const QString& text) const
{
    // The box is scheduled without a reference to this terminal, so it does not depend on the
    // object that callers often release through endTerminal() right afterwards.
    MessageBoxManager::getInstance()->scheduleMessage(Utilities::getFE_NAME() + tr(" - Terminal emulation software error"),
                                                      text, nullptr, QMessageBox::Critical, QMessageBox::Ok);
}

void ZELTerminal::reportCommandError(const QString& text, QMessageBox::Icon icon) const
{
    MessageBoxManager::getInstance()->scheduleMessage(Utilities::getFE_NAME() + tr(" - Local command error"), text,
                                                      nullptr, icon, QMessageBox::Ok);
}

#include "moc_zelterminal.cpp"
