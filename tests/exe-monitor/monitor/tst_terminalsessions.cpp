#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/support/terminalfixture.h"
#include "tests/httpsupport/httpservers.h"
#include "tests/support/runtimecodec.h"
#include "tests/support/tcpruntime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTest>

namespace terminalsessions {

ZELTerminal* onlyTerminal()
{
    Monitor::TerminalsModel* model = Monitor::getInstance()->getTerminalsModel();
    return model->rowCount() == 1 ? model->terminalAt(0) : nullptr;
}

// A runtime reaches the monitor through the port.
bool reachesTheMonitor(int port)
{
    TcpRuntime runtime;
    return runtime.connect(port) && runtime.handshake().startsWith("meta Client{");
}

// Keeps the GUI thread busy, without processing events, from one launch of
// the terminal's kvltty until that run has printed its first chunk (its
// script reads the session right after it): the output and the start are
// then pending together, and Qt hands them over in one pass in whatever
// order it likes (Qt 5 the output first). The one allowed sleep: it blocks
// the event loop on purpose, it waits for no event.
class StalledLaunch : public QObject {
public:
    StalledLaunch(const TerminalFixture& fixture, ZELTerminal* terminal, int run)
        : m_Printed(fixture.path(QStringLiteral("session.%1").arg(run)))
    {
        QProcess* kvltty = terminal->findChild<QProcess*>(QStringLiteral("m_TerminalProcess"));
        connect(kvltty, &QProcess::stateChanged, this, [this, run](QProcess::ProcessState state) {
            if (state != QProcess::Starting || m_Launches++ != run)
                return;
            // QProcess forks after it announced the state: the stall comes
            // once the launch has returned to the event loop.
            QMetaObject::invokeMethod(this, [this] { stall(); }, Qt::QueuedConnection);
        });
    }

    bool over() const { return m_Over; }
    bool printed() const { return QFile::exists(m_Printed); }

private:
    void stall()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!printed() && elapsed.elapsed() < TestUtil::waitMs(10000))
            QTest::qSleep(1);
        m_Over = true;
    }

    QString m_Printed;
    int m_Launches = 0;
    bool m_Over = false;
};

// Whole sessions from the shortcut's start to kvltty's end.
class TestTerminalSessions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { ConnectionSettings::setSecurityLevel(0); }

    // The default rules type the password at the prompt and the host
    // command after the banner; the password shows nowhere in the log.
    void loginThroughTheDefaultRules()
    {
        TerminalFixture fixture;
        fixture.script("say Password: \nexpect s3cret-pw\nsay Last login: today\nexpect run app\nwait 200\nexit 0\n");
        RecordingSink sink;
        DirectShortcut s = fixture.shortcut();
        QVERIFY(s.run());
        QTRY_VERIFY(onlyTerminal());
        QPointer<ZELTerminal> terminal = onlyTerminal();
        QTRY_VERIFY_WITH_TIMEOUT(!terminal, 15000);
        QCOMPARE(fixture.typed(), QByteArray("s3cret-pw\nrun app\n"));
        QVERIFY(!fixture.argv().contains(QStringLiteral("-x")));
        const QString log = sink.texts().join(QLatin1Char('\n'));
        QVERIFY2(log.contains(QLatin1String("Launch terminal")), qPrintable(log));
        QVERIFY(!log.contains(QLatin1String("s3cret-pw")));
    }

    void outputBeforeTheStart_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("discovery"); // script of a port-discovery run; empty: none
        QTest::addColumn<QByteArray>("script");    // of the session's run, which is stalled
        QTest::addColumn<QByteArray>("typed");     // %port: the port the runtime is told
        QTest::newRow("login prompt")
            << int(DirectShortcut::ForwardingDisabled) << QByteArray()
            << QByteArray("say login: \nsession\nexpect alice\nsay Password: \nexpect s3cret-pw\nsay Last login: today\n")
            << QByteArray("alice\ns3cret-pw\nrun 127.0.0.1 %port\n");
        QTest::newRow("forwarding-port announcement")
            << int(DirectShortcut::ForwardingAutomatic) << QByteArray()
            << QByteArray("session\nsay Last login: today\n") << QByteArray("run localhost %port\n");
        QTest::newRow("relaunch after port discovery")
            << int(DirectShortcut::ForwardingCommand) << QByteArray("say <KVLAUTOPORT>=%port\\n\nwait 100\nexit 0\n")
            << QByteArray("say Password: \nsession\nexpect s3cret-pw\nsay Last login: today\n")
            << QByteArray("s3cret-pw\nrun localhost %port\n");
    }

    // kvltty's first output may come before its start signal; it waits until
    // the start has armed that run's rules (not the discovery run's), and the
    // prompt or announcement is answered in order.
    void outputBeforeTheStart()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, discovery);
        QFETCH(QByteArray, script);
        QFETCH(QByteArray, typed);
        TerminalFixture fixture;
        const QByteArray port = QByteArray::number(
            mode == DirectShortcut::ForwardingDisabled ? Monitor::getInstance()->getPort() : MonitorTestEnv::freePort());
        const int run = discovery.isEmpty() ? 0 : 1;
        if (run == 1)
            fixture.script(discovery.replace("%port", port), 0);
        fixture.script(script, run);
        DirectShortcut s = fixture.shortcut();
        QList<TerminalString> rules = s.getTerminalStrings();
        rules << TerminalString(QStringLiteral("login:"), TerminalString::SendUserName,
                                TerminalString::DoItOnce | TerminalString::UseMessage);
        s.setTerminalStrings(rules);
        s.setForwardingMode(DirectShortcut::ForwardingMode(mode));
        s.setForwardingAutoMinPort(port.toInt());
        s.setForwardingAutoMaxPort(port.toInt());
        s.setForwardingCommand(QStringLiteral("find port"));
        s.setHostCommand(QStringLiteral("run @IP @PORT"));
        QPointer<ZELTerminal> terminal = new ZELTerminal(s, Monitor::getInstance());
        StalledLaunch stalled(fixture, terminal, run);
        QVERIFY(terminal->run());
        QTRY_VERIFY(stalled.over());
        QVERIFY2(stalled.printed(), "kvltty printed nothing within 10 s of its launch");
        QTRY_COMPARE(fixture.typed(run), typed.replace("%port", port));
        delete terminal;
    }

    void refusedStarts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("box");
        QTest::newRow("no host") << "Sales" << "" << 22
                                 << "There is no hostname specified. Please check the shortcut named 'Sales'";
        QTest::newRow("no host, command line") << QString() << "" << 22
                                               << "There is no hostname specified. Please check the command line argument.";
        QTest::newRow("port 0") << "Sales" << "127.0.0.1" << 0
                                << "The port number '0' is out of range. Please check the shortcut named 'Sales'";
        QTest::newRow("port 65536") << "Sales" << "127.0.0.1" << 65536
                                    << "The port number '65536' is out of range. Please check the shortcut named 'Sales'";
    }

    void refusedStarts()
    {
        QFETCH(QString, name);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, box);
        TerminalFixture fixture;
        DirectShortcut s = fixture.shortcut(name);
        s.setHostName(host);
        s.setTerminalPort(port);
        QVERIFY(!s.run());
        QTRY_COMPARE(fixture.boxes.size(), 1);
        QVERIFY2(fixture.boxes.first().endsWith(box), qPrintable(fixture.boxes.first()));
        QVERIFY(fixture.argv().isEmpty());
    }

    // A host that refuses the probe ends the session with the socket's text.
    void refusedProbe()
    {
        TerminalFixture fixture;
        DirectShortcut s = fixture.shortcut();
        s.setTerminalPort(MonitorTestEnv::freePort());
        QVERIFY(s.run());
        QTRY_COMPARE(fixture.boxes.size(), 1);
        QVERIFY(fixture.boxes.first().contains(QLatin1String("The connection was refused by the peer")));
        QVERIFY(fixture.argv().isEmpty());
        QCOMPARE(Monitor::getInstance()->getTerminalsModel()->rowCount(), 0);
    }

    void kvlttyEnds_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("box"); // empty: none
        QTest::newRow("crash") << QByteArray("say hello\nwait 100\ncrash\n")
                               << "Terminal emulation software error: The emulation software died unexpectly. Exit code: ";
        QTest::newRow("exit 3") << QByteArray("say hello\nwait 100\nexit 3\n") << QString();
    }

    // Whichever way kvltty ends, the session leaves the list; a crash says so.
    void kvlttyEnds()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, box);
        TerminalFixture fixture;
        fixture.script(script);
        QVERIFY(fixture.shortcut().run());
        QTRY_VERIFY(onlyTerminal());
        QTRY_COMPARE(Monitor::getInstance()->getTerminalsModel()->rowCount(), 0);
        if (box.isEmpty()) {
            // The session's end reports its error before the session leaves
            // the list: nothing was shown, and nothing waits to be.
            QVERIFY(fixture.boxes.isEmpty());
            QCOMPARE(MessageBoxManager::getInstance()->pendingCount(), 0);
        } else {
            QTRY_COMPARE(fixture.boxes.size(), 1);
            QVERIFY2(fixture.boxes.first().contains(box), qPrintable(fixture.boxes.first()));
        }
    }

    // In automatic mode the monitor opens to every address only for a
    // runtime that connects back from the remote host.
    void listening_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("forwarding");
        QTest::addColumn<bool>("anyAddress");
        QTest::newRow("telnet") << int(DirectShortcut::TELNET) << int(DirectShortcut::ForwardingPort) << true;
        QTest::newRow("ssh without forwarding") << int(DirectShortcut::SSH2) << int(DirectShortcut::ForwardingDisabled) << true;
        QTest::newRow("ssh with forwarding") << int(DirectShortcut::SSH2) << int(DirectShortcut::ForwardingPort) << false;
    }

    void listening()
    {
        QFETCH(int, protocol);
        QFETCH(int, forwarding);
        QFETCH(bool, anyAddress);
        TerminalFixture fixture;
        fixture.script("say hello\n");
        Monitor* monitor = Monitor::getInstance();
        monitor->setListeningMode(Monitor::AUTO);
        monitor->setPort(monitor->getPort(), false, false);
        QVERIFY(!monitor->isListeningOnAnyAddress());
        DirectShortcut s = fixture.shortcut();
        s.setProtocol(DirectShortcut::TerminalProtocol(protocol));
        s.setForwardingMode(DirectShortcut::ForwardingMode(forwarding));
        s.setForwardingPort(MonitorTestEnv::freePort());
        QVERIFY(s.run());
        QCOMPARE(monitor->isListeningOnAnyAddress(), anyAddress);
        QTRY_VERIFY(onlyTerminal());
        delete onlyTerminal();
        monitor->setListeningMode(Monitor::LOCALHOST);
        monitor->setPort(monitor->getPort(), false, false);
    }

    // Each start writes a session of its own: kvlttys that read theirs late
    // (here 5.5 s after their start, as on a loaded machine or behind a long
    // login box) still get their own settings, and the files go with them.
    void twoQuickStartsLoadTheirOwnSettings()
    {
        TerminalFixture fixture;
        fixture.script("wait 5500\nsession\nsay ready\n");
        DirectShortcut ann = fixture.shortcut(QStringLiteral("Ann"));
        ann.setUserName(QStringLiteral("ann"));
        ann.setTerminalSettingsDiff({{QStringLiteral("ScrollbackLines"), QStringLiteral("111")}});
        DirectShortcut bob = fixture.shortcut(QStringLiteral("Bob"));
        bob.setUserName(QStringLiteral("bob"));
        bob.setTerminalSettingsDiff({{QStringLiteral("ScrollbackLines"), QStringLiteral("222")}});
        QVERIFY(ann.run());
        QVERIFY(bob.run());
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.read(QStringLiteral("session"), 0).isEmpty()
                                     && !fixture.read(QStringLiteral("session"), 1).isEmpty(),
                                 15000);
        QVERIFY(fixture.argv(0).last() != fixture.argv(1).last());
        for (int run : {0, 1}) {
            const QByteArray want = fixture.argv(run).contains(QStringLiteral("ann")) ? "ScrollbackLines=111\n"
                                                                                     : "ScrollbackLines=222\n";
            QVERIFY2(fixture.read(QStringLiteral("session"), run).contains(want), qPrintable(fixture.argv(run).join(' ')));
        }
        Monitor::TerminalsModel* model = Monitor::getInstance()->getTerminalsModel();
        while (model->rowCount() > 0)
            model->removeTerminal(model->terminalAt(0));
        QTRY_COMPARE(model->rowCount(), 0);
        QTRY_COMPARE(QDir(fixture.path(QStringLiteral("sessions"))).entryList(QDir::Files), QStringList());
    }

    // kvltty chooses the remote port and announces it; the host command
    // names it, and a runtime reaches the monitor through it.
    void automaticForwarding()
    {
        TerminalFixture fixture;
        fixture.script("wait 200\nsay Last login: now\n");
        DirectShortcut s = fixture.shortcut();
        const int low = MonitorTestEnv::freePort();
        s.setForwardingMode(DirectShortcut::ForwardingAutomatic);
        s.setForwardingAutoMinPort(low);
        s.setForwardingAutoMaxPort(low + 50);
        s.setHostCommand(QStringLiteral("run @IP @PORT"));
        QVERIFY(s.run());
        QTRY_VERIFY(fixture.typed().startsWith("run localhost "));
        const int port = fixture.typed().mid(14).trimmed().toInt();
        QVERIFY(port >= low && port <= low + 50);
        QVERIFY(reachesTheMonitor(port));
        // The announcement reached the port reader only, once.
        QCOMPARE(fixture.typed().count('\n'), 1);
        delete onlyTerminal();
    }

    void directOrFixedForwarding_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("no forwarding: the probe's address, the monitor's port") << int(DirectShortcut::ForwardingDisabled);
        QTest::newRow("fixed port") << int(DirectShortcut::ForwardingPort);
    }

    // The host command tells the runtime where to connect back, and it
    // reaches the monitor there.
    void directOrFixedForwarding()
    {
        QFETCH(int, mode);
        TerminalFixture fixture;
        fixture.script("say Last login: now\n");
        DirectShortcut s = fixture.shortcut();
        const bool forwarded = mode == DirectShortcut::ForwardingPort;
        const int port = forwarded ? MonitorTestEnv::freePort() : Monitor::getInstance()->getPort();
        s.setForwardingMode(DirectShortcut::ForwardingMode(mode));
        s.setForwardingPort(port);
        s.setHostCommand(QStringLiteral("run @IP @PORT"));
        QVERIFY(s.run());
        const QString address = forwarded ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1");
        QTRY_COMPARE(fixture.typed(), QStringLiteral("run %1 %2\n").arg(address).arg(port).toUtf8());
        QVERIFY(reachesTheMonitor(port));
        delete onlyTerminal();
    }

    // A hidden kvltty runs the forwarding command and prints the port; when
    // it ends, the session starts with that forwarding, and the rules of the
    // first run are gone: the announcement's "T>" left that run's "T>=x"
    // rule half matched (the port rule completed first), and "=x" of the
    // second run must not complete it.
    void commandForwarding()
    {
        TerminalFixture fixture;
        const int port = MonitorTestEnv::freePort();
        fixture.script("say Password: \nexpect s3cret-pw\nsay <KVLAUTOPORT>="
                           + QByteArray::number(port) + "\\n\nwait 100\nexit 0\n",
                       0);
        fixture.script("say =x\nwait 100\nsay Password: \nexpect s3cret-pw\nsay Last login: now\n", 1);
        DirectShortcut s = fixture.shortcut();
        QList<TerminalString> rules = s.getTerminalStrings();
        rules << TerminalString(QStringLiteral("T>=x"), TerminalString::StringToReturn, TerminalString::UseMessage);
        rules.last().setStringToReturn(QStringLiteral("stale"));
        s.setTerminalStrings(rules);
        s.setForwardingMode(DirectShortcut::ForwardingCommand);
        s.setForwardingCommand(QStringLiteral("find port"));
        s.setHostCommand(QStringLiteral("run @IP @PORT"));
        QVERIFY(s.run());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.typed(1).contains("run localhost"), 15000);
        QCOMPARE(fixture.typed(1), QStringLiteral("s3cret-pw\nrun localhost %1\n").arg(port).toUtf8());
        const QStringList discovery = fixture.argv(0);
        QVERIFY(discovery.contains(QStringLiteral("find port")));
        QVERIFY(discovery.contains(QStringLiteral("-m")));
        const QStringList session = fixture.argv(1);
        QCOMPARE(session.mid(session.indexOf(QStringLiteral("-L")), 4),
                 (QStringList{QStringLiteral("-L"), QString::number(Monitor::getInstance()->getPort()),
                              QStringLiteral("-R"), QString::number(port)}));
        QVERIFY(!session.contains(QStringLiteral("-m")));
        QVERIFY(reachesTheMonitor(port));
        delete onlyTerminal();
    }

    // A discovery run that prints no port ends the session as the URL mode
    // does, instead of forwarding port 0.
    void commandForwardingWithoutPort()
    {
        TerminalFixture fixture;
        fixture.script("say <KVLAUTOPORT>=no port here\\n\nwait 100\nexit 0\n", 0);
        fixture.script("say Last login: now\n", 1);
        DirectShortcut s = fixture.shortcut();
        s.setForwardingMode(DirectShortcut::ForwardingCommand);
        s.setForwardingCommand(QStringLiteral("find port"));
        QVERIFY(s.run());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.boxes.size(), 1, 15000);
        QVERIFY2(fixture.boxes.first().endsWith(QStringLiteral("The forwarding port could not be read from find port.")),
                 qPrintable(fixture.boxes.first()));
        QVERIFY(fixture.argv(0).contains(QStringLiteral("find port")));
        // No second run may start: time for a late one.
        QTest::qWait(200);
        QVERIFY(fixture.argv(1).isEmpty());
    }

    void urlForwarding_data()
    {
        QTest::addColumn<QByteArray>("answer"); // empty: no such page (404)
        QTest::addColumn<bool>("launched");
        QTest::newRow("host and port") << QByteArray("host=localhost\nport=%port\nport=1\n") << true;
        QTest::newRow("hostport key, after a NUL nothing counts")
            << QByteArray("hostport=%port\n\0port=1\n", 23) << true;
        QTest::newRow("port 70000") << QByteArray("port=70000\n") << false;
        QTest::newRow("no number") << QByteArray("PORT=none\n") << false;
        QTest::newRow("404") << QByteArray() << false;
    }

    // The forwarding port comes from a web server; without one the session
    // says so and ends.
    void urlForwarding()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, launched);
        HttpServers servers;
        REQUIRE_SERVER(servers, servers.startNginx());
        TerminalFixture fixture;
        fixture.script("say Last login: now\n");
        const int port = MonitorTestEnv::freePort();
        answer.replace("%port", QByteArray::number(port));
        if (!answer.isEmpty()) {
            QFile page(servers.folder() + QStringLiteral("/www/forwarding"));
            QVERIFY(page.open(QIODevice::WriteOnly));
            page.write(answer);
        }
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/forwarding").arg(servers.nginxPort()));
        DirectShortcut s = fixture.shortcut();
        s.setForwardingMode(DirectShortcut::ForwardingURL);
        s.setForwardingURL(url);
        s.setHostCommand(QStringLiteral("run @IP @PORT"));
        QVERIFY(s.run());
        if (launched) {
            QTRY_COMPARE(fixture.typed(), QStringLiteral("run localhost %1\n").arg(port).toUtf8());
            const QStringList argv = fixture.argv();
            QVERIFY(argv.contains(QString::number(port)));
            // A host line of the answer names kvltty's host.
            const bool hostLine = answer.startsWith("host=");
            QCOMPARE(argv.value(argv.indexOf(QStringLiteral("-H")) + 1),
                     hostLine ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"));
            QVERIFY(reachesTheMonitor(port));
            delete onlyTerminal();
        } else {
            QTRY_COMPARE(fixture.boxes.size(), 1);
            QVERIFY2(fixture.boxes.first().endsWith(
                         QStringLiteral("The forwarding port could not be read from %1.").arg(url.toString())),
                     qPrintable(fixture.boxes.first()));
            QVERIFY(fixture.argv().isEmpty());
        }
    }
};

ZEL_TEST(TestTerminalSessions);

} // namespace terminalsessions

#include "tst_terminalsessions.moc"
