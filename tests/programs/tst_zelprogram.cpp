// Black-box tests of the zel program: command line, exit statuses,
// listening, the hand-over to a running instance, one runtime connection
// from hello to framed exchange, protocol logs and the end of the process.

#include "tests/support/monitortestenv.h"
#include "tests/support/tcpruntime.h"
#include "tests/common/testrunner.h"
#include "tests/programs/zelprocess.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace zelprogram {

// The address a socket listens on for that port, from the kernel's table:
// "0100007F" (127.0.0.1), "00000000" (every address), empty when none.
QString listeningAddress(int port)
{
    // A socket bound to an IPv6 or dual-stack address is listed in tcp6 and not in tcp, so both
    // tables are searched. A table that cannot be opened, such as tcp6 on a kernel without IPv6,
    // is skipped and the other one still counts.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // After simplified() and split, field 1 is the local address, field 3 the socket
            // state, and "0A" means listening. The heading line has "st" in field 3 and the empty
            // text after the last newline has fewer than four fields, so both drop out here, as do
            // connected sockets on the same port.
            if (fields.size() < 4 || fields.at(3) != "0A")
                continue;
            // The port follows the colon in hexadecimal: "0100007F:1F90" splits into the address
            // 0100007F and port 0x1F90, which is 8080. An IPv6 address is 32 hex digits without
            // colons, so it also gives two parts.
            const QList<QByteArray> local = fields.at(1).split(':');
            if (local.size() == 2 && local.at(1).toInt(nullptr, 16) == port)
                return QString::fromLatin1(local.at(0));
        }
    }
    // Empty also results when neither table could be opened, so a caller expecting a listener has
    // to check for empty before it judges the address.
    return QString();
}

// Takes the hex text from listeningAddress and works for both address lengths, since it compares
// the number of zeros with the number of digits.
bool isAnyAddress(const QString& hex)
{
    // "00000000" has 8 zeros in 8 digits and passes; "0100007F" has 5 in 8 and fails. Without the
    // first test an empty text would pass too, as 0 equals 0.
    return !hex.isEmpty() && hex.count(QLatin1Char('0')) == hex.size();
}

// Qt Test runs the private slots one by one, and a slot with a matching _data function once per
// row. Each test starts real zel processes and judges them from outside by exit status, output,
// sockets and files, so tests share nothing but the parent directory of their homes.
class TestZelProgram : public QObject {
    Q_OBJECT
private:
    // Removed with its content when the test object is destroyed, so homes and the logs written in
    // them last until the whole run is over.
    QTemporaryDir m_homes;
    int m_homeCount = 0;
    // Counts up before use, so the homes are named 1, 2, 3 and so on, and no test meets the
    // settings or the running monitor of another. This only builds the path; it does not create
    // the directory.
    QString newHome() { return m_homes.filePath(QString::number(++m_homeCount)); }

private slots:
    // An exit status keeps the low 8 bits, so -1 arrives as 255 and -2 as 254. The rows keep these
    // apart from the 2 of a bare "--".
    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        // -1, -2 as the shell sees them.
        QTest::newRow("port not a number") << QStringList{"-n", "-p", "abc"} << 255 << "Usage: zel";
        QTest::newRow("port 0") << QStringList{"-n", "-p", "0"} << 255 << "Usage: zel";
        QTest::newRow("port above 65535") << QStringList{"-n", "-p", "70000"} << 255 << "Usage: zel";
        QTest::newRow("port glued to -p") << QStringList{"-n", "-p7000"} << 255 << "Usage: zel";
        QTest::newRow("security level out of range") << QStringList{"-n", "-A", "4"} << 255 << "Usage: zel";
        QTest::newRow("version") << QStringList{"-n", "-V"} << 255 << "2.50.24";
        QTest::newRow("help") << QStringList{"-n", "--help"} << 255 << "Usage: zel";
        QTest::newRow("unknown option") << QStringList{"-n", "--nothing"} << 255 << "Usage: zel";
        QTest::newRow("two bare arguments") << QStringList{"-n", "a", "b"} << 255 << "Usage: zel";
        QTest::newRow("bare --") << QStringList{"-n", "--"} << 2 << "";
        QTest::newRow("unreadable zel file") << QStringList{"-n", "no/such.zel"} << 254 << "";
    }
    void exitStatuses()
    {
        QFETCH(QStringList, arguments);
        ZelProcess zel(newHome(), arguments);
        // Comes first because the process has to end before its output is complete; QTEST compares
        // with the row's "status" column.
        QTEST(zel.exitCode(), "status");
        QFETCH(QString, output);
        QVERIFY2(QString::fromLocal8Bit(zel.out()).contains(output), zel.out().constData());
        // A start that fails on its arguments must end before it opens a port.
        QVERIFY(!zel.out().contains("INFO: listening"));
    }

    // A bad port takes the same way as the two explicit requests: same texts, same box, same
    // status.
    void helpShowsTheAboutBox_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("version") << QStringList{"-n", "--version"};
        QTest::newRow("help") << QStringList{"-n", "--help"};
        QTest::newRow("bad port") << QStringList{"-n", "-p", "0"};
    }
    // Scripts still read the version and the usage; the box that follows is
    // accepted by the scripted answer, and the program ends.
    void helpShowsTheAboutBox()
    {
        QFETCH(QStringList, arguments);
        ZelProcess zel(newHome(), arguments);
        QCOMPARE(zel.exitCode(), 255);
        QVERIFY2(zel.out().startsWith("Solmar Desktop Client 2.50.24") && zel.out().contains("Usage: zel"),
                 zel.out().constData());
        // The count must be exactly 1, so a box that is missing, shown twice or closed with
        // another result fails.
        QCOMPARE(zel.err().count("zel: dialog \"Solmar Desktop Client - About\" -> accepted\n"), 1);
    }

    void invalidZelFileIsReported()
    {
        // The name has to come back in quotes in the error text, so that the user sees which
        // argument was wrong.
        ZelProcess zel(newHome(), {"-n", "-g", "mistyped.zel"});
        QCOMPARE(zel.exitCode(), 254);
        QVERIFY2(zel.err().contains("Invalid zel file path or URL") && zel.err().contains("'mistyped.zel'"),
                 zel.err().constData());
    }

    void listensOnGivenPortAndEndsOnRequest()
    {
        const int port = MonitorTestEnv::freePort();
        ZelProcess zel(newHome(), {"-n", "-p", QString::number(port)});
        QCOMPARE(zel.listeningPort(), port);
        // A real connection shows that the port accepts clients, beyond the line zel prints about
        // it.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        QVERIFY(socket.waitForConnected(5000));
        // Drops the connection at once. No handshake was sent, so there is no application running
        // that the end of the process would have to ask about.
        socket.abort();
        zel.terminate();
        QCOMPARE(zel.exitCode(), 0);
    }

    void movesToNextFreePortUnlessStrict()
    {
        const int port = MonitorTestEnv::freePort();
        // Two neighbouring ports are taken so that zel has to move on twice: with 7000 and 7001
        // busy it must report 7002. Both servers live to the end of the function, so the strict
        // start below finds the port busy as well.
        QTcpServer taken1, taken2;
        QVERIFY(taken1.listen(QHostAddress::Any, quint16(port)));
        QVERIFY(taken2.listen(QHostAddress::Any, quint16(port + 1)));
        {
            // The inner block ends this process before the strict one starts.
            ZelProcess zel(newHome(), {"-n", "--port", QString::number(port)});
            QCOMPARE(zel.listeningPort(), port + 2);
        }
        // With -q the busy port is final: the process ends with 255 instead of trying the next
        // one.
        ZelProcess strict(newHome(), {"-n", "-q", "-p", QString::number(port)});
        QCOMPARE(strict.exitCode(), 255);
        QVERIFY(!strict.out().contains("INFO: listening"));
    }

    // "local" and "any" are told apart by the bound address in the kernel's table; "none" means
    // that no listener may exist at all.
    void listeningModes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("address"); // "local", "any" or "none"
        QTest::newRow("default AUTO") << QStringList() << "local";
        QTest::newRow("--listen alone is AUTO") << QStringList{"--listen"} << "local";
        QTest::newRow("LOCALHOST") << QStringList{"--listen=LOCALHOST"} << "local";
        // Lower case on purpose, while the other modes are given in upper case: both spellings
        // have to be understood.
        QTest::newRow("ANY") << QStringList{"--listen=any"} << "any";
        QTest::newRow("debug listens on every address") << QStringList{"-D"} << "any";
        // An explicit --listen wins over the wider default that -D brings, as the row before shows
        // it.
        QTest::newRow("debug keeps a given mode") << QStringList{"-D", "--listen=LOCALHOST"} << "local";
        QTest::newRow("NONE") << QStringList{"--listen=NONE"} << "none";
    }
    void listeningModes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, address);
        const int port = MonitorTestEnv::freePort();
        ZelProcess zel(newHome(), QStringList{"-n", "-p", QString::number(port)} + arguments);
        // This mode prints no listening line to wait for, so it needs a fixed wait and its own
        // checks, and leaves before the common ones.
        if (address == QLatin1String("none")) {
            // Long enough for the program to have set up its SIGTERM handler
            // (a signal before it ends the program as a crash would).
            QTest::qWait(TestUtil::waitMs(1500));
            // Checked first, because a process that had already ended would also show no listening
            // line and no socket.
            QVERIFY2(zel.isRunning(), zel.err().constData());
            QVERIFY(!zel.out().contains("INFO: listening"));
            QVERIFY(listeningAddress(port).isEmpty());
            zel.terminate();
            QCOMPARE(zel.exitCode(), 0);
            return;
        }
        QCOMPARE(zel.listeningPort(), port);
        const QString bound = listeningAddress(port);
        // isAnyAddress answers false for an empty text, so without this check a missing listener
        // would pass as "local".
        QVERIFY(!bound.isEmpty());
        // Both sides are booleans, so one line serves both modes: "any" needs an all-zero address,
        // "local" needs one that is not.
        QCOMPARE(isAnyAddress(bound), address == QLatin1String("any"));
    }

    void secondStartHandsOverAndExits()
    {
        // One home for all the processes of this test: the later starts find the first monitor
        // through it. A fresh home for each would make them independent.
        const QString home = newHome();
        const int port = MonitorTestEnv::freePort();
        ZelProcess first(home, {"-p", QString::number(port)});
        QCOMPARE(first.listeningPort(), port);

        ZelProcess plain(home, {});
        QCOMPARE(plain.exitCode(), 0);
        QVERIFY(!plain.out().contains("INFO: listening"));

        ZelProcess minimized(home, {"-M"});
        QCOMPARE(minimized.exitCode(), 0);

        // The start itself still succeeds with 0, because it only passes the request on; the
        // failure shows up in the error output of the first process.
        ZelProcess unknown(home, {"-S", "no such shortcut", "-U", "someone"});
        QCOMPARE(unknown.exitCode(), 0);
        QVERIFY2(first.waitError(QStringLiteral("The shortcut 'no such shortcut' cannot be found.")),
                 first.err().constData());

        // With -n the same arguments end with 255, as in exitStatuses. Here the request is handed
        // over, so the status is 0 and the running monitor keeps its port.
        ZelProcess help(home, {"-p", "abc"});
        QCOMPARE(help.exitCode(), 0);
        QVERIFY(first.listeningPort() == port);
        // The running monitor answers a help request with its About box.
        QVERIFY2(first.waitError(QStringLiteral("zel: dialog \"Solmar Desktop Client - About\" -> accepted")),
                 first.err().constData());

        ZelProcess badUrl(home, {"-u", "%"});
        QCOMPARE(badUrl.exitCode(), 0);
        QVERIFY2(first.waitError(QStringLiteral("The application url '%' is not valid.")), first.err().constData());

        // -n makes an independent monitor, which moves to the next port.
        ZelProcess independent(home, {"-n", "-p", QString::number(port)});
        // The first monitor still holds the port, so the independent one ends up on the next: 7001
        // if the first has 7000.
        QCOMPARE(independent.listeningPort(), port + 1);
    }

    void runtimeConnectionRoad()
    {
        const int port = MonitorTestEnv::freePort();
        // The user confirms ending zel while the application runs.
        ZelProcess zel(newHome(), {"-n", "-A", "0", "-p", QString::number(port)}, QStringLiteral("Yes"),
                       {{QStringLiteral("ZEL_ROAD"), QStringLiteral("road value")}});
        // Waits until zel listens; connecting earlier could be refused.
        QCOMPARE(zel.listeningPort(), port);
        TcpRuntime runtime;
        QVERIFY(runtime.connect(port));
        const QByteArray answer = runtime.handshake();
        QVERIFY2(answer.startsWith("meta Client{"), answer.constData());
        // The answer names the port zel really listens on, for example {port "7000"}.
        QVERIFY(answer.contains(QByteArray("{port \"") + QByteArray::number(port) + "\"}"));
        QVERIFY(runtime.hasCodec());
        runtime.send(UserInterfaceOrder);
        // The first event read below already belongs to this call, so the user interface order
        // before it must not be answered with one.
        runtime.send(GetEnvOrder);
        quint8 type = 0;
        QByteArray body;
        QVERIFY2(runtime.read(type, body), zel.err().constData());
        QCOMPARE(int(type), 1);
        QVERIFY2(body.startsWith("event _om 0{}{"), body.constData());
        // The value was given to the zel process as ZEL_ROAD at its start; finding it in the event
        // shows that the call ran there and its result came back over the framed connection.
        QVERIFY2(body.contains("FunctionCallEvent") && body.contains("road value"), body.constData());
        // The application is still open, so zel asks before it ends, and the scripted "Yes" lets
        // it go on. The runtime sees its connection closed and the process still ends with 0.
        zel.terminate();
        QVERIFY(runtime.closed());
        QCOMPARE(zel.exitCode(), 0);
    }

    // The page engine's libraries cost start-up time on every run: zel
    // maps them with its first web page, not before.
    void pageEngineLoadsWithTheFirstPage()
    {
        const int port = MonitorTestEnv::freePort();
        ZelProcess zel(newHome(), {"-n", "-A", "0", "-p", QString::number(port)}, QStringLiteral("Yes"));
        QCOMPARE(zel.listeningPort(), port);
        // Reads the process's memory map anew on each call, so it can be polled while the
        // libraries are being loaded. A map that cannot be opened counts as not mapped.
        auto mapped = [&zel](const char* library) {
            QFile maps(QStringLiteral("/proc/%1/maps").arg(zel.process().processId()));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
        };
        // Taken before any runtime connects, so a library that was linked in or loaded at start-up
        // fails here.
        QVERIFY(!mapped("libQt5WebKit"));
        QVERIFY(!mapped("libzel_web.so"));

        TcpRuntime runtime;
        QVERIFY(runtime.connect(port));
        QVERIFY(runtime.handshake().startsWith("meta Client{"));
        // The smallest window with a page in it: Window 10 holds Form 11, then Grid 12, FormField
        // 14 and WebComponent 15. The currentWindow value "10" must match the window's number.
        runtime.send("om 1{{an -1 UserInterface 0{{name \"web\"}{currentWindow \"10\"}}{"
                     "{Window 10{{name \"w\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
                     "{FormField 14{{name \"page\"}{colName \"page\"}{value \"\"}}"
                     "{{WebComponent 15{{componentType \"probe\"}{width \"20\"}{height \"5\"}}{}}}}"
                     "}}}}}}}}}\n");
        // The answer to a later order: the window was built before it.
        runtime.send(GetEnvOrder);
        quint8 type = 0;
        QByteArray body;
        QVERIFY2(runtime.read(type, body), zel.err().constData());
        // Polled, since the libraries may be mapped only after the answer has been sent.
        QTRY_VERIFY2_WITH_TIMEOUT(mapped("libzel_web.so") && mapped("libQt5WebKit"), zel.err().constData(), TestUtil::waitMs(5000));
        QVERIFY2(!zel.err().contains("web page module"), zel.err().constData());
        zel.terminate();
        QCOMPARE(zel.exitCode(), 0);
    }

    void refusedRuntimeGetsNoAnswer()
    {
        const int port = MonitorTestEnv::freePort();
        ZelProcess zel(newHome(), {"-n", "-A", "3", "-p", QString::number(port)});
        QCOMPARE(zel.listeningPort(), port);
        TcpRuntime runtime;
        // The TCP connection itself succeeds even at level 3; the refusal shows in the handshake,
        // which gets no bytes back before the connection is closed.
        QVERIFY(runtime.connect(port));
        QVERIFY(runtime.handshake().isEmpty());
        QVERIFY(runtime.closed());
    }

    // At security level 1 every runtime is asked about; a scripted run's
    // answer decides, and the question is reported like any box.
    void scriptedAnswerDecidesAskedConnection_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("yes") << QStringLiteral("Yes") << true;
        QTest::newRow("no") << QStringLiteral("No") << false;
        // A question that is merely dismissed with its default button must not let a runtime in.
        QTest::newRow("default is no") << QStringLiteral("default") << false;
    }
    void scriptedAnswerDecidesAskedConnection()
    {
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        const int port = MonitorTestEnv::freePort();
        ZelProcess zel(newHome(), {"-n", "-A", "1", "-p", QString::number(port)}, answer);
        QCOMPARE(zel.listeningPort(), port);
        TcpRuntime runtime;
        QVERIFY(runtime.connect(port));
        const QByteArray reply = runtime.handshake();
        // Comparing with the flag checks both directions: an accepted runtime must get the client
        // answer, a refused one must not.
        QVERIFY2(reply.startsWith("meta Client{") == accepted, reply.constData());
        QTRY_VERIFY2_WITH_TIMEOUT(zel.err().contains("message box \"Incoming connection\""), zel.err().constData(), TestUtil::waitMs(5000));
        if (!accepted)
            QVERIFY(runtime.closed());
    }

    // The runtime's Message order and the question about a newer interface
    // queue with the monitor's other boxes: a scripted answer reaches them,
    // and they are reported like any box.
    void runtimeMessageIsAnsweredLikeAnyBox()
    {
        const int port = MonitorTestEnv::freePort();
        // No scripted answer is given here, and the message box is expected to end with its "Ok".
        ZelProcess zel(newHome(), {"-n", "-A", "0", "-p", QString::number(port)});
        QCOMPARE(zel.listeningPort(), port);
        TcpRuntime runtime;
        QVERIFY(runtime.connect(port));
        QVERIFY(runtime.handshake().startsWith("meta Client{"));
        runtime.send("meta Message{{type \"Error\"}{number \"7\"}{text \"<b>disk full</b>\"}}\n");
        // The title is put together from the order's type and number, "Error" and 7, and the text
        // keeps its markup as plain characters.
        QVERIFY2(zel.waitError(QStringLiteral("message box \"Runtime system Error message (7)\": <b>disk full</b> -> Ok")),
                 zel.err().constData());
    }

    void newerInterfaceQuestionIsAnsweredLikeAnyBox_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("ignore goes on") << QStringLiteral("Ignore") << QByteArray("meta Client{");
        // Aborting still tells the runtime why: it gets an error order in place of the client
        // answer.
        QTest::newRow("default aborts")
            << QStringLiteral("default")
            << QByteArray("meta Error{{number \"1\"}{text \"Unexpected interface version sent by the runtime system\"}}");
    }
    void newerInterfaceQuestionIsAnsweredLikeAnyBox()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, reply);
        const int port = MonitorTestEnv::freePort();
        ZelProcess zel(newHome(), {"-n", "-A", "0", "-p", QString::number(port)}, answer);
        QCOMPARE(zel.listeningPort(), port);
        TcpRuntime runtime;
        QVERIFY(runtime.connect(port));
        // The version passed here is the one that brings up the question; the other tests call
        // handshake without it and are not asked.
        const QByteArray got = runtime.handshake("111");
        QVERIFY2(got.startsWith(reply), got.constData());
        QVERIFY2(zel.waitError(QStringLiteral("message box \"Error\": Unexpected protocol version sent by the runtime system.")),
                 zel.err().constData());
    }

    void recordsAndReplaysProtocolLog()
    {
        const QString home = newHome();
        const int port = MonitorTestEnv::freePort();
        const QString log = home + QStringLiteral("/session.log");
        {
            // The block ends this process before the log is read and before the replay takes the
            // same port and home.
            ZelProcess zel(home, {"-n", "-A", "0", "-p", QString::number(port), "-r", log}, QStringLiteral("Yes"));
            QCOMPARE(zel.listeningPort(), port);
            TcpRuntime runtime;
            QVERIFY(runtime.connect(port));
            QVERIFY(runtime.handshake().startsWith("meta Client{"));
            runtime.send(UserInterfaceOrder);
            runtime.send(GetEnvOrder);
            quint8 type = 0;
            QByteArray body;
            // The event must have arrived before the end is requested, otherwise the log might
            // lack the answer that is looked for below.
            QVERIFY(runtime.read(type, body));
            zel.terminate();
            QCOMPARE(zel.exitCode(), 0);
        }
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The log holds what the session exchanged, so others must not be able to read it: mode
        // 0600 leaves no bit in this mask, 0644 leaves both.
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.first(), QByteArray("LOGVERSION=2"));
        QVERIFY2(lines.value(1).startsWith("-2:COMMENT:"), lines.value(1).constData());
        bool sawNew = false, sawOrder = false, sawEvent = false;
        for (const QByteArray& line : lines) {
            sawNew |= line.endsWith(":COMMENT:0:NEW") || (line.contains(":COMMENT:") && line.endsWith(":NEW"));
            // "FunctionCall" is also the beginning of "FunctionCallEvent", so the order is looked
            // for only on lines marked KTB.
            sawOrder |= line.contains(":KTB:") && line.contains("FunctionCall");
            sawEvent |= line.contains("FunctionCallEvent");
        }
        QVERIFY(sawNew && sawOrder && sawEvent);

        // Replayed, the session takes the recorded orders again (the
        // front-end call then runs once more) and the process ends by itself.
        // Ending after the log asks, as any end does while the replayed
        // application still has its row.
        ZelProcess replay(home, {"-n", "-p", QString::number(port), "-l", log, "-r", home + "/replay.log"},
                          QStringLiteral("Yes"));
        // No terminate is sent: the process has to end by itself once the log is played, within
        // the longer limit given here.
        QCOMPARE(replay.exitCode(20000), 0);
        // The replay records a log of its own with -r, which shows from outside that the orders
        // were taken again.
        QFile replayed(home + QStringLiteral("/replay.log"));
        QVERIFY(replayed.open(QIODevice::ReadOnly));
        const QByteArray again = replayed.readAll();
        QVERIFY2(again.startsWith("LOGVERSION=2\n"), again.constData());
        QVERIFY2(again.contains("FunctionCall") && again.contains(":NEW"), again.constData());
    }

    void replayRecordedTogetherRunsToItsEnd()
    {
        const QString home = newHome();
        // newHome only names the directory, and the log has to be written into it before zel
        // starts.
        QDir().mkpath(home);
        QFile log(home + QStringLiteral("/slow.log"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        // The three entries share the first number, 5, and differ in the third field: 0, 0 and
        // 700. That last field has to delay the window order, or the replay would end before it.
        log.write("LOGVERSION=2\n5:COMMENT:0:NEW\n"
                  "5:KTB:0:meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}{interfaceVersion \"110\"}}\n"
                  "5:KTB:700:om 1{{an -1 UserInterface 0{{name \"late\"}}{}}}\n");
        // Flushes the log to disk, so zel reads it complete.
        log.close();
        // Started before the process, so the measured time includes start-up and works only as a
        // lower bound.
        QElapsedTimer clock;
        clock.start();
        ZelProcess replay(home, {"-n", "-p", QString::number(MonitorTestEnv::freePort()), "-l", log.fileName(),
                                 "-r", home + "/again.log"},
                          QStringLiteral("Yes"));
        QCOMPARE(replay.exitCode(20000), 0);
        QVERIFY(clock.elapsed() >= 700);
        QFile again(home + QStringLiteral("/again.log"));
        QVERIFY(again.open(QIODevice::ReadOnly));
        // The name "late" stands only in the last entry, so finding it in the new log means the
        // replay reached the end.
        QVERIFY2(again.readAll().contains("name \"late\""), "the replay was cut short");
    }

    void missingReplayFileKeepsTheMonitor()
    {
        const int port = MonitorTestEnv::freePort();
        ZelProcess zel(newHome(), {"-n", "-p", QString::number(port), "-l", "no-such.log"});
        QCOMPARE(zel.listeningPort(), port);
        // Leaves time for the failed replay to end the process, if it did; right after the
        // listening line the next check would prove little.
        QTest::qWait(500);
        QVERIFY(zel.isRunning());
    }

    void shutdownAsksRuntimesToClose()
    {
        const int port = MonitorTestEnv::freePort();
        ZelProcess zel(newHome(), {"-n", "-A", "0", "-p", QString::number(port)}, QStringLiteral("Yes"));
        QCOMPARE(zel.listeningPort(), port);
        TcpRuntime runtime;
        QVERIFY(runtime.connect(port));
        QVERIFY(runtime.handshake().startsWith("meta Client{"));
        runtime.send(UserInterfaceOrder);
        // The user interface order brings no answer to wait for, so a fixed pause lets zel take it
        // in before the end is requested.
        QTest::qWait(300);
        zel.terminate();
        // Checked before the exit status: the runtime's connection has to be closed as part of an
        // orderly end, which then gives 0.
        QVERIFY(runtime.closed(15000));
        QCOMPARE(zel.exitCode(), 0);
    }
};

ZEL_TEST(TestZelProgram);

} // namespace zelprogram

#include "tst_zelprogram.moc"
