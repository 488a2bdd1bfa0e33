#include "controller/qa/qa.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/controller/qa/fakemonitorservices.h"
#include "tests/controller/qa/qaremotefixture.h"
#include "tests/support/callingruntime.h"
#include "view/widget/wcombobox.h"
#include "view/windows/nuserinterface.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace qarecording {

using namespace QARemoteFixture;

// The application under test: a window "w" with the field "a" (20, its
// line edit "w_FormField_a") and the button "save" (30) of the action
// "save" (50).
QByteArray const Application =
    "{an 0 Window 10{{name \"w\"}{text \"Main\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 20{{name \"c.a\"}{colName \"a\"}{value \"\"}{tabIndex \"1\"}{active \"1\"}}"
    "{{Edit 21{{width \"8\"}{posY \"0\"}}{}}}}"
    "{Button 30{{name \"save\"}{text \"Save\"}{posY \"1\"}{width \"6\"}}{}}"
    "}}}}"
    "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{}}{Action 50{{name \"save\"}{active \"1\"}}{}}}}}}"
    "{un 0{{currentWindow \"10\"}{focus \"20\"}}}";

// Nothing arrives within a while.
bool silent(R& runtime, int ms = 300)
{
    return runtime.receive(ms).isEmpty();
}

class TestQARecording : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        QVERIFY(!QA::isRecording());
        QVERIFY(View::ms_NotifyQATask.isNull());
    }

    // What the recorder keeps for each kind of record, and that it keeps
    // nothing of its own program or while nobody records.
    void records()
    {
        Program aut("p1", Application);
        Remote remote;
        View* view = aut.view();
        Shared<Node> const grid = view->getNode(12);
        Shared<Node> const field = view->getNode(20);
        Shared<Node> const action = view->getNode(50);

        QA::recordKey(view, QStringLiteral("F1"));
        QCOMPARE(remote.call("rc_record", {"1"}), R::status(0));
        QVERIFY(QA::isRecording());
        QCOMPARE(QA::getRecorder(), remote.qa());

        QA::recordVMConfig(view, grid, {"a", "1", "b", "2"});
        QA::recordVMAction(view, Shared<Node>(), field, QStringLiteral("F3"));
        QA::recordVMAction(view, action, Shared<Node>(), QString());
        QA::recordKey(view, QStringLiteral("Down"));
        QA::recordScriptItem(view, QStringLiteral("CALL qa_checkFieldValue(\"a\",\"x\")"));
        QA::recordScriptItem(nullptr, QStringLiteral("-- own"));
        // A check line tells the remote-control program at once; the second
        // waits behind the first.
        QCOMPARE(remote.runtime.answer(), actionEvent(62));
        QCOMPARE(remote.qa()->getRemoteEvents().size(), 1);
        // The recorder's own program is never recorded.
        QA::recordKey(remote.runtime.view(), QStringLiteral("F2"));
        QA::recordVMConfig(remote.runtime.view(), grid, {"a", "1"});

        QStringList const expected = {
            "CONFIG", "6", "p1", "12", "a", "1", "b", "2",
            "ACTION", "7", "p1", "-1", "NULL", "NULL", "20", "FormField", "F3",
            "ACTION", "7", "p1", "50", "save", "Action", "-1", "NULL", "NULL",
            "KEY", "2", "p1", "Down",
            "SCRIPTITEM", "2", "p1", "CALL qa_checkFieldValue(\"a\",\"x\")",
            "SCRIPTITEM", "2", "rc", "-- own"};
        QCOMPARE(remote.qa()->getRecordedFields(), expected);

        // Ending the recording empties the list.
        QCOMPARE(remote.call("rc_record", {"no number"}), R::status(0));
        QVERIFY(!QA::isRecording());
        QVERIFY(remote.qa()->getRecordedFields().isEmpty());
        QA::recordKey(view, QStringLiteral("F4"));
        QVERIFY(remote.qa()->getRecordedFields().isEmpty());
    }

    // The fields go out ten at a time after the count that waited.
    void recorderInfoPages()
    {
        Program aut("p1", Application);
        Remote remote;
        QCOMPARE(remote.call("rc_record", {"1"}), R::status(0));
        // 8 + 9 + 6 = 23 fields.
        QA::recordVMConfig(aut.view(), aut.view()->getNode(12), {"a", "1", "b", "2"});
        QA::recordVMAction(aut.view(), Shared<Node>(), aut.view()->getNode(20), QStringLiteral("F3"));
        QA::recordVMConfig(aut.view(), aut.view()->getNode(20), {"value", "x"});
        QStringList const fields = remote.qa()->getRecordedFields();
        QCOMPARE(fields.size(), 23);

        auto page = [&fields](int count, int from, int to) {
            QStringList records;
            for (int i = to; i >= from; --i)
                records << R::string(i - from + 1, fields.at(i - 1));
            return R::values(0, records << R::integer(1, count));
        };
        QCOMPARE(remote.call("rc_getRecorderInfo"), page(23, 1, 10));
        QCOMPARE(remote.call("rc_getRecorderInfo", {"ignored"}), page(13, 11, 20));
        QCOMPARE(remote.call("rc_getRecorderInfo"), page(3, 21, 23));
        QCOMPARE(remote.call("rc_getRecorderInfo"), R::values(0, {R::integer(1, 0)}));
        QCOMPARE(remote.call("rc_record", {"0"}), R::status(0));
    }

    // A recorder whose program ends stops the recording.
    void recorderEndsWithItsProgram()
    {
        auto remote = std::make_unique<Remote>();
        QCOMPARE(remote->call("rc_record", {"1"}), R::status(0));
        QVERIFY(QA::isRecording());
        remote.reset();
        QVERIFY(!QA::isRecording());
    }

    // End to end: the test types into the application and presses its
    // button; the batch waits, the remote-control program hears of it
    // through its action, reads the command and the records, and releases
    // the batch, which the application's runtime then receives unchanged.
    void recordsAndReleasesADrivenSession()
    {
        Program aut("aut", Application);
        Remote remote;
        QCOMPARE(remote.call("rc_notifyRemote"), R::status(0));
        QCOMPARE(View::ms_NotifyQATask, QStringLiteral("rc"));
        QCOMPARE(remote.call("rc_record", {"1"}), R::status(0));

        QLineEdit* edit = aut.widget<QLineEdit>("w_FormField_a");
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("hello"));
        qobject_cast<QPushButton*>(aut.view()->getNode(30)->getMainWidget())->click();
        QString const records
            = QStringLiteral("{ConfigureEvent 0{{idRef \"20\"}{value \"hello\"}{cursor \"5\"}{cursor2 \"5\"}}{}}"
                             "{ActionEvent 0{{idRef \"50\"}{fieldIdRef \"30\"}}{}}");

        // The remote-control program's action tells of the command.
        QCOMPARE(remote.runtime.answer(), actionEvent(62));
        QVERIFY(silent(aut.runtime));
        int const number = aut.runtime.session()->getEventBatchCounter();
        QCOMPARE(remote.call("rc_getNotifyProcId"), notification("aut", "qa_remote_recordcmd", records, number));

        QStringList const recorded = {"CONFIG", "8", "aut", "20", "value", "hello", "cursor", "5", "cursor2", "5",
                                      "ACTION", "7", "aut", "50", "save", "Action", "30", "Button", "NULL"};
        QCOMPARE(remote.qa()->getRecordedFields(), recorded);

        // An answer to a call of the application goes at once.
        QCOMPARE(aut.runtime.call("qa", "getPid"),
                 R::values(0, {R::integer(1, int(QCoreApplication::applicationPid()))}));

        QCOMPARE(remote.call("rc_recordContinueAUT", {"aut", records}), R::values(0, {R::integer(1, 1)}));
        QCOMPARE(aut.runtime.receive(), QStringLiteral("event _om %1{}{%2}").arg(number - 1).arg(records).toUtf8());
        // Released once: a second release finds nothing.
        QCOMPARE(remote.call("rc_recordContinueAUT", {"aut", records}), R::values(0, {R::integer(1, 0)}));
        QCOMPARE(remote.call("rc_recordContinueAUT", {"nobody", records}), R::values(0, {R::integer(1, 0)}));
        QCOMPARE(remote.call("rc_record", {"0"}), R::status(0));
    }

    // A key the application sends by its name, with no action bound to it,
    // is recorded with the focus node.
    void recordsAKeyWithoutAction()
    {
        Program aut("aut", Application);
        Remote remote;
        QCOMPARE(remote.call("rc_record", {"1"}), R::status(0));
        QLineEdit* edit = aut.widget<QLineEdit>("w_FormField_a");
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_COMPARE(aut.runtime.session()->getHeldCommand(), QStringLiteral("{KeyEvent 0{{keyName \"Tab\"}}{}}"));
        QCOMPARE(remote.qa()->getRecordedFields(),
                 QStringList({"ACTION", "7", "aut", "-1", "NULL", "NULL", "20", "FormField", "Tab"}));
        QCOMPARE(remote.call("rc_record", {"0"}), R::status(0));
    }

    // A key handled by a combo box's open list never reaches the runtime:
    // the recording takes its name as the key handling spells it.
    void recordsAKeyOfAnOpenComboList()
    {
        Program aut("aut", Application);
        aut.runtime.order("{an 12 FormField 24{{name \"c.c\"}{colName \"c\"}{value \"x\"}{tabIndex \"3\"}{active \"1\"}}"
                          "{{ComboBox 25{{width \"8\"}{posY \"2\"}}{{Item 26{{name \"x\"}{text \"Ex\"}}{}}"
                          "{Item 27{{name \"y\"}{text \"Why\"}}{}}}}}}}");
        WComboBox* combo = nullptr;
        QTRY_VERIFY((combo = qobject_cast<WComboBox*>(aut.view()->getNode(24)->getMainWidget())));
        Remote remote;
        combo->showPopup();
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QVERIFY(remote.qa()->getRecordedFields().isEmpty());
        QCOMPARE(remote.call("rc_record", {"1"}), R::status(0));
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QCOMPARE(remote.qa()->getRecordedFields(), QStringList({"KEY", "2", "aut", "Down-"}));
        combo->hidePopup();
        QCOMPARE(remote.call("rc_record", {"0"}), R::status(0));
    }

    // A release whose text differs by one character sends nothing and
    // loses the held batch; the application's error reaches the
    // remote-control program.
    void releaseNeedsTheExactText()
    {
        Program aut("aut", Application);
        Remote remote;
        QCOMPARE(aut.runtime.call("qa", "startQA"), R::status(0));
        aut.runtime.order(QByteArray());
        QCOMPARE(remote.call("rc_notifyRemote"), R::status(0));
        QCOMPARE(remote.call("rc_record", {"1"}), R::status(0));

        qobject_cast<QPushButton*>(aut.view()->getNode(30)->getMainWidget())->click();
        QString const records = QStringLiteral("{ActionEvent 0{{idRef \"50\"}{fieldIdRef \"30\"}}{}}");
        QCOMPARE(remote.runtime.answer(), actionEvent(62));
        QCOMPARE(aut.runtime.session()->getHeldCommand(), records);
        QVERIFY(silent(aut.runtime));

        QString wrong = records;
        wrong[wrong.size() - 3] = QLatin1Char(']');
        QCOMPARE(remote.call("rc_recordContinueAUT", {"aut", wrong}), actionEvent(65) + R::values(0, {R::integer(1, 0)}));
        QVERIFY(silent(aut.runtime));
        QVERIFY(aut.runtime.session()->getHeldCommand().isNull());
        QCOMPARE(remote.qa()->getErrorText(), QStringLiteral("CFEAui::qaContinue: no such command:\"%1\"").arg(wrong));
        // Nothing is held any more: the right text comes too late.
        QCOMPARE(remote.call("rc_recordContinueAUT", {"aut", records}), actionEvent(65) + R::values(0, {R::integer(1, 0)}));
        QVERIFY(silent(aut.runtime));
        QCOMPARE(remote.call("rc_record", {"0"}), R::status(0));
    }

    // Two programs become idle before the remote-control program read the
    // first notification: the second waits for its next menu.
    void queuedNotifications()
    {
        Remote remote;
        QCOMPARE(remote.call("rc_getNotifyProcId"), notification("", ""));
        QCOMPARE(remote.call("rc_notifyRemote"), R::status(0));
        Program first("aut1", Application);
        QCOMPARE(remote.runtime.answer(), actionEvent(61));
        Program second("aut2", Application);
        QTRY_COMPARE(remote.qa()->getRemoteEvents().size(), 1);
        QVERIFY(silent(remote.runtime));

        QCOMPARE(remote.call("rc_getNotifyProcId"), notification("aut1", "qa_remote_notify"));
        QVERIFY(silent(remote.runtime));

        // The program waits in a new menu: the queued event goes.
        remote.runtime.order("{rn 60}" + remoteMenu(70));
        QCOMPARE(remote.runtime.answer(), actionEvent(71));
        QCOMPARE(remote.call("rc_getNotifyProcId"), notification("aut2", "qa_remote_notify"));
        QCOMPARE(remote.call("rc_getNotifyProcId"), notification("", ""));
    }

    // rc_getNotifyProcId with wait takes the first queued event itself.
    void notificationTakenWithWait()
    {
        Remote remote;
        QCOMPARE(remote.call("rc_notifyRemote"), R::status(0));
        // Without a menu nothing is delivered.
        remote.runtime.order("{rn 60}");
        Program aut("aut", Application);
        QTRY_COMPARE(remote.qa()->getRemoteEvents().size(), 1);
        QVERIFY(silent(remote.runtime));
        QCOMPARE(remote.call("rc_getNotifyProcId", {"0"}), notification("", ""));
        QCOMPARE(remote.call("rc_getNotifyProcId", {"1"}), notification("aut", "qa_remote_notify"));
        QVERIFY(remote.qa()->getRemoteEvents().isEmpty());
    }

    // An ended program: what waited for it goes, "qa_remote_exit" comes;
    // without that action the remote-control program gets an error.
    void endedProgram_data()
    {
        QTest::addColumn<bool>("withExitAction");
        QTest::newRow("exit action") << true;
        QTest::newRow("no exit action") << false;
    }
    void endedProgram()
    {
        QFETCH(bool, withExitAction);
        FakeMonitorServices monitor;
        Remote remote;
        remote.runtime.order("{rn 60}" + remoteMenu(90, withExitAction));
        QCOMPARE(remote.call("rc_notifyRemote"), R::status(0));
        Program aut("aut", Application);
        QCOMPARE(remote.runtime.answer(), actionEvent(91));
        // A second notification of it waits behind the first.
        aut.runtime.order(QByteArray());
        QTRY_COMPARE(remote.qa()->getRemoteEvents().size(), 1);
        remote.qa()->setProcIdContext(QStringLiteral("aut"));

        // The monitor relays the end of the session.
        QObject::connect(aut.runtime.session(), &CFEAui::connectionRemoved, &monitor,
                         &QAMonitorServices::connectionRemoved);
        aut.runtime.session()->endConnection();
        QCOMPARE(remote.qa()->getView(), remote.runtime.view());
        QCOMPARE(remote.qa()->getRemoteEvents().size(), 1);
        QCOMPARE(remote.qa()->getRemoteEvents().first().event, QStringLiteral("qa_remote_exit"));
        QCOMPARE(remote.call("rc_getNotifyProcId"), notification("aut", "qa_remote_notify"));
        remote.runtime.order("{rn 90}" + remoteMenu(100, withExitAction));
        if (withExitAction) {
            QCOMPARE(remote.runtime.answer(), actionEvent(103));
            QCOMPARE(remote.call("rc_getNotifyProcId"), notification("aut", "qa_remote_exit"));
        } else {
            QCOMPARE(remote.runtime.answer(), actionEvent(105));
            QCOMPARE(remote.qa()->getErrorText(), QStringLiteral("event qa_remote_exit not active in the remote control app"));
        }
        QVERIFY(remote.qa()->getRemoteEvents().isEmpty());
    }

    // The process-id commands of a test program.
    void processIds()
    {
        Program aut("aut", Application);
        Remote remote;
        QCOMPARE(remote.call("getProcIdList"), R::values(0, {R::string(1, "aut rc")}));

        QCOMPARE(remote.call("setProcId", {"nobody"}), R::values(0, {R::integer(1, 0)}));
        QCOMPARE(remote.qa()->getView(), remote.runtime.view());
        QCOMPARE(remote.call("setProcId", {"aut"}), R::values(0, {R::integer(1, 1)}));
        QCOMPARE(remote.qa()->getView(), aut.view());
        QCOMPARE(remote.call("setProcId", {"nobody"}), R::values(0, {R::integer(1, 0)}));
        QCOMPARE(remote.qa()->getView(), aut.view());
        QCOMPARE(remote.call("setProcId", {""}), R::values(0, {R::integer(1, 1)}));
        QCOMPARE(remote.qa()->getView(), remote.runtime.view());

        QCOMPARE(remote.call("raiseProcId", {"aut"}), R::status(0));
        QCOMPARE(remote.call("raiseProcId", {"nobody"}), R::status(0));

        RecordingSink sink;
        QCOMPARE(remote.call("terminateProcId", {"rc"}), R::values(0, {R::integer(1, 0)}));
        QCOMPARE(remote.call("terminateProcId", {"nobody"}), R::values(0, {R::integer(1, 0)}));
        QVERIFY(!sink.texts().contains("Trying to close the application..."));
        QCOMPARE(remote.call("setProcId", {"aut"}), R::values(0, {R::integer(1, 1)}));
        QCOMPARE(remote.call("terminateProcId", {"aut"}), R::values(0, {R::integer(1, 1)}));
        QVERIFY(sink.texts().contains("Trying to close the application..."));
        QCOMPARE(remote.qa()->getView(), remote.runtime.view());
        QCOMPARE(remote.call("raiseProcId", {"aut", "x"}), R::status(-3));
    }

    // A log replay: the module hears of its end and tells the
    // remote-control program 600 ms later.
    void logReplay()
    {
        QTemporaryDir dir;
        QString const file = dir.filePath("session.log");
        QFile log(file);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.close();
        auto monitor = std::make_unique<FakeMonitorServices>();

        Remote remote;
        QCOMPARE(remote.call("playLogfile", {dir.filePath("missing.log")}), R::values(0, {R::integer(1, 0)}));
        QCOMPARE(remote.call("rc_notifyRemote"), R::status(0));
        QCOMPARE(remote.call("playLogfile", {file}), R::values(0, {R::integer(1, 1)}));
        QCOMPARE(monitor->played, QStringList{file});

        QElapsedTimer clock;
        clock.start();
        emit monitor->loggingStopped();
        QCOMPARE(remote.runtime.answer(), actionEvent(64));
        QVERIFY2(clock.elapsed() >= 550, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(remote.call("rc_getNotifyProcId"), notification("qa_logfile_ready:0", "qa_logfile_ready"));
        // Heard once only.
        emit monitor->loggingStopped();
        QVERIFY(silent(remote.runtime, 900));

        // Without a monitor no log is replayed.
        monitor.reset();
        QCOMPARE(remote.call("playLogfile", {file}), R::values(0, {R::integer(1, 0)}));
    }
};

ZEL_TEST(TestQARecording);

} // namespace qarecording

#include "tst_qarecording.moc"
