/*
 * Runs the built zel with a session taken from its command line and checks how it starts kvltty.
 * The main test lays out a folder of its own with copies of zel and the fake kvltty, a stored
 * shortcut and a script for the fake, and then follows the session from outside. It reads the file
 * the remote command wrote and the arguments kvltty received, and last connects a runtime through
 * the forwarded port. The order matters: the port is forwarded once the command has run, so the
 * runtime connects after that file is complete. The second test starts zel where it was built and
 * expects the start to be refused.
 */
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/programs/zelprocess.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/runtimecodec.h"
#include "tests/support/tcpruntime.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// zel started with a direct session on its command line, kvltty being the
// fake of the terminal tests.
class TestTerminalProgram : public QObject {
    Q_OBJECT
private:
    // A stored direct shortcut towards a host that the command line
    // replaces; its kvltty forwards `forward` to zel's port.
    QString writeConfig(const QString& folder, int probePort, int forward)
    {
        // The first marker becomes the terminal port, on which the caller keeps a server
        // listening, and the second the forwarding port. The host, user and command stored here
        // must differ from those on the command line, or the test could not tell that they were
        // replaced.
        const QString path = folder + QStringLiteral("/config.xml");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\">\n"
                                  "  <Shortcut name=\"Road\" type=\"direct\" hostName=\"nowhere.invalid\" "
                                  "userName=\"nobody\" protocol=\"3\" isTerminalPortUsed=\"1\" terminalPort=\"%1\" "
                                  "forwardingMode=\"1\" forwardingPort=\"%2\" showTerminal=\"1\" "
                                  "askPasswordAfterRestart=\"0\" hostCommand=\"unused\"/>\n</vnr>\n")
                       .arg(probePort)
                       .arg(forward)
                       .toUtf8());
        return path;
    }

private slots:
    void commandLineSessionReachesARuntime_data()
    {
        // zel itself lies in bin in both rows. The second row puts kvltty into the sibling folder
        // libexec, so both places have to be searched relative to zel.
        QTest::addColumn<QString>("kvlttyFolder");
        QTest::newRow("beside zel") << QStringLiteral("bin");
        QTest::newRow("installed layout") << QStringLiteral("libexec");
    }

    // Host, User and Cmd of the command line reach kvltty; the command runs
    // "remotely" and a runtime reaches zel through kvltty's forwarding. The
    // password is typed at the prompt and shows on no output of zel, nor
    // does what kvltty writes on its error channel.
    void commandLineSessionReachesARuntime()
    {
        QFETCH(QString, kvlttyFolder);
        // Declared before the process, so the folder is removed after the process object is gone.
        QTemporaryDir dir;
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int forward = MonitorTestEnv::freePort();
        const QString config = writeConfig(dir.path(), probe.serverPort(), forward);
        // zel needs bin in both rows. In the first row the next call names the same folder again,
        // which mkpath accepts.
        QDir(dir.path()).mkpath(QStringLiteral("bin"));
        QDir(dir.path()).mkpath(kvlttyFolder);
        const QString zel = dir.filePath(QStringLiteral("bin/zel"));
        QVERIFY(QFile::copy(ZelProcess::program(), zel));
        QVERIFY(QFile::copy(TestUtil::binaryDir() + QStringLiteral("/tests/exe-monitor/monitor/kvltty"),
                            dir.filePath(kvlttyFolder + QStringLiteral("/kvltty"))));
        QFile script(dir.filePath(QStringLiteral("script")));
        script.open(QIODevice::WriteOnly);
        // The password expected here must equal the one given with -P below, and the err text is
        // the one the last check looks for in zel's error output.
        script.write("err kvltty says this on its error channel\nsay Password: \nexpect road-pw\nrun\n");
        script.close();
        const QString remote = dir.filePath(QStringLiteral("remote"));
        ZelProcess process(dir.path(),
                           {QStringLiteral("-n"), QStringLiteral("-A"), QStringLiteral("0"), QStringLiteral("-c"), config,
                            QStringLiteral("-S"), QStringLiteral("Road"), QStringLiteral("-H"),
                            QStringLiteral("127.0.0.1"), QStringLiteral("-U"), QStringLiteral("alice"), QStringLiteral("-P"),
                            QStringLiteral("road-pw"), QStringLiteral("-C"), QStringLiteral("echo @USER @IP @PORT > ") + remote},
                           QStringLiteral("default"),
                           {{QStringLiteral("FAKE_KVLTTY_DIR"), dir.path()},
                            {QStringLiteral("FAKE_KVLTTY_SCRIPT"), script.fileName()}},
                           zel);
        // No -p is given, so the port is learnt from the running zel and compared with kvltty's -L
        // argument below.
        const int port = process.listeningPort();
        QVERIFY(port > 0);
        // Gives an empty array while the file does not exist yet, so it can be polled.
        auto said = [&] {
            QFile file(remote);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // A shell creates the file before echo fills it, so the wait is for the closing newline
        // and not for the file.
        QTRY_VERIFY_WITH_TIMEOUT(said().endsWith('\n'), TestUtil::waitMs(15000));
        QCOMPARE(said(), QStringLiteral("alice localhost %1\n").arg(forward).toUtf8());
        QFile argv(dir.filePath(QStringLiteral("argv.0")));
        QVERIFY(argv.open(QIODevice::ReadOnly));
        const QList<QByteArray> arguments = argv.readAll().split('\n');
        // The fake leaves its arguments one to a line, so the value follows its option. value()
        // gives an empty array past the end, which fails the comparison instead of stopping the
        // test program.
        QCOMPARE(arguments.value(arguments.indexOf("-H") + 1), QByteArray("127.0.0.1"));
        QCOMPARE(arguments.value(arguments.indexOf("-L") + 1), QByteArray::number(port));

        TcpRuntime runtime;
        // Connects to the forwarding port, not to zel's own, so the handshake can arrive only
        // through kvltty.
        QVERIFY(runtime.connect(forward));
        QVERIFY(runtime.handshake().startsWith("meta Client{"));
        QVERIFY(!process.out().contains("road-pw"));
        QVERIFY(!process.err().contains("road-pw"));
        // kvltty's error channel is its own.
        QVERIFY(!process.err().contains("kvltty says this"));
    }

    // zel where it is built has no kvltty beside it.
    void withoutKvlttyTheStartIsRefused()
    {
        QTemporaryDir dir;
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const QString config = writeConfig(dir.path(), probe.serverPort(), MonitorTestEnv::freePort());
        // No program path is passed, unlike above, so zel runs from its build folder and not from
        // a prepared one.
        ZelProcess process(dir.path(), {QStringLiteral("-n"), QStringLiteral("-c"), config, QStringLiteral("-S"),
                                        QStringLiteral("Road")});
        QVERIFY(process.waitError(QStringLiteral("The terminal emulation software was not found, expected: ")));
    }
};

ZEL_TEST(TestTerminalProgram);
#include "tst_terminalprogram.moc"
