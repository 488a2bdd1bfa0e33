#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "view/actions/wstartmenutree.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace topmenusendtoend {

using EndToEnd::activeWindow;
using EndToEnd::nextEvents;

// A window whose dialog has the action "save" (id 31); the program's top
// menu has a command for it, and its start menu, docked in the window, a
// command of its own (id 43).
QByteArray const Program =
    "om 1{{an -1 UserInterface 0{{name \"menus\"}{text \"Menus\"}{currentWindow \"10\"}"
    "{runtimeStatus \"interactive\"}}{"
    "{StyleList 2{}{{Style 3{{name \"Window\"}}{{StyleAttribute 4{{name \"startMenuPosition\"}{value \"tree\"}}{}}}}}}"
    "{TopMenu 20{}{{TopMenuGroup 21{{text \"File\"}}{"
    "{TopMenuCommand 22{{name \"save\"}{text \"Save\"}{acceleratorName \"control-s\"}}{}}}}}}"
    "{StartMenu 40{{text \"Programs\"}}{{StartMenuGroup 41{{text \"Tools\"}}{"
    "{StartMenuCommand 43{{name \"calc\"}{text \"Calculator\"}}{}}}}}}"
    "{Window 10{{name \"w\"}{text \"Menu window\"}}{"
    "{Form 11{{name \"f\"}}{{Grid 12{}{}}}}"
    "{Dialog 30{{active \"1\"}}{{Action 31{{name \"save\"}{active \"1\"}}{}}}}"
    "}}}}}\n";

// A runtime on 127.0.0.1 shows a top menu and a docked start menu: choosing
// their commands reaches it as the exact action events.
class TestTopMenusEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void commandsReachTheRuntime()
    {
        EndToEnd::RuntimeSession s;
        QWidget* window = s.start(Program, QStringLiteral("Menu window"));
        QVERIFY(window);
        auto* bar = window->findChild<QMenuBar*>();
        QVERIFY(bar);
        QCOMPARE(bar->actions().size(), 1);
        QAction* file = bar->actions().at(0);
        QCOMPARE(file->text(), QStringLiteral("&File"));
        QAction* save = file->menu()->actions().value(0);
        QVERIFY(save);
        QCOMPARE(save->text(), QStringLiteral("&Save"));
        QCOMPARE(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QTRY_VERIFY(save->isEnabled());

        // The top-menu command performs the window's action of its name.
        save->trigger();
        QCOMPARE(s.events(), QStringLiteral("{ActionEvent 0{{idRef \"31\"}}{}}"));
        s.runtime.send("om 2{}\n");

        // The start-menu command goes as itself, after its short delay.
        auto* tree = window->findChild<WStartMenuTree*>();
        QVERIFY(tree);
        QTreeWidgetItem* calculator = tree->topLevelItem(0)->child(0);
        QCOMPARE(calculator->text(0), QStringLiteral("Calculator"));
        emit tree->itemDoubleClicked(calculator, 0);
        QCOMPARE(s.events(), QStringLiteral("{ActionEvent 0{{idRef \"43\"}}{}}"));
    }
};

ZEL_TEST(TestTopMenusEndToEnd);

} // namespace topmenusendtoend

#include "tst_topmenusendtoend.moc"
