/*
 * Runs connections end to end over local sockets: a ScriptedRuntime plays the remote program
 * against a TestListener, and the tests judge by what comes back on the socket, what LogCapture
 * recorded and whether the client's objects are freed. Most tests begin with handshake(), after
 * which messages travel as frames made by runtime.codec. The peer asker, security level, ping
 * timeout and debug switch are shared by the tests, so init() and cleanup() reset them around each
 * one.
 */
#include "exe-monitor/foundation/connectionsettings.h"
#include "controller/session/cfeaui.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/connection/framingplugin.h"
#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/monitor/monitoredthread.h"
#include "exe-monitor/connection/peerasker.h"
#include "tests/support/scriptedruntime.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace socketconnection {

// Valid orders that change nothing: the session only logs them.
QByteArray emptyOrders(int first, int count)
{
    // There is no newline after the last order, so the orders form one message: emptyOrders(2, 3)
    // gives "om 2{}", "om 3{}" and "om 4{}" on three lines.
    QByteArrayList lines;
    for (int i = 0; i < count; ++i)
        lines << "om " + QByteArray::number(first + i) + "{}";
    return lines.join('\n');
}

// The name under which the listening side sees this runtime, whose local port is the peer port
// over there. Call it while the socket is connected, since localPort() returns 0 afterwards.
QString runtimeName(const ScriptedRuntime& runtime)
{
    return QStringLiteral("127.0.0.1:%1").arg(runtime.socket.localPort());
}

class TestSocketConnection : public QObject {
    Q_OBJECT
    ScriptedAsker m_asker;
    RecordingSink m_sink; // holds the debug switch

private slots:
    // Sends QStandardPaths to its test locations, so that files placed through it do not mix with
    // the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // A fresh asker also clears the call count and the recorded peer of the previous test. The
        // long ping timeout keeps pings out of the exact message sequences compared below;
        // pingFollowsSilence() lowers it for itself.
        m_asker = ScriptedAsker();
        Connection::setPeerAsker(&m_asker);
        ConnectionSettings::setSecurityLevel(2);
        ConnectionSettings::setPingTimeout(120);
    }
    void cleanup()
    {
        // A failed QVERIFY leaves the test function at once, but cleanup() still runs, so the
        // debug switch cannot stay on for the next test.
        Connection::setPeerAsker(nullptr);
        m_sink.setDebug(false);
    }

    void peerCheckFollowsTheSecurityLevel_data()
    {
        // Where no question is expected, answer is the opposite of accepted. An asker called by
        // mistake would therefore turn the result around as well as raise the call count.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("0 accepts a wrong key") << 0 << "wrong" << false << false << true;
        QTest::newRow("1 asks even with the key, yes") << 1 << "right" << true << true << true;
        QTest::newRow("1 asks even with the key, no") << 1 << "right" << false << true << false;
        QTest::newRow("2 accepts the key") << 2 << "right" << false << false << true;
        QTest::newRow("2 asks about a wrong key, yes") << 2 << "wrong" << true << true << true;
        QTest::newRow("2 asks about a missing key, no") << 2 << "none" << false << true << false;
        QTest::newRow("3 accepts the key") << 3 << "right" << false << false << true;
        QTest::newRow("3 refuses a wrong key") << 3 << "wrong" << true << false << false;
        QTest::newRow("3 refuses a missing key") << 3 << "none" << true << false << false;
        QTest::newRow("3 refuses a longer key") << 3 << "longer" << true << false << false;
        QTest::newRow("3 refuses an empty key") << 3 << "empty" << true << false << false;
        QTest::newRow("above 3 is 3") << 7 << "wrong" << true << false << false;
    }
    void peerCheckFollowsTheSecurityLevel()
    {
        QFETCH(int, level);
        QFETCH(QString, key);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, accepted);
        ConnectionSettings::setSecurityLevel(level);
        m_asker.answer = answer;
        const QString feid = Utilities::getFEID();
        // The longer key is the right one with one character added, so a comparison that looked
        // only at the beginning would accept it and fail its row.
        const QString sent = key == "right" ? feid
            : key == "wrong"                ? QStringLiteral("{0badc0de-0000-4000-8000-000000000000}")
            : key == "longer"               ? feid + QLatin1Char('x')
            : key == "empty"                ? QStringLiteral("")
                                            : QString();

        TestListener listener;
        LogCapture log;
        ScriptedRuntime runtime(listener);
        // Fetched before the handshake, because a refused runtime is disconnected by the time the
        // name is compared.
        const QString name = runtimeName(runtime);
        // A refused runtime gets no answer line, so waiting the full 5000 ms for one would only
        // slow the test down.
        const QByteArray answerLine = runtime.handshake(sent, true, accepted ? 5000 : 300);

        QCOMPARE(answerLine.startsWith("meta Client{"), accepted);
        QCOMPARE(m_asker.calls, asked ? 1 : 0);
        if (asked) {
            // Level 1 asks whatever the key is, so the question does not speak of a wrong key
            // there; at level 2 a bad key is the reason for asking.
            QCOMPARE(m_asker.wrongKey, level == 2);
            QCOMPARE(m_asker.peer, name);
        }
        if (accepted) {
            QVERIFY(runtime.client.session());
            // After a refusal the other side closes the connection, but an accepted one stays open
            // until the test ends it. Both ways have to lead to a freed client below.
            runtime.socket.disconnectFromHost();
        } else {
            // A refused runtime learns nothing.
            QVERIFY(runtime.waitClosed());
            QVERIFY(runtime.inbox.isEmpty());
            QVERIFY(!log.texts(LogMessage::Error, runtime.client.id).filter("refused").isEmpty());
        }
        QVERIFY(waitFor([&] { return runtime.client.isFreed(); }));
    }

    // The default question is a real message box; here it is answered by
    // clicking its button.
    void defaultAskerQuestionIsAnsweredInItsBox_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    void defaultAskerQuestionIsAnsweredInItsBox()
    {
        QFETCH(int, button);
        QFETCH(bool, accepted);
        // A null asker selects the default one with its message box. Level 1 makes it ask even
        // though the handshake below sends the right key.
        Connection::setPeerAsker(nullptr);
        ConnectionSettings::setSecurityLevel(1);
        QString question;
        QTimer clicker;
        // The box opens while the test function is still inside handshake(), so a repeating timer
        // has to find it and click. Ticks without an active message box do nothing.
        connect(&clicker, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                question = box->text();
                box->button(QMessageBox::StandardButton(button))->click();
            }
        });
        clicker.start(10);

        TestListener listener;
        ScriptedRuntime runtime(listener);
        const QString name = runtimeName(runtime);
        const QByteArray answerLine = runtime.handshake(Utilities::getFEID(), true, accepted ? 5000 : 300);
        QCOMPARE(answerLine.startsWith("meta Client{"), accepted);
        // The text stays empty if no box was ever seen, so this also proves that the question was
        // really put.
        QVERIFY(question.contains(name));
        runtime.socket.disconnectFromHost();
        QVERIFY(waitFor([&] { return runtime.client.isFreed(); }));
    }

    // Asked from another thread, the box still opens in the GUI thread and
    // the caller waits for the answer.
    void defaultAskerCrossesToTheGuiThread()
    {
        // Remains null if no box appears, in which case the comparison at the end fails.
        QThread* boxThread = nullptr;
        QTimer clicker;
        connect(&clicker, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxThread = box->thread();
                box->button(QMessageBox::Yes)->click();
            }
        });
        clicker.start(10);
        // Written by the worker and read here only after the worker has finished, so it needs no
        // lock.
        bool answer = false;
        QThread* worker = QThread::create([&] { answer = MessageBoxPeerAsker().allowConnection(4, "10.0.0.1:1", true); });
        worker->start();
        // The GUI thread has to keep processing events here. Blocking it in QThread::wait() would
        // keep the box from opening, and the worker would wait for its answer forever.
        QVERIFY(waitFor([&] { return worker->isFinished(); }));
        delete worker;
        QVERIFY(answer);
        QCOMPARE(boxThread, QThread::currentThread());
    }

    void framedExchangeBothWays_data()
    {
        QTest::addColumn<bool>("compress");
        QTest::newRow("zlib") << true;
        QTest::newRow("plain") << false;
    }
    void framedExchangeBothWays()
    {
        QFETCH(bool, compress);
        TestListener listener;
        LogCapture log;
        ScriptedRuntime runtime(listener);
        const QByteArray answer = runtime.handshake(Utilities::getFEID(), compress);
        // Encapsulation is agreed in both rows, while compression appears in the answer only if
        // the hello offered it.
        QVERIFY(answer.contains("{encapsulation \"1\"}"));
        QCOMPARE(answer.contains("{compression \"zlib\"}"), compress);

        // Several messages in one write, of AUI types other than 1 too.
        const QList<QByteArray> burst{"om 1{}", emptyOrders(2, 3), "om 5{}"};
        QByteArray frames = runtime.codec->frame(1, burst[0]); // in stream order
        frames += runtime.codec->frame(7, burst[1]);
        frames += runtime.codec->frame(1, burst[2]);
        runtime.sendRaw(frames);
        // One message in pieces: inside the header, across its end, inside
        // the body.
        const QByteArray large = emptyOrders(100, 5000);
        const QByteArray frame = runtime.codec->frame(1, large);
        // The pieces are bytes 0 to 3, 4 to 9, 10 to 59 and the rest. The pause after each lets it
        // arrive by itself instead of being joined with the next one in a single read.
        for (const auto& piece : {frame.left(4), frame.mid(4, 6), frame.mid(10, 50), frame.mid(60)}) {
            runtime.sendRaw(piece);
            QTest::qWait(20);
        }
        QStringList expected{QString::fromUtf8(burst[0]), QString::fromUtf8(burst[1]), QString::fromUtf8(burst[2]),
                             QString::fromUtf8(large)};
        // Four messages were sent but five entries are awaited, as the handshake has already
        // logged one, which mid(1) skips. The three orders of burst[1] count as one entry because
        // they share a frame.
        QVERIFY(waitFor([&] { return log.texts(LogMessage::Runtime, runtime.client.id).size() == 5; }));
        QCOMPARE(log.texts(LogMessage::Runtime, runtime.client.id).mid(1), expected);

        CFEAui* session = runtime.client.session();
        // One command with 4000 key events, to send a large body in this direction too.
        QByteArray event = "event _om 0{}{";
        for (int i = 0; i < 4000; ++i)
            event += "{KeyEvent 0{{keyName \"F" + QByteArray::number(i) + "\"}}{}}";
        event += "}\n";
        session->sendCommand(QString::fromLatin1(event), false);
        session->sendMessage(SessionTransport::InterruptMessage, QByteArray());
        session->sendCommand(QStringLiteral("event _om 1{}{}\n"), false);
        session->sendMessage(SessionTransport::CloseRequestMessage, QByteArray());
        // The types are plain numbers rather than enumerators, so the test also pins their values
        // on the wire: 1 for commands, 3 for the interrupt, 4 for the close request. The order has
        // to match the calls above.
        const QList<QPair<int, QByteArray>> sent{{1, event}, {3, QByteArray()}, {1, "event _om 1{}{}\n"}, {4, QByteArray()}};
        for (const auto& message : sent) {
            quint8 type = 0;
            QByteArray body;
            QVERIFY(runtime.readMessage(type, body));
            QCOMPARE(int(type), message.first);
            QCOMPARE(body, message.second);
        }
        if (compress) // the events travel compressed
            QVERIFY(runtime.inbox.isEmpty());
    }

    // Without encapsulation (the old protocol, accepted in debug mode) the
    // stream stays one message per line both ways.
    void unframedSessionExchangesLines()
    {
        // Has to be on before the hello arrives, since the old protocol is accepted only in debug
        // mode.
        m_sink.setDebug(true);
        TestListener listener;
        LogCapture log;
        ScriptedRuntime runtime(listener);
        runtime.sendLine(ScriptedRuntime::hello(Utilities::getFEID(), false, false));
        const QByteArray answer = runtime.readLine();
        // The old protocol is answered with a "client" line instead of "meta Client{".
        QVERIFY(answer.startsWith("client "));
        QVERIFY(!answer.contains("encapsulation"));

        // A line in two pieces, then a line shorter than the first piece.
        runtime.sendRaw("om 1{}\nom 2{}\nom 3000000");
        // Gives the first piece time to be read alone: two lines are complete and "om 3000000" has
        // to wait. The next piece begins with "0{}", which makes it "om 30000000{}".
        QTest::qWait(20);
        runtime.sendRaw("0{}\nom 4{}\n");
        QVERIFY(waitFor([&] { return log.texts(LogMessage::Runtime, runtime.client.id).size() == 5; }));
        QCOMPARE(log.texts(LogMessage::Runtime, runtime.client.id).mid(1),
                 QStringList({"om 1{}", "om 2{}", "om 30000000{}", "om 4{}"}));

        CFEAui* session = runtime.client.session();
        // An interrupt has no form in the line protocol. That the next line read is the event,
        // with nothing left behind it, shows that the interrupt put no bytes on the stream.
        session->sendMessage(SessionTransport::InterruptMessage, QByteArray());
        session->sendCommand(QStringLiteral("event _om 0{}{}\n"), false);
        QCOMPARE(runtime.readLine(), QByteArray("event _om 0{}{}"));
        QVERIFY(runtime.inbox.isEmpty());
        runtime.socket.disconnectFromHost();
        QVERIFY(waitFor([&] { return runtime.client.isFreed(); }));
    }

    void pingFollowsSilence()
    {
        ConnectionSettings::setPingTimeout(1);
        TestListener listener;
        ScriptedRuntime runtime(listener);
        QVERIFY(runtime.handshake(Utilities::getFEID()).startsWith("meta Client{"));
        quint8 type = 0;
        QByteArray body;
        // While the runtime talks there is no ping.
        for (int i = 0; i < 4; ++i) {
            // Four rounds of 450 ms add up to about 1.8 s, well over the timeout of 1 s. A ping
            // timer that was not restarted by incoming messages would fire within the loop.
            runtime.sendMessage(1, "om " + QByteArray::number(i) + "{}");
            QVERIFY(!runtime.readMessage(type, body, 450));
        }
        QElapsedTimer silence;
        // About 450 ms have passed since the last message, so roughly 550 ms of the 1 s timeout
        // remain. The lower bound of 500 ms below leaves a little room for timer inaccuracy.
        silence.start();
        QVERIFY(runtime.readMessage(type, body, 3000));
        QCOMPARE(int(type), int(SessionTransport::PingMessage));
        QVERIFY(body.isEmpty());
        QVERIFY2(silence.elapsed() >= 500, qPrintable(QString::number(silence.elapsed())));
        // And again while the silence lasts.
        QVERIFY(runtime.readMessage(type, body, 3000));
        QCOMPARE(int(type), int(SessionTransport::PingMessage));
    }

    void endOfEitherSideFreesEverything_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("runtime leaves before its hello") << "early";
        QTest::newRow("runtime closes") << "runtime";
        QTest::newRow("session ends") << "session";
    }
    void endOfEitherSideFreesEverything()
    {
        QFETCH(QString, end);
        TestListener listener;
        ScriptedRuntime runtime(listener);
        // Checked first, so that the wait for a freed client at the end cannot succeed merely
        // because nothing had been created.
        QVERIFY(runtime.client.connection);
        QVERIFY(MonitoredThreadList::getInstance()->threads().contains(runtime.client.thread.data()));
        if (end != "early")
            QVERIFY(runtime.handshake(Utilities::getFEID()).startsWith("meta Client{"));
        // Only here does the listening side end the connection, so the runtime has to see its
        // socket closed. In the "early" row there is no session yet, and the connection must be
        // freed all the same.
        if (end == "session") {
            runtime.client.session()->endConnection();
            QVERIFY(runtime.waitClosed());
        } else {
            runtime.socket.disconnectFromHost();
        }
        QVERIFY(waitFor([&] { return runtime.client.isFreed(); }));
    }

    void malformedInputEndsOnlyItsConnection_data()
    {
        // The reason is a part of the text expected in the error log and, once the handshake is
        // done, also in the error line sent to the runtime.
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("compress");
        QTest::addColumn<QString>("reason");
        QTest::newRow("hello over 64 KiB") << "long hello" << true << "hello line longer than 65536 bytes";
        QTest::newRow("hello over 64 KiB, ended") << "long hello line" << true << "hello line longer than 65536 bytes";
        QTest::newRow("body sent over 64 MiB") << "long sent" << true << "message body too long";
        QTest::newRow("body announced over 64 MiB") << "long announced" << true << "message body too long";
        QTest::newRow("lengths differ, plain") << "plain mismatch" << false << "message lengths do not match";
        QTest::newRow("empty body announced with data") << "empty sent" << true << "message lengths do not match";
        QTest::newRow("inflates short") << "short" << true << "inflates to 6 bytes instead of 10";
        QTest::newRow("inflates long") << "long" << true << "inflates to more than 3 bytes instead of 3";
        QTest::newRow("broken zlib stream") << "garbage" << true << "broken compressed stream";
    }
    void malformedInputEndsOnlyItsConnection()
    {
        QFETCH(QString, input);
        QFETCH(bool, compress);
        QFETCH(QString, reason);
        const quint32 tooLong = FramingPlugin::MaxBodySize + 1;
        TestListener listener;
        LogCapture log;
        // Connected before the bad runtime and used again after its end, to show that the failure
        // stays within one connection.
        ScriptedRuntime healthy(listener);
        QVERIFY(healthy.handshake(Utilities::getFEID()).startsWith("meta Client{"));

        ScriptedRuntime bad(listener);
        // The rows named after the hello fail before any protocol is agreed. They get no error
        // line, only the closed socket and the log entry.
        const bool beforeHandshake = input.contains("hello");
        if (beforeHandshake) {
            // 70000 bytes exceed the limit of 65536. Without a newline the line has to be refused
            // while still incomplete; with one, it must not pass just because its end has arrived.
            bad.sendRaw(QByteArray(70000, 'm') + (input.endsWith("line") ? "\n" : ""));
        } else {
            QVERIFY(bad.handshake(Utilities::getFEID(), compress).startsWith("meta Client{"));
            bad.sendMessage(1, "om 1{}"); // a good message first: the stream is in use
            QByteArray bytes;
            // header() takes the length sent, the length after inflating and the type. The two
            // oversized headers come without a body, so they have to be refused by the header
            // alone. Plain framing needs equal lengths, which 5 and 6 are not, and an empty body
            // cannot announce 6 bytes.
            if (input == "long sent")
                bytes = RuntimeCodec::header(tooLong, 10, 1);
            else if (input == "long announced")
                bytes = RuntimeCodec::header(10, tooLong, 1);
            else if (input == "plain mismatch")
                bytes = RuntimeCodec::header(5, 6, 1) + "om 2{";
            else if (input == "empty sent")
                bytes = RuntimeCodec::header(0, 6, 1);
            else if (input == "garbage")
                bytes = RuntimeCodec::header(10, 10, 1) + QByteArray(10, '\xff');
            else {
                // The text has 6 bytes and the sent length is correct, so only the announced size
                // is wrong: 10 is more than the stream yields, 3 is less.
                const QByteArray deflated = bad.codec->deflateMessage("om 2{}");
                bytes = RuntimeCodec::header(quint32(deflated.size()), input == "short" ? 10 : 3, 1) + deflated;
            }
            bad.sendRaw(bytes);
            // The error comes as a bare line, not as a frame, even though framing was agreed. It
            // is the last thing sent, as the empty inbox below confirms.
            const QByteArray error = bad.readLine();
            QVERIFY2(error.startsWith("meta Error{{number \"5\"}{text \""), error.constData());
            QVERIFY2(error.contains(reason.toUtf8()), error.constData());
        }
        QVERIFY(bad.waitClosed());
        QVERIFY(bad.inbox.isEmpty());
        QVERIFY(waitFor([&] { return bad.client.isFreed(); }));
        QVERIFY(!log.texts(LogMessage::Error, bad.client.id).filter(reason).isEmpty());

        // The other connection goes on both ways.
        healthy.sendMessage(1, "om 9{}");
        // Waited for before the command is sent, so receiving and sending are each shown to work
        // after the other connection's end.
        QVERIFY(waitFor([&] { return log.texts(LogMessage::Runtime, healthy.client.id).contains("om 9{}"); }));
        healthy.client.session()->sendCommand(QStringLiteral("event _om 0{}{}\n"), false);
        quint8 type = 0;
        QByteArray body;
        QVERIFY(healthy.readMessage(type, body));
        QCOMPARE(body, QByteArray("event _om 0{}{}\n"));
        healthy.socket.disconnectFromHost();
        QVERIFY(waitFor([&] { return healthy.client.isFreed(); }));
    }
};

ZEL_TEST(TestSocketConnection);

} // namespace socketconnection

#include "tst_socketconnection.moc"
