/*
 * Feeds protocol text to the Parser and checks the outcome in the View's node tree, in the journal
 * of callbacks and in what the connection was given to send. The "om" orders add, update and
 * remove nodes, while the "meta" lines carry the handshake, messages and the stop. A failure
 * inside an order ends the session and makes the View refuse further text, but what was already
 * applied stays. Tests that need real message boxes replace the Session with a BoxConnection, a
 * View and a Parser. The journal and the debug switch outlive a single test, so init resets both.
 */
#include "exe-monitor/foundation/globals.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/view/treefixture.h"
#include "view/tree/nodeunknown.h"
#include "view/tree/schema/auischema.h"
#include "view/windows/nuserinterface.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextCodec>

namespace parser {

// A Grid that writes its callbacks to the journal. It is used only where a BuilderOverride for
// "Grid" is set up before the order that creates the node.
typedef Recorder<AuiGrid> RecGrid;

// An added node is written as parent id, tag, own id, attribute list and child list. The root has
// id 0 and names 0 as its parent too.
const QString kRoot = QStringLiteral("om 0 {{an 0 UserInterface 0 {{name \"app\"}} {}}}\n");
const QString kHello = QStringLiteral(
    "meta Connection {{encoding \"UTF-8\"}{protocolVersion \"102\"}{interfaceVersion \"110\"}"
    "{runtimeVersion \"3.10.05\"}{frontEndID \"abc\"}{procId \"77\"}}\n");

// A node of tag Action whose class keeps every attribute as an unknown one.
class PlainAction : public NodeUnknown {
public:
    PlainAction(View* view, Shared<Node> const& parent, int id)
        : NodeUnknown(view, parent, QStringLiteral("Action"), id) {}
    char const* getAuiClassName() const override { return NName::NodeAction; }
    static Node* build(View* view, Shared<Node> const& parent, int id) { return new PlainAction(view, parent, id); }
};

// A connection that keeps the real message boxes of AUIConnection.
class BoxConnection : public AUIConnection {
public:
    BoxConnection() : AUIConnection(QStringLiteral("43")) {}
    bool isConnectionAllowed(QString const&) override { return true; }

protected:
    // Nobody listens at the other end, so the answers are dropped.
    void writeUnframed(QByteArray const&) override {}
};

// Gives the first visible message box, or null when none is open; a closed box that still exists
// doesn't count. Tests poll it with QTRY_VERIFY, both to wait for a box and to wait until it is
// gone.
QMessageBox* openBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            if (box->isVisible())
                return box;
    }
    return nullptr;
}

class TestParser : public QObject {
    Q_OBJECT
    RecordingSink m_sink;
private slots:
    // Qt Test calls this before each test and each data row. The debug switch matters: handshake
    // turns it on for one row, and left on it would let the old protocol pass where "old protocol
    // refused" expects an error.
    void init()
    {
        journal().clear();
        m_sink.setDebug(false);
    }

    // ---- Orders ---------------------------------------------------------------

    void callbackOrderOfAppend()
    {
        BuilderOverride grid(QStringLiteral("Grid"), &RecGrid::build);
        Session s;
        QVERIFY(s.parse(kRoot));
        QVERIFY(s.parse(QStringLiteral("om 1 {{an 0 Grid 10 {} {}}}\n")));
        journal().clear();
        QVERIFY(s.parse(QStringLiteral(
            "om 2 {{an 10 Grid 1 {{text \"a\"}} {{Grid 2 {{text \"b\"}} {}}}}}\n")));
        // Nodes are set up top down, with their attributes already in place at init, and finished
        // bottom up. A node hears childrenCreated before its child hears appendNodeDone, which is
        // why 10 comes ahead of the last entry of 1.
        QCOMPARE(journal(), QStringList({
            "init text=a 1",
            "init text=b 2",
            "childrenCreated 1",
            "appendNodeDone 2",
            "childrenCreated 10",
            "appendNodeDone 1",
        }));
        // Only the top node of the command waits for the render pass.
        QCOMPARE(s.view.getRenderList().size(), 3); // root, 10, 1
        QVERIFY(s.view.getRenderList().last() == s.node(1));
        QVERIFY(s.node(1)->flags().toBeRendered);
        QVERIFY(!s.node(2)->flags().toBeRendered);
        QVERIFY(s.node(2)->getParent() == s.node(1));
        QVERIFY(s.view.getMainNode());
        QCOMPARE(s.view.getMainNode()->getAUIName(), QStringLiteral("app"));
    }

    void updatesOfRenderedNodes()
    {
        BuilderOverride grid(QStringLiteral("Grid"), &RecGrid::build);
        Session s;
        QVERIFY(s.parse(kRoot));
        QVERIFY(s.parse(QStringLiteral("om 1 {{an 0 Grid 1 {{text \"a\"}} {{Grid 2 {} {}}}}}\n")));
        // No render pass runs in this test, so the flag is set by hand to make node 1 count as
        // rendered. Node 2 is left without it.
        s.node(1)->flags().widgetCreated = true;
        s.node(1)->checkHidden(false);
        journal().clear();
        QVERIFY(s.parse(QStringLiteral(
            "om 3 {{un 1 {{text \"b\"}{hidden \"1\"}}}{updateNode 1 {{comment \"c\"}}}{un 2 {{text \"x\"}}}}\n")));
        // "un" and "updateNode" are the same command. For a rendered node each changed attribute
        // gives a line with its new and old value, and each command closes with updateComplete.
        QCOMPARE(journal(), QStringList({
            "update text=b old=a 1",
            "update hidden=1 old=0 1",
            "updateComplete 1",
            "update comment=c old= 1",
            "updateComplete 1",
            "updateComplete 2",   // not rendered: stored only
            "hideNode 1",         // after the order, one entry per "un"
            "afterUpdateDone 1",
            "afterUpdateDone 1",
        }));
        QVERIFY(!s.view.isUpdating());
        QCOMPARE(s.node(2)->getAUIText(), QStringLiteral("x"));
        QVERIFY(s.node(2)->isHidden()); // through its parent
    }

    void removal()
    {
        BuilderOverride grid(QStringLiteral("Grid"), &RecGrid::build);
        Session s;
        QVERIFY(s.parse(kRoot));
        QVERIFY(s.parse(QStringLiteral("om 1 {{an 0 Grid 1 {} {{Grid 2 {} {}}}}}\n")));
        journal().clear();
        QVERIFY(s.parse(QStringLiteral("om 2 {{removeNode 1}}\n")));
        QCOMPARE(journal().size(), 2);
        QVERIFY(!s.view.containsNode(1));
        QVERIFY(!s.view.containsNode(2));
        QVERIFY(s.view.getRenderList().size() == 1); // the root is left

        // "rn 0" keeps the root; the end of the text ends the application.
        QVERIFY(s.parse(QStringLiteral("om 3 {{rn 0}}\n")));
        QVERIFY(s.view.containsNode(0));
        QVERIFY(s.view.isBeingDeleted());
        QCOMPARE(s.connection.m_removeZeroCalls, 1);
        QVERIFY(s.connection.isEnded());
        // Updates are refused from now on.
        QVERIFY(!s.parse(QStringLiteral("om 4 {{un 0 {{text \"x\"}}}}\n")));
    }

    void stopMeta()
    {
        Session s;
        QVERIFY(s.parse(kRoot));
        // A stop has the effect of "rn 0": the View is marked as being deleted and the connection
        // hears of the removal once. Session t shows that the line end may be missing.
        QVERIFY(s.parse(QStringLiteral("meta Stop\n")));
        Session t;
        QVERIFY(t.parse(QStringLiteral("meta Stop")));
        QVERIFY(t.view.isBeingDeleted());
        QVERIFY(s.parser.isStopReceived());
        QVERIFY(s.view.isBeingDeleted());
        QCOMPARE(s.connection.m_removeZeroCalls, 1);
    }

    void legacyAttributeNames_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("storedAs"); // empty: dropped
        QTest::newRow("applicationName") << "UserInterface" << "applicationName" << "text";
        QTest::newRow("acceleratorChar") << "Action" << "acceleratorChar" << "acceleratorName";
        QTest::newRow("activeDialogs") << "Form" << "activeDialogs" << "";
        // Old names are handled by tag: "exec" is dropped for a StartMenuCommand but kept for a
        // Grid, so the name alone doesn't decide.
        QTest::newRow("exec") << "StartMenuCommand" << "exec" << "";
        QTest::newRow("hideAction") << "ToolBarItem" << "hideAction" << "";
        QTest::newRow("expectResult") << "FunctionCall" << "expectResult" << "";
        QTest::newRow("colorCondition") << "Grid" << "colorCondition" << "";
        QTest::newRow("exec elsewhere") << "Grid" << "exec" << "exec";
        QTest::newRow("other") << "Window" << "fancy" << "fancy";
    }
    void legacyAttributeNames()
    {
        QFETCH(QString, tag);
        QFETCH(QString, name);
        QFETCH(QString, storedAs);
        BuilderOverride action(QStringLiteral("Action"), &PlainAction::build);
        Session s;
        QVERIFY(s.parse(kRoot));
        QVERIFY(s.parse(QStringLiteral("om 1 {{an 0 %1 5 {{%2 \"v\"}} {}}}\n").arg(tag, name)));
        Shared<Node> node = s.node(5);
        QVERIFY(node);
        QCOMPARE(node->getAttributeByQString(name), QString()); // not interned anywhere
        if (storedAs.isEmpty()) {
            QCOMPARE(node->getUnknownAttributesCount(), 0);
        } else {
            QByteArray const key = storedAs.toLatin1();
            // The operator ?: without a middle part gives its left side unless that is null. A
            // known name such as "text" yields the interned pointer; "fancy" isn't interned, so
            // the lookup falls back on the bytes of key, which must therefore live until the call
            // is over.
            QCOMPARE(node->getAttribute(NAttr::fromQStringRef(QStringRef(&storedAs)) ?: key.constData()),
                     QStringLiteral("v"));
        }
    }

    void unknownTagKeepsItsSubtree()
    {
        Session s;
        QVERIFY(s.parse(kRoot));
        QVERIFY(s.parse(QStringLiteral(
            "om 1 {{an 0 Hologram 5 {{text \"t\"}{beam \"3\"}} {{Grid 6 {{text \"g\"}} {}}}}}\n")));
        Shared<Node> node = s.node(5);
        QVERIFY(node->getAuiClassName() == NName::NodeUnknown);
        QCOMPARE(node->getAttribute(NAttr::Text), QStringLiteral("t"));
        QCOMPARE(node->getAttribute("beam"), QStringLiteral("3"));
        QVERIFY(s.node(6)->getParent() == node);
        QCOMPARE(s.node(6)->getAUIText(), QStringLiteral("g"));
    }

    void tokens_data()
    {
        QTest::addColumn<QString>("value"); // as it stands in the order
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "\"abc\"" << "abc";
        QTest::newRow("empty") << "\"\"" << "";
        // The value has one more layer of C++ escaping: the order holds a backslash and an n,
        // which the parser turns into a line break. The "real line end" row has the break itself
        // inside the quotes, where it doesn't end the order.
        QTest::newRow("newline escape") << "\"a\\nb\"" << "a\nb";
        QTest::newRow("escaped quote") << "\"a\\\"b\"" << "a\"b";
        QTest::newRow("escaped backslash") << "\"a\\\\b\"" << "a\\b";
        QTest::newRow("other quote is text") << "'it\"s'" << "it\"s";
        QTest::newRow("single quoted") << "'a\\'b'" << "a'b";
        QTest::newRow("braces and blanks") << "\"{ } x\"" << "{ } x";
        QTest::newRow("real line end") << "\"a\nb\"" << "a\nb";
        QTest::newRow("unicode") << QString::fromUtf8("\"\xc3\xa9\xe2\x82\xac\"") << QString::fromUtf8("\xc3\xa9\xe2\x82\xac");
    }
    void tokens()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        Session s;
        QVERIFY(s.parse(QStringLiteral("om 1 {{an 0 Grid 0 {{text %1}} {}}}\n").arg(value)));
        QCOMPARE(s.node(0)->getAUIText(), stored);
        // Checked separately because QString compares null and empty as equal. An empty value is
        // stored as null, yet isAUITextUsed still reports that a text was given.
        QCOMPARE(s.node(0)->getAUIText().isNull(), stored.isEmpty());
        QVERIFY(s.node(0)->isAUITextUsed());
    }

    void valueRunningToTheEnd()
    {
        // A value left open ends with the text; the order then misses its
        // closing brace and fails.
        Session s;
        QVERIFY(!s.parse(QStringLiteral("om 1 {{an 0 Grid 0 {{text \"abc")));
        QCOMPARE(s.node(0)->getAUIText(), QStringLiteral("abc"));
        Session t;
        // The text ends in a lone backslash with nothing left to escape; it is dropped and "abc"
        // is kept.
        QVERIFY(!t.parse(QStringLiteral("om 1 {{an 0 Grid 0 {{text \"abc\\")));
        QCOMPARE(t.node(0)->getAUIText(), QStringLiteral("abc"));
    }

    void framing()
    {
        Session s;
        // Blanks before an order are skipped; one line end separates orders;
        // the closing brace of an order may be missing.
        QVERIFY(s.parse(QStringLiteral("  \\om 1 {{an 0 Grid 0 {} {}}}\nom 2 {{an 0 Grid 1a {} {}}\n")));
        QVERIFY(s.view.containsNode(0));
        QVERIFY(s.view.containsNode(59)); // "1a": 10 for the 1, 49 for the a
        QVERIFY(!s.view.isErroneous());

        // An "an" with unknown parent and id 0 makes a new root.
        QVERIFY(s.parse(QStringLiteral("om 3 {{an 555 Grid 0 {} {}}}\n")));
        // Id 0 is what makes the difference: the row "unknown parent" below sends the same kind of
        // order with id 3 and ends the session.
        QVERIFY(!s.node(0)->getParent());
    }

    void debugLines()
    {
        Session s;
        QVERIFY(s.parse(kRoot));
        // Switched on only after the root is in, so that just the one order below is logged. Its
        // eight characters, line end included, are the length in the first message, and "app" in
        // the second is the root's name.
        g_TreeDebug = true;
        g_InterfaceDebug = true;
        QString const text = QStringLiteral("om 1 {}\n");
        QTest::ignoreMessage(QtDebugMsg, "Parse parse start text len:8");
        QTest::ignoreMessage(QtDebugMsg, "VM:app::om 1 {}\n");
        // The result is kept and the flags are cleared before QVERIFY, because a failing QVERIFY
        // returns at once and would leave the global flags on for later tests.
        bool const ok = s.parse(text);
        g_TreeDebug = false;
        g_InterfaceDebug = false;
        QVERIFY(ok);
    }

    // ---- Malformed input ------------------------------------------------------------

    void malformedInputEndsSession_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("second line end") << "om 1 {{an 0 Grid 3 {} {}}}\n\n";
        QTest::newRow("truncated command") << "om 1 {{an 0 Grid";
        QTest::newRow("truncated children") << "om 1 {{an 0 Grid 3 {} {{Grid 4 {} {";
        QTest::newRow("unknown parent") << "om 1 {{an 77 Grid 3 {} {}}}\n";
        QTest::newRow("update of unknown id") << "om 1 {{un 99 {{text \"x\"}}}}\n";
        QTest::newRow("remove of unknown id") << "om 1 {{rn 99}}\n";
        QTest::newRow("value without quotes") << "om 1 {{an 0 Grid 3 {{text abc}} {}}}\n";
        QTest::newRow("entry not closed") << "om 1 {{an 0 Grid 3 {{text \"a\" \"b\"}} {}}}\n";
        QTest::newRow("name missing") << "om 1 {{an 0 Grid 3 {{\"a\"}} {}}}\n";
        QTest::newRow("no children list") << "om 1 {{an 0 Grid 3 {} }}\n";
        QTest::newRow("child not closed") << "om 1 {{an 0 Grid 3 {} {{Grid 4 {} {} \"x\"}}}}\n";
        QTest::newRow("command not closed") << "om 1 {{an 0 Grid 3 {} {} \"x\"}}\n";
        QTest::newRow("order without brace") << "om 1 x\n";
        QTest::newRow("unknown top word") << "hello 1\n";
        QTest::newRow("unknown meta") << "meta Hello{}\n";
        QTest::newRow("message unknown key") << "meta Message{{type \"a\"}{bad \"b\"}}\n";
        QTest::newRow("message value missing") << "meta Message{{text}}\n";
        QTest::newRow("handshake key missing") << "meta Connection{{\"x\"}}\n";
        QTest::newRow("handshake no brace") << "meta Connection x\n";
        QTest::newRow("frontEndID brace") << "meta Connection{{frontEndID {}}}\n";
        // The first order creates the root, so that node 0 exists and the failure comes from the
        // update list itself.
        QTest::newRow("update brace missing") << "om 0 {{an 0 UserInterface 0 {} {}}}\nom 1 {{un 0 x}}\n";
        QTest::newRow("update value missing") << "om 0 {{an 0 UserInterface 0 {} {}}}\nom 1 {{un 0 {{text}}}}\n";
        QString deep = QStringLiteral("om 1 {{an 0 Grid 0 {} {");
        // The text opens 5000 levels and closes none. The parser has to give it up without running
        // out of stack, and the nodes made on the way have to be freed with the session.
        for (int i = 1; i < 5000; ++i)
            deep += QStringLiteral("{Grid %1 {} {").arg(i);
        QTest::newRow("deep nesting") << deep;
    }
    void malformedInputEndsSession()
    {
        QFETCH(QString, text);
        // Counted outside the block in which the Session lives: its destruction has to bring the
        // number back to this value, which shows that a failed parse leaves no node alive.
        int const before = Node::liveNodeCount();
        {
            Session s;
            QVERIFY(!s.parse(text));
            QVERIFY(s.view.isErroneous());
            QCOMPARE(s.connection.m_endCalls, 1);
            // An erroneous View refuses every further text.
            int const nodes = s.view.nodeCount();
            // A well-formed order must change nothing now, and the end must not be reported twice.
            // The node count is compared with its value after the failure, not with zero, because
            // nodes already created stay.
            QVERIFY(!s.parse(QStringLiteral("om 9 {{an 0 Grid 999 {} {}}}\n")));
            QCOMPARE(s.view.nodeCount(), nodes);
            QCOMPARE(s.connection.m_endCalls, 1);
        }
        QCOMPARE(Node::liveNodeCount(), before);
    }

    // A tree grown deeper order by order would overflow the stack when it is
    // walked or destroyed: the limit counts from the root.
    void nestingLimitHoldsForTheWholeTree()
    {
        // An order that hangs a chain of `levels` Grids, ids from `first` on.
        auto chain = [](int order, int parent, int first, int levels) {
            // Opens three braces, for the order, the command and its child list, which the "}}}"
            // at the end closes.
            QString text = QStringLiteral("om %1 {{an %2 Grid %3 {} {").arg(order).arg(parent).arg(first);
            // Each further level opens two, for the node and its child list. For levels = 3 the
            // loop adds two Grids and the return statement four closing braces; for levels = 1
            // neither adds any.
            for (int id = first + 1; id < first + levels; ++id)
                text += QStringLiteral("{Grid %1 {} {").arg(id);
            return text + QString(2 * (levels - 1), QLatin1Char('}')) + QStringLiteral("}}}\n");
        };
        // So id n sits on level n + 1, and id last on the deepest level allowed.
        int const last = Parser::MaxDepth - 1; // the root is the first level
        int const before = Node::liveNodeCount();
        {
            Session s;
            // Two orders share the depth: ids 1 to 500, then last - 500 more hung under 500.
            // Neither reaches the limit by itself, so a parser that counted each order alone would
            // accept the next Grid too.
            QVERIFY(s.parse(kRoot + chain(1, 0, 1, 500) + chain(2, 500, 501, last - 500)));
            QVERIFY(s.view.containsNode(last));
            QVERIFY(!s.parse(chain(3, last, last + 1, 1)));
            QVERIFY(s.view.isErroneous());
            QVERIFY(!s.view.containsNode(last + 1));
        }
        QCOMPARE(Node::liveNodeCount(), before);
    }

    void nonWordAtTopLevelOnlyFailsTheText()
    {
        Session s;
        // A text that starts with a brace instead of a word is only refused. The session goes on
        // and takes the next text, unlike in the row "unknown top word", which ends it.
        QVERIFY(!s.parse(QStringLiteral("{om 1 {}}\n")));
        QVERIFY(!s.view.isErroneous());
        QCOMPARE(s.connection.m_endCalls, 0);
        QVERIFY(s.parse(kRoot));
    }

    void nothingIsRolledBack()
    {
        Session s;
        QVERIFY(s.parse(kRoot));
        // The first command of the order is done before the second fails on the unknown id 42, and
        // node 3 stays in the tree.
        QVERIFY(!s.parse(QStringLiteral("om 1 {{an 0 Grid 3 {} {}}{rn 42}}\n")));
        QVERIFY(s.view.containsNode(3));
    }

    // ---- Handshake ------------------------------------------------------------------

    void handshake_data()
    {
        QTest::addColumn<QString>("hello");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");  // start of what the runtime gets
        QTest::addColumn<QString>("version"); // runtime version kept by the View

        QTest::newRow("current") << kHello << false << false << true << true << "meta Client{" << "3.10.05";
        // "version" is another name for interfaceVersion, and a runtime that sends no version of
        // its own, or an empty one, is taken as 2.00.
        QTest::newRow("alias, no runtime version")
            << "meta Connection {{protocolVersion \"102\"}{version \"110\"}}\n"
            << false << false << true << true << "meta Client{" << "2.00";
        QTest::newRow("empty runtime version")
            << "meta ClientInfo {{interfaceVersion \"110\"}{runtimeVersion \"\"}}\n"
            << false << false << true << true << "meta Client{" << "2.00";
        QTest::newRow("protocol version")
            << "meta Connection {{protocolVersion \"101\"}{interfaceVersion \"110\"}}\n"
            << false << false << true << false
            << "meta Error{{number \"2\"}{text \"Unexpected protocol version sent by the runtime system\"}}" << "";
        // Without an interface version the runtime is taken to speak the old protocol, which these
        // rows accept only in debug or replay. The answer then begins with "client " and the View
        // keeps 1.30, even when the runtime sent 2.5.
        QTest::newRow("old protocol refused")
            << "meta Connection {{protocolVersion \"102\"}}\n" << false << false << true << false
            << "meta Error{{number \"4\"}{text \"Wrong connection string\"}}" << "";
        QTest::newRow("old protocol in debug")
            << "meta Connection {{interfaceVersion \"100\"}{runtimeVersion \"2.5\"}}\n"
            << true << false << true << true << "client " << "1.30";
        QTest::newRow("old protocol in replay")
            << "meta Connection {{protocolVersion \"102\"}}\n" << false << true << true << true << "client " << "1.30";
        // In replay a newer interface isn't put to the user: it goes the old protocol's way.
        QTest::newRow("newer interface in replay")
            << "meta Connection {{interfaceVersion \"111\"}}\n" << false << true << true << true << "client " << "1.30";
        // A refused runtime gets no answer at all, not even an error, but the session still ends.
        QTest::newRow("refused runtime") << kHello << false << false << false << false << "" << "";
        QTest::newRow("unknown meta")
            << "meta Hello {}\n" << false << false << true << false
            << "meta Error{{number \"4\"}{text \"Wrong connection string\"}}" << "";
    }
    void handshake()
    {
        QFETCH(QString, hello);
        QFETCH(bool, debug);
        QFETCH(bool, replay);
        QFETCH(bool, allowed);
        QFETCH(bool, ok);
        QFETCH(QString, answer);
        QFETCH(QString, version);
        m_sink.setDebug(debug);
        Session s;
        s.connection.m_replay = replay;
        s.connection.m_allowed = allowed;
        QCOMPARE(s.parse(hello), ok);
        QString const sent = QString::fromLatin1(s.connection.m_unframed);
        if (answer.isEmpty())
            QVERIFY2(sent.isEmpty(), qPrintable(sent));
        else
            QVERIFY2(sent.startsWith(answer), qPrintable(sent));
        QCOMPARE(s.connection.m_questions, 0);
        QCOMPARE(s.connection.m_metaParsed, ok ? 1 : 0);
        QCOMPARE(s.connection.m_endCalls, ok ? 0 : 1);
        if (ok)
            QCOMPARE(s.view.getVMVersionStr(), version);
    }

    void handshakeState()
    {
        Session s;
        QVERIFY(s.parse(kHello));
        QCOMPARE(s.connection.m_frontEndIds, QStringList(QStringLiteral("abc")));
        // kHello asks for neither: the current protocol brings encapsulation and file transfer
        // with it, while the old one names them in the handshake, as t does below.
        QVERIFY(s.connection.isProtocolEncapsulated());
        QVERIFY(s.connection.supportsFileTransfer());
        QCOMPARE(s.connection.getProcId(), QStringLiteral("77"));
        QCOMPARE(QString::fromLatin1(s.connection.getCodec()->name()), QStringLiteral("UTF-8"));
        // The number keeps major and minor only and reads "3.10" as a decimal, hence 3.1; the full
        // text is in getVMVersionStr.
        QCOMPARE(s.view.getVMVersion(), 3.1);

        // A front-end id may come as a word; the old protocol's answer names
        // what was agreed.
        m_sink.setDebug(true);
        // Debug must be on for this session and for u, because their handshakes send no interface
        // version and would otherwise be refused.
        Session t;
        QVERIFY(t.parse(QStringLiteral(
            "meta Connection {{frontEndID k3y}{encapsulation \"1\"}{compression \"zlib\"}{filetransfer \"1\"}}\n")));
        QCOMPARE(t.connection.m_frontEndIds, QStringList(QStringLiteral("k3y")));
        QString const line = QString::fromLatin1(t.connection.m_unframed);
        QVERIFY2(line.endsWith(QStringLiteral(" encapsulation: 1 compression: zlib filetransfer: 1\n")), qPrintable(line));
        QVERIFY(t.connection.isCompatibility130());
        QCOMPARE(t.view.getVMVersion(), 1.3);

        Session u;
        QVERIFY(u.parse(QStringLiteral("meta Connection {{compression \"gzip\"}{encoding \"no-such-codec\"}}\n")));
        // An unknown compression is ignored and an unknown codec gives way to ISO-8859-1; neither
        // fails the handshake.
        QVERIFY(u.connection.getCompression().isEmpty());
        QCOMPARE(QString::fromLatin1(u.connection.getCodec()->name()), QStringLiteral("ISO-8859-1"));
    }

    void newerInterfaceAskedAfterTheText_data()
    {
        QTest::addColumn<bool>("ignore");
        QTest::newRow("ignore") << true;
        QTest::newRow("abort") << false;
    }
    void newerInterfaceAskedAfterTheText()
    {
        QFETCH(bool, ignore);
        Session s;
        bool rootAtQuestion = false;
        // Looks at the tree at the moment of the question; a check after parse has returned
        // couldn't tell whether the root came before the question or after it.
        s.connection.m_onQuestion = [&]() { rootAtQuestion = s.view.containsNode(0); };
        QVERIFY(s.parse(QStringLiteral(
            "meta Connection {{interfaceVersion \"111\"}{runtimeVersion \"3.20\"}}\n") + kRoot));
        // The whole text was applied before the user is asked; nothing has
        // been answered yet.
        QCOMPARE(s.connection.m_questions, 1);
        QVERIFY(rootAtQuestion);
        QVERIFY(s.connection.m_unframed.isEmpty());
        QVERIFY(s.parser.isHandshakePending());

        // True ignores the difference and resumes the handshake as if the version had been
        // current, with the runtime version sent at the start; false aborts and ends the session
        // with error 1.
        s.connection.answer(ignore);
        QVERIFY(!s.parser.isHandshakePending());
        QString const sent = QString::fromLatin1(s.connection.m_unframed);
        if (ignore) {
            QVERIFY2(sent.startsWith(QStringLiteral("meta Client{")), qPrintable(sent));
            QVERIFY(s.connection.isProtocolEncapsulated());
            QCOMPARE(s.view.getVMVersionStr(), QStringLiteral("3.20"));
            QCOMPARE(s.connection.m_metaParsed, 1);
            QVERIFY(!s.view.isErroneous());
        } else {
            QCOMPARE(sent, QStringLiteral(
                "meta Error{{number \"1\"}{text \"Unexpected interface version sent by the runtime system\"}}\n"));
            QVERIFY(s.view.isErroneous());
            QCOMPARE(s.connection.m_endCalls, 1);
            QCOMPARE(s.connection.m_metaParsed, 0);
        }
    }

    void answerAfterParserIsGone()
    {
        FakeConnection connection;
        View view(&connection);
        {
            // Connection and view outlive the parser, which goes at the end of this block with its
            // question unanswered. The late answer must not reach the destroyed object.
            Parser parser(&connection, &view);
            QVERIFY(parser.parse(QStringLiteral("meta Connection {{interfaceVersion \"200\"}}\n")));
        }
        connection.answer(true); // no parser to answer to: nothing happens
        QVERIFY(connection.m_unframed.isEmpty());
    }

    void realVersionBox()
    {
        BoxConnection connection;
        View view(&connection);
        Parser parser(&connection, &view);
        QVERIFY(parser.parse(QStringLiteral("meta Connection {{interfaceVersion \"111\"}}\n")));
        // The box opens from the event loop, without holding the parser.
        QMessageBox* box = nullptr;
        // QTRY_VERIFY runs the event loop until the expression holds or its time is up. The extra
        // brackets mark the assignment as intended, and box keeps the pointer for the checks
        // below.
        QTRY_VERIFY((box = openBox()));
        QCOMPARE(box->windowTitle(), QStringLiteral("Error"));
        // Abort is the default, so pressing Enter doesn't accept an unexpected version.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Abort));
        box->button(QMessageBox::Ignore)->click();
        QVERIFY(!parser.isHandshakePending());
        QVERIFY(connection.isProtocolEncapsulated());
        QTRY_VERIFY(!openBox());
    }

    void runtimeMessage()
    {
        Session s;
        QVERIFY(s.parse(QStringLiteral(
            "meta Message{{type \"Error\"}{number \"-1\"}{text \"<b>bold</b>\"}}\n")));
        QCOMPARE(s.connection.m_messages.size(), 1);
        // The parts are passed on as sent: the number stays text and the markup is neither
        // stripped nor escaped.
        QCOMPARE(s.connection.m_messages.first(), QStringList({"Error", "-1", "<b>bold</b>"}));
    }

    void runtimeMessageIsPlainText()
    {
        BoxConnection connection;
        View view(&connection);
        Parser parser(&connection, &view);
        QVERIFY(parser.parse(QStringLiteral(
            "meta Message{{type \"Warning\"}{number \"7\"}{text \"<img src=x>\"}}\n")));
        // The box opens from the event loop, without holding the parser.
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = openBox()));
        QCOMPARE(box->windowTitle(), QStringLiteral("Runtime system Warning message (7)"));
        // With its default format QMessageBox guesses, and would show text that looks like HTML as
        // rich text instead of the characters sent.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), QStringLiteral("<img src=x>"));
        // The box is closed and its going awaited, so that no open box is left for openBox() to
        // find in another test.
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!openBox());
    }
};

ZEL_TEST(TestParser);

} // namespace parser

#include "tst_parser.moc"
