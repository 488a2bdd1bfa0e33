/*
 * Tests the "qa" front-end module end to end. A Session runs a small program on a scripted
 * runtime, a test sends one call as the runtime would, and the text that comes back is compared
 * exactly, including events sent ahead of the answer. What the text can't show is checked on the
 * live widgets, the View's flags, the error text and the log lines. A raised error stays pending
 * and turns later attribute answers into -3, so the order of calls within a test matters. Some
 * tests skip the dispatch and call the QA class directly.
 */
#include "controller/frontcalls/dll.h"
#include "controller/frontcalls/functioncall.h"
#include "controller/qa/qa.h"
#include "controller/qa/qaimage.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/controller/qa/qatestprogram.h"
#include "tests/support/callingruntime.h"
#include "view/widget/wcombobox.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/showscheduler.h"

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

namespace qa {

using R = CallingRuntime;

// Another name for the header's constant. The node ids used below come from it: window 10, grid
// 12, fields 20 and 22 with their edits 21 and 23, dialog 40, action 50.
QByteArray const& Program = QATestProgram::TwoFields;
using QATestProgram::QAErrorAction;

// A session running the program, with its widgets made.
// A translation of the client into a language whose Ctrl key is "Strg".
class StrgTranslator : public QTranslator {
public:
    // Compares the source text alone and ignores the context, so "Ctrl" is replaced whichever part
    // of Qt asks for it.
    QString translate(char const* context, char const* source, char const* disambiguation, int n) const override
    {
        if (qstrcmp(source, "Ctrl") == 0)
            return QStringLiteral("Strg");
        // No messages are loaded, so the base class answers a null string and Qt goes on to the
        // untranslated text. "O" in "Ctrl+O" therefore stays as it is.
        return QTranslator::translate(context, source, disambiguation, n);
    }
    // With nothing loaded the base class would report the translator as empty, and
    // installTranslator() returns false for an empty one.
    bool isEmpty() const override { return false; }
};

// A running TwoFields program, ready for calls once it is constructed. Two of them can live side
// by side, each with its own runtime, View and QA object, which the tests on foreign widgets and
// on the procId context rely on.
struct Session {
    // `replay` starts the runtime as one that replays a protocol log. `rootAttributes` are
    // attributes of node 0 in the protocol's own notation, such as {procId "p-tree"}, by which
    // another program can then be addressed.
    explicit Session(bool replay = false, QByteArray const& rootAttributes = QByteArray())
        : runtime(replay, rootAttributes)
    {
        runtime.order(Program);
        // The widgets may come some time after the order, so this polls while events are
        // processed. Existing is not enough either: the next line waits until the field is
        // visible, because several tests read "visible", sizes and screen positions.
        QTRY_VERIFY(edit("w_FormField_b"));
        QTRY_VERIFY(edit("w_FormField_b")->isVisible());
        // The current field takes its focus again once the window is shown,
        // which would undo a write to it made before.
        QTRY_VERIFY(runtime.view()->getShowScheduler().isReadyWithTimers());
    }
    QA* qa() const { return runtime.session()->getQA(); }
    // Expects node 10 to exist already, unlike edit(), which the constructor polls while the
    // window may still be missing.
    QWidget* window() const { return runtime.view()->getNode(10)->getMainWidget(); }
    QWidget* root() const { return runtime.view()->getMainNode()->getMainWidget(); }
    // Finds a line edit at any depth below the window by its object name. It returns null while
    // there is no View, no node 10 or no widget yet, which is what lets QTRY_VERIFY call it again
    // and again.
    QLineEdit* edit(QString const& name) const
    {
        Shared<Node> const windowNode = runtime.view() ? runtime.view()->getNode(10) : Shared<Node>();
        QWidget* w = windowNode ? windowNode->getMainWidget() : nullptr;
        return w ? w->findChild<QLineEdit*>(name) : nullptr;
    }
    // getAttribute/setAttribute's answer: value 1 and status 2, the status
    // first as the runtime receives them.
    static QString attribute(QString const& value, int status)
    {
        // The list runs from the last value to the first: attribute("alpha", 0) is the integer 0
        // as value 2, followed by the string "alpha" as value 1. The leading 0 is the status of
        // the call as a whole and stays 0 even when the attribute's own status is -1, -2 or -3.
        return R::values(0, {R::integer(2, status), R::string(1, value)});
    }

    R runtime;
};

// QtTest runs each private slot as a test; a slot ending in _data fills the table for the slot
// named before the suffix, which then runs once per row. Static state such as DLL::ms_QAData and
// QA::ms_UseQtFontDialog outlives a Session, so a test that depends on it sets it first.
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
        // An empty text means that the row doesn't look at the log, not that nothing may be
        // logged.
        QTest::addColumn<QString>("logged");

        QString const pid = QString::number(QCoreApplication::applicationPid());
        QTest::newRow("getPid") << "getPid" << QStringList() << R::values(0, {R::integer(1, pid.toInt())}) << QString();
        QTest::newRow("getPid ignores parameters") << "getPid" << QStringList{"x", "y"}
                                                   << R::values(0, {R::integer(1, pid.toInt())}) << QString();
        // The refusals differ by status: -1 for a name the module doesn't know, as here, and -3
        // for a known name with a wrong number of parameters.
        QTest::newRow("names are exact") << "getpid" << QStringList() << R::status(-1)
                                         << "Unknown front-end function qa.getpid";
        QTest::newRow("startQA in lower case") << "startqa" << QStringList() << R::status(-1)
                                               << "Unknown front-end function qa.startqa";
        QTest::newRow("unknown") << "noSuchCommand" << QStringList() << R::status(-1)
                                 << "Unknown front-end function qa.noSuchCommand";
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
        // The dispatch lets the wrong count through and the command itself reports it. The call's
        // status is therefore 0 rather than -3, and the error text travels as a value. Both values
        // are strings numbered 0, where a normal answer has the string 1 and the integer 2.
        QTest::newRow("setAttribute counts itself")
            << "setAttribute" << QStringList{"objectName", "w_FormField_a", "text"}
            << R::values(0, {R::string(0, QString(), true), R::string(0, "error:wrong count of attributes,must be 4")})
            << "qa.setAttribute: 3 parameters passed, 4 expected";
        QTest::newRow("two values, reversed") << "getAttribute" << QStringList{"objectName", "w_FormField_a", "text"}
                                              << Session::attribute("alpha", 0) << QString();
    }
    void answers()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        QFETCH(QString, logged);
        Session s;
        // Gives clearExtensionData something to remove, as the check for an empty map would
        // otherwise hold without the command doing anything. The map is static; inserting the same
        // key again for the next row just replaces the entry.
        DLL::ms_QAData.insert(QStringLiteral("k"), QStringLiteral("v"));
        // Made after the session, so that the lines logged while the program started don't mix
        // with those of the call.
        RecordingSink sink;
        QCOMPARE(s.runtime.call("qa", command, params), expected);
        // texts() is a list, so contains() wants one entry equal to the expected line, not a line
        // that merely includes it. On failure the whole log is printed.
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
        // Just the View's own flag is expected to be off beforehand. QA::isActive() is static and
        // not bound to this session, so its earlier value is not assumed.
        QVERIFY(!s.runtime.view()->isQAActive());
        QCOMPARE(s.runtime.call("qa", "startQA"), R::status(0));
        QVERIFY(s.runtime.view()->isQAActive());
        QVERIFY(QA::isActive());
    }

    // The commands acting outside the client answer -3 during a replay,
    // with the standard module's line; those on the client's own state run.
    void replayRefusesWhatActsOutside()
    {
        Session s(true);
        RecordingSink sink;
        // A wrong parameter count answers -3 too. The log lines checked below tell the refusal
        // during a replay from that one.
        QCOMPARE(s.runtime.call("qa", "playLogfile", {"x.log"}), R::status(-3));
        QCOMPARE(s.runtime.call("qa", "grabWidgetToFile", {"w_FormField_a", "x.png"}), R::status(-3));
        QVERIFY(sink.texts().contains("Front-end call qa.playLogfile not executed while a protocol log is replayed"));
        QVERIFY(sink.texts().contains("Front-end call qa.grabWidgetToFile not executed while a protocol log is replayed"));
        // The answer carries the value before the write, "alpha"; that the write took place shows
        // on the widget in the next check.
        QCOMPARE(s.runtime.call("qa", "setAttribute", {"objectName", "w_FormField_a", "text", "replayed"}),
                 Session::attribute("alpha", 0));
        QCOMPARE(s.edit("w_FormField_a")->text(), QStringLiteral("replayed"));
    }

    // Once the runtime removed node 0 nothing goes to it any more: the
    // call is refused without running.
    void noLiveViewRunsNothing()
    {
        Session s;
        RecordingSink sink;
        // Sets the View's flag directly instead of ordering the removal of node 0, so the session
        // and its widgets are still there to be inspected after the refused call.
        s.runtime.view()->setApplicationEnded();
        QCOMPARE(s.runtime.call("qa", "startQA"), QStringLiteral("<no answer>"));
        QVERIFY(!s.runtime.view()->isQAActive());
        QVERIFY(sink.texts().contains("Front-end call qa.startQA: the program has no live interface"));
    }

    // A duplicate name is a QA error: the test program's "qa_error" is
    // performed, the text is kept, and every attribute answer carries -3
    // until the error is fetched.
    void duplicateNameRaisesQAError()
    {
        Session s;
        // The two widgets sit under different roots of the name search, the root node's widget and
        // the window. Two of one name under the same root raise nothing when no class is given,
        // see sameRootDuplicatesWithoutClassTakeTheFirst().
        auto* inRoot = new QWidget(s.root());
        inRoot->setObjectName("ok");
        auto* inWindow = new QWidget(s.window());
        inWindow->setObjectName("ok");

        // The action is performed while the call still runs, so its event reaches the runtime
        // ahead of the call's answer.
        QCOMPARE(s.runtime.call("qa", "getAttribute", {"objectName", "ok", "className"}),
                 QAErrorAction + Session::attribute("", -3));
        // The 2 at the end is the number of objects found.
        QCOMPARE(s.qa()->getErrorText(), QStringLiteral("1.found more than 1 object for ok:2"));
        QVERIFY(s.runtime.view()->isQAErrorRaised());

        // "w_FormField_b" is a unique name, so this -3 comes from the pending error alone. No
        // second action event precedes the answer, and the kept text does not grow.
        QCOMPARE(s.runtime.call("qa", "getAttribute", {"objectName", "w_FormField_b", "text"}), Session::attribute("", -3));
        QCOMPARE(s.qa()->getErrorText(), QStringLiteral("1.found more than 1 object for ok:2"));

        // Fetched, the error is gone and answers count again.
        QCOMPARE(s.runtime.call("qa", "getErrors"),
                 R::values(0, {R::string(1, "1.found more than 1 object for ok:2")}));
        // Fetching clears the error, so a second fetch answers a null string in place of the text.
        QCOMPARE(s.runtime.call("qa", "getErrors"), R::values(0, {R::string(1, QString(), true)}));
        QCOMPARE(s.runtime.call("qa", "getAttribute", {"objectName", "w_FormField_a", "text"}),
                 Session::attribute("alpha", 0));
        // Asked directly, the lookup still settles the ambiguity: the widget in the window is
        // preferred to the one under the root.
        QCOMPARE(s.qa()->getWidgetFromName("ok"), inWindow);
    }

    // The test program's own checks: an assertion does nothing, a raised
    // error reaches every View under QA and waits to be fetched.
    void testAssertAndRaise()
    {
        Session s;
        QCOMPARE(s.runtime.call("qa", "testAssert", {"anything"}), R::status(0));
        // Needed before testRaiseError, because the raised error goes to Views under QA. Without
        // it this View would not be reached and no action event would precede the answer below.
        QCOMPARE(s.runtime.call("qa", "startQA"), R::status(0));
        QCOMPARE(s.runtime.call("qa", "testRaiseError", {"checked"}), QAErrorAction + R::status(0));
        QCOMPARE(s.runtime.call("qa", "getErrors"), R::values(0, {R::string(1, "checked")}));
    }

    // Under QA a message of the runtime holds no test program in a box: it
    // is raised as a QA error.
    void runtimeMessageUnderQAIsAnError()
    {
        Session s;
        QCOMPARE(s.runtime.call("qa", "startQA"), R::status(0));
        // Of the three arguments just the message text, "disk full", ends up in the QA error,
        // behind a fixed prefix.
        s.runtime.session()->showRuntimeMessage("error", "7", "disk full");
        QCOMPARE(s.qa()->getErrorText(), QStringLiteral("Connection::displayMessageBox:disk full"));
        // No box may show: time for a late one.
        QTest::qWait(50);
        // Looks through the top-level widgets of the whole process. Hidden message boxes are let
        // pass, since one left over from elsewhere holds up nobody.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QMessageBox*>(widget) || !widget->isVisible());
    }

    // Test timers perform an action of the program: an idle callback once,
    // a repeating timer on each tick, also after a restart with a new
    // interval; "kill" stops them.
    void timersPerformActions()
    {
        Session s;
        // Takes the first {value "n"} of the answer as the timer's id. Without a match the
        // captured text is empty and toInt() gives 0, which fails both checks used below, "< 0"
        // for idle callbacks and "> 0" for repeating timers.
        auto idOf = [](QString const& answer) {
            static QRegularExpression const value(QStringLiteral("\\{value \"(-?\\d+)\"\\}"));
            return value.match(answer).captured(1).toInt();
        };
        // The client sends its next batch once the runtime answered the last.
        auto next = [&](int timeout = 5000) {
            // An empty order stands for the runtime's reply to the last batch. Without it the
            // client would hold back what the timer wants to send, and each wait would end in "<no
            // answer>".
            s.runtime.order(QByteArray());
            return s.runtime.answer(timeout);
        };
        QString answer = s.runtime.call("qa", "timer", {"create", "idle", "qa_error"});
        int const idle = idOf(answer);
        // The sign tells the kinds apart: an idle callback gets a negative id, a timer with an
        // interval a positive one.
        QVERIFY2(idle < 0, qPrintable(answer));
        QCOMPARE(next(), QAErrorAction);
        // Silence for 600 ms shows that the callback ran once. Killing it afterwards is still
        // answered with 0, although it has already fired.
        QCOMPARE(next(600), QStringLiteral("<no answer>"));
        QCOMPARE(s.runtime.call("qa", "timer", {"kill", QString::number(idle)}), R::values(0, {R::integer(1, 0)}));

        answer = s.runtime.call("qa", "timer", {"create", "150", "qa_error"});
        int const repeating = idOf(answer);
        QVERIFY2(repeating > 0, qPrintable(answer));
        // The prefix is compared, not the whole batch, because more than one tick of the 150 ms
        // timer may have gathered before the client was allowed to send.
        QVERIFY(next().startsWith(QAErrorAction));
        QVERIFY(next().startsWith(QAErrorAction));
        answer = s.runtime.call("qa", "timer", {"restart", QString::number(repeating), "100"});
        // A restart answers with an id as well. The later kill uses that one, so the test doesn't
        // depend on the id staying the same.
        int const restarted = idOf(answer);
        QVERIFY2(restarted > 0, qPrintable(answer));
        QVERIFY(next().startsWith(QAErrorAction));
        answer = s.runtime.call("qa", "timer", {"kill", QString::number(restarted)});
        // A tick may have been queued just before the kill, so the batch can begin with action
        // events; the answer is looked for at its end.
        QVERIFY2(answer.endsWith(R::values(0, {R::integer(1, 0)})), qPrintable(answer));
        // Takes up ticks that were already under way when the timer was killed. The loop ends with
        // the first wait of 400 ms that brings none, four times the restarted interval of 100 ms.
        while (next(400).startsWith(QAErrorAction)) {
        }
        QCOMPARE(next(600), QStringLiteral("<no answer>"));

        // Bad use of a known command has two statuses: -4 for an id without a timer and for an
        // unknown subcommand, -3 for "create" without the action's name.
        QCOMPARE(s.runtime.call("qa", "timer", {"restart", "0", "100"}), R::status(-4));
        QCOMPARE(s.runtime.call("qa", "timer", {"stop", "1"}), R::status(-4));
        QCOMPARE(s.runtime.call("qa", "timer", {"create", "100"}), R::status(-3));
    }

    // Any program's AUI tree, by process id and node id.
    void treeQueries_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        // Ids are answered as strings, and "-1" stands for no node, both for the root's parent and
        // for a search that finds nothing.
        QTest::newRow("parent of the root") << QStringList{"getParent", "PID", "0"} << R::values(0, {R::string(1, "-1")});
        QTest::newRow("parent") << QStringList{"getParent", "PID", "21"} << R::values(0, {R::string(1, "20")});
        QTest::newRow("tag") << QStringList{"getTagName", "PID", "20"} << R::values(0, {R::string(1, "FormField")});
        // The children's ids are separated by spaces and come in the order of the tree. A leaf
        // answers an empty string with status 0.
        QTest::newRow("children") << QStringList{"getChildren", "PID", "12"} << R::values(0, {R::string(1, "20 22")});
        QTest::newRow("leaf's children") << QStringList{"getChildren", "PID", "21"} << R::values(0, {R::string(1, "")});
        QTest::newRow("attribute") << QStringList{"getAttr", "PID", "22", "colName"} << R::values(0, {R::string(1, "b")});
        QTest::newRow("attribute exists") << QStringList{"attrExists", "PID", "22", "colName"}
                                          << R::values(0, {R::string(1, "1")});
        QTest::newRow("attribute of no such name") << QStringList{"attrExists", "PID", "22", "nosuch"}
                                                   << R::values(0, {R::string(1, "0")});
        // The parameters after the process id are the node to start from, the tag, the attribute
        // and its value.
        QTest::newRow("find") << QStringList{"findNode", "PID", "10", "FormField", "colName", "b"}
                              << R::values(0, {R::string(1, "22")});
        QTest::newRow("find nothing") << QStringList{"findNode", "PID", "10", "FormField", "colName", "z"}
                                      << R::values(0, {R::string(1, "-1")});
        QTest::newRow("attribute without its name") << QStringList{"getAttr", "PID", "22"} << R::status(-3);
        QTest::newRow("unknown query") << QStringList{"what", "PID", "22"} << R::values(0, {R::string(1, "")});
        // The attribute's name is missing here just as in the -3 row for node 22. That row is
        // refused because its node exists: the count is looked at after the node was found, so an
        // unknown node answers an empty string first.
        QTest::newRow("unknown node, count unchecked") << QStringList{"getAttr", "PID", "999"}
                                                       << R::values(0, {R::string(1, "")});
        QTest::newRow("unknown program") << QStringList{"getTagName", "nosuchpid", "20"}
                                         << R::values(0, {R::string(1, "")});
        QTest::newRow("too few") << QStringList{"getTagName", "PID"} << R::status(-3);
    }
    void treeQueries()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        Session s(false, "{procId \"p-tree\"}");
        // Puts the session's real process id in place of "PID" in each parameter. The replacement
        // minds the case, so "nosuchpid" keeps its lower-case "pid" and stays an unknown program.
        params.replaceInStrings(QStringLiteral("PID"), QStringLiteral("p-tree"));
        QCOMPARE(s.runtime.call("qa", "rc_getInfo", params), expected);
    }

    // "nodeRef" keeps a node alive after the runtime removed it.
    void nodeRefKeepsANode()
    {
        Session s;
        // Nothing was referenced through "nodeRef" yet, so there is nothing to release and the
        // call fails with -4.
        QCOMPARE(s.runtime.call("qa", "nodeRef", {"release", "40"}), R::status(-4));
        // A plain pointer, which keeps nothing alive itself. Reading it after the removal below is
        // valid because of the reference that "addRef" takes before the node is removed; the two
        // must stay in this order.
        Node* const dialog = s.runtime.view()->getNode(40).node();
        QVERIFY(dialog);
        QCOMPARE(s.runtime.call("qa", "nodeRef", {"addRef", "40"}), R::status(0));
        s.runtime.order("{rn 40}");
        QTRY_VERIFY(!s.runtime.view()->getNode(40));
        QCOMPARE(dialog->getId(), 40);
        // An unknown node is no error for "addRef", while "release" without a reference is one.
        QCOMPARE(s.runtime.call("qa", "nodeRef", {"addRef", "999"}), R::status(0));
    }

    // The check lines a recording writes for a node's attribute.
    void checkLines_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("lines");
        // The value is the one handed in, not the node's own "alpha". Quotes and the line feed are
        // escaped so that the check stays one line of source: say "hi" and a line feed become say
        // \"hi\"\n.
        QTest::newRow("field value") << 20 << "value" << "say \"hi\"\n"
                                     << QStringList{"CALL qa_checkFieldValue(\"a\",\"say \\\"hi\\\"\\n\")"};
        QTest::newRow("field attribute") << 22 << "active" << "1"
                                         << QStringList{"CALL qa_checkOmAttrOfField(\"b\",\"active\",\"1\")"};
        // Node 21 is the Edit inside FormField 20. The line names the field by that parent's
        // colName, "a", since the decoration has none of its own.
        QTest::newRow("decoration") << 21 << "width" << "8"
                                    << QStringList{"CALL qa_checkOmAttrOfFieldDecoration(\"a\",\"width\",\"8\")"};
        QTest::newRow("node by name") << 10 << "text" << "Main"
                                      << QStringList{"CALL qa_checkOmAttrOfNode(\"Window\",\"name\",\"w\",\"text\",\"Main\")"};
        // Grid 12 has no attributes, so nothing could identify it in a check line and none is
        // written.
        QTest::newRow("no key attribute") << 12 << "width" << "1" << QStringList();
    }
    void checkLines()
    {
        QFETCH(int, node);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QFETCH(QStringList, lines);
        Session s;
        QCOMPARE(QA::qaActionCode(s.runtime.view()->getNode(node), attribute, value), lines);
        // The backslash itself is doubled, but those added for the quote, the line feed, the
        // carriage return and the tab are not: a\b gives a\\b, while a quote gives \" and no more.
        QCOMPARE(QA::quote(QStringLiteral("a\\b\"c\nd\re\tf")), QStringLiteral("a\\\\b\\\"c\\nd\\re\\tf"));
    }

    // A field's combo box adds the lines of its text and its items.
    void checkLinesOfACombo()
    {
        Session s;
        // Adds a third field to the running program's Grid 12. The combo box is node 25 below
        // FormField 24, and its items are nodes of their own.
        s.runtime.order("{an 12 FormField 24{{name \"c.c\"}{colName \"c\"}{value \"x\"}{tabIndex \"3\"}{active \"1\"}}"
                        "{{ComboBox 25{{width \"8\"}{posY \"2\"}}{{Item 26{{name \"x\"}{text \"Ex\"}}{}}"
                        "{Item 27{{name \"y\"}{text \"Why\"}}{}}}}}}}");
        WComboBox* combo = nullptr;
        // The assignment is repeated with each poll, so `combo` holds the widget as soon as the
        // field has one. While there is none, qobject_cast of a null pointer gives null and the
        // wait goes on.
        QTRY_VERIFY((combo = qobject_cast<WComboBox*>(s.runtime.view()->getNode(24)->getMainWidget())));
        QTRY_VERIFY(combo->count() >= 2);
        // Asks for the ComboBox node 25, not its field. The answer begins with the decoration line
        // any such node would get, and the two combo lines follow it.
        QStringList const lines = QA::qaActionCode(s.runtime.view()->getNode(25), QStringLiteral("width"), "8");
        // Text and item list are taken from the widget, as the test is about the lines and not
        // about how the combo box formats its items.
        QCOMPARE(lines, (QStringList{"CALL qa_checkOmAttrOfFieldDecoration(\"c\",\"width\",\"8\")",
                                     "CALL qa_checkComboText(\"c\",\"" + QA::quote(combo->currentText()) + "\")",
                                     "CALL qa_checkComboItemList(\"c\",\"" + QA::quote(combo->itemList()) + "\")"}));
        // With an empty list the comparison above would also hold for a line that lost the items.
        QVERIFY(!combo->itemList().isEmpty());
    }

    // "ls" lists a folder of the client's machine through a name filter,
    // by name regardless of case, "." and ".." included.
    void listsAFolder()
    {
        QTemporaryDir dir;
        // Created in neither order: by character code "A.txt" would come first as well, but
        // "c.log" has to be kept out by the filter in the first query and found alone in the
        // second.
        for (char const* name : {"b.txt", "A.txt", "c.log"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        Session s;
        // The answer's text has a backslash and an n between the names, not a real line break.
        QCOMPARE(s.runtime.call("qa", "ls", {dir.path(), "*.txt"}), R::values(0, {R::string(1, "A.txt\\nb.txt")}));
        QCOMPARE(s.runtime.call("qa", "ls", {dir.path(), "c*"}), R::values(0, {R::string(1, "c.log")}));
        // None of the three files begins with a dot, so this filter leaves just the two folder
        // entries.
        QCOMPARE(s.runtime.call("qa", "ls", {dir.path(), ".*"}), R::values(0, {R::string(1, ".\\n..")}));
        // A folder that doesn't exist is no failure: the value is empty and the status 0. Leaving
        // out the filter is refused by the count, with -3.
        QCOMPARE(s.runtime.call("qa", "ls", {dir.filePath("missing"), "*"}), R::values(0, {R::string(1, "")}));
        QCOMPARE(s.runtime.call("qa", "ls", {dir.path()}), R::status(-3));
    }

    // A raise while another is under way (the performed action running
    // code that raises again) adds nothing.
    void nestedRaiseIsDropped()
    {
        Session s;
        QCOMPARE(s.runtime.call("qa", "startQA"), R::status(0));
        RecordingSink sink;
        int inner = 0;
        // logWritten arrives while raiseError() is still busy with "outer", so raising from this
        // slot is a nested raise. The counter goes up for the outer line alone, and "== 1" keeps
        // the slot from raising a second time.
        QObject::connect(&sink, &RecordingSink::logWritten, [&](int, int, QString const& text, QString const&) {
            if (text == QLatin1String("QA error: outer") && ++inner == 1)
                s.runtime.view()->raiseError(QStringLiteral("inner"));
        });
        s.runtime.view()->raiseError(QStringLiteral("outer"));
        // Shows that the nested raise was really attempted; otherwise the text below would be
        // "outer" for want of a second raise.
        QCOMPARE(inner, 1);
        QCOMPARE(s.qa()->getErrorText(), QStringLiteral("outer"));
        // Once it is over, the next raise counts again.
        s.runtime.view()->raiseError(QStringLiteral("next"));
        // Nothing was fetched in between, so the new text is added straight behind the old one,
        // without a separator.
        QCOMPARE(s.qa()->getErrorText(), QStringLiteral("outernext"));
    }

    // The static raise is given no session. It goes to the Views that are under QA, so a program
    // without startQA keeps neither a text nor the error mark, though it runs in the same process.
    void staticRaiseReachesSessionsUnderQA()
    {
        Session started;
        Session plain;
        QCOMPARE(started.runtime.call("qa", "startQA"), R::status(0));
        QA::staticRaiseError(QStringLiteral("Connection::displayMessageBox:gone"));
        QCOMPARE(started.qa()->getErrorText(), QStringLiteral("Connection::displayMessageBox:gone"));
        QVERIFY(plain.qa()->getErrorText().isEmpty());
        QVERIFY(!plain.runtime.view()->isQAErrorRaised());
    }

    // Commands work on the View of the procId context; a context whose
    // View is gone falls back to the own View with one error.
    void procIdContextSelectsTheView()
    {
        Session own(false, "{procId \"p-own\"}");
        // Held by pointer so that this program can end in the middle of the test while `own` goes
        // on.
        auto other = std::make_unique<Session>(false, "{procId \"p-other\"}");
        other->edit("w_FormField_a")->setObjectName("only_there");

        // Set directly on the QA object. From here on the commands sent to `own` look at the other
        // program; the name "only_there" exists in that one alone, which proves which View was
        // searched.
        own.qa()->setProcIdContext(QStringLiteral("p-other"));
        QCOMPARE(own.runtime.call("qa", "getAttribute", {"objectName", "only_there", "text"}),
                 Session::attribute("alpha", 0));
        // The read window's input now belongs to the program read.
        QCOMPARE(other->edit("only_there")->window()->property("qaProcIdContext").toString(), QStringLiteral("p-other"));
        // The context holds for commands that change state too: the call comes from `own`, yet the
        // other program's View is put under QA.
        QCOMPARE(own.runtime.call("qa", "startQA"), R::status(0));
        QVERIFY(other->runtime.view()->isQAActive());
        QVERIFY(!own.runtime.view()->isQAActive());

        // The other program ends: the next command raises the error once
        // and runs on the own View; the error then holds its answers at -3.
        other.reset();
        // The action event comes to the runtime of `own`, so the error is raised in the program
        // that sent the call and not in the one that is gone.
        QCOMPARE(own.runtime.call("qa", "getAttribute", {"objectName", "w_FormField_a", "text"}),
                 QAErrorAction + Session::attribute("", -3));
        QCOMPARE(own.qa()->getErrorText(), QStringLiteral("procId p-other invalid for getting a View!"));
        // The context is back at the own View. The lookup after this one therefore finds the own
        // field and adds no second "invalid" text to the error.
        QCOMPARE(own.qa()->getView(), own.runtime.view());
        QCOMPARE(own.qa()->getWidgetFromName("w_FormField_a"), own.edit("w_FormField_a"));
        QCOMPARE(own.qa()->getErrorText(), QStringLiteral("procId p-other invalid for getting a View!"));
    }

    // ---- Names ------------------------------------------------------------

    void namesResolve()
    {
        Session s;
        Session stranger;
        QA* qa = s.qa();
        QCOMPARE(qa->getWidgetFromName("w_FormField_b"), s.edit("w_FormField_b"));
        // A Window node's widget can be looked up under its name followed by "_Window", here
        // "w_Window".
        QCOMPARE(qa->getWidgetFromName("w_Window"), s.window());
        // "desktop" is a reserved name for Qt's desktop widget, which belongs to no window of the
        // program.
        QCOMPARE(qa->getWidgetFromName("desktop"), QApplication::desktop());
        QVERIFY(!qa->getWidgetFromName("nothing"));

        // Another connection's widgets are not searched.
        stranger.edit("w_FormField_b")->setObjectName("theirs");
        // Both programs share one process and one QApplication, so the search has to be bounded by
        // the View. The next line shows that the renamed widget can be found from its own side.
        QVERIFY(!qa->getWidgetFromName("theirs"));
        QVERIFY(stranger.qa()->getWidgetFromName("theirs"));

        // A top-level window the View owns is a root of its own.
        QWidget* popup = new QWidget(s.window(), Qt::Window);
        popup->setObjectName("popupWindow");
        auto* inPopup = new QWidget(popup);
        inPopup->setObjectName("inPopup");
        QCOMPARE(qa->getWidgetFromName("inPopup"), inPopup);

        // Actions are QObjects but not widgets, so each kind has its own lookup and a name of one
        // kind is not found through the other.
        auto* open = new QAction("Open", s.window());
        open->setObjectName("openAction");
        QCOMPARE(qa->getActionFromName("openAction"), open);
        QVERIFY(!qa->getWidgetFromName("openAction"));
        // The search root answers for its own name before any class test.
        QVERIFY(!qa->getActionFromName(s.root()->objectName()));
        // Names that lead nowhere gave null above without raising anything. Unlike a duplicate, a
        // missing object is not a QA error.
        QVERIFY(qa->getErrorText().isEmpty());
    }

    // Two objects of one name below the same window are tolerated if no class was asked for: the
    // first is returned, the count tells of both, and no error is raised.
    void sameRootDuplicatesWithoutClassTakeTheFirst()
    {
        Session s;
        auto* first = new QWidget(s.window());
        first->setObjectName("twin");
        // Puts the second "twin" one level deeper, so the count of 2 also shows that the search
        // goes below direct children.
        auto* holder = new QWidget(s.window());
        auto* second = new QWidget(holder);
        second->setObjectName("twin");
        // Starts at a value no count can have, so a query that left it unset would be noticed.
        int count = -1;
        QCOMPARE(s.qa()->myQueryList("twin", QString(), true, count), first);
        QCOMPARE(count, 2);
        QVERIFY(s.qa()->getErrorText().isEmpty());

        // With a null name and a class every object of the class counts.
        int sliders = -1;
        // One slider is under the window and one under the root widget. The total of 2 therefore
        // spans the search roots, and the program itself has none.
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
        // With a null attribute name the tag alone decides, and the first match in tree order
        // wins: 20 before 22.
        QTest::newRow("first of the tag") << "FormField" << QString() << QString() << 20;
        QTest::newRow("by attribute") << "FormField" << "colName" << "b" << 22;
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
        // Starts at node 0, so the search covers the whole tree, down to the Action inside the
        // Dialog. -1 means that nothing matched.
        QCOMPARE(QA::findNode(s.runtime.view()->getNode(0), tag, attribute, value), id);
    }

    // ---- Attributes ---------------------------------------------------------

    void getAttribute_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("status");
        QTest::newRow("property") << QStringList{"objectName", "w_FormField_a", "text"} << "alpha" << 0;
        QTest::newRow("by node id") << QStringList{"id", "10", "className"} << "WMainWindow" << 0;
        // Just "id" makes the second parameter a node id; another word, even an unknown one, makes
        // it an object name.
        QTest::newRow("any kind looks names up") << QStringList{"other", "w_FormField_b", "text"} << "beta" << 0;
        QTest::newRow("visible") << QStringList{"objectName", "w_FormField_a", "visible"} << "true" << 0;
        QTest::newRow("hidden") << QStringList{"objectName", "w_FormField_a", "hidden"} << "false" << 0;
        QTest::newRow("shown") << QStringList{"objectName", "w_FormField_a", "shown"} << "true" << 0;
        QTest::newRow("className") << QStringList{"objectName", "w_FormField_a", "className"} << "WLineEdit" << 0;
        QTest::newRow("topLevelWidget") << QStringList{"objectName", "w_FormField_a", "topLevelWidget"} << "w_Window" << 0;
        // The statuses tell the failures apart: -1 if no object was found, -2 if an action was
        // found but lacks the property. A widget that lacks it answers an empty value with status
        // 0.
        QTest::newRow("no such object") << QStringList{"objectName", "nothing", "text"} << "" << -1;
        QTest::newRow("no such id") << QStringList{"id", "4711", "text"} << "" << -1;
        QTest::newRow("action without the property") << QStringList{"objectName", "fixtureAction", "nothing"} << "" << -2;
        QTest::newRow("action property") << QStringList{"objectName", "fixtureAction", "text"} << "Open" << 0;
        QTest::newRow("unknown name of a widget") << QStringList{"objectName", "w_FormField_a", "nothing"} << "" << 0;
        // "maxValue" and "lineStep" are no property names of today's QSlider. They are answered
        // from its maximum, 40, and its single step, 3.
        QTest::newRow("slider maxValue") << QStringList{"objectName", "fixtureSlider", "maxValue"} << "40" << 0;
        QTest::newRow("slider lineStep") << QStringList{"objectName", "fixtureSlider", "lineStep"} << "3" << 0;
        QTest::newRow("slider other") << QStringList{"objectName", "fixtureSlider", "nothing"} << "" << 0;
        QTest::newRow("item view count") << QStringList{"objectName", "fixtureList", "count"} << "3" << 0;
        // A background that is a picture is reported as its average colour. The average (128, 64,
        // 0) is 80, 40 and 00 in hexadecimal.
        QTest::newRow("textured background") << QStringList{"objectName", "fixtureTextured", "paletteBackgroundColor"}
                                             << "#804000" << 0;
        QTest::newRow("background colour") << QStringList{"objectName", "fixtureSlider", "paletteBackgroundColor"}
                                           << "#123456" << 0;
        QTest::newRow("foreground colour") << QStringList{"objectName", "fixtureSlider", "paletteForegroundColor"}
                                           << "#abcdef" << 0;
        QTest::newRow("background alpha") << QStringList{"objectName", "fixtureSlider", "paletteBackgroundAlpha"}
                                          << "255" << 0;
    }
    // Makes the same set of objects for each row, so the names starting with "fixture" in the
    // table can be found. As children of the window they lie within the View's search and go away
    // with it.
    void getAttribute()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, value);
        QFETCH(int, status);
        Session s;
        auto* action = new QAction("Open", s.window());
        action->setObjectName("fixtureAction");
        auto* slider = new QSlider(s.window());
        slider->setObjectName("fixtureSlider");
        slider->setRange(0, 40);
        slider->setSingleStep(3);
        QPalette palette = slider->palette();
        // Writes to the roles the slider itself names as its background and foreground, because
        // the expected colours are those of the widget's own roles, whatever palette entries they
        // are.
        palette.setColor(slider->backgroundRole(), QColor("#123456"));
        palette.setColor(slider->foregroundRole(), QColor("#abcdef"));
        slider->setPalette(palette);
        auto* list = new QListWidget(s.window());
        list->setObjectName("fixtureList");
        list->addItems({"a", "b", "c"});
        // (255, 0, 0) and (1, 128, 0): the average (128, 64, 0).
        auto* textured = new QWidget(s.window());
        textured->setObjectName("fixtureTextured");
        QImage texture(2, 1, QImage::Format_RGB32);
        texture.setPixel(0, 0, qRgb(255, 0, 0));
        texture.setPixel(1, 0, qRgb(1, 128, 0));
        QPalette texturedPalette = textured->palette();
        texturedPalette.setBrush(textured->backgroundRole(), QBrush(texture));
        textured->setPalette(texturedPalette);

        QCOMPARE(s.runtime.call("qa", "getAttribute", params), Session::attribute(value, status));
    }

    // A check box and a radio group over their form fill nothing: without
    // a background colour of their own they report the transparent one
    // they were given, though they draw their boxes and rings with the
    // application's colours; with one, they report it. A radio button
    // reports its group's.
    void choiceFieldsReportTheirOwnBackground_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<bool>("ownColour");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("alpha");
        for (QString const widget : {"w_FormField_paid", "w_FormField_ok", "w_FormField_pay"}) {
            // The transparent colour is black with alpha 0, and a colour name leaves out the
            // alpha. "#000000" thus looks like plain black; the alpha of "0" tells the two apart.
            QTest::newRow(qPrintable(widget)) << widget << false << "#000000" << "0";
            QTest::newRow(qPrintable(widget + ", own background")) << widget << true << "#fff0a0" << "255";
        }
        // A button's own alpha is that of its button colour, which the group
        // does not set.
        QTest::newRow("w_FormField_pay_Card") << "w_FormField_pay_Card" << false << "#000000" << QString();
        QTest::newRow("w_FormField_pay_Card, own background")
            << "w_FormField_pay_Card" << true << "#fff0a0" << QString();
    }
    void choiceFieldsReportTheirOwnBackground()
    {
        QFETCH(QString, widget);
        QFETCH(bool, ownColour);
        QFETCH(QString, colour);
        QFETCH(QString, alpha);
        QByteArray styles;
        // Without styles the text stays empty, and the order below starts with the Window.
        if (ownColour) {
            int id = 90;
            // Each round uses two ids, one for the Style and one for its attribute: 91 and 92, 93
            // and 94, 95 and 96. The list itself is 90, so none collides with the program's nodes,
            // which end at 50 or below.
            for (QByteArray const element : {"CheckBox", "RipCHECK", "RadioGroup"}) {
                styles += "{Style " + QByteArray::number(id + 1) + "{{name \"" + element + "\"}}{{StyleAttribute "
                    + QByteArray::number(id + 2) + "{{name \"backgroundColor\"}{value \"#fff0a0\"}}{}}}}";
                id += 2;
            }
            styles = "{an 0 StyleList 90{}{" + styles + "}}";
        }
        R runtime;
        // The styles stand ahead of the window in the same order, so they are known when the
        // widgets are made.
        runtime.order(styles
                      + "{an 0 Window 10{{name \"w\"}{text \"Main\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{"
                        "{FormField 20{{name \"c.a\"}{colName \"a\"}{value \"alpha\"}{active \"1\"}}"
                        "{{Edit 21{{width \"8\"}{posY \"0\"}}{}}}}"
                        "{FormField 22{{name \"c.paid\"}{colName \"paid\"}{value \"1\"}{active \"1\"}}"
                        "{{CheckBox 23{{text \"Paid\"}{posY \"1\"}}{}}}}"
                        "{FormField 24{{name \"c.ok\"}{colName \"ok\"}{value \"Y\"}{active \"1\"}}"
                        "{{RipCHECK 25{{config \"Y N Ok\"}{posY \"2\"}}{}}}}"
                        "{FormField 26{{name \"c.pay\"}{colName \"pay\"}{value \"cash\"}{active \"1\"}}"
                        "{{RadioGroup 27{{orientation \"horizontal\"}{posY \"3\"}}{"
                        "{Item 28{{name \"cash\"}{text \"Cash\"}}{}}{Item 29{{name \"card\"}{text \"Card\"}}{}}}}}}"
                        "}}}}"
                        "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{}}}}}}"
                        "{un 0{{currentWindow \"10\"}{focus \"20\"}}}");
        // Waits for Item 29, the last one of the radio group, as well as for the widget the row
        // asks about. One of the rows reads a button that comes from these items.
        QTRY_VERIFY(runtime.view()->getNode(29) && runtime.view()->getNode(10)->getMainWidget()
                    && runtime.view()->getNode(10)->getMainWidget()->findChild<QWidget*>(widget));
        QTRY_VERIFY(runtime.view()->getShowScheduler().isReadyWithTimers());
        QCOMPARE(runtime.call("qa", "getAttribute", {"objectName", widget, "paletteBackgroundColor"}),
                 Session::attribute(colour, 0));
        // isNull() and not isEmpty(), as a null text is the mark for a row without an alpha check.
        if (!alpha.isNull())
            QCOMPARE(runtime.call("qa", "getAttribute", {"objectName", widget, "paletteBackgroundAlpha"}),
                     Session::attribute(alpha, 0));
    }

    void sizeIsWidthColonHeight()
    {
        Session s;
        QLineEdit* edit = s.edit("w_FormField_a");
        // Taken from the widget itself, since its size in pixels depends on the font and the style
        // in use.
        QString const size = QStringLiteral("%1:%2").arg(edit->width()).arg(edit->height());
        QCOMPARE(s.runtime.call("qa", "getAttribute", {"objectName", "w_FormField_a", "size"}), Session::attribute(size, 0));
        // The widget's own left edge in screen coordinates: its local origin (0, 0) mapped to the
        // screen.
        QString const x = QString::number(edit->mapToGlobal(QPoint()).x());
        QCOMPARE(s.runtime.call("qa", "getAttribute", {"objectName", "w_FormField_a", "globalX"}), Session::attribute(x, 0));
    }

    // A write answers the value before it and shows on the widget.
    void setAttributeWrites()
    {
        Session s;
        QLineEdit* edit = s.edit("w_FormField_a");
        QCOMPARE(s.runtime.call("qa", "setAttribute", {"objectName", "w_FormField_a", "enabled", "false"}),
                 Session::attribute("true", 0));
        QVERIFY(!edit->isEnabled());
        // A fifth parameter is accepted and ignored, whereas three are reported as a wrong count,
        // see answers_data().
        QCOMPARE(s.runtime.call("qa", "setAttribute", {"id", "10", "windowTitle", "Renamed", "extra"}),
                 Session::attribute(s.window()->windowTitle(), 0));
        QCOMPARE(s.window()->windowTitle(), QStringLiteral("Renamed"));
        // A text the property does not take leaves it as it was.
        QCOMPARE(s.runtime.call("qa", "setAttribute", {"objectName", "w_FormField_a", "maxLength", "many"}),
                 Session::attribute(QString::number(edit->maxLength()), 0));
        // 32767 is QLineEdit's default. The call still answers status 0, so a text that can't be
        // converted is not reported to the caller.
        QCOMPARE(edit->maxLength(), 32767);

        // A name no property bears becomes a dynamic property of the widget.
        QCOMPARE(s.runtime.call("qa", "setAttribute", {"objectName", "w_FormField_b", "qaMark", "m1"}),
                 Session::attribute("", 0));
        QCOMPARE(s.edit("w_FormField_b")->property("qaMark").toString(), QStringLiteral("m1"));
        QCOMPARE(s.runtime.call("qa", "getAttribute", {"objectName", "w_FormField_b", "qaMark"}),
                 Session::attribute("m1", 0));

        // Derived names are read, never written.
        QCOMPARE(s.runtime.call("qa", "setAttribute", {"objectName", "w_FormField_b", "hidden", "true"}),
                 Session::attribute("false", 0));
        QVERIFY(s.edit("w_FormField_b")->isVisible());
        // Nor may the name fall through to the rule for unknown names and leave a dynamic property
        // "hidden" on the widget.
        QVERIFY(!s.edit("w_FormField_b")->property("hidden").isValid());

        // Nothing is written while an error is pending.
        s.qa()->raiseErrorInView(nullptr, QStringLiteral("earlier"));
        QCOMPARE(s.runtime.call("qa", "setAttribute", {"objectName", "w_FormField_a", "enabled", "true"}),
                 Session::attribute("", -3));
        // The field is still disabled from the first write of this test, so an enabled one here
        // would mean the refused write had gone through.
        QVERIFY(!edit->isEnabled());
    }

    void useQtFontDialog_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << "1" << true;
        // The switch goes on for "1"; a word such as "yes" not only fails to set it but turns it
        // off.
        QTest::newRow("yes clears") << "yes" << false;
        QTest::newRow("0") << "0" << false;
    }
    void useQtFontDialog()
    {
        QFETCH(QString, value);
        QFETCH(bool, on);
        Session s;
        // Starts from the opposite of the expected state, so that each row has to change it.
        QA::ms_UseQtFontDialog = !on;
        QString const answer = on ? QStringLiteral("1") : QStringLiteral("0");
        // This attribute answers with the value after the write, unlike the others: for "1" the
        // switch was off before, and the answer is "1".
        QCOMPARE(s.runtime.call("qa", "setAttribute", {"objectName", "w_Grid", "useQtFontDialog", value}),
                 Session::attribute(answer, 0));
        QCOMPARE(QA::ms_UseQtFontDialog, on);
        QCOMPARE(s.runtime.call("qa", "getAttribute", {"objectName", "w_Grid", "useQtFontDialog"}),
                 Session::attribute(answer, 0));
        // The switch is static and would otherwise stay on for the tests that follow the row "1".
        QA::ms_UseQtFontDialog = false;
    }

    // A menu entry as test automation reads it.
    void actionAttributes()
    {
        QAction open(QStringLiteral("Open"), nullptr);
        QCOMPARE(QA::getActionAttribute(&open, "text"), QStringLiteral("Open"));
        open.setShortcut(QKeySequence(Qt::CTRL + Qt::Key_O));
        // With a shortcut the text gains a tab and the key sequence, as in "Open", tab, "Ctrl+O".
        QCOMPARE(QA::getActionAttribute(&open, "text"), QStringLiteral("Open\tCtrl+O"));
        // The shortcut's text stays the same in every language.
        StrgTranslator translator;
        QCoreApplication::installTranslator(&translator);
        // Shows that the translator is in effect: the native text changes to "Strg+O". Without
        // this proof the unchanged answer would say nothing.
        QString const shown = QKeySequence(Qt::CTRL + Qt::Key_O).toString(QKeySequence::NativeText);
        QString const answered = QA::getActionAttribute(&open, "text");
        // Removed before the comparisons, because a failed QCOMPARE leaves the function at once
        // and would skip the removal.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(shown, QStringLiteral("Strg+O"));
        QCOMPARE(answered, QStringLiteral("Open\tCtrl+O"));
        QCOMPARE(QA::getActionAttribute(&open, "active"), QStringLiteral("1"));
        QCOMPARE(QA::getActionAttribute(&open, "hidden"), QStringLiteral("0"));
        open.setEnabled(false);
        open.setVisible(false);
        QCOMPARE(QA::getActionAttribute(&open, "active"), QStringLiteral("0"));
        QCOMPARE(QA::getActionAttribute(&open, "hidden"), QStringLiteral("1"));
        // An attribute that is not supported for actions gives this fixed marker rather than an
        // empty text, which could be mistaken for a value.
        QCOMPARE(QA::getActionAttribute(&open, "icon"), QStringLiteral("__QA__ATTRIBUTE_NOT_TESTED__"));
    }

    // Channels are summed and divided by the pixel count, rounded toward
    // zero; an image without pixels has no average.
    void averageColour()
    {
        QImage image(3, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgb(10, 0, 255));
        image.setPixel(1, 0, qRgb(11, 0, 255));
        image.setPixel(2, 0, qRgb(11, 2, 254));
        // Red is 32 / 3 = 10 (0a), green 2 / 3 = 0 (00), blue 764 / 3 = 254 (fe). Rounding to the
        // nearest would give 0b, 01 and ff instead, so each channel shows the rounding.
        QCOMPARE(ImageAvgColorName(image), QStringLiteral("#0a00fe"));
        QCOMPARE(ImageAvgColorName(QImage()), QString(""));
        // The answer for an image without pixels is empty but not null; QCOMPARE with an empty
        // text alone doesn't state this difference.
        QVERIFY(!ImageAvgColorName(QImage()).isNull());
    }

    // The fatal stop: the text and a line feed in "zel.zelerror" of the
    // working folder, exit status 1, nothing else run.
    void fatalStopWritesTheFileAndExits()
    {
        QTemporaryDir dir;
        {
            Session s;
            QCOMPARE(s.runtime.call("qa", "startQA"), R::status(0)); // no box then
        }
        // The fatal stop ends its process, so it runs in a child and the test program survives to
        // look at the result.
        pid_t const child = ::fork();
        if (child == 0) {
            // Changes the folder of the child alone. The status 3 keeps a failed change apart from
            // the 1 expected of the fatal stop, and _exit() leaves without running the exit
            // handlers inherited from the test program.
            if (::chdir(dir.path().toLocal8Bit().constData()) != 0)
                ::_exit(3);
            QA::fatal(QStringLiteral("nested QA call"));
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status, so a normal end is required before the
        // status is read.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 1);
        QFile file(dir.filePath("zel.zelerror"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("nested QA call\n"));
    }
};

// The class is defined in a .cpp file, so its moc output has to be included after it, at the end.
ZEL_TEST(TestQA);

} // namespace qa

#include "tst_qa.moc"
