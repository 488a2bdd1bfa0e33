/*
 * Drives the "qa" call module from a caller's side. Each test builds a Session, feeds it the small
 * program below, sends commands by name through the runtime and compares the answer string, the
 * log lines a RecordingSink gathered and the state left in the view and the QA object. Later tests
 * skip the dispatch and call the name, query and node lookups directly. Some state is static and
 * shared by all sessions of the process, such as DLL::ms_QAData. The fatal stop ends its process,
 * so it runs in a forked child.
 */
#include "controller/dll.h"
#include "controller/functioncall.h"
#include "controller/qa.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/controller/tst_functioncallfixture.h"
#include "view/nuserinterface.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

namespace {
using R = CallingRuntime;

// A window "w" with two fields (their line edits "w_FormField_a" holding
// "alpha" and "w_FormField_b" holding "beta") and the test program's
// action "qa_error" (node 50).
QByteArray const Program =
    "{an 0 Window 10{{name \"w\"}{text \"Main\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
    "{FormField 20{{name \"c.a\"}{colName \"a\"}{value \"alpha\"}{tabIndex \"1\"}{active \"1\"}}"
    "{{Edit 21{{width \"8\"}{posY \"0\"}}{}}}}"
    "{FormField 22{{name \"c.b\"}{colName \"b\"}{value \"beta\"}{tabIndex \"2\"}{active \"1\"}}"
    "{{Edit 23{{width \"8\"}{posY \"1\"}}{}}}}"
    "}}}}"
    "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{}}{Action 50{{name \"qa_error\"}{active \"1\"}}{}}}}}}"
    "{un 0{{currentWindow \"10\"}{focus \"20\"}}}";

// A session running the program, with its widgets made.
struct Session {
    // Returns once the second field of the program is visible, so a test can use the window and
    // both line edits at once. Passing true for replay gives a runtime that is replaying a
    // protocol log.
    explicit Session(bool replay = false, QByteArray const& rootAttributes = QByteArray())
        : runtime(replay, rootAttributes)
    {
        runtime.order(Program);
        // The widgets may appear only after events were processed, so this polls while the event
        // loop runs. Existence is waited for first because the next line dereferences the pointer.
        QTRY_VERIFY(edit("w_FormField_b"));
        QTRY_VERIFY(edit("w_FormField_b")->isVisible());
    }
    QA* qa() const { return runtime.session()->getQA(); }
    // Node 10 is the Window of the program. Unlike edit(), this checks nothing for null, so it
    // needs the node and its widget to exist already.
    QWidget* window() const { return runtime.view()->getNode(10)->getMainWidget(); }
    QWidget* root() const { return runtime.view()->getMainNode()->getMainWidget(); }
    // Answers null while the view, node 10 or its widget is not there yet, which is what lets the
    // constructor poll it.
    QLineEdit* edit(QString const& name) const
    {
        Shared<Node> const windowNode = runtime.view() ? runtime.view()->getNode(10) : Shared<Node>();
        QWidget* w = windowNode ? windowNode->getMainWidget() : nullptr;
        return w ? w->findChild<QLineEdit*>(name) : nullptr;
    }

    R runtime;
};
} // namespace

// Qt Test runs the private slots one after the other; answers() and findNode() run once for each
// row of the _data slot beside them, with a new Session each time.
class TestQA : public QObject {
    Q_OBJECT
private slots:
    // What the dispatch answers: statuses, return values in the reverse
    // order in which a command adds them, and one log line for each refusal.
    void answers_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("logged");

        // The session runs inside the test process, so the pid it reports has to be this process's
        // own.
        QString const pid = QString::number(QCoreApplication::applicationPid());
        QTest::newRow("getPid") << "getPid" << QStringList() << R::values(0, {R::integer(1, pid.toInt())}) << QString();
        QTest::newRow("getPid ignores parameters") << "getPid" << QStringList{"x", "y"}
                                                   << R::values(0, {R::integer(1, pid.toInt())}) << QString();
        // Rows answering -1 name a command that is unknown or not available; rows answering -3
        // pass a wrong number of parameters.
        QTest::newRow("names are exact") << "getpid" << QStringList() << R::status(-1)
                                         << "Unknown front-end function qa.getpid";
        QTest::newRow("startQA in lower case") << "startqa" << QStringList() << R::status(-1)
                                               << "Unknown front-end function qa.startqa";
        QTest::newRow("unknown") << "noSuchCommand" << QStringList() << R::status(-1)
                                 << "Unknown front-end function qa.noSuchCommand";
        QTest::newRow("command of a later landing") << "getToolTip" << QStringList{"w_FormField_a"} << R::status(-1)
                                                   << "Front-end call qa.getToolTip: the command is not available in this client";
        // The same command with one parameter answers -1 above, so the count is tested before
        // availability. This row and the next three cover the four wordings of the expected count:
        // exact, closed range, open range and a range from 0.
        QTest::newRow("exact count, too few") << "getToolTip" << QStringList() << R::status(-3)
                                              << "Front-end call qa.getToolTip: 0 parameters passed, 1 expected";
        QTest::newRow("range, too many") << "chooseContextMenuItem" << QStringList{"a", "b", "c", "d"} << R::status(-3)
                                         << "Front-end call qa.chooseContextMenuItem: 4 parameters passed, 1 to 3 expected";
        QTest::newRow("open range, too few") << "getFontProperty" << QStringList{"a", "b"} << R::status(-3)
                                             << "Front-end call qa.getFontProperty: 2 parameters passed, 3 or more expected";
        QTest::newRow("at most one") << "setHTTPRetryScheme" << QStringList{"a", "b"} << R::status(-3)
                                     << "Front-end call qa.setHTTPRetryScheme: 2 parameters passed, 0 to 1 expected";
        QTest::newRow("clearExtensionData") << "clearExtensionData" << QStringList() << R::status(0) << QString();
        QTest::newRow("clearDictionaryCache") << "clearDictionaryCache" << QStringList{"ignored"} << R::status(0) << QString();
    }
    void answers()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        QFETCH(QString, logged);
        Session s;
        // Gives the static container an entry, so that finding it empty further down proves that
        // clearExtensionData removed something.
        DLL::ms_QAData.insert(QStringLiteral("k"), QStringLiteral("v"));
        // Created after the session and before the call, so the start-up of the session adds
        // nothing to the gathered texts.
        RecordingSink sink;
        QCOMPARE(s.runtime.call("qa", command, params), expected);
        // Rows without a log text leave the log unchecked; the others need one whole line to
        // match, wherever it stands among the rest.
        if (!logged.isEmpty())
            QVERIFY2(sink.texts().contains(logged), qPrintable(sink.texts().join('\n')));
        if (command == QLatin1String("clearExtensionData"))
            QVERIFY(DLL::ms_QAData.isEmpty());
        // A refused or failed call leaves the module ready for the next.
        QCOMPARE(s.runtime.call("qa", "getPid"), R::values(0, {R::integer(1, int(QCoreApplication::applicationPid()))}));
    }

    void startQAMarksTheView()
    {
        Session s;
        QVERIFY(!s.runtime.view()->isQAActive());
        QCOMPARE(s.runtime.call("qa", "startQA"), R::status(0));
        QVERIFY(s.runtime.view()->isQAActive());
        // The static query takes no session, so it is checked apart from the flag of this one
        // view.
        QVERIFY(QA::isActive());
    }

    // The commands acting outside the client answer -3 during a replay,
    // with the standard module's line; those on the client's own state run.
    void replayRefusesWhatActsOutside()
    {
        Session s(true);
        RecordingSink sink;
        QCOMPARE(s.runtime.call("qa", "playLogfile", {"x.log"}), R::status(-3));
        QCOMPARE(s.runtime.call("qa", "grabWidgetToFile", {"w_FormField_a", "x.png"}), R::status(-3));
        QVERIFY(sink.texts().contains("Front-end call qa.playLogfile not executed while a protocol log is replayed"));
        QVERIFY(sink.texts().contains("Front-end call qa.grabWidgetToFile not executed while a protocol log is replayed"));
    }

    // Once the runtime removed node 0 nothing goes to it any more: the
    // call is refused without running.
    void noLiveViewRunsNothing()
    {
        Session s;
        RecordingSink sink;
        s.runtime.view()->setApplicationEnded();
        // No status comes back here, unlike the refusals in answers(), which still carry -1 or -3.
        QCOMPARE(s.runtime.call("qa", "startQA"), QStringLiteral("<no answer>"));
        QVERIFY(!s.runtime.view()->isQAActive());
        QVERIFY(sink.texts().contains("Front-end call qa.startQA: the program has no live interface"));
    }

    // A raise while another is under way (the performed action running
    // code that raises again) adds nothing.
    void nestedRaiseIsDropped()
    {
        Session s;
        QCOMPARE(s.runtime.call("qa", "startQA"), R::status(0));
        RecordingSink sink;
        int inner = 0;
        // The outer raise writes its log line while it is still under way, so raising from this
        // slot lands in the middle of it. The text test ignores the line a nested raise would
        // write, and the counter allows one nested raise at most.
        QObject::connect(&sink, &RecordingSink::logWritten, [&](int, int, QString const& text, QString const&) {
            if (text == QLatin1String("QA error: outer") && ++inner == 1)
                s.runtime.view()->raiseError(QStringLiteral("inner"));
        });
        s.runtime.view()->raiseError(QStringLiteral("outer"));
        // Proves that the nested raise was really tried; without it the next check would also pass
        // if the slot never ran.
        QCOMPARE(inner, 1);
        QCOMPARE(s.qa()->getErrorText(), QStringLiteral("outer"));
        // Once it is over, the next raise counts again.
        s.runtime.view()->raiseError(QStringLiteral("next"));
        // Texts are appended without a separator: "outer" and "next" give "outernext". The missing
        // "inner" shows that the nested raise was dropped, not postponed.
        QCOMPARE(s.qa()->getErrorText(), QStringLiteral("outernext"));
    }

    void staticRaiseReachesSessionsUnderQA()
    {
        Session started;
        Session plain;
        QCOMPARE(started.runtime.call("qa", "startQA"), R::status(0));
        // The call names no session. Both are alive, and only the one that was sent startQA may
        // record the text.
        QA::staticRaiseError(QStringLiteral("Connection::displayMessageBox:gone"));
        QCOMPARE(started.qa()->getErrorText(), QStringLiteral("Connection::displayMessageBox:gone"));
        QVERIFY(plain.qa()->getErrorText().isEmpty());
        QVERIFY(!plain.runtime.view()->isQAErrorRaised());
    }

    // ---- Names ------------------------------------------------------------

    void namesResolve()
    {
        Session s;
        Session stranger;
        QA* qa = s.qa();
        QCOMPARE(qa->getWidgetFromName("w_FormField_b"), s.edit("w_FormField_b"));
        QCOMPARE(qa->getWidgetFromName("w_Window"), s.window());
        QCOMPARE(qa->getWidgetFromName("desktop"), QApplication::desktop());
        QVERIFY(!qa->getWidgetFromName("nothing"));

        // Another connection's widgets are not searched.
        stranger.edit("w_FormField_b")->setObjectName("theirs");
        // Both sessions run the same program and so share their widget names; the renaming gives
        // the stranger one that is its own. The check after this one shows that the name can be
        // found from its own session.
        QVERIFY(!qa->getWidgetFromName("theirs"));
        QVERIFY(stranger.qa()->getWidgetFromName("theirs"));

        // A top-level window the View owns is a root of its own.
        QWidget* popup = new QWidget(s.window(), Qt::Window);
        // With Qt::Window the popup is a separate top-level window although its parent is the
        // session's window, which also deletes it.
        popup->setObjectName("popupWindow");
        auto* inPopup = new QWidget(popup);
        inPopup->setObjectName("inPopup");
        QCOMPARE(qa->getWidgetFromName("inPopup"), inPopup);

        auto* open = new QAction("Open", s.window());
        open->setObjectName("openAction");
        QCOMPARE(qa->getActionFromName("openAction"), open);
        // The name exists, but a QAction is no QWidget, so the widget lookup answers null.
        QVERIFY(!qa->getWidgetFromName("openAction"));
        // The search root answers for its own name before any class test.
        QVERIFY(!qa->getActionFromName(s.root()->objectName()));
        // Lookups that found nothing, such as "nothing" and "theirs", leave no error text behind.
        QVERIFY(qa->getErrorText().isEmpty());
    }

    // Two widgets share the name "twin": one directly under the window, the other made later and
    // one level deeper. The first is returned, yet the count still reports both.
    void sameRootDuplicatesWithoutClassTakeTheFirst()
    {
        Session s;
        auto* first = new QWidget(s.window());
        first->setObjectName("twin");
        auto* holder = new QWidget(s.window());
        auto* second = new QWidget(holder);
        second->setObjectName("twin");
        // Starts at -1 so that a count the query never wrote cannot pass for a result.
        int count = -1;
        QCOMPARE(s.qa()->myQueryList("twin", QString(), true, count), first);
        QCOMPARE(count, 2);
        QVERIFY(s.qa()->getErrorText().isEmpty());

        // With a null name and a class every object of the class counts.
        int sliders = -1;
        // One slider goes under the window and one under the root widget; a count of 2 means that
        // both were reached and neither was counted twice.
        new QSlider(s.window());
        new QSlider(s.root());
        s.qa()->myQueryList(QString(), QStringLiteral("QSlider"), false, sliders);
        QCOMPARE(sliders, 2);
    }

    void findNode_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("id");
        // Both form fields, 20 and 22, have this tag; with an empty attribute the tag alone
        // decides and the earlier node wins.
        QTest::newRow("first of the tag") << "FormField" << QString() << QString() << 20;
        QTest::newRow("by attribute") << "FormField" << "colName" << "b" << 22;
        // The field holds "b", so "B" matches nothing, and -1 stands for no node found.
        QTest::newRow("value compared exactly") << "FormField" << "colName" << "B" << -1;
        QTest::newRow("tag compared exactly") << "formfield" << QString() << QString() << -1;
        QTest::newRow("action by name") << "Action" << "name" << "qa_error" << 50;
    }
    void findNode()
    {
        QFETCH(QString, tag);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QFETCH(int, id);
        Session s;
        // The search starts at node 0 and descends: the Action with id 50 lies inside the Dialog,
        // not directly under the start node.
        QCOMPARE(QA::findNode(s.runtime.view()->getNode(0), tag, attribute, value), id);
    }

    // The fatal stop: the text and a line feed in "zel.zelerror" of the
    // working folder, exit status 1, nothing else run.
    void fatalStopWritesTheFileAndExits()
    {
        QTemporaryDir dir;
        {
            // The inner block ends the session before the fork, so the child does not inherit a
            // live one.
            Session s;
            QCOMPARE(s.runtime.call("qa", "startQA"), R::status(0)); // no box then
        }
        pid_t const child = ::fork();
        if (child == 0) {
            // The file is written to the working folder, so only the child changes its own; the
            // test process stays where it was. Exit status 3 keeps a failed chdir apart from the
            // expected 1.
            if (::chdir(dir.path().toLocal8Bit().constData()) != 0)
                ::_exit(3);
            QA::fatal(QStringLiteral("nested QA call"));
        }
        int status = 0;
        // Blocks until the child has ended, so the file is complete when it is read below.
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Checked first because WEXITSTATUS has a meaning only after a normal exit, not after
        // death by a signal.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 1);
        QFile file(dir.filePath("zel.zelerror"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("nested QA call\n"));
    }
};

ZEL_TEST(TestQA);
#include "tst_qa.moc"
