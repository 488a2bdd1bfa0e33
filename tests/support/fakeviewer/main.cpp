// Stands in for the report viewer when started as "tessaly": it records its
// arguments and environment in its working directory, then behaves as the
// first word of the file "fakeviewer.mode" there says:
//   ready    listens on the port and says "INFO: listening on port N"
//            (exit 5 with "ERROR: listening on port N" when the port is taken)
//   slow     the same after 1500 ms
//   silent   listens and says nothing
//   late     listens, and says so only 1500 ms later
//   deaf     neither listens nor says anything
//   noise    listens and writes another line first
//   crash    says "fake viewer: aborting" on standard error and aborts
//   exit     ends at once with exit code 0
//   taken    always reports the port as taken (exit 5)
// "--version" prints the version in one chunk, or in two chunks 300 ms
// apart when the mode is "version2", or after 3 s when it is "slowversion".

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

void say(const QByteArray& text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

void record(const QString& name, const QStringList& lines)
{
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

QString readMode()
{
    QFile file(QStringLiteral("fakeviewer.mode"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("ready");
    return QString::fromUtf8(file.readAll()).simplified().section(QLatin1Char(' '), 0, 0);
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    record(QStringLiteral("fakeviewer.args"), arguments);
    record(QStringLiteral("fakeviewer.env"), QProcessEnvironment::systemEnvironment().toStringList());
    const QString mode = readMode();

    if (arguments.value(0) == QLatin1String("--version")) {
        if (mode == QLatin1String("slowversion"))
            QThread::msleep(3000);
        if (mode == QLatin1String("version2")) {
            say("fake viewer");
            QThread::msleep(300);
            say(" 2.0\n");
        } else {
            say("fake viewer 1.0\n");
        }
        return 0;
    }
    const int port = arguments.value(1).toInt();
    const QByteArray portText = QByteArray::number(port);
    if (mode == QLatin1String("crash")) {
        std::fputs("fake viewer: aborting\n", stderr);
        std::fflush(stderr);
        std::abort();
    }
    if (mode == QLatin1String("exit"))
        return 0;
    if (mode == QLatin1String("slow"))
        QThread::msleep(1500);
    if (mode == QLatin1String("deaf"))
        return app.exec();
    QTcpServer server;
    if (mode == QLatin1String("taken") || !server.listen(QHostAddress::LocalHost, quint16(port))) {
        say("ERROR: listening on port " + portText + "\n");
        return 5;
    }
    if (mode == QLatin1String("late"))
        QThread::msleep(1500);
    if (mode == QLatin1String("noise"))
        say("note: INFO: listening on port " + portText + "\n");
    else if (mode != QLatin1String("silent"))
        say("INFO: listening on port " + portText + "\n");
    return app.exec();
}
