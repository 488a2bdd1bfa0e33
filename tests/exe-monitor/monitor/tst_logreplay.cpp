// Protocol log recording and replay inside the process: timing, encodings,
// which records are replayed, pause, stop and the recording questions.

#include "controller/session/cfeaui.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/support/monitortestenv.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace logreplay {

// Texts of the runtime orders that reached sessions, with their time.
struct OrderCapture {
    OrderCapture()
    {
        clock.start();
        // The lambda holds this and the connect names no context object, so only the stored handle
        // can end the connection. The destructor has to use it, because the monitor lives on and
        // logs again in the next test.
        link = QObject::connect(Monitor::getInstance(), &Monitor::logWritten,
                                [this](int type, int, const QString& text, const QString&) {
                                    if (type == LogMessage::Runtime) {
                                        texts << text;
                                        times << clock.elapsed();
                                    }
                                });
    }
    ~OrderCapture() { QObject::disconnect(link); }
    QStringList texts;
    QList<qint64> times;
    QElapsedTimer clock;
    QMetaObject::Connection link;
};

const QByteArray Hello = "meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}{interfaceVersion \"110\"}}";

// Most tests write a small log, set up a spy or a capture, play the log through the one Monitor
// and wait for loggingStopped. A version 2 record reads connection:type:delay:text, and its KTB
// lines come back as Runtime messages. The Monitor, its time-out and its sessions outlast a test,
// so whatever a test changes there has to be undone.
class TestLogReplay : public QObject {
    Q_OBJECT
private:
    Monitor* monitor = Monitor::getInstance();
    QTemporaryDir dir;
    QList<CFEAui*> m_earlierSessions;

    // Opening with WriteOnly empties an existing file, so the rows of a data-driven test can share
    // one name. The file closes when the function returns, so its bytes are written out before the
    // path is played.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

private slots:
    void initTestCase() { m_earlierSessions = CFEAui::getSessions(); }
    // The sessions of a replay that ran to its end stay open; zel closes
    // them when the monitor ends.
    void cleanupTestCase()
    {
        for (CFEAui* session : CFEAui::getSessions()) {
            if (!m_earlierSessions.contains(session))
                delete session;
        }
    }

    // Runs after a failed test too, so a replay left in the middle of its steps does not run into
    // the next test. The -1 takes back a fixed time-out, as the pause and stop tests count on the
    // delays in their own logs.
    void cleanup()
    {
        monitor->loggingStop();
        monitor->setLogTimeOut(-1);
    }

    void recordedDelaysAreKept()
    {
        // The third field is the delay in milliseconds before the record: 0 for the hello, then
        // 500 and 250, together the 750 behind the expected total of 749. The COMMENT and FE
        // records between them must add no order to the capture.
        const QString log = write("v2.log", "LOGVERSION=2\n"
                                            "-2:COMMENT:0:system\n"
                                            "7:COMMENT:0:NEW\n"
                                            "7:KTB:0:" + Hello + "\n"
                                            "7:FE:3:meta Client{}\n"
                                            "7:KTB:500:om 1{{an -1 UserInterface 0{}{}}}\n"
                                            "7:KTB:250:om 2{{un 0{{name \"b\"}}}}\n");
        OrderCapture orders;
        QSignalSpy total(monitor, &Monitor::loggingTotalStepsChanged);
        QSignalSpy stopped(monitor, &Monitor::loggingStopped);
        QVERIFY(monitor->loggingPlay(log, true));
        QCOMPARE(total.count(), 1);
        QCOMPARE(total.first().first().toInt(), 749); // milliseconds, minus one
        QVERIFY(stopped.wait(3000));
        QCOMPARE(orders.texts.size(), 3);
        QVERIFY(orders.texts.at(0).startsWith(QLatin1String("meta Connection")));
        QVERIFY(orders.times.at(0) < 300);
        const qint64 first = orders.times.at(1) - orders.times.at(0);
        const qint64 second = orders.times.at(2) - orders.times.at(1);
        // A step may come late on a busy machine but hardly early, so the lower bound is just 20
        // ms under the recorded 500 while the upper one is loose.
        QVERIFY2(first >= 480 && first < TestUtil::waitMs(900), QByteArray::number(first));
        QVERIFY2(second >= 230 && second < TestUtil::waitMs(650), QByteArray::number(second));
    }

    void fixedTimeOut()
    {
        // Both orders are recorded with 900 ms. A gap under 500 shows that the time-out of 100
        // replaced that delay, and a gap of at least 90 that the orders did not come in one go.
        const QString log = write("fixed.log", "LOGVERSION=2\n7:COMMENT:0:NEW\n7:KTB:0:" + Hello +
                                                   "\n7:KTB:900:om 1{}\n7:KTB:900:om 2{}\n");
        monitor->setLogTimeOut(100);
        OrderCapture orders;
        QSignalSpy stopped(monitor, &Monitor::loggingStopped);
        QVERIFY(monitor->loggingPlay(log, true));
        QVERIFY(stopped.wait(3000));
        QCOMPARE(orders.texts.size(), 3);
        const qint64 gap = orders.times.at(2) - orders.times.at(1);
        QVERIFY2(gap >= 90 && gap < 500, QByteArray::number(gap));
    }

    void versionOneInItsEncoding()
    {
        // No LOGVERSION: version 1, three fields, 1000 ms per step, the file
        // read in the encoding its hello names.
        QByteArray bytes = "3:COMMENT:NEW\n"
                           "3:KTB:meta Connection{{encoding \"ISO-8859-1\"}{protocolVersion \"102\"}{interfaceVersion \"110\"}}\n"
                           "3:KTB:om 1{{an -1 UserInterface 0{{name \"caf\xe9\"}}{}}}\n";
        // The accented letter is the single byte E9 in ISO-8859-1, which is not valid UTF-8 in
        // front of a quote. Only a file read in the hello's encoding gives the U+00E9 that is
        // checked below.
        const QString log = write("v1.log", bytes);
        monitor->setLogTimeOut(50);
        OrderCapture orders;
        QSignalSpy total(monitor, &Monitor::loggingTotalStepsChanged);
        QSignalSpy stopped(monitor, &Monitor::loggingStopped);
        QVERIFY(monitor->loggingPlay(log, true));
        QCOMPARE(total.first().first().toInt(), 1); // steps, not milliseconds
        QVERIFY(stopped.wait(3000));
        QCOMPARE(orders.texts.size(), 2);
        QVERIFY2(orders.texts.at(1).contains(QStringLiteral("caf\u00e9")), qPrintable(orders.texts.at(1)));
    }

    void onlyRecordsOfOpenedConnections()
    {
        // Connection 9 has no NEW record, so its om 5 belongs to a session this log does not open
        // and is left out. Connection 4 begins with NEW and is played, but its ERROR record is not
        // an order.
        const QString log = write("mixed.log", "LOGVERSION=2\n"
                                               "9:KTB:0:om 5{}\n"
                                               "9:COMMENT:0:end of connection\n"
                                               "4:COMMENT:0:NEW\n"
                                               "4:KTB:0:" + Hello + "\n"
                                               "4:KTB:0:om 1{{an -1 UserInterface 0{{text \"a\\\n"
                                               "second line\n"
                                               "third\"}}{}}}\n"
                                               "\n"
                                               "om 2{}\n"
                                               "4:ERROR:0:not replayed\n");
        monitor->setLogTimeOut(20);
        OrderCapture orders;
        QSignalSpy stopped(monitor, &Monitor::loggingStopped);
        QVERIFY(monitor->loggingPlay(log, true));
        QVERIFY(stopped.wait(3000));
        QCOMPARE(orders.texts.size(), 2);
        // The backslash took the lines up to the empty one; "om" continued it.
        QVERIFY2(orders.texts.at(1).contains(QStringLiteral("second line\nthird\"}}{}}}\n\nom 2{}")),
                 qPrintable(orders.texts.at(1)));
    }

    // A runtime message logged after the client's batch waits for the input
    // on its way to that batch: here the keys a replayed test program has
    // the player play after a pause. The client's batch of a user's typing
    // is not in the replay, and nothing waits for it.
    void stepWaitsForTheReplayedInputItAnswered_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("waits");
        // The call's result goes out as event _om 0. After 400 ms the player types x and presses
        // Tab, which makes event _om 1, and only then may om 4 follow.
        QTest::newRow("played input") << QByteArray("<SLEEP:400>x<Tab>")
                                      << QStringList({"event _om 0", "om 3{}", "event _om 1", "om 4{}"}) << true;
        // The log still holds the recorded event _om 1, but an empty list plays nothing that would
        // make it, so om 4 must not be held back.
        QTest::newRow("no input") << QByteArray("") << QStringList({"event _om 0", "om 3{}", "om 4{}"}) << false;
    }
    void stepWaitsForTheReplayedInputItAnswered()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, sent);
        QFETCH(bool, waits);
        // om 1 builds a window with the focus in field 20, so the played keys have a target, and
        // om 2 calls playEventList with the row's list. The FE records are the batches of the
        // recorded client: om 4 stands behind event _om 1, which is the order the replay has to
        // keep.
        const QString log = write(
            "played.log",
            "LOGVERSION=2\n6:COMMENT:0:NEW\n6:KTB:0:" + Hello + "\n"
            "6:KTB:0:om 1{{an -1 UserInterface 0{{runtimeStatus \"interactive\"}{currentWindow \"10\"}{focus \"20\"}}{"
            "{Window 10{{name \"w\"}}{{Form 11{}{{Grid 12{}{"
            "{FormField 20{{colName \"a\"}{value \"\"}{tabIndex \"1\"}{active \"1\"}}{{Edit 21{{width \"8\"}}{}}}}}}}}}}"
            "{Dialog 40{{active \"1\"}}{}}}}}\n"
            "6:KTB:0:om 2{{an 0 FunctionCall 100{{moduleName \"qa\"}{name \"playEventList\"}{paramCount \"3\"}}{"
            "{FunctionCallParameter 101{{dataType \"STRING\"}{isNull \"0\"}{value \"" + list + "\"}}{}}"
            "{FunctionCallParameter 102{{dataType \"STRING\"}{isNull \"0\"}{value \"0\"}}{}}"
            "{FunctionCallParameter 103{{dataType \"STRING\"}{isNull \"0\"}{value \"0\"}}{}}}}}\n"
            "6:FE:0:event _om 0{}{{ FunctionCallEvent 0 { { result \"0\"} } {} }}\n"
            "6:KTB:0:om 3{}\n"
            "6:FE:0:event _om 1{}{{ConfigureEvent 0{{idRef \"20\"}{value \"x\"}}{}}{KeyEvent 0{{keyName \"Tab\"}}{}}}\n"
            "6:KTB:0:om 4{}\n");
        monitor->setLogTimeOut(20);
        QStringList texts;
        QList<qint64> times;
        QElapsedTimer clock;
        clock.start();
        // The runtime's messages after the call, and the heads of the
        // client's batches.
        const QMetaObject::Connection link = connect(
            monitor, &Monitor::logWritten, [&](int type, int, const QString& text, const QString&) {
                const bool answer = type == LogMessage::Runtime && (text == "om 3{}" || text == "om 4{}");
                const bool batch = type == LogMessage::FrontEnd && text.startsWith(QLatin1String("event _om"));
                if (answer || batch) {
                    // Eleven characters keep the head with its number, as in event _om 0, and drop
                    // the batch's content.
                    texts << (batch ? text.left(11) : text);
                    times << clock.elapsed();
                }
            });
        QSignalSpy stopped(monitor, &Monitor::loggingStopped);
        QVERIFY(monitor->loggingPlay(log, true));
        QVERIFY(stopped.wait(5000));
        // Waiting before the disconnect lets a stray batch still reach the list, where it makes
        // the comparison of the texts fail.
        QTest::qWait(waits ? 0 : 600); // no batch of the list comes late
        disconnect(link);
        // Once this holds, index 1 is om 3 and the last entry is om 4 in both rows, which the time
        // check relies on.
        QCOMPARE(texts, sent);
        // The list's 400 ms sleep starts with the call, before "om 3" is
        // replayed; without the wait "om 4" follows "om 3" after the 20 ms
        // time-out, so 300 ms tells the two apart on a loaded machine too.
        QCOMPARE(times.last() - times.at(1) >= 300, waits);
    }

    void pauseWaitsTheTimeOutOnResume()
    {
        const QString log = write("pause.log", "LOGVERSION=2\n1:COMMENT:0:NEW\n1:KTB:0:" + Hello +
                                                   "\n1:KTB:100:om 1{}\n");
        OrderCapture orders;
        QSignalSpy stopped(monitor, &Monitor::loggingStopped);
        QVERIFY(monitor->loggingPlay(log, true));
        QTRY_COMPARE(orders.texts.size(), 1);
        monitor->loggingPause(true);
        // No order may come while paused: time for a late one.
        QTest::qWait(300);
        QCOMPARE(orders.texts.size(), 1);
        const qint64 resumed = orders.clock.elapsed();
        monitor->loggingPause(false);
        QVERIFY(stopped.wait(3000));
        // No fixed time-out is set in this test, yet the resumed step takes a full second; 950
        // leaves 50 ms for timer tolerance.
        QVERIFY(orders.clock.elapsed() - resumed >= 950); // 1000 ms, not the step's 100
    }

    void stopEndsConnectionsWithoutInterface()
    {
        // The 5000 ms keep om 1 from being played before the stop, so the session has no user
        // interface when it has to end.
        const QString log = write("stop.log", "LOGVERSION=2\n2:COMMENT:0:NEW\n2:KTB:0:" + Hello +
                                                  "\n2:KTB:5000:om 1{}\n");
        QSignalSpy progress(monitor, &Monitor::loggingProgressChanged);
        QVERIFY(monitor->loggingPlay(log, true));
        QTRY_VERIFY(progress.count() >= 2); // the hello went
        const QList<CFEAui*> before = CFEAui::getSessions();
        QVERIFY(!before.isEmpty());
        // The id is kept and not the pointer, since the session should be gone when it is looked
        // up again.
        const int id = before.last()->id();
        monitor->loggingStop();
        QTRY_VERIFY(!CFEAui::getSession(id));
    }

    void missingFileIsIgnored()
    {
        QSignalSpy stopped(monitor, &Monitor::loggingStopped);
        // A missing file still returns true, while a missing folder returns false. Neither emits
        // loggingStopped, so a caller must not wait for that signal here.
        QVERIFY(monitor->loggingPlay(dir.filePath("none.log"), true));
        QVERIFY(!monitor->loggingPlay(QDir(dir.filePath("no-folder"))));
        QCOMPARE(stopped.count(), 0);
    }

    void directoryFilesPlayOneAfterAnother()
    {
        QTemporaryDir tree;
        QDir(tree.path()).mkpath("sub");
        auto put = [&](const QString& name, const QByteArray& order) {
            QFile file(tree.filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("LOGVERSION=2\n1:COMMENT:0:NEW\n1:KTB:0:" + Hello + "\n1:KTB:10:" + order + "\n");
        };
        put("a.log", "om 1{}");
        put("sub/b.log", "om 2{}");
        monitor->setLogTimeOut(10);
        OrderCapture orders;
        QSignalSpy stopped(monitor, &Monitor::loggingStopped);
        QVERIFY(monitor->loggingPlay(QDir(tree.path())));
        // The signal comes once per file, not once per folder, so the play of this tree ends with
        // the second one.
        QTRY_COMPARE(stopped.count(), 2);
        QCOMPARE(orders.texts.filter(QRegularExpression("^om [12]")).size(), 2);
    }

    void recordingQuestions()
    {
        const QString existing = write("existing.log", "keep me");
        QSignalSpy stopped(monitor, &Monitor::loggingStopped);
        // loggingRecord is overloaded; QOverload picks the one with a single QString, the signal
        // that is counted as a started recording.
        QSignalSpy started(monitor, QOverload<QString>::of(&Monitor::loggingRecord));
        const QByteArray saved = qgetenv("ZEL_MESSAGEBOX_ANSWER");
        qputenv("ZEL_MESSAGEBOX_ANSWER", "No");
        monitor->loggingRecord(existing, true);
        // Put back before the comparisons, since a failing QCOMPARE leaves the test at once and
        // the answer would stay set for later tests.
        qputenv("ZEL_MESSAGEBOX_ANSWER", saved);
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(started.count(), 0);
        QVERIFY(!monitor->isLogRecording());
        QFile kept(existing);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));

        // An empty name is taken as giving up: loggingStopped comes again and, as the later count
        // of 1 shows, nothing is started.
        monitor->loggingRecord(QString(), true);
        QCOMPARE(stopped.count(), 2);

        qputenv("ZEL_MESSAGEBOX_ANSWER", "Yes");
        monitor->loggingRecord(existing, true);
        qputenv("ZEL_MESSAGEBOX_ANSWER", saved);
        QCOMPARE(started.count(), 1);
        QVERIFY(monitor->isLogRecording());
        monitor->loggingRecord(existing, false);
        kept.close();
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = kept.readAll().split('\n');
        // Yes replaces the file and does not append to it: the version line comes first and the
        // old text is gone.
        QCOMPARE(lines.at(0), QByteArray("LOGVERSION=2"));
        QVERIFY(lines.at(1).startsWith("-2:COMMENT:0:"));
    }
};

ZEL_TEST(TestLogReplay);

} // namespace logreplay

#include "tst_logreplay.moc"
