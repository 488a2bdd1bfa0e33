#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "tests/common/testrunner.h"
#include "tests/view/treefixture.h"
#include "view/actions/menumnemonics.h"
#include "view/actions/ntopmenu.h"
#include "view/actions/ntopmenucommand.h"
#include "view/actions/ntopmenugroup.h"
#include "view/widget/wtopmenugroup.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QAction>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

namespace topmenu {

struct WaitingConnection : FakeConnection {
    bool canSend() const override { return true; }
};

// A program whose global top menu two windows show; the first window's
// dialog has the action "open", none has "options".
QString const Program = QStringLiteral(
    "{TopMenu 5 {} {"
    "{TopMenuGroup 6 {{name \"file\"}{text \"File\"}} {"
    "{TopMenuCommand 7 {{name \"open\"}{text \"Open\"}{comment \"Opens a file\"}{acceleratorName \"control-o\"}} {}}"
    "{TopMenuCommand 8 {{name \"options\"}{text \"Options\"}} {}}"
    "{TopMenuSeparator 9 {} {}}"
    "{TopMenuGroup 10 {{name \"recent\"}{text \"Recent\"}} {{TopMenuCommand 11 {{name \"reopen\"}{text \"Open\"}} {}}}}"
    "}}"
    "{TopMenuGroup 12 {{text \"Fax\"}} {}}"
    "{TopMenuGroup 13 {{text \"Format\"}} {}}"
    "}}"
    "{Window 20 {{name \"w1\"}{text \"One\"}} {"
    "{Dialog 21 {{active \"1\"}} {{Action 22 {{name \"open\"}{active \"1\"}} {}}}}}}"
    "{Window 30 {{name \"w2\"}{text \"Two\"}} {}}");

struct MenuSession {
    TimerManager timers;
    WaitingConnection connection;
    View view{&connection, &timers};
    Parser parser{&connection, &view};
    int order = 1;

    explicit MenuSession(QString const& children)
    {
        parser.parse(QStringLiteral("om 0 {{an -1 UserInterface 0 {{name \"app\"}{runtimeStatus \"interactive\"}} {%1}}}\n")
                         .arg(children));
        view.updateGraphicalView();
    }
    void send(QString const& orders)
    {
        parser.parse(QStringLiteral("om %1 {%2}\n").arg(order++).arg(orders));
        view.updateGraphicalView();
    }
    QMenuBar* bar(int windowId) const
    {
        auto* window = qobject_cast<WMainWindow*>(view.getNode(windowId)->getMainWidget());
        return window ? window->menuBar() : nullptr;
    }
};

// The texts of the menu bar's entries, in order.
QStringList titles(QMenuBar* bar)
{
    QStringList texts;
    for (QAction* action : bar->actions())
        texts << action->text();
    return texts;
}

// The entries of a menu of the bar, as the automation reads them.
QString items(QMenuBar* bar, int index)
{
    auto* menu = qobject_cast<WTopMenuGroup*>(bar->actions().value(index) ? bar->actions().at(index)->menu() : nullptr);
    return menu ? menu->property("items").toString() : QStringLiteral("<no menu>");
}

class TestTopMenu : public QObject {
    Q_OBJECT
private slots:
    void mnemonicRules_data()
    {
        QTest::addColumn<bool>("startMenu");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("menu bar: first free letter") << false << QStringList{"File", "Fax", "Format"}
                                                     << QStringList{"&File", "F&ax", "F&ormat"};
        QTest::newRow("menu bar: an ampersand takes its letter") << false << QStringList{"E&xit", "Extra"}
                                                                 << QStringList{"E&xit", "&Extra"};
        QTest::newRow("menu bar: spaces and taken letters are skipped")
            << false << QStringList{"Ab", " a b", ""} << QStringList{"&Ab", " a &b", ""};
        QTest::newRow("menu bar: nothing free") << false << QStringList{"A", "B", "ab "} << QStringList{"&A", "&B", "ab "};
        QTest::newRow("start menu: the last letter is never examined")
            << true << QStringList{"File", "Find", "F"} << QStringList{"&File", "F&ind", "&F"};
        QTest::newRow("start menu: taken letters")
            << true << QStringList{"Open", "Options", "Other", "Op"} << QStringList{"&Open", "O&ptions", "O&ther", "O&p"};
        QTest::newRow("start menu: an ampersand takes nothing")
            << true << QStringList{"F&older", "Find"} << QStringList{"F&older", "&Find"};
    }
    // Each text is a new entry of one menu level, in this order.
    void mnemonicRules()
    {
        QFETCH(bool, startMenu);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, shown);
        MenuSession session(Program);
        MenuMnemonics table;
        QStringList result;
        QList<Shared<Node>> entries;
        for (int i = 0; i < texts.size(); ++i) {
            Shared<Node> const entry = session.view.getNode(7 + i);
            entries << entry;
            result << (startMenu ? table.assignStartMenu(texts.at(i), entry) : table.assign(texts.at(i), entry));
        }
        QCOMPARE(result, shown);
        // The same entry built again (in another window) keeps its letter.
        if (!startMenu)
            QCOMPARE(table.assign(texts.first(), entries.first()), shown.first());
        // Released, the letter goes to the next entry that asks.
        QString const first = shown.first();
        if (first.contains(QLatin1Char('&')) && table.holder(first.section(QLatin1Char('&'), 1, 1).at(0))) {
            table.release(first);
            QVERIFY(!table.holder(first.section(QLatin1Char('&'), 1, 1).at(0)));
        }
    }

    // Two windows show the global top menu, each with its own menus and the
    // same mnemonics; every change reaches both.
    void globalTopMenuInTwoWindows()
    {
        MenuSession session(Program);
        QMenuBar* one = session.bar(20);
        QMenuBar* two = session.bar(30);
        QVERIFY(one && two && one != two);
        for (QMenuBar* bar : {one, two}) {
            QCOMPARE(titles(bar), (QStringList{"&File", "F&ax", "F&ormat"}));
            // The action manager enables the commands whose action can run.
            QCOMPARE(items(bar, 0), QStringLiteral("&Open|O&ptions!disabled|SEPARATOR|&Recent"));
            QMenu* recent = bar->actions().at(0)->menu()->actions().at(3)->menu();
            QVERIFY(recent);
            QCOMPARE(recent->actions().at(0)->text(), QStringLiteral("&Open")); // a table per menu
            QCOMPARE(bar->actions().at(0)->menu()->objectName(), QStringLiteral("TopMenuGroup_name_file_Menu"));
        }
        auto* open = dynamic_cast<NTopMenuCommand*>(session.view.getNode(7).node());
        QVERIFY(open);
        QAction* openInOne = open->entry(session.view.getNode(20));
        QAction* openInTwo = open->entry(session.view.getNode(30));
        QVERIFY(openInOne && openInTwo && openInOne != openInTwo);
        QCOMPARE(openInOne->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(openInOne->shortcutContext(), Qt::WidgetShortcut);
        QCOMPARE(openInOne->toolTip(), QStringLiteral("Opens a file"));
        QCOMPARE(openInOne->data().toString(), QStringLiteral("open"));
        QCOMPARE(openInOne->menuRole(), QAction::NoRole);
        QCOMPARE(openInOne->objectName(), QStringLiteral("TopMenuCommand_name_open"));
        QCOMPARE(open->getRealAttribute(session.view.getNode(20), QStringLiteral("text")), QStringLiteral("&Open\tCtrl+O"));
        QCOMPARE(open->getRealAttribute(session.view.getNode(0), QStringLiteral("text")),
                 QStringLiteral("__QA__TOPMENUCOMMAND_NOT_FOUND__"));

        // Text, hidden and a late separator reach both windows.
        session.send(QStringLiteral("{un 6 {{text \"Fichier\"}}}{un 8 {{hidden \"1\"}}}{an 6 TopMenuSeparator 14 {} {}}"));
        for (QMenuBar* bar : {one, two}) {
            QCOMPARE(titles(bar).first(), QStringLiteral("&Fichier"));
            QCOMPARE(items(bar, 0), QStringLiteral("&Open|O&ptions!hidden!disabled|SEPARATOR|&Recent|SEPARATOR"));
        }
        // A hidden command stays disabled whatever its action says.
        auto* options = dynamic_cast<NTopMenuCommand*>(session.view.getNode(8).node());
        options->updateAttribute(NAttr::_Active, QStringLiteral("1"));
        QVERIFY(!options->entry(session.view.getNode(20))->isEnabled());

        // A group that arrives later goes to the end of both menu bars.
        session.send(QStringLiteral("{an 5 TopMenuGroup 15 {{text \"Extra\"}} {}}"));
        QCOMPARE(titles(one), (QStringList{"&Fichier", "F&ax", "F&ormat", "&Extra"}));
        QCOMPARE(titles(two), titles(one));

        // One window goes: the other keeps its menus.
        session.send(QStringLiteral("{rn 30}"));
        QCOMPARE(titles(one).size(), 4);
        QVERIFY(!open->entry(session.view.getNode(30)));
        // The top menu goes: its menus leave the remaining window.
        session.send(QStringLiteral("{rn 5}"));
        QCOMPARE(titles(one), QStringList());
    }

    // Building the top menu again for a window adds nothing; a form's top
    // menu shows only in its own window.
    void formTopMenuAndRepeatedBuild()
    {
        MenuSession session(Program
                            + QStringLiteral("{Window 40 {{name \"w3\"}} {{Form 41 {{name \"f\"}} {"
                                             "{TopMenu 42 {} {{TopMenuGroup 43 {{text \"Tools\"}} {}}}}"
                                             "{Grid 44 {} {}}}}}}"));
        auto* topMenu = dynamic_cast<NTopMenu*>(session.view.getNode(5).node());
        QVERIFY(topMenu);
        topMenu->createTopMenu(session.view.getNode(20));
        QCOMPARE(titles(session.bar(20)), (QStringList{"&File", "F&ax", "F&ormat"}));
        QCOMPARE(titles(session.bar(40)), (QStringList{"&File", "F&ax", "F&ormat", "&Tools"}));
        auto* tools = dynamic_cast<NTopMenuGroup*>(session.view.getNode(43).node());
        QCOMPARE(tools->getRealAttribute(session.view.getNode(20), QStringLiteral("text")),
                 QStringLiteral("__QA__TOPMENUGROUP_NOT_FOUND__"));
        QCOMPARE(tools->getRealAttribute(session.view.getNode(40), QStringLiteral("comment")),
                 QStringLiteral("__QA__ATTRIBUTE_NOT_TESTED__"));
        // Hiding the form takes its top menu away; showing it brings it back.
        session.send(QStringLiteral("{un 41 {{hidden \"1\"}}}"));
        QCOMPARE(titles(session.bar(40)), (QStringList{"&File", "F&ax", "F&ormat"}));
        session.send(QStringLiteral("{un 41 {{hidden \"0\"}}}"));
        QCOMPARE(titles(session.bar(40)).last(), QStringLiteral("&Tools"));
    }
};

ZEL_TEST(TestTopMenu);

} // namespace topmenu

#include "tst_topmenu.moc"
