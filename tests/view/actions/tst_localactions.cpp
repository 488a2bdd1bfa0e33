#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/actions/actionmanager.h"
#include "view/actions/localactionmanager.h"
#include "view/actions/nactiondefaultlist.h"
#include "view/actions/nlocalaction.h"
#include "view/tables/nmatrix.h"
#include "view/tables/rowactiontarget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextEdit>

// The client's own actions: the set every dialog gets, their states from
// the focus context, what performing them does, their keys and defaults,
// and the views that show them.

namespace localactions {

// What the tables and screen arrays were asked to do.
QStringList& rowCalls()
{
    static QStringList calls;
    return calls;
}

// A table or screen array that registers under its tab name in its form
// and records the row moves asked of it; its row count is its "size".
template <class Base>
class RowNode : public Base, public RowActionTarget {
public:
    RowNode(View* view, Shared<Node> const& parent, int id) : Base(view, parent, id) {}
    static Node* build(View* view, Shared<Node> const& parent, int id) { return new RowNode(view, parent, id); }
    void init() override
    {
        if (Shared<NForm> const form = this->getOwnForm())
            form->addNodeForLocalActions(Shared<Node>(this));
    }
    void navigate(QString const& action) override { rowCalls() << QStringLiteral("%1 %2").arg(this->getId()).arg(action); }
    void sendSelectAll() override { rowCalls() << QStringLiteral("%1 selectall").arg(this->getId()); }
    int getRowCount() const override { return this->getAttribute(NAttr::Size).toInt(); }
};

// Window 1 with form 2 (grid 3: table 4 "orders", field 6, button 8, a
// folder 9 whose page holds field 12) and dialog 5.
struct ActionProgram {
    BuilderOverride tables{QStringLiteral("Table"), &RowNode<AuiTable>::build};
    BuilderOverride matrices{QStringLiteral("Matrix"), &RowNode<AuiMatrix>::build};
    FormProgram program;

    explicit ActionProgram(QString const& table = QStringLiteral("{dialogType \"DisplayArray\"}{active \"1\"}"),
                           QString const& dialogAttributes = QStringLiteral("{active \"1\"}"),
                           QString const& rootChildren = QString())
        : program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {"
                                 "{Table 4 {{tabName \"orders\"}%1} {}}"
                                 "{FormField 6 {{active \"1\"}{dialogType \"Input\"}} {{Edit 7 {{width \"5\"}} {}}}}"
                                 "{Button 8 {{name \"b\"}{text \"B\"}} {}}"
                                 "{Folder 9 {} {{Page 10 {{name \"p1\"}{text \"P\"}} {{Grid 11 {} "
                                 "{{FormField 12 {{active \"1\"}} {{Edit 13 {{width \"5\"}} {}}}}}}}}}}"
                                 "}}}}{Dialog 5 {%2} {}}")
                      .arg(table, dialogAttributes),
                  QString(), rootChildren)
    {
        rowCalls().clear();
    }
    View& view() { return program.session.view; }
    LocalActionManager* manager() { return view().getLocalActionManager(); }
    Shared<NLocalAction> action(QString const& name) { return manager()->getAction(name); }
    bool render(QString const& orders)
    {
        bool const ok = program.session.parse(orders);
        view().updateGraphicalView();
        return ok;
    }
    // The runtime puts the focus on the node; the actions follow.
    void focus(int id)
    {
        QVERIFY(render(QStringLiteral("{un 0 {{focus \"%1\"}}}").arg(id)));
        manager()->updateLocalActions();
    }
    bool isActive(QString const& name) { return action(name) && action(name)->getAUIActive(); }
    QStringList activeOf(QStringList const& names)
    {
        QStringList active;
        for (QString const& name : names) {
            if (isActive(name))
                active << name;
        }
        return active;
    }
    QStringList sent() const { return program.session.connection.m_sent; }
};

QStringList const rowNames{"firstrow", "prevpage", "prevrow", "nextrow", "nextpage", "lastrow", "selectall"};

class TestLocalActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QGuiApplication::clipboard()->clear(); }

    // Every dialog gets the 27 actions in their order, plus the row set of
    // each table of the form under its tab name; ids run from -1000 down
    // over the whole View, and the interface root has the interrupt.
    void standardSet()
    {
        ActionProgram p;
        QVERIFY(p.program.ok);
        Shared<NLocalAction> const interrupt = p.action(QStringLiteral("interrupt"));
        QVERIFY(interrupt);
        QCOMPARE(interrupt->getId(), -1000);
        QCOMPARE(interrupt->getParent().node(), p.view().getMainNode().node());
        QVERIFY(interrupt->getAUIAcceleratorName().isEmpty());

        QStringList names;
        QStringList accels;
        int expectedId = -1001;
        for (Shared<Node> const& node : p.program.node(5)->getChildren()) {
            QCOMPARE(node->getTag(), NName::NodeLocalAction);
            Shared<NLocalAction> const child(node);
            QCOMPARE(child->getId(), expectedId--);
            names << child->getAUIName();
            QStringList keys{child->getAUIAcceleratorName(), child->getAUIAcceleratorName2()};
            keys.removeAll(QString());
            accels << keys.join(QLatin1Char('+'));
        }
        QCOMPARE(names, (QStringList{"editcopy", "editcut", "editpaste", "richtextbold", "richtextitalic",
                                     "richtextunderline", "richtextalignleft", "richtextaligncenter",
                                     "richtextalignright", "richtextalignjustify", "richtextlistbullet",
                                     "richtextlistdecimal", "richtextdecreaseindent", "richtextincreaseindent",
                                     "richtextincreasefontsize", "richtextdecreasefontsize", "nextfield",
                                     "prevfield", "firstrow", "prevpage", "prevrow", "nextrow", "nextpage",
                                     "lastrow", "selectall", "nexttab", "prevtab", "orders.firstrow",
                                     "orders.prevpage", "orders.prevrow", "orders.nextrow", "orders.nextpage",
                                     "orders.lastrow", "orders.selectall"}));
        QCOMPARE(accels.mid(0, 3), (QStringList{"CONTROL-C+CONTROL-INSERT", "CONTROL-X+SHIFT-DELETE",
                                                "CONTROL-V+SHIFT-INSERT"}));
        QCOMPARE(accels.mid(16, 11), (QStringList{"TAB", "SHIFT-TAB", "HOME", "PRIOR", "UP", "DOWN", "NEXT",
                                                  "END", "CONTROL-A", "CONTROL-TAB+CONTROL-NEXT",
                                                  "CONTROL-SHIFT-TAB+CONTROL-PRIOR"}));
        QCOMPARE(accels.mid(27), QVector<QString>(7).toList());
        // All start inactive until evaluated.
        QVERIFY(!p.isActive(QStringLiteral("editcopy")));
    }

    // A prefix that already ends with "." gets no second one.
    void prefixWithDot()
    {
        ActionProgram p;
        p.manager()->createNavigationLocalActions(p.program.node(5), QStringLiteral("lines."));
        QVERIFY(p.action(QStringLiteral("lines.nextrow")));
        QVERIFY(!p.action(QStringLiteral("lines..nextrow")));
        QVERIFY(p.action(QStringLiteral("lines.nextrow"))->getAUIAcceleratorName().isEmpty());
    }

    // The newest dialog's actions answer for a name; when it goes the older
    // dialog's answer again, and none once both are gone.
    void newestDialogWins()
    {
        ActionProgram p;
        Shared<NLocalAction> const first = p.action(QStringLiteral("nextrow"));
        QVERIFY(p.render(QStringLiteral("{an 1 Dialog 20 {{active \"1\"}} {}}")));
        Shared<NLocalAction> const second = p.action(QStringLiteral("nextrow"));
        QVERIFY(second && second != first);
        QCOMPARE(second->getParent()->getId(), 20);
        QVERIFY(p.render(QStringLiteral("{rn 20}")));
        QCOMPARE(p.action(QStringLiteral("nextrow")), first);
        QVERIFY(p.render(QStringLiteral("{rn 5}")));
        QVERIFY(!p.action(QStringLiteral("nextrow")));
    }

    // A window with several forms gives a new dialog the row actions of the
    // tables of its last form not hidden by the runtime, and of no other.
    void dialogTakesTheLastVisibleForm()
    {
        BuilderOverride tables{QStringLiteral("Table"), &RowNode<AuiTable>::build};
        auto form = [](int id, QString const& tabName, QString const& attributes) {
            return QStringLiteral("{Form %1 {{name \"f%1\"}%3} {{Grid %2 {} {{Table %4 {{tabName \"%5\"}} {}}}}}}")
                .arg(id).arg(id + 1).arg(attributes).arg(id + 2).arg(tabName);
        };
        FormProgram program(form(10, QStringLiteral("first"), QString()) + form(20, QStringLiteral("second"), QString())
                            + form(30, QStringLiteral("third"), QStringLiteral("{hidden \"1\"}"))
                            + QStringLiteral("{Dialog 5 {{active \"1\"}} {}}"));
        QVERIFY(program.ok);
        LocalActionManager* manager = program.session.view.getLocalActionManager();
        QVERIFY(manager->getAction(QStringLiteral("second.nextrow")));
        QCOMPARE(manager->getAction(QStringLiteral("second.nextrow"))->getParent().node(), program.node(5).node());
        QVERIFY(!manager->getAction(QStringLiteral("first.nextrow")));
        QVERIFY(!manager->getAction(QStringLiteral("third.nextrow")));
    }

    // The row actions' states from the table's dialog type, activity, row
    // and size (r, n), and "selectall" from a received multi-row selection.
    void rowRules_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("active");
        QString const display = QStringLiteral("{dialogType \"DisplayArray\"}{active \"1\"}");
        QString const input = QStringLiteral("{dialogType \"InputArray\"}{active \"1\"}");
        auto rows = [](int r, int n) { return QStringLiteral("{currentRow \"%1\"}{size \"%2\"}").arg(r).arg(n); };
        QTest::newRow("display, middle row") << display + rows(3, 5)
            << QStringList{"firstrow", "prevpage", "prevrow", "nextrow", "nextpage", "lastrow"};
        QTest::newRow("display, last row") << display + rows(4, 5)
            << QStringList{"firstrow", "prevpage", "prevrow"};
        QTest::newRow("display, first row") << display + rows(0, 5)
            << QStringList{"nextrow", "nextpage", "lastrow"};
        QTest::newRow("display, empty") << display + rows(0, 0) << QStringList{"nextpage", "lastrow"};
        QTest::newRow("input, last row") << input + rows(4, 5)
            << QStringList{"firstrow", "prevpage", "prevrow", "nextrow"};
        QTest::newRow("input, first row") << input + rows(0, 5)
            << QStringList{"nextrow", "nextpage", "lastrow"};
        QTest::newRow("inactive display, multi-row selection")
            << QStringLiteral("{dialogType \"DisplayArray\"}{active \"0\"}{multiRowSelection \"1\"}") + rows(3, 5)
            << QStringList{"selectall"};
        QTest::newRow("inactive input") << QStringLiteral("{dialogType \"InputArray\"}{active \"0\"}") + rows(3, 5)
            << QStringList{"nextrow"};
        QTest::newRow("input, multi-row selection") << input + rows(3, 5) + "{multiRowSelection \"1\"}"
            << QStringList{"firstrow", "prevpage", "prevrow", "nextrow", "nextpage", "lastrow"};
        QTest::newRow("display, no multi-row selection") << display + rows(3, 5) + "{multiRowSelection \"0\"}"
            << QStringList{"firstrow", "prevpage", "prevrow", "nextrow", "nextpage", "lastrow"};
        QTest::newRow("not an array") << QStringLiteral("{dialogType \"Input\"}{active \"1\"}") + rows(3, 5)
            << QStringList();
    }
    void rowRules()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, active);
        ActionProgram p(table);
        p.focus(4);
        QCOMPARE(p.activeOf(rowNames), active);
        // The prefixed set acts on the same table wherever the focus is.
        p.focus(6);
        QStringList prefixed;
        for (QString const& name : rowNames)
            prefixed << QStringLiteral("orders.") + name;
        QStringList expected;
        for (QString const& name : active)
            expected << QStringLiteral("orders.") + name;
        QCOMPARE(p.activeOf(prefixed), expected);
        QCOMPARE(p.activeOf(rowNames), QStringList());
    }

    // A dialog that is not active makes its actions inactive; they then do
    // nothing. The interrupt works whatever its parent's state.
    void inactiveDialog()
    {
        ActionProgram p(QStringLiteral("{dialogType \"DisplayArray\"}{active \"1\"}{currentRow \"3\"}{size \"5\"}"),
                        QStringLiteral("{active \"0\"}"));
        p.focus(4);
        QCOMPARE(p.activeOf(rowNames), QStringList());
        p.action(QStringLiteral("nextrow"))->setAttributeIntern(NAttr::Active, QStringLiteral("1"));
        p.action(QStringLiteral("nextrow"))->perform();
        QVERIFY(rowCalls().isEmpty());
    }

    // Home and End move rows in a display array; in an input array they stay
    // with the editor and the rows take Control+Home and Control+End. An
    // ActionDefault's key replaces Home in display arrays, upper-cased.
    void rowAccelerators()
    {
        ActionProgram p(QStringLiteral("{dialogType \"InputArray\"}{active \"1\"}{currentRow \"2\"}{size \"5\"}"));
        ActionManager* actions = p.view().getActionManager();
        Shared<NWindow> const window(p.program.node(1));
        p.focus(4);
        QCOMPARE(p.action(QStringLiteral("firstrow"))->getAUIAcceleratorName(), QStringLiteral("CONTROL-HOME"));
        QCOMPARE(p.action(QStringLiteral("lastrow"))->getAUIAcceleratorName(), QStringLiteral("CONTROL-END"));
        QCOMPARE(Shared<Node>(actions->getActionNodeByAcceleratorAndWindow(QStringLiteral("CONTROL-HOME-"), window)),
                 Shared<Node>(p.action(QStringLiteral("firstrow"))));
        QVERIFY(p.render(QStringLiteral("{un 4 {{dialogType \"DisplayArray\"}}}")));
        p.manager()->updateLocalActions();
        QCOMPARE(p.action(QStringLiteral("firstrow"))->getAUIAcceleratorName(), QStringLiteral("HOME"));
        QCOMPARE(p.action(QStringLiteral("lastrow"))->getAUIAcceleratorName(), QStringLiteral("END"));
        QVERIFY(!actions->getActionNodeByAcceleratorAndWindow(QStringLiteral("CONTROL-HOME-"), window));
        // The prefixed actions of a table keep having no keys.
        QVERIFY(p.action(QStringLiteral("orders.firstrow"))->getAUIAcceleratorName().isEmpty());
    }

    // An ActionDefault of the same name gives its first key (upper-cased
    // where the rows switch keys), its text and comment; the second key
    // stays built in and "_" attributes never come over.
    void actionDefaults()
    {
        QString const defaults = QStringLiteral(
            "{ActionDefaultList 30 {} {"
            "{ActionDefault 31 {{name \"editcopy\"}{acceleratorName \"control-k\"}{acceleratorName2 \"F5\"}"
            "{text \"Copy it\"}{comment \"copies\"}} {}}"
            "{ActionDefault 32 {{name \"firstrow\"}{acceleratorName \"shift-home\"}} {}}}}");
        ActionProgram p(QStringLiteral("{dialogType \"DisplayArray\"}{active \"1\"}{currentRow \"2\"}{size \"5\"}"),
                        QStringLiteral("{active \"1\"}"), defaults);
        Shared<NLocalAction> const copy = p.action(QStringLiteral("editcopy"));
        QCOMPARE(copy->getAUIAcceleratorName(), QStringLiteral("control-k"));
        QCOMPARE(copy->getAUIAcceleratorName2(), QStringLiteral("CONTROL-INSERT"));
        QCOMPARE(copy->getAUIText(), QStringLiteral("Copy it"));
        QCOMPARE(copy->getAUIComment(), QStringLiteral("copies"));
        QVERIFY(!copy->getAUI_Checked());
        p.focus(4);
        QCOMPARE(p.action(QStringLiteral("firstrow"))->getAUIAcceleratorName(), QStringLiteral("SHIFT-HOME"));
        // The editcut of the dialog has no default: nothing changed.
        QCOMPARE(p.action(QStringLiteral("editcut"))->getAUIAcceleratorName(), QStringLiteral("CONTROL-X"));
    }

    // Copy and cut follow the editor's selection, paste the clipboard and
    // the field; the field moves want a field, button or table; the page
    // moves a folder around the focus.
    void contextRules_data()
    {
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("clipboard");
        QTest::addColumn<QStringList>("active");
        QTest::newRow("field, nothing selected") << 6 << false << false << QStringList{"nextfield", "prevfield"};
        QTest::newRow("field, selection, clipboard") << 6 << true << true
            << QStringList{"editcopy", "editcut", "editpaste", "nextfield", "prevfield"};
        QTest::newRow("field in a folder") << 12 << false << true
            << QStringList{"editpaste", "nextfield", "prevfield", "nexttab", "prevtab"};
        QTest::newRow("button") << 8 << false << true << QStringList{"nextfield", "prevfield"};
        QTest::newRow("table") << 4 << false << true << QStringList{"nextfield", "prevfield"};
        QTest::newRow("folder page") << 10 << false << true << QStringList{"nexttab", "prevtab"};
    }
    void contextRules()
    {
        QFETCH(int, focus);
        QFETCH(bool, selected);
        QFETCH(bool, clipboard);
        QFETCH(QStringList, active);
        if (clipboard)
            QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        else
            QGuiApplication::clipboard()->clear();
        ActionProgram p;
        p.manager()->setSelectedTextFlag(selected);
        p.focus(focus);
        QCOMPARE(p.activeOf({"editcopy", "editcut", "editpaste", "nextfield", "prevfield", "nexttab", "prevtab"}),
                 active);
        // Paste follows the clipboard at once, without a focus change.
        if (p.isActive(QStringLiteral("editpaste"))) {
            QGuiApplication::clipboard()->clear();
            QTRY_VERIFY(!p.isActive(QStringLiteral("editpaste")));
        }
    }

    // The rich-text actions apply while a TextEdit field has the focus.
    void richTextNeedsTextEdit()
    {
        ActionProgram p;
        QVERIFY(p.render(QStringLiteral("{an 3 FormField 40 {{active \"1\"}} {{TextEdit 41 {} {}}}}")));
        QStringList const rich{"richtextbold", "richtextlistdecimal", "richtextincreasefontsize"};
        p.focus(6);
        QCOMPARE(p.activeOf(rich), QStringList());
        p.focus(40);
        QCOMPARE(p.activeOf(rich), rich);
        QVERIFY(!p.action(QStringLiteral("richtextbold"))->getAUI_Checked());
    }

    // In a screen array the actions reach the TextEdit cell the focus is
    // in: an html cell is formatted and its toggles follow its text, a
    // plain one offers only its indent and font size; a cell of another
    // kind none.
    void richTextInAScreenArrayCell_data()
    {
        QTest::addColumn<QString>("decoration");
        QTest::addColumn<QStringList>("active");
        QTest::addColumn<bool>("formatted");
        QStringList const all{"richtextbold", "richtextlistdecimal", "richtextincreasefontsize"};
        QTest::newRow("html TextEdit") << "{TextEdit 31 {{style \"rich\"}{width \"20\"}}" << all << true;
        QTest::newRow("plain TextEdit") << "{TextEdit 31 {{width \"20\"}}" << all << false;
        QTest::newRow("Edit") << "{Edit 31 {{width \"20\"}}" << QStringList() << false;
    }
    void richTextInAScreenArrayCell()
    {
        QFETCH(QString, decoration);
        FormProgram p(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {{Matrix 30 {{pageSize \"2\"}{stepY \"2\"}"
                                     "{bufferSize \"2\"}{size \"2\"}{offset \"0\"}{currentRow \"0\"}"
                                     "{dialogType \"InputArray\"}{active \"1\"}} {%1 {}}"
                                     "{ValueList 32 {} {{Value 33 {{value \"one\"}} {}}{Value 34 {} {}}}}}}}}}}"
                                     "{Dialog 5 {{active \"1\"}} {}}")
                          .arg(decoration),
                      QStringLiteral("{focus \"30\"}"),
                      QStringLiteral("{StyleList 8 {} {%1}}")
                          .arg(styleNode(QStringLiteral("TextEdit.rich"), {QStringLiteral("textFormat=html")})));
        QVERIFY(p.ok);
        auto* matrix = p.as<NMatrix>(30);
        QVERIFY(matrix && matrix->isEx());
        QCOMPARE(matrix->getFocusedValue().node(), p.node(33).node());
        LocalActionManager* manager = p.session.view.getLocalActionManager();
        manager->updateLocalActions();
        QStringList active;
        for (QString const name : {"richtextbold", "richtextlistdecimal", "richtextincreasefontsize"}) {
            if (manager->getAction(name)->getAUIActive())
                active << name;
        }
        QTEST(active, "active");
        Shared<NLocalAction> const bold = manager->getAction(QStringLiteral("richtextbold"));
        QVERIFY(!bold->getAUI_Checked());
        auto* text = p.node(33)->getMainWidget()->findChild<QTextEdit*>();
        if (!text)
            text = qobject_cast<QTextEdit*>(p.node(33)->getMainWidget());
        if (!text)
            return; // a line edit has no format
        text->selectAll();
        bold->setAttributeIntern(NAttr::Active, QStringLiteral("1"));
        bold->perform();
        QFETCH(bool, formatted);
        QCOMPARE(text->textCursor().charFormat().fontWeight() == QFont::Bold, formatted);
        manager->updateLocalActions();
        QCOMPARE(bold->getAUI_Checked(), formatted);
    }

    // What performing does: field moves queue Tab and Shift-Tab keys, row
    // moves ask the table (a prefix names it wherever the focus is, an
    // unknown prefix falls back to the focused node), "selectall" only
    // tables, the page moves the folder around the focus.
    void perform()
    {
        ActionProgram p(QStringLiteral("{dialogType \"DisplayArray\"}{active \"1\"}{currentRow \"2\"}{size \"5\"}"
                                       "{multiRowSelection \"1\"}"));
        p.focus(6);
        auto run = [&p](QString const& name) {
            Shared<NLocalAction> const action = p.action(name);
            QVERIFY2(action, qPrintable(name));
            action->setAttributeIntern(NAttr::Active, QStringLiteral("1"));
            action->perform();
        };
        run(QStringLiteral("orders.nextrow"));
        run(QStringLiteral("orders.selectall"));
        run(QStringLiteral("nextrow")); // the focused field is no table
        p.manager()->createLocalAction(QStringLiteral("lines.lastrow"), p.program.node(5), QString(), QString());
        p.focus(4);
        run(QStringLiteral("lines.lastrow"));
        QCOMPARE(rowCalls(), (QStringList{"4 nextrow", "4 selectall", "4 lastrow"}));

        run(QStringLiteral("nextfield"));
        run(QStringLiteral("prevfield"));
        p.view().getControllerUI()->flush();
        QCOMPARE(p.sent().join(QString()).count(QStringLiteral("KeyEvent")), 2);
        QVERIFY(p.sent().join(QString()).contains(QStringLiteral("{keyName \"Tab\"}")));
        QVERIFY(p.sent().join(QString()).contains(QStringLiteral("{keyName \"Shift-Tab\"}")));
    }

    // Views that name a local action (with or without a prefix) are kept
    // once each; a refresh gives them the state of the current local action
    // of their name, or of an active runtime action of that name in the
    // focused node's window.
    void views()
    {
        BuilderOverride buttons(QStringLiteral("Button"), &Recorder<AuiButton>::build);
        ActionProgram p;
        QVERIFY(p.render(QStringLiteral("{an 3 Button 50 {{name \"editcopy\"}} {}}"
                                        "{an 3 Button 51 {{name \"orders.nextrow\"}} {}}"
                                        "{an 3 Button 52 {{name \"lines.nextrow\"}} {}}"
                                        "{an 3 Button 53 {{name \"accept\"}} {}}")));
        LocalActionManager* m = p.manager();
        QVERIFY(LocalActionManager::isLocalActionView(p.program.node(51)));
        QVERIFY(!LocalActionManager::isLocalActionView(p.program.node(53)));
        for (int id : {50, 51, 52, 50})
            m->addActionView(p.program.node(id));
        QCOMPARE(m->getActionViews().size(), 3);

        m->setSelectedTextFlag(true);
        journal().clear();
        // A burst makes one refresh, with the last node.
        m->updateActionViews(p.program.node(8));
        m->updateActionViews(p.program.node(4));
        m->updateActionViews(p.program.node(6));
        QVERIFY(journal().isEmpty());
        QTRY_VERIFY(!m->isRefreshPending());
        QCOMPARE(journal().filter(QStringLiteral("update active")),
                 (QStringList{"update active=1 old= 50", "update active=0 old= 51", "update active=0 old= 52"}));
        QCOMPARE(journal().filter(QStringLiteral("update _Checked")), QStringList{"update _Checked=0 old= 52"});

        // A runtime Action "editcopy" of the window decides over the local one.
        m->setSelectedTextFlag(false);
        QVERIFY(p.render(QStringLiteral("{an 5 Action 60 {{name \"editcopy\"}{active \"1\"}{_Checked \"1\"}} {}}")));
        journal().clear();
        m->updateActionViews(p.program.node(6));
        QTRY_VERIFY(!m->isRefreshPending());
        QVERIFY(journal().contains(QStringLiteral("update active=1 old= 50")));
        QVERIFY(journal().contains(QStringLiteral("update _Checked=1 old= 50")));

        // A refresh whose node went still refreshes from the local actions.
        QVERIFY(p.render(QStringLiteral("{rn 60}")));
        journal().clear();
        m->updateActionViews(p.program.node(12));
        QVERIFY(p.render(QStringLiteral("{rn 9}")));
        QTRY_VERIFY(!m->isRefreshPending());
        QVERIFY(journal().contains(QStringLiteral("update active=0 old= 50")));

        m->removeActionView(p.program.node(50));
        QCOMPARE(m->getActionViews().size(), 2);
    }
};

ZEL_TEST(TestLocalActions);

} // namespace localactions

#include "tst_localactions.moc"
