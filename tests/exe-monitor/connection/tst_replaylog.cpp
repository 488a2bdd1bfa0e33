/*
 * Checks how a recorded log becomes a list of timed steps, and how such steps play into a
 * connection without a runtime. Log text goes into a temporary folder, ReplayLogReader loads it
 * with a factory that numbers connections from 100, and the tests compare text, delay, connection
 * id and totals of the steps. The last test records a live scripted session through Logger, loads
 * that file without a factory so that a real session exists under the step's id, and feeds it the
 * orders by hand. It changes the process-wide peer asker and security level and sets them back at
 * its end.
 */
#include "exe-monitor/foundation/connectionsettings.h"
#include "controller/session/auiconnection.h"
#include "controller/session/cfeaui.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/foundation/logger.h"
#include "exe-monitor/connection/peerasker.h"
#include "exe-monitor/connection/replaylogreader.h"
#include "tests/support/scriptedruntime.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"
#include "controller/session/view.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <limits>

namespace replaylog {

// Refuses whoever asks and counts the questions, so a peer check during a replay would show in the
// count as well as in a refused handshake.
struct NeverAsked : PeerAsker {
    int calls = 0;
    bool allowConnection(int, const QString&, bool) override
    {
        ++calls;
        return false;
    }
};

// The QFile is local, so the bytes are flushed and the file closed before the path is returned.
// The name is fixed and the file is truncated: a second call with the same folder replaces the
// first log.
QString writeFile(const QTemporaryDir& folder, const QByteArray& bytes)
{
    const QString path = folder.filePath(QStringLiteral("replay.log"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

// Live ids handed out by the test's factory: 100, 101, ...
struct Factory {
    // Serves as the offset of the next id and as the count of connections opened: after one call
    // the id 100 is out and made is 1.
    int made = 0;
    ReplayLogReader::ConnectionFactory make()
    {
        // The function keeps a pointer to this Factory, which therefore has to live for as long as
        // the reader may call it.
        return [this] { return 100 + made++; };
    }
};

// A record is id, source, delay in milliseconds and text, parted by colons. A line without such a
// head continues the record before it: "om 2{}" joins the 500 ms step, and the empty line leaves a
// line feed at the end of the 250 ms one. Connection 9 has no NEW and gives no steps, nor does
// what follows the end of connection 7. Only KTB texts and the end become steps, which makes four.
const QByteArray kVersion2Log = "LOGVERSION=2\n"
                                "-2:COMMENT:0:system information\n"
                                "7:COMMENT:0:NEW\n"
                                "7:KTB:0:meta Connection{{encoding \"UTF-8\"}}\n"
                                "7:FE:3:meta Client{{name \"ZEL\"}}\n"
                                "7:KTB:500:om 1{{an -1 UserInterface 0{}{}}}\n"
                                "om 2{}\n"
                                "9:KTB:40:om 7{} of a connection never opened\n"
                                "9:COMMENT:0:end of connection\n"
                                "7:KTB:250:continued \\\n"
                                "line a: with colons\n"
                                "line b\n"
                                "\n"
                                "7:COMMENT:0:end of connection\n"
                                "7:KTB:10:om 3{} after the end\n";

class TestReplayLog : public QObject {
    Q_OBJECT
private slots:
    void readerBuildsTheSteps_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QList<int>>("delays");
        QTest::addColumn<int>("total");
        // A time-out of -1 keeps the recorded delays: 0 + 500 + 250 + 0 gives 750.
        QTest::newRow("recorded times") << -1 << QList<int>{0, 500, 250, 0} << 750;
        // Any recorded delay is replaced by the 100 given. Four steps wait 100 each, but the total
        // holds only three of these waits, 300.
        QTest::newRow("fixed time-out") << 100 << QList<int>{100, 100, 100, 100} << 300;
    }
    void readerBuildsTheSteps()
    {
        QFETCH(int, timeout);
        QFETCH(QList<int>, delays);
        QFETCH(int, total);
        QTemporaryDir folder;
        Factory factory;
        ReplayLogReader reader;
        QVERIFY(reader.load(writeFile(folder, kVersion2Log), timeout, factory.make()));
        QCOMPARE(reader.version(), 2);
        // The log names the ids -2, 7 and 9, yet the factory is called once, since only 7 has a
        // NEW record.
        QCOMPARE(factory.made, 1);
        QStringList texts;
        QList<int> gotDelays;
        for (const ReplayStep& step : reader.steps()) {
            QCOMPARE(step.connectionId, 100);
            texts << step.text;
            gotDelays << step.delay;
        }
        QCOMPARE(texts, QStringList({"meta Connection{{encoding \"UTF-8\"}}",
                                     "om 1{{an -1 UserInterface 0{}{}}}\nom 2{}",
                                     "continued \\\nline a: with colons\nline b\n", "END"}));
        QCOMPARE(gotDelays, delays);
        QCOMPARE(reader.totalSteps(), total);
    }

    // Each step knows how many event batches the client had sent on its
    // connection before it: other connections' batches and the client's
    // other records do not count, and a connection id opened again starts
    // afresh.
    void stepsKnowTheBatchesSentBefore()
    {
        QTemporaryDir folder;
        Factory factory;
        ReplayLogReader reader;
        // The records of two connections are interleaved on purpose, so that a counter shared
        // between them would give wrong numbers. Id 2 is closed and opened again at the end.
        QVERIFY(reader.load(writeFile(folder, "LOGVERSION=2\n"
                                              "1:COMMENT:0:NEW\n"
                                              "1:KTB:0:meta Connection{}\n"
                                              "1:FE:0:meta Client{}\n"
                                              "1:KTB:0:om 1{}\n"
                                              "2:COMMENT:0:NEW\n"
                                              "2:KTB:0:meta Connection{}\n"
                                              "1:FE:0:Front-end call qa.playEventList with 3 parameters\n"
                                              "1:FE:0:event _om 0{}{}\n"
                                              "2:FE:0:event _om 0{}{}\n"
                                              "1:FE:0:event _om 1{}{{KeyEvent 0{{keyName \"Tab\"}}{}}}\n"
                                              "1:KTB:0:om 2{}\n"
                                              "2:KTB:0:om 1{}\n"
                                              "1:COMMENT:0:end of connection\n"
                                              "2:COMMENT:0:end of connection\n"
                                              "2:COMMENT:0:NEW\n"
                                              "2:KTB:0:meta Connection{}\n"),
                            -1, factory.make()));
        QStringList steps;
        for (const ReplayStep& step : reader.steps())
            steps << QStringLiteral("%1 %2: %3").arg(step.connectionId).arg(step.text).arg(step.batchesBefore);
        // Connection 1 sends "_om 0" and "_om 1" before its "om 2", hence 2; its meta Client and
        // front-end call lines add nothing. Connection 2 has sent one batch by then. Its second
        // NEW takes the new live id 102 and starts at 0, although the log uses the same id.
        QCOMPARE(steps, QStringList({"100 meta Connection{}: 0", "100 om 1{}: 0", "101 meta Connection{}: 0",
                                     "100 om 2{}: 2", "101 om 1{}: 1", "100 END: 2", "101 END: 1",
                                     "102 meta Connection{}: 0"}));
    }

    // A file without version is read in the encoding its handshake names
    // (old runtimes wrote "8859-1"), every step waits a second and the total
    // counts steps.
    void versionOneFileUsesItsEncoding_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("standard name") << "ISO-8859-1";
        QTest::newRow("old runtime's name") << "8859-1";
    }
    void versionOneFileUsesItsEncoding()
    {
        QFETCH(QString, encoding);
        QTextCodec* latin1 = QTextCodec::codecForName("ISO-8859-1");
        // The bytes must really be Latin-1. There the two special letters are the single bytes FC
        // and DF, which are not valid UTF-8 in this place, so a reader that ignored the
        // handshake's encoding would fail the text comparison below. The records have no delay
        // field.
        const QByteArray bytes = latin1->fromUnicode(QStringLiteral("3:COMMENT:NEW\n"
                                                                    "3:KTB:meta Connection{{encoding \"%1\"}}\n"
                                                                    "3:KTB:om 1{{un 4{{text \"Gr\u00fc\u00dfe\"}}}}\n")
                                                         .arg(encoding));
        QTemporaryDir folder;
        Factory factory;
        ReplayLogReader reader;
        QVERIFY(reader.load(writeFile(folder, bytes), -1, factory.make()));
        QCOMPARE(reader.version(), 1);
        QCOMPARE(reader.steps().size(), 2);
        QCOMPARE(reader.steps().at(1).text, QStringLiteral("om 1{{un 4{{text \"Gr\u00fc\u00dfe\"}}}}"));
        // The load asks for recorded times with -1, but this format has none, so the fixed second
        // applies.
        QCOMPARE(reader.steps().at(1).delay, 1000);
        // Two steps give a total of 1, in steps and not in milliseconds.
        QCOMPARE(reader.totalSteps(), 1);
    }

    // Recorded delays past the maximum, negative or beyond any integer are
    // bounded, and the length of the replay adds them without overflow.
    void delaysAreBounded()
    {
        // The four delays cover the cases: the largest int is cut to MaxDelay, -5 becomes 0, and
        // the last number, which does not fit an int, ends at MaxDelay too rather than at 0 or a
        // wrapped value.
        const QByteArray log = "LOGVERSION=2\n"
                               "1:COMMENT:0:NEW\n"
                               "1:KTB:2147483647:om 1{}\n"
                               "1:KTB:2147483647:om 2{}\n"
                               "1:KTB:-5:om 3{}\n"
                               "1:KTB:99999999999999:om 4{}\n";
        QTemporaryDir folder;
        ReplayLogReader reader;
        // The temporary Factory lives until the end of the whole statement, which covers the load
        // that calls it.
        QVERIFY(reader.load(writeFile(folder, log), -1, Factory().make()));
        QList<int> delays;
        for (const ReplayStep& step : reader.steps())
            delays << step.delay;
        const int max = ReplayLogReader::MaxDelay;
        QCOMPARE(delays, QList<int>({max, max, 0, max}));
        // The delays add up to max + max + 0 + max, and the total is one less. This log has no end
        // of connection.
        QCOMPARE(reader.totalSteps(), 3 * max - 1);
        // The same bound holds for a time-out given by the caller, not only for delays from the
        // file.
        QVERIFY(reader.load(writeFile(folder, log), 2147483647, Factory().make()));
        QCOMPARE(reader.steps().first().delay, max);
    }

    // Thousands of steps of the longest delay: the length stops at the
    // largest integer instead of wrapping round.
    void replayLengthSaturates()
    {
        QByteArray log = "LOGVERSION=2\n1:COMMENT:0:NEW\n";
        // 1000 steps of 3600000 ms make 3600000000, more than the 2147483647 an int can hold.
        for (int i = 0; i < 1000; ++i)
            log += "1:KTB:3600000:om 1{}\n";
        QTemporaryDir folder;
        ReplayLogReader reader;
        QVERIFY(reader.load(writeFile(folder, log), -1, Factory().make()));
        QCOMPARE(reader.totalSteps(), std::numeric_limits<int>::max());
    }

    // A file that cannot be opened makes load() return false and leaves a text in errorString()
    // for the caller to show.
    void missingFileIsReported()
    {
        ReplayLogReader reader;
        QVERIFY(!reader.load(QStringLiteral("/nonexistent/replay.log"), -1, Factory().make()));
        QVERIFY(!reader.errorString().isEmpty());
    }

    // A session recorded from a real runtime plays back into a log
    // connection: the handshake passes without a peer check at the strictest
    // level, the tree is rebuilt, nothing is sent anywhere, and "END" ends the
    // session with its connection.
    void recordedSessionReplays()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("session.log"));
        // The window has the id 5, so finding node 5 proves that the order was carried out, both
        // while recording and in the replay.
        const QByteArray order = "om 1{{an -1 UserInterface 0{{name \"app\"}}{{Window 5{{name \"w\"}}{}}}}}";
        {
            // Capture, live session and logger all end with this block, so the file is read only
            // after its writer is gone. The capture is declared first, to see the connection from
            // its first line to its last.
            LogCapture log;
            TestListener listener;
            ScriptedRuntime runtime(listener);
            QVERIFY(runtime.handshake(Utilities::getFEID()).startsWith("meta Client{"));
            runtime.sendMessage(1, order);
            // The order has to be processed before the runtime disconnects, or the recording might
            // end without it.
            QVERIFY(waitFor([&] { return runtime.client.session() && runtime.client.session()->getView()->getNode(5); }));
            runtime.socket.disconnectFromHost();
            // Waiting until the client is freed brings the end of the connection into the captured
            // lines, and the replay needs that line for its END step.
            QVERIFY(waitFor([&] { return runtime.client.isFreed(); }));
            // What the monitor records: the lines of connections.
            Logger logger(Logger::Text, path);
            // Lines with the id "-1" belong to no connection and stay out of the file.
            for (const RecordingSink::Line& line : log.sink.lines())
                if (line.connectionId != QLatin1String("-1"))
                    logger.writeMessage(LogMessage::MessageType(line.type), LogMessage::MessageLevel(line.level),
                                        line.connectionId, line.text);
        }

        NeverAsked asker;
        Connection::setPeerAsker(&asker);
        ConnectionSettings::setSecurityLevel(3);
        ReplayLogReader reader;
        // With a time-out of 0 no step has to wait. No factory is passed, so the reader opens a
        // connection of its own, whose session is looked up below.
        QVERIFY(reader.load(path, 0));
        // The three steps are the handshake, the order and END; the client's own records in the
        // log add none.
        QCOMPARE(reader.steps().size(), 3);
        const int id = reader.steps().first().connectionId;
        // Session and transport are deleted by the program, not by this test. The QPointers turn
        // null when that happens, which the wait at the end relies on.
        QPointer<CFEAui> session = CFEAui::getSession(id);
        QVERIFY(session);
        QPointer<SessionTransport> connection = session->getTransport();
        QVERIFY(connection->isReplay());

        // The handshake step has to go in before the order, as in the live session. The test
        // passes the steps on itself, without any timer.
        AUIConnection::processAUIOrder(id, reader.steps().at(0).text);
        AUIConnection::processAUIOrder(id, reader.steps().at(1).text);
        QCOMPARE(reader.steps().at(1).text, QString::fromUtf8(order));
        QVERIFY(session->getView()->getNode(5));
        QCOMPARE(asker.calls, 0);
        QCOMPARE(reader.steps().at(2).text, QStringLiteral("END"));
        // END is no order for processAUIOrder: the test ends the session through this call
        // instead, and deletion follows while the event loop runs.
        AUIConnection::tryTerminate(id);
        QVERIFY(waitFor([&] { return !session && !connection; }));
        // The asker is a local variable, so the static pointer must be cleared before it goes out
        // of scope. Level 2 is put back for later tests.
        Connection::setPeerAsker(nullptr);
        ConnectionSettings::setSecurityLevel(2);
    }
};

ZEL_TEST(TestReplayLog);

} // namespace replaylog

#include "tst_replaylog.moc"
