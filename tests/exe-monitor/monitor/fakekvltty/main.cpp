// A kvltty of our own for the terminal tests, written from kvltty's command
// line and its standard input and output.
//
// Run n (0, 1, ... in the folder $FAKE_KVLTTY_DIR; nothing is written
// without it) writes argv.<n> (one argument a line), stdin.<n> (the bytes of its standard
// input as they arrive), control.<n> ("show", "hide", "getProp <id> <a> <b>"
// a line) and session.<n> (its --loadtmp session, read from PUTTYSESSIONS or
// ~/.putty/sessions).
//
// It plays the script $FAKE_KVLTTY_SCRIPT.<n>, else $FAKE_KVLTTY_SCRIPT, one
// command a line:
//   say <text>      writes text (escapes \n \r \e \0 \\) to standard output
//   err <text>      writes text and a line feed to standard error
//   wait <ms>       pauses
//   expect <text>   waits until the typed text (control commands left out)
//                   holds text after the last expected one; exit 3 after 10 s
//   mark            once the reader has taken everything said so far out of
//                   the pipe, creates marked.<k> for its k-th mark (the
//                   script goes on after it)
//   session         reads the --loadtmp session now (else it is read at start)
//   run             runs the -c command through sh -c, its output as its own
//   props <mode>    property answers: ok (default), error, wrongid, silent
//   exit <code>     ends; crash aborts; with no script left it runs on until
//                   its standard input closes.
// With -apf local:min:max it chooses a free remote port in the range, prints
// "<KVLAUTOPORT>=<port>" and a line feed, and forwards that port to the
// local one; with -L local -R remote it forwards remote to local. Both listen
// on 127.0.0.1 only.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QString g_Dir;
int g_Run = 0;
QStringList g_Arguments;
QByteArray g_Typed;     // standard input without control commands
int g_ExpectedUpTo = 0; // where the last expected text ended
QByteArray g_Pending;   // standard input not yet split into lines
QString g_PropertyMode = QStringLiteral("ok");

QString file(const QString& name)
{
    return g_Dir + QLatin1Char('/') + name + QLatin1Char('.') + QString::number(g_Run);
}

void append(const QString& name, const QByteArray& bytes)
{
    if (g_Dir.isEmpty())
        return;
    QFile out(file(name));
    if (out.open(QIODevice::WriteOnly | QIODevice::Append))
        out.write(bytes);
}

void say(const QByteArray& text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

QByteArray unescape(const QByteArray& text)
{
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != '\\' || i + 1 == text.size()) {
            out += text.at(i);
            continue;
        }
        const char c = text.at(++i);
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 'e' ? '\x1b' : c == '0' ? '\0' : c;
    }
    return out;
}

QString option(const QString& name)
{
    const int at = g_Arguments.indexOf(name);
    return at >= 0 ? g_Arguments.value(at + 1) : QString();
}

void readSession()
{
    const QString name = option(QStringLiteral("--loadtmp"));
    if (name.isEmpty())
        return;
    QString folder = qEnvironmentVariable("PUTTYSESSIONS");
    if (folder.isEmpty())
        folder = (qEnvironmentVariableIsSet("PUTTYDIR") ? qEnvironmentVariable("PUTTYDIR")
                                                         : QDir::homePath() + QStringLiteral("/.putty"))
            + QStringLiteral("/sessions");
    QFile in(folder + QLatin1Char('/') + name);
    if (in.open(QIODevice::ReadOnly))
        append(QStringLiteral("session"), in.readAll());
}

// Forwards each connection to `from` on 127.0.0.1 to `to` on 127.0.0.1.
void forward(QTcpServer* server, int to)
{
    QObject::connect(server, &QTcpServer::newConnection, server, [server, to] {
        while (QTcpSocket* in = server->nextPendingConnection()) {
            auto* out = new QTcpSocket(in);
            QObject::connect(in, &QTcpSocket::readyRead, out, [in, out] { out->write(in->readAll()); });
            QObject::connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
            QObject::connect(out, &QTcpSocket::connected, in, [in, out] { out->write(in->readAll()); });
            QObject::connect(in, &QTcpSocket::disconnected, out, [out] { out->disconnectFromHost(); });
            QObject::connect(out, &QTcpSocket::disconnected, in, [in] { in->disconnectFromHost(); });
            out->connectToHost(QHostAddress::LocalHost, quint16(to));
        }
    });
}

void setUpForwarding(QCoreApplication& app)
{
    const QStringList automatic = option(QStringLiteral("-apf")).split(QLatin1Char(':'));
    if (automatic.size() == 3) {
        auto* server = new QTcpServer(&app);
        for (int port = automatic.at(1).toInt(); port <= automatic.at(2).toInt(); ++port) {
            if (server->listen(QHostAddress::LocalHost, quint16(port)))
                break;
        }
        forward(server, automatic.at(0).toInt());
        say("<KVLAUTOPORT>=" + QByteArray::number(server->serverPort()) + "\n");
    }
    const QString local = option(QStringLiteral("-L"));
    const QString remote = option(QStringLiteral("-R"));
    if (!local.isEmpty() && !remote.isEmpty()) {
        auto* server = new QTcpServer(&app);
        server->listen(QHostAddress::LocalHost, quint16(remote.toInt()));
        forward(server, local.toInt());
    }
}

void answerProperty(const QByteArray& request)
{
    const QList<QByteArray> words = request.split(' ');
    append(QStringLiteral("control"), "getProp " + words.value(0) + ' ' + words.value(2) + ' ' + words.value(3) + '\n');
    if (words.size() != 4 || words.at(1) != "getProp" || g_PropertyMode == QLatin1String("silent"))
        return;
    QByteArray id = words.at(0);
    if (g_PropertyMode == QLatin1String("wrongid"))
        id = QByteArray::number(id.toInt() + 1);
    if (g_PropertyMode == QLatin1String("error") || words.at(2) == "none")
        say("\n" + id + " error: no such property\n");
    else
        say("\n" + id + " ok: " + words.at(2) + '.' + words.at(3) + "\n");
}

void readInput(QCoreApplication& app)
{
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        app.quit();
        return;
    }
    append(QStringLiteral("stdin"), QByteArray(buffer, int(count)));
    g_Pending.append(buffer, int(count));
    for (int end; (end = g_Pending.indexOf('\n')) >= 0;) {
        const QByteArray line = g_Pending.left(end);
        g_Pending.remove(0, end + 1);
        if (line.size() >= 2 && line.at(0) == '\0') {
            if (line.at(1) == 0 || line.at(1) == 1)
                append(QStringLiteral("control"), line.at(1) == 1 ? "show\n" : "hide\n");
            else if (line.at(1) == 2)
                answerProperty(line.mid(2));
            continue;
        }
        g_Typed += line + '\n';
    }
}

class Script : public QObject {
public:
    explicit Script(const QList<QByteArray>& lines) : m_Lines(lines) {}

    void next()
    {
        while (m_Step < m_Lines.size()) {
            const QByteArray line = m_Lines.at(m_Step++);
            const int blank = line.indexOf(' ');
            const QByteArray word = blank < 0 ? line : line.left(blank);
            const QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1);
            if (word == "say") {
                say(unescape(rest));
            } else if (word == "err") {
                std::fprintf(stderr, "%s\n", rest.constData());
                std::fflush(stderr);
            } else if (word == "wait") {
                QTimer::singleShot(rest.toInt(), this, [this] { next(); });
                return;
            } else if (word == "expect") {
                m_Expected = unescape(rest);
                m_Deadline.start();
                expect();
                return;
            } else if (word == "mark") {
                mark();
                return;
            } else if (word == "session") {
                readSession();
            } else if (word == "props") {
                g_PropertyMode = QString::fromLatin1(rest);
            } else if (word == "run") {
                auto* command = new QProcess(this);
                command->setProcessChannelMode(QProcess::ForwardedChannels);
                command->start(QStringLiteral("sh"), {QStringLiteral("-c"), option(QStringLiteral("-c"))});
            } else if (word == "exit") {
                std::fflush(stdout);
                std::_Exit(rest.toInt());
            } else if (word == "crash") {
                std::abort();
            }
        }
    }

private:
    // The reader took the bytes out of the pipe; a chunk said after the mark
    // therefore arrives in a read of its own.
    void mark()
    {
        int unread = 0;
        if (::ioctl(STDOUT_FILENO, FIONREAD, &unread) == 0 && unread > 0) {
            QTimer::singleShot(5, this, [this] { mark(); });
            return;
        }
        ++m_Marks;
        QFile(g_Dir + QStringLiteral("/marked.") + QString::number(m_Marks)).open(QIODevice::WriteOnly);
        next();
    }

    void expect()
    {
        const int at = g_Typed.indexOf(m_Expected, g_ExpectedUpTo);
        if (at >= 0) {
            g_ExpectedUpTo = at + m_Expected.size();
            next();
        } else if (m_Deadline.elapsed() > 10000) {
            std::_Exit(3);
        } else {
            QTimer::singleShot(20, this, [this] { expect(); });
        }
    }

    QList<QByteArray> m_Lines;
    int m_Step = 0;
    int m_Marks = 0;
    QByteArray m_Expected;
    QElapsedTimer m_Deadline;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_Arguments = app.arguments().mid(1);
    g_Dir = qEnvironmentVariable("FAKE_KVLTTY_DIR");
    // The run's number is the first whose argv file this run creates: two
    // runs started together must not both take a number that was free.
    while (!g_Dir.isEmpty()) {
        QFile claim(file(QStringLiteral("argv")));
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            claim.write(g_Arguments.join(QLatin1Char('\n')).toUtf8() + '\n');
            break;
        }
        if (!claim.exists())
            break;
        ++g_Run;
    }

    const QString scriptName = qEnvironmentVariable("FAKE_KVLTTY_SCRIPT");
    QFile scriptFile(scriptName + QLatin1Char('.') + QString::number(g_Run));
    if (!scriptFile.exists())
        scriptFile.setFileName(scriptName);
    QList<QByteArray> lines;
    if (!scriptName.isEmpty() && scriptFile.open(QIODevice::ReadOnly))
        lines = scriptFile.readAll().split('\n');
    bool lateSession = false;
    for (const QByteArray& line : lines)
        lateSession = lateSession || line.trimmed() == "session";
    if (!lateSession)
        readSession();

    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { readInput(app); });
    setUpForwarding(app);
    Script script(lines);
    QTimer::singleShot(0, &script, [&script] { script.next(); });
    return app.exec();
}
