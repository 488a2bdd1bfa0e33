#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/view/boxfixture.h"
#include "tests/view/rootfixture.h"
#include "view/actions/nstartmenu.h"
#include "view/actions/nstartmenugroup.h"
#include "view/actions/wstartmenutree.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

namespace startmenu {

QString styles(QString const& extraStartMenuPairs = QString())
{
    return QStringLiteral(
               "{StyleList 2 {} {"
               "{Style 90 {{name \"Window.menuwin\"}} {{StyleAttribute 91 {{name \"startMenuPosition\"}{value \"menu\"}} {}}}}"
               "{Style 92 {{name \"Window.treewin\"}} {{StyleAttribute 93 {{name \"startMenuPosition\"}{value \"tree\"}} {}}}}"
               "{Style 94 {{name \"Window.popwin\"}} {{StyleAttribute 95 {{name \"startMenuPosition\"}{value \"poptree\"}} {}}}}"
               "{Style 96 {{name \"StartMenu\"}} {%1}}"
               "}}")
        .arg(extraStartMenuPairs);
}

// One start menu, and a window for each of its three forms.
QString const Menus = QStringLiteral(
    "{StartMenu 3 {{text \"Programs\"}} {"
    "{StartMenuGroup 4 {{text \"File\"}} {"
    "{StartMenuCommand 5 {{name \"open\"}{text \"Open\"}{comment \"Opens a file\"}} {}}"
    "{StartMenuSeparator 6 {} {}}"
    "{StartMenuCommand 7 {{name \"options\"}{text \"Options\"}} {}}"
    "{StartMenuGroup 8 {{text \"Recent\"}} {{StartMenuCommand 9 {{name \"print\"}{text \"Print\"}} {}}}}"
    "}}"
    "{StartMenuGroup 10 {{text \"Find\"}} {}}"
    "{StartMenuGroup 11 {{text \"F\"}} {}}"
    "}}");
QString const Windows = QStringLiteral("{Window 20 {{name \"m\"}{style \"menuwin\"}} {}}"
                                       "{Window 30 {{name \"t\"}{style \"treewin\"}} {}}"
                                       "{Window 40 {{name \"p\"}{style \"popwin\"}} {}}");

// A program whose runtime waits for input: its events go out at once.
struct StartMenuSession : ProgramSession {
    explicit StartMenuSession(QString const& children = styles() + Menus + Windows)
    {
        connection.m_canSend = true;
        start(QStringLiteral("{name \"app\"}{runtimeStatus \"interactive\"}{currentWindow \"30\"}"), children);
    }
    void send(QString const& orders)
    {
        parse(orders);
        view.updateGraphicalView();
    }
    NStartMenu* startMenu() const { return view.getStartMenu().data(); }
    QMenuBar* bar(int windowId) const
    {
        return qobject_cast<WMainWindow*>(node(windowId)->getMainWidget())->menuBar();
    }
    WStartMenuTree* tree(int windowId) const { return startMenu()->tree(node(windowId)); }
    WStartMenuTree* popTree() const { return qobject_cast<WStartMenuTree*>(startMenu()->getMainWidget()); }
    NStartMenuCommand* command(int id) const { return dynamic_cast<NStartMenuCommand*>(node(id).node()); }
    // The records of the batches sent since the last clearSent.
    QString sent() const { return connection.m_sent.join(QString()); }
    void clearSent() { connection.m_sent.clear(); }
};

QStringList texts(QList<QAction*> const& actions)
{
    QStringList result;
    for (QAction* action : actions)
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

QStringList childTexts(QTreeWidgetItem* item)
{
    QStringList result;
    for (int i = 0; i < item->childCount(); ++i)
        result << item->child(i)->text(0);
    return result;
}

QStringList topTexts(QTreeWidget* tree)
{
    return childTexts(tree->invisibleRootItem());
}

class TestStartMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { redirectSettings(); }

    // Each window shows the form its style asks for: pull-down menus with
    // mnemonics, a docked tree, or nothing of its own beside the program's
    // pop-up tree.
    void threeForms()
    {
        StartMenuSession session;
        NStartMenu* startMenu = session.startMenu();
        QVERIFY(startMenu);
        QMenuBar* bar = session.bar(20);
        QCOMPARE(texts(bar->actions()), (QStringList{"&File", "F&ind", "&F"}));
        QMenu* file = bar->actions().at(0)->menu();
        // A nested group takes its letter first: it registers when it arrives,
        // the commands when their widgets are made.
        QCOMPARE(texts(file->actions()), (QStringList{"&Open", "-", "O&ptions", "&Recent"}));
        QCOMPARE(texts(file->actions().at(3)->menu()->actions()), QStringList{"&Print"});
        QCOMPARE(file->actions().at(0)->menuRole(), QAction::NoRole);

        WStartMenuTree* tree = session.tree(30);
        QVERIFY(tree);
        auto* dock = qobject_cast<QDockWidget*>(tree->parentWidget());
        QVERIFY(dock);
        QCOMPARE(dock->objectName(), QStringLiteral("t_Window_StartMenuDockWindow"));
        QCOMPARE(tree->objectName(), QStringLiteral("t_Window_") + startMenu->getExplicitName() + QStringLiteral("_ListView"));
        QCOMPARE(dock->windowTitle(), QStringLiteral("Programs"));
        QCOMPARE(topTexts(tree), (QStringList{"File", "Find", "F"}));
        QCOMPARE(childTexts(tree->topLevelItem(0)), (QStringList{"Open", "Options", "Recent"})); // no separator
        QCOMPARE(tree->verticalScrollBar()->objectName(), tree->objectName() + QStringLiteral("_VSCROLL"));
        QVERIFY(bar != session.bar(30) && session.bar(30)->actions().isEmpty());

        QVERIFY(session.bar(40)->actions().isEmpty());
        QVERIFY(!session.tree(40));
        WStartMenuTree* pop = session.popTree();
        QVERIFY(pop && startMenu->popWindow());
        QCOMPARE(pop->objectName(), QStringLiteral("STARTMENU_LIST"));
        QCOMPARE(startMenu->popWindow()->objectName(), QStringLiteral("STARTMENU"));
        QCOMPARE(startMenu->popWindow()->windowTitle(), QStringLiteral("Programs"));
        QCOMPARE(topTexts(pop), (QStringList{"File", "Find", "F"}));
        QVERIFY(!startMenu->popWindow()->isVisible());

        QCOMPARE(startMenu->getRealType(session.node(20)), NStartMenu::Menu);
        QCOMPARE(startMenu->getRealType(session.node(30)), NStartMenu::Tree);
        QCOMPARE(startMenu->getRealType(session.node(40)), NStartMenu::PopTree);
        QCOMPARE(startMenu->getTitle(session.node(40)), QStringLiteral("Programs"));

        startMenu->showPopTree();
        QVERIFY(startMenu->popWindow()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pop));
        startMenu->popWindow()->close();
        QVERIFY(!startMenu->popWindow()->isVisible());
        QVERIFY(session.popTree()); // only hidden
    }

    // Every change of a node reaches its menu entry, its docked item and its
    // pop-up item; nodes made later join every form at their parent's end.
    void changesReachEveryForm()
    {
        StartMenuSession session;
        NStartMenuCommand* options = session.command(7);
        QAction* inMenu = options->menuAction(session.node(20));
        QTreeWidgetItem* inTree = options->treeItem(session.node(30));
        QTreeWidgetItem* inPop = options->popItem();
        QVERIFY(inMenu && inTree && inPop);

        session.send(QStringLiteral("{un 7 {{hidden \"1\"}{disabled \"1\"}}}"));
        QVERIFY(!inMenu->isVisible());
        QVERIFY(!inMenu->isEnabled());
        QVERIFY(inTree->isHidden() && inPop->isHidden());
        QVERIFY(!(inTree->flags() & Qt::ItemIsEnabled) && !(inPop->flags() & Qt::ItemIsEnabled));
        session.send(QStringLiteral("{un 7 {{hidden \"0\"}}}"));
        QVERIFY(inMenu->isVisible() && !inTree->isHidden() && !inPop->isHidden());

        // A new text takes a new mnemonic: P and R stay taken.
        session.send(QStringLiteral("{un 5 {{text \"Preview\"}}}"));
        QCOMPARE(session.command(5)->menuAction(session.node(20))->text(), QStringLiteral("Pr&eview"));
        QCOMPARE(session.command(5)->treeItem(session.node(30))->text(0), QStringLiteral("Preview"));
        QCOMPARE(session.command(5)->popItem()->text(0), QStringLiteral("Preview"));
        QCOMPARE(session.command(5)->getRealAttribute(session.node(40), QStringLiteral("text")),
                 QStringLiteral("Preview")); // the pop-up item for a window without a form

        session.send(QStringLiteral("{an 4 StartMenuGroup 12 {{text \"Zoom\"}} {{StartMenuCommand 13 {{text \"In\"}} {}}}}"));
        QMenu* file = session.bar(20)->actions().at(0)->menu();
        QCOMPARE(texts(file->actions()).last(), QStringLiteral("&Zoom"));
        QCOMPARE(texts(file->actions().last()->menu()->actions()), QStringList{"&In"});
        QCOMPARE(childTexts(session.tree(30)->topLevelItem(0)).last(), QStringLiteral("Zoom"));
        QCOMPARE(childTexts(session.popTree()->topLevelItem(0)).last(), QStringLiteral("Zoom"));
        QCOMPARE(childTexts(session.tree(30)->topLevelItem(0)->child(3)), QStringList{"In"});

        // A group that goes takes its entries along in every form.
        session.send(QStringLiteral("{rn 4}"));
        QCOMPARE(texts(session.bar(20)->actions()), (QStringList{"F&ind", "&F"}));
        QCOMPARE(topTexts(session.tree(30)), (QStringList{"Find", "F"}));
        QCOMPARE(topTexts(session.popTree()), (QStringList{"Find", "F"}));
        QCOMPARE(session.startMenu()->commandOf(inTree), Shared<NStartMenuCommand>());
    }

    // A chosen command puts the program in the waiting state at once and
    // reaches the runtime 100 ms later; a second choice within the delay
    // replaces the first; disabled entries and groups send nothing.
    void activationSendsTheCommand()
    {
        StartMenuSession session;
        NStartMenu* startMenu = session.startMenu();
        WStartMenuTree* tree = session.tree(30);
        QTreeWidgetItem* file = tree->topLevelItem(0);
        emit tree->itemDoubleClicked(file, 0);
        QVERIFY(!session.view.isWaitingForKTB());

        emit tree->itemDoubleClicked(file->child(0), 0);
        QVERIFY(session.view.isWaitingForKTB());
        emit tree->itemDoubleClicked(file->child(1), 0);
        // Nothing before the command's delay: time for an early event.
        QTest::qWait(50);
        QCOMPARE(session.sent(), QString());
        QTRY_COMPARE(session.sent(), QStringLiteral("{ActionEvent 0{{idRef \"7\"}}{}}"));
        // No second event may follow: time for a late one.
        QTest::qWait(150);
        QCOMPARE(session.sent(), QStringLiteral("{ActionEvent 0{{idRef \"7\"}}{}}"));
        session.clearSent();

        session.send(QStringLiteral("{un 5 {{disabled \"1\"}}}"));
        emit tree->itemDoubleClicked(file->child(0), 0);
        // A disabled command sends nothing: time for a late event.
        QTest::qWait(150);
        QCOMPARE(session.sent(), QString());

        // Return in the pop-up tree sends the current entry and hides it.
        startMenu->showPopTree();
        WStartMenuTree* pop = session.popTree();
        pop->setCurrentItem(pop->topLevelItem(0)->child(2)->child(0));
        QTest::keyClick(pop, Qt::Key_Return);
        QTRY_COMPARE(session.sent(), QStringLiteral("{ActionEvent 0{{idRef \"9\"}}{}}"));
        QVERIFY(!startMenu->popWindow()->isVisible());
        session.clearSent();

        // A command removed within the delay is not sent.
        tree->setCurrentItem(file->child(1));
        QTest::keyClick(tree, Qt::Key_Space);
        session.send(QStringLiteral("{rn 7}"));
        // Nothing may be sent: time past the command's delay.
        QTest::qWait(200);
        QCOMPARE(session.sent(), QString());
    }

    // The start-menu key opens the pop-up tree only where the current
    // window shows the start menu that way; other keys leave it shut.
    void startMenuKey_data()
    {
        QTest::addColumn<QString>("currentWindow");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        int const controlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("pop-up window, the key") << "40" << int(Qt::Key_F12) << controlShift << true;
        QTest::newRow("pop-up window, F12 alone") << "40" << int(Qt::Key_F12) << 0 << false;
        QTest::newRow("pop-up window, Control+F12") << "40" << int(Qt::Key_F12) << int(Qt::ControlModifier) << false;
        QTest::newRow("menu window, the key") << "20" << int(Qt::Key_F12) << controlShift << false;
        QTest::newRow("tree window, the key") << "30" << int(Qt::Key_F12) << controlShift << false;
    }

    void startMenuKey()
    {
        QFETCH(QString, currentWindow);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        StartMenuSession session;
        session.send(QStringLiteral("{un 0 {{currentWindow \"%1\"}}}").arg(currentWindow));
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!session.view.getControllerUI()->checkForActionKey(&press));
        QCOMPARE(session.startMenu()->popWindow()->isVisible(), opens);
        if (opens)
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(session.popTree()));
        QCOMPARE(session.sent(), QString());
    }

    // A container's own windows take the program's start-menu key too,
    // in place of the default one.
    void containerWindowsTakeTheProgramsKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("the program's key") << int(Qt::Key_F5) << int(Qt::ControlModifier) << true;
        QTest::newRow("the default key")
            << int(Qt::Key_F12) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    }
    void containerWindowsTakeTheProgramsKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        ProgramSession container;
        container.connection.m_canSend = true;
        QVERIFY(container.start(
            QStringLiteral("{type \"container\"}{name \"keybox\"}{runtimeStatus \"interactive\"}"
                           "{currentWindow \"20\"}"),
            QStringLiteral("{StyleList 2 {} {{Style 90 {{name \"Window\"}} {"
                           "{StyleAttribute 91 {{name \"startMenuPosition\"}{value \"poptree\"}} {}}"
                           "{StyleAttribute 92 {{name \"startMenuShortcut\"}{value \"control-f5\"}} {}}}}}}")
                + Menus
                + QStringLiteral("{Window 20 {{name \"w1\"}} {{Form 21 {} {}}}}"
                                 "{Window 30 {{name \"w2\"}} {{Form 31 {} {}}}}")));
        NStartMenu* startMenu = container.view.getStartMenu().data();
        QVERIFY(startMenu);
        for (int id : {20, 30}) {
            auto* window = dynamic_cast<NWindow*>(container.node(id).node());
            QVERIFY(window && window->isMDIChild());
            QCOMPARE(window->getStartMenuShortcut(), QStringLiteral("CONTROL-F5-"));
        }
        QVERIFY(container.parse(QStringLiteral("{un 0 {{currentWindow \"30\"}}}")));
        container.view.updateGraphicalView();
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QVERIFY(!container.view.getControllerUI()->checkForActionKey(&press));
        QCOMPARE(startMenu->popWindow() && startMenu->popWindow()->isVisible(), opens);
        if (startMenu->popWindow())
            startMenu->popWindow()->close();
    }

    // The menu entry of a command sends it at once.
    void menuEntrySendsAtOnce()
    {
        StartMenuSession session;
        session.command(5)->menuAction(session.node(20))->trigger();
        QTRY_COMPARE(session.sent(), QStringLiteral("{ActionEvent 0{{idRef \"5\"}}{}}"));
    }

    // A docked tree's size is kept per window in the user's settings and
    // used the next time; forceDefaultSettings (exactly yes-like) ignores it.
    void treeSizeInSettings_data()
    {
        QTest::addColumn<QString>("force");
        QTest::addColumn<bool>("saved");
        QTest::newRow("kept") << QString() << true;
        QTest::newRow("other case does not force") << QStringLiteral("True") << true;
        QTest::newRow("forced defaults") << QStringLiteral("yes") << false;
    }
    void treeSizeInSettings()
    {
        QFETCH(QString, force);
        QFETCH(bool, saved);
        SettingsManager* settings = SettingsManager::getInstance();
        QString const key = QStringLiteral("Application/app/Windows/t/StartMenuTreeSize");
        settings->remove(QStringLiteral("Application/app"));
        QString const pairs = force.isEmpty() ? QString()
                                              : QStringLiteral("{StyleAttribute 97 {{name \"forceDefaultSettings\"}{value \"%1\"}} {}}").arg(force);
        {
            StartMenuSession session(styles(pairs) + Menus + Windows);
            QSize const styled = session.tree(30)->sizeHint();
            QCOMPARE(styled, StyleManager::getStartMenuSize(QString(), qMax(0.0, session.node(3)->computeFont(session.node(30)->getMainWidget()->font(), -1).pointSizeF())));
            session.tree(30)->resize(250, 300);
            session.send(QStringLiteral("{rn 30}"));
            QVERIFY(!session.startMenu()->tree(session.node(30)));
        }
        QCOMPARE(settings->getValue(key + QStringLiteral("Width/")).toInt(), saved ? 250 : 0);
        QCOMPARE(settings->getValue(key + QStringLiteral("Height/")).toInt(), saved ? 300 : 0);
        if (!saved)
            return;
        StartMenuSession again(styles(pairs) + Menus + Windows);
        QCOMPARE(again.tree(30)->sizeHint(), QSize(250, 300));
        QCOMPARE(qobject_cast<QDockWidget*>(again.tree(30)->parentWidget())->minimumSize(), QSize(250, 300));
    }

    // Docked, the tree keeps its size until shown once; then the dock may
    // shrink to at most 120 pixels high, and a disabled group cannot open.
    void dockedTreeAfterShow()
    {
        StartMenuSession session;
        WStartMenuTree* tree = session.tree(30);
        auto* window = qobject_cast<WMainWindow*>(session.node(30)->getMainWidget());
        QCOMPARE(tree->minimumSize(), tree->sizeHint());
        window->show();
        QTRY_COMPARE(tree->parentWidget()->minimumHeight(), qMin(tree->sizeHint().height(), 120));
        QCOMPARE(tree->minimumSize(), tree->minimumSizeHint());

        session.send(QStringLiteral("{un 8 {{disabled \"1\"}}}"));
        QTreeWidgetItem* other = tree->topLevelItem(0)->child(2);
        other->setExpanded(true);
        QVERIFY(!other->isExpanded());
        window->hide();
    }

    // Bringing the current window back to the front gives the focus to the
    // runtime's field, unless the user is in the window's start-menu tree;
    // a reset of the focus alone leaves the tree alone too.
    void theTreeKeepsTheFocusOverResets_data()
    {
        QTest::addColumn<bool>("inTree");
        QTest::addColumn<bool>("windowReset");
        QTest::newRow("window reset, focus in the tree") << true << true;
        QTest::newRow("focus reset, focus in the tree") << true << false;
        QTest::newRow("window reset, focus elsewhere") << false << true;
    }
    void theTreeKeepsTheFocusOverResets()
    {
        QFETCH(bool, inTree);
        QFETCH(bool, windowReset);
        StartMenuSession session(styles() + Menus
                                 + QStringLiteral("{Window 30 {{name \"t\"}{style \"treewin\"}} {{Form 31 {} {"
                                                  "{FormField 32 {{active \"1\"}} "
                                                  "{{Edit 33 {{width \"8\"}} {}}}}}}}}"));
        QVERIFY(session.parse(QStringLiteral("{un 0 {{focus \"32\"}}}")));
        session.view.updateGraphicalView();
        WStartMenuTree* tree = session.tree(30);
        QVERIFY(tree);
        auto* window = qobject_cast<WMainWindow*>(session.node(30)->getMainWidget());
        QWidget* field = session.node(32)->getMainWidget();
        QVERIFY(window && field);
        QTRY_VERIFY(window->isVisible());
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QWidget* before = inTree ? static_cast<QWidget*>(tree) : window->centralWidget();
        before->setFocusPolicy(Qt::StrongFocus);
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        Shared<NWindow> const node(session.node(30));
        if (windowReset)
            node->resetCurrentWindow();
        else
            node->resetCurrentFocus();
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (inTree)
            QCOMPARE(focus, static_cast<QWidget*>(tree));
        else
            QVERIFY(focus == field || field->isAncestorOf(focus));
    }

    // A second StartMenu ends the program.
    void secondStartMenuEndsTheProgram()
    {
        StartMenuSession session;
        session.send(QStringLiteral("{an 0 StartMenu 50 {} {}}"));
        QCOMPARE(session.connection.destroyStatus(), -3);
        QCOMPARE(session.connection.destroyMessage(), QStringLiteral("Invalid AUI Tree: Multiple Start Menu nodes"));
        QCOMPARE(session.view.getStartMenu().node(), session.node(3).node());
    }

    // The screen of a traditional program gets the start menu its style
    // asks for, as a window does.
    void traditionalScreen()
    {
        ProgramSession session;
        QVERIFY(session.start(QStringLiteral("{name \"app\"}{uiMode \"traditional\"}"),
                              QStringLiteral("{StyleList 2 {} {{Style 90 {{name \"Window.main\"}} "
                                             "{{StyleAttribute 91 {{name \"startMenuPosition\"}{value \"menu\"}} {}}}}}}")
                                  + Menus));
        auto* screen = qobject_cast<WMainWindow*>(session.root()->getMainWidget());
        QVERIFY(screen);
        QCOMPARE(texts(screen->menuBar()->actions()), (QStringList{"&File", "F&ind", "&F"}));
    }

    // The start menu goes: every window drops its form.
    void removalClearsEveryForm()
    {
        StartMenuSession session;
        session.send(QStringLiteral("{rn 3}"));
        QVERIFY(!session.view.getStartMenu());
        QVERIFY(session.bar(20)->actions().isEmpty());
        auto* window = qobject_cast<WMainWindow*>(session.node(30)->getMainWidget());
        QVERIFY(!window->findChild<WStartMenuTree*>());
    }
};

ZEL_TEST(TestStartMenu);

} // namespace startmenu

#include "tst_startmenu.moc"
