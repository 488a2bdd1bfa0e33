/*
 * Builds program sessions from textual node trees and checks how the resulting Qt widgets behave:
 * sub-window activation, maximised and minimised state, closing, placement, scrolling, menu
 * entries and keyboard focus. Sessions start with a Container, whose constructor also shows the
 * root node, so area() is usable straight away. Sub-windows then come either straight from
 * addWindow() or createMdiSubWindow(), with no Window node behind them, or from a parsed Window
 * node followed by updateGraphicalView(), which is needed wherever the runtime's view of the
 * window matters. Results that depend on the event loop are awaited with the QTRY macros, while
 * plain checks demand that the effect is there at once. The splitter test stands apart and needs
 * no session.
 */
#include "controller/session/controllerui.h"
#include "tests/common/testrunner.h"
#include "tests/view/rootfixture.h"
#include "view/actions/nstartmenu.h"
#include "view/actions/wstartmenutree.h"
#include "view/windows/nwindow.h"
#include "view/widget/wsplitter.h"
#include "view/windows/windowmenu.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wmdisubwindow.h"
#include "view/windows/wworkspace.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

// A container's MDI area, its sub-windows and its window menu, built by a
// container program as the runtime starts it.
class TestWorkspace : public QObject {
    Q_OBJECT

    struct Container : ProgramSession {
        // The styles argument holds ready-made StyleAttribute nodes, which are wrapped in a style
        // named Window.main; an empty string starts the program without a style list. The name is
        // what a child program's container attribute refers to, so a second container in the same
        // test takes another one.
        explicit Container(QString const& styles = QString(), QString const& name = QStringLiteral("ws"))
        {
            QString children;
            // Ids 2 and 3 are used up here, so attributes passed in start at 4 and the windows
            // that tests parse start at 10.
            if (!styles.isEmpty())
                children = QStringLiteral("{StyleList 2 {} {{Style 3 {{name \"Window.main\"}} {%1}}}}").arg(styles);
            QVERIFY(start(QStringLiteral("{type \"container\"}{name \"%1\"}{text \"WS\"}").arg(name), children));
            root()->showNode();
        }
        WWorkspace* area() const { return root()->getWorkspace(); }
        // Makes a parentless WMainWindow and has createMdiSubWindow() put it into the area. No
        // Window node exists for it, so tests that need runtime messages parse a tree instead. The
        // last argument, false here, is the one newChildFollowsAMaximisedOne sets to true to ask
        // for a minimised start.
        WMdiSubWindow* addWindow(QString const& name, Qt::WindowFlags flags = Qt::SubWindow)
        {
            auto* window = new WMainWindow(name, nullptr, &view, Qt::Widget);
            window->setWindowTitle(name);
            WMdiSubWindow* sub = WMdiSubWindow::createMdiSubWindow(root(), window, area(), name, flags, false, false);
            sub->show();
            return sub;
        }
    };

private slots:
    // Takes the area from one sub-window to two and back to one; both switch actions must follow
    // that count.
    void switchActionsNeedTwoSubWindows()
    {
        Container container;
        WWorkspace* area = container.area();
        QVERIFY(area);
        // The middle part has the case of the root's text, "WS", and not that of its name, "ws".
        QCOMPARE(area->objectName(), QStringLiteral("USERINTERFACE_WS_WORKSPACE"));
        QCOMPARE(area->nextAction()->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+F6")), QKeySequence(QStringLiteral("Ctrl+Tab"))}));
        container.addWindow(QStringLiteral("one"));
        // Lets pending events run first, so that a late update which wrongly enabled the actions
        // would be seen by the checks below.
        QCoreApplication::processEvents();
        QVERIFY(!area->nextAction()->isEnabled());
        QVERIFY(!area->previousAction()->isEnabled());
        WMdiSubWindow* two = container.addWindow(QStringLiteral("two"));
        QTRY_VERIFY(area->nextAction()->isEnabled());
        QVERIFY(area->previousAction()->isEnabled());
        QMdiSubWindow* before = area->activeSubWindow();
        area->nextAction()->trigger();
        QVERIFY(area->activeSubWindow() != before);
        // The removed sub-window is left to the caller, hence the delete. No events are processed
        // before the next check, so the action must already be disabled by then.
        area->removeSubWindow(two);
        delete two;
        QVERIFY(!area->nextAction()->isEnabled());
    }

    // The flag is both the input and the expected result: the remaining sub-window is to be
    // maximised exactly when it has a maximise button.
    void removingTheMaximisedSubWindow_data()
    {
        QTest::addColumn<bool>("maximizeButton");
        QTest::newRow("last has a maximise button") << true;
        QTest::newRow("last has none") << false;
    }
    // Removes a maximised sub-window from an area of three and looks at the one added just before
    // it, which is to take over the maximised state if its title bar allows that.
    void removingTheMaximisedSubWindow()
    {
        QFETCH(bool, maximizeButton);
        Container container;
        WMdiSubWindow* first = container.addWindow(QStringLiteral("first"));
        // With bare Qt::SubWindow a QMdiSubWindow gets its default set of buttons. Naming one hint
        // explicitly prevents that, so the maximise button depends on the row alone.
        Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint;
        if (maximizeButton)
            flags |= Qt::WindowMaximizeButtonHint;
        WMdiSubWindow* last = container.addWindow(QStringLiteral("last"), flags);
        WMdiSubWindow* top = container.addWindow(QStringLiteral("top"));
        top->showMaximized();
        Q_UNUSED(first);
        container.area()->removeSubWindow(top);
        delete top;
        QCOMPARE(last->isMaximized(), maximizeButton);
        // A null sub-window must be accepted without effect; getting past this call is the whole
        // check.
        container.area()->removeSubWindow(nullptr);
    }

    // Makes the same request for a minimised start twice. Next to a maximised sub-window the new
    // window is marked to be maximised instead; in an empty area the request stands.
    void newChildFollowsAMaximisedOne()
    {
        Container container;
        WMdiSubWindow* first = container.addWindow(QStringLiteral("first"));
        first->showMaximized();
        auto* window = new WMainWindow(QStringLiteral("next"), nullptr, &container.view, Qt::Widget);
        WMdiSubWindow::createMdiSubWindow(container.root(), window, container.area(), QStringLiteral("next"),
                                          Qt::SubWindow, false, true);
        // The new sub-window is never shown here, so only the pending marks can tell which state
        // it would take.
        QVERIFY(window->isMaximizedPending());
        QVERIFY(!window->isMinimizedPending());
        auto* alone = new WMainWindow(QStringLiteral("alone"), nullptr, &container.view, Qt::Widget);
        // A second container gives an area in which nothing is maximised.
        Container other(QString(), QStringLiteral("other"));
        WMdiSubWindow::createMdiSubWindow(other.root(), alone, other.area(), QStringLiteral("alone"), Qt::SubWindow,
                                          false, true);
        QVERIFY(alone->isMinimizedPending());
    }

    // The runtime owns a child window: its sub-window's close and Ctrl+W
    // ask the runtime with the window's "close" action when the window takes
    // input and may close; an action bound to CONTROL-W runs instead of the
    // close. The sub-window stays until the runtime removes the window.
    void subWindowStaysOpenOnClose_data()
    {
        QTest::addColumn<QString>("dialogActive");
        QTest::addColumn<QString>("optionClose");
        QTest::addColumn<bool>("controlW");
        QTest::addColumn<QString>("keyAction");
        QTest::addColumn<QString>("sent");
        // Id 12 is the "close" action in the tree parsed by the test, and 13 is the action bound
        // to the key. The id in the sent event therefore tells which of the two ran.
        QString const close = QStringLiteral("{ActionEvent 0{{idRef \"12\"}}{}}");
        QString const bound = QStringLiteral("{Action 13 {{name \"next\"}{acceleratorName \"control-w\"}{active \"1\"}} {}}");
        QTest::newRow("close button") << "1" << "" << false << "" << close;
        QTest::newRow("close yes") << "1" << "yes" << false << "" << close;
        QTest::newRow("inactive dialog") << "0" << "" << false << "" << "";
        QTest::newRow("close no") << "1" << "no" << false << "" << "";
        QTest::newRow("Ctrl+W closes") << "1" << "" << true << "" << close;
        QTest::newRow("Ctrl+W, close no") << "1" << "no" << true << "" << "";
        QTest::newRow("Ctrl+W runs its action") << "1" << "" << true << bound
                                                << "{ActionEvent 0{{idRef \"13\"}}{}}";
    }
    // Each row asks for a close in one of two ways and compares what was sent to the runtime. The
    // sub-window must survive in every row, including those that send nothing.
    void subWindowStaysOpenOnClose()
    {
        QFETCH(QString, dialogActive);
        QFETCH(QString, optionClose);
        QFETCH(bool, controlW);
        QFETCH(QString, keyAction);
        // An empty option leaves the style list out altogether, which tests the default; the rows
        // show that it permits closing, as "yes" does.
        QString const styles = optionClose.isEmpty()
            ? QString()
            : QStringLiteral("{StyleAttribute 4 {{name \"windowOptionClose\"}{value \"%1\"}} {}}").arg(optionClose);
        Container container(styles);
        // The window's style "main" picks up the Window.main style given to the constructor. The
        // first command adds window 10 and the second names it as current, so they must keep this
        // order. The optional key action becomes a sibling of the close action in the same dialog.
        QVERIFY(container.parse(QStringLiteral("{an 0 Window 10 {{name \"stay\"}{style \"main\"}} {{Form 14 {} {}}{Dialog 11 {{active \"%1\"}} "
                                               "{{Action 12 {{name \"close\"}{active \"1\"}} {}}%2}}}}"
                                               "{un 0 {{runtimeStatus \"interactive\"}{currentWindow \"10\"}}}")
                                    .arg(dialogActive, keyAction)));
        container.view.updateGraphicalView();
        auto* sub = qobject_cast<WMdiSubWindow*>(container.node(10)->getMainWidget()->parentWidget());
        QVERIFY(sub);
        sub->show();
        // Sending is enabled and the record emptied only now, so that traffic from the start and
        // the first update cannot enter the comparison.
        container.connection.m_canSend = true;
        container.connection.m_sent.clear();
        // Triggering the sub-window's close action stands for the key press, so the test does not
        // depend on where the keyboard focus is.
        if (controlW) {
            QAction* closeAction = sub->findCloseAction();
            QVERIFY(closeAction);
            closeAction->trigger();
        } else {
            // QWidget::close() returns false when the close event was not accepted, which is how
            // the sub-window stays open.
            QVERIFY(!sub->close());
        }
        // Flushed before the record is read, so that an event still queued in the controller is
        // counted. Rows that expect nothing compare with an empty string.
        container.view.getControllerUI()->flush();
        QTEST(container.connection.m_sent.join(QString()), "sent");
        QVERIFY(sub->isVisible());
        QVERIFY(container.area()->subWindowList().contains(sub));
        // Its system menu offers a hard copy.
        QStringList texts;
        for (QAction* action : sub->systemMenu()->actions())
            texts << action->text();
        QVERIFY2(texts.contains(QStringLiteral("&HardCopy")), qPrintable(texts.join(QLatin1Char('|'))));
    }

    // A new window wider than the area starts at the area's left edge,
    // whether the area places it as it shows or at once when it is shown:
    // nothing of it lies left of the area.
    void aWideNewWindowStartsAtTheAreasLeftEdge_data()
    {
        QTest::addColumn<bool>("areaShown");
        QTest::newRow("added while the area is hidden") << false;
        QTest::newRow("added to the shown area") << true;
    }
    // Both rows end with everything shown and share the same checks; they differ in whether the
    // main widget is already exposed when the sub-window is created.
    void aWideNewWindowStartsAtTheAreasLeftEdge()
    {
        QFETCH(bool, areaShown);
        Container container;
        WWorkspace* area = container.area();
        QWidget* main = container.root()->getMainWidget();
        main->resize(400, 300);
        main->setVisible(areaShown);
        if (areaShown)
            QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* window = new WMainWindow(QStringLiteral("wide"), nullptr, &container.view, Qt::Widget);
        // The minimum width of 900 cannot fit into a main widget 400 wide, so the sub-window must
        // overhang.
        window->setMinimumSize(900, 250);
        WMdiSubWindow* sub = WMdiSubWindow::createMdiSubWindow(container.root(), window, area, QStringLiteral("wide"),
                                                               Qt::SubWindow, false, false);
        sub->show();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTRY_VERIFY(sub->isVisible());
        // Guards the premise: had the sub-window been shrunk to fit, a position of 0,0 would prove
        // nothing about wide windows.
        QVERIFY2(sub->width() > area->width(), qPrintable(QStringLiteral("%1 in %2").arg(sub->width()).arg(area->width())));
        QCOMPARE(sub->pos(), QPoint(0, 0));
        // The scroll range covers the sub-windows, so a minimum below 0 would mean that part of
        // one lies left of the area. A maximum above 0 shows that the overhang is on the right and
        // can be reached.
        QTRY_COMPARE(area->horizontalScrollBar()->minimum(), 0);
        QVERIFY(area->horizontalScrollBar()->maximum() > 0);
    }

    // Follows the menu from its three fixed entries through adding, renaming, activating and
    // removing windows. The counts below are those three plus one for each listed window.
    void windowMenuListsTheSubWindows()
    {
        Container container(QStringLiteral("{StyleAttribute 4 {{name \"windowMenu\"}{value \"yes\"}} {}}"));
        WindowMenu* menu = container.area()->windowMenu();
        QVERIFY(menu);
        QCOMPARE(menu->menu()->objectName(), QStringLiteral("WindowMenu"));
        QCOMPARE(menu->menu()->title(), QStringLiteral("&Window"));
        QStringList texts;
        for (QAction* action : menu->menu()->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts, (QStringList{"&Cascade", "&Tile", "-"}));

        WMdiSubWindow* sub = container.addWindow(QStringLiteral("doc"));
        // The area's own icon is cleared and the container's main widget gets a real one; the
        // entry added next must still carry an icon.
        container.area()->setWindowIcon(QIcon());
        QPixmap icon(8, 8);
        icon.fill(Qt::red);
        container.root()->getMainWidget()->setWindowIcon(QIcon(icon));
        menu->addWindow(sub);
        // Adding the same window again must not make a second entry: 3 fixed entries + 1 = 4.
        menu->addWindow(sub);
        QCOMPARE(menu->menu()->actions().size(), 4);
        QAction* entry = menu->actionFor(sub);
        QCOMPARE(entry->text(), QStringLiteral("doc"));
        QVERIFY(!entry->icon().isNull());
        menu->updateWindowText(sub, QStringLiteral("renamed"));
        QCOMPARE(entry->text(), QStringLiteral("renamed"));
        // A widget that has no entry must be ignored. The label is a child of the sub-window and
        // is deleted with it.
        menu->updateWindowText(new QLabel(sub), QStringLiteral("nobody"));

        WMdiSubWindow* other = container.addWindow(QStringLiteral("other"));
        menu->addWindow(other);
        // The other window is made active first, so that triggering the entry has a change to
        // bring about.
        container.area()->setActiveSubWindow(other);
        entry->trigger();
        QCOMPARE(container.area()->activeSubWindow(), sub);
        menu->removeWindow(sub);
        QVERIFY(!menu->actionFor(sub));
        // Only the removed window's entry goes: the three fixed ones and the one for the other
        // window remain.
        QCOMPARE(menu->menu()->actions().size(), 4);
    }

    void noWindowMenuWithoutTheStyle()
    {
        Container container;
        QVERIFY(!container.area()->windowMenu());
    }

    // Without sub-windows there is nothing to scroll to, so the offset is null both for a real
    // node and for an empty handle.
    void hiddenScrollBarsNeverScroll()
    {
        Container container;
        QCOMPARE(container.area()->offsetForVisibility(container.root()), QPoint());
        QCOMPARE(container.area()->offsetForVisibility(Shared<Node>()), QPoint());
    }

    // A focused form field or screen-array cell out of view scrolls the
    // area until it is in view with a margin; a table (a one-column screen
    // array) never does.
    void theFocusedFieldIsScrolledIntoView_data()
    {
        // The number is the id of the node that gets the focus in the tree below: 13 is the form
        // field, 20 and 30 are the two arrays.
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("form field") << 13 << true;
        QTest::newRow("screen-array cell") << 20 << true;
        QTest::newRow("one-column screen array") << 30 << false;
    }
    void theFocusedFieldIsScrolledIntoView()
    {
        QFETCH(int, focus);
        QFETCH(bool, scrolls);
        Container container;
        // The arguments are the array's id, its stepY, then the ids of the edit, the value list
        // and its two values. Array 20 has stepY 2 and array 30 has stepY 1; apart from ids this
        // is their only difference, so it decides whether the area scrolls.
        QString const array = QStringLiteral(
            "{Matrix %1 {{pageSize \"2\"}{stepY \"%2\"}{bufferSize \"2\"}{size \"2\"}{offset \"0\"}"
            "{currentRow \"0\"}{dialogType \"InputArray\"}{active \"1\"}} {{Edit %3 {{width \"8\"}} {}}"
            "{ValueList %4 {} {{Value %5 {{value \"a\"}} {}}{Value %6 {{value \"b\"}} {}}}}}}");
        // The two array texts are inserted by one arg() call, as %1 and %2; the following call
        // then fills %3 with the focus id.
        QVERIFY(container.parse(
            QStringLiteral("{an 0 Window 10 {{name \"w\"}} {{Form 11 {{name \"f\"}} {{Grid 12 {} {"
                           "{FormField 13 {{active \"1\"}{dialogType \"Input\"}} "
                           "{{Edit 14 {{width \"8\"}} {}}}}%1%2}}}}}}"
                           "{un 0 {{currentWindow \"10\"}{focus \"%3\"}}}")
                .arg(array.arg(20).arg(2).arg(21).arg(22).arg(23).arg(24),
                     array.arg(30).arg(1).arg(31).arg(32).arg(33).arg(34))
                .arg(focus)));
        container.view.updateGraphicalView();
        QCOMPARE(container.view.getCurrentNode().node(), container.node(focus).node());
        // The pass's own scroll to the focus (a timer that holds back no
        // idle work) has run before the window moves out of view.
        QTRY_COMPARE(container.timers.runningTimers(), 0);
        WWorkspace* area = container.area();
        auto* sub = qobject_cast<QMdiSubWindow*>(container.node(10)->getMainWidget()->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), static_cast<QMdiArea*>(area));
        container.root()->getMainWidget()->resize(400, 300);
        sub->show();
        // Moves the sub-window 200 pixels past the right and bottom edges of the viewport, so that
        // both scroll bars are needed and the focused node is out of view in both directions.
        sub->move(area->viewport()->width() + 200, area->viewport()->height() + 200);
        QTRY_VERIFY(area->horizontalScrollBar()->isVisible() && area->verticalScrollBar()->isVisible());
        Shared<Node> const node = container.view.getCurrentNode();
        QPoint const before = area->offsetForVisibility(node);
        // The offset is the way the contents must move: for a node beyond the lower right corner
        // it is negative on both axes. For the one-column array it must be null although the node
        // is just as far out.
        QCOMPARE(before.x() < 0 && before.y() < 0, scrolls);
        if (!scrolls) {
            QCOMPARE(before, QPoint());
            return;
        }
        area->ensureVisible();
        // A null offset now means that the node is in view and nothing remains to be scrolled.
        QTRY_COMPARE(area->offsetForVisibility(node), QPoint());
    }

    // The scroll that follows a pass waits for the pass's layout; it holds
    // back no idle work: right after a pass the session is idle, and a
    // callback asked for then runs once the idle delay has passed.
    void idleWorkDoesNotWaitForThePassScroll()
    {
        Container container;
        QVERIFY(container.parse(QStringLiteral(
            "{an 0 Window 10 {{name \"w\"}} {{Form 11 {{name \"f\"}} {{Grid 12 {} {"
            "{FormField 13 {{active \"1\"}{dialogType \"Input\"}} {{Edit 14 {{width \"8\"}} {}}}}}}}}}}"
            "{un 0 {{currentWindow \"10\"}{focus \"13\"}}}")));
        container.view.updateGraphicalView();
        // What the first pass started for its windows has run.
        QTRY_VERIFY(!container.timers.hasShortTimers());
        // Nothing has changed since the first pass, and no event loop runs before the next line.
        // The idle check therefore sees whatever timers this pass itself has started.
        container.view.updateGraphicalView();
        QVERIFY(container.timers.isIdle());
        struct Idle : QObject {
            bool ran = false;
            // timerEvent() is an ordinary virtual of QObject, so a local struct without Q_OBJECT
            // can receive it.
            void timerEvent(QTimerEvent*) override { ran = true; }
        } idle;
        int const id = container.timers.doWhenIdle(&idle, __FILE__, __LINE__);
        // Qt's own timer ids are positive, so a negative id cannot be mistaken for one of them.
        QVERIFY(id < 0);
        QTRY_VERIFY(idle.ran);
    }

    // A child program's window reset brings its current window to the front
    // in the container's area, yet a start-menu tree the user is in keeps
    // the keyboard focus: also when the current window is a sub-window, whose
    // focus goes to the runtime's field, or minimised, when the focus would
    // go to the container's window.
    void theStartMenuTreeKeepsTheFocusOverAWindowReset_data()
    {
        QTest::addColumn<bool>("minimized");
        QTest::newRow("current window in the area") << false;
        QTest::newRow("current window minimised") << true;
    }
    // The tree belongs to window 30 in both rows, but the current window is 30 in one and 40 in
    // the other. In the second row the reset thus concerns a window other than the tree's.
    void theStartMenuTreeKeepsTheFocusOverAWindowReset()
    {
        QFETCH(bool, minimized);
        // The container has to be running before the child starts, because the child refers to it
        // by the name "ws".
        Container container;
        QWidget* main = container.root()->getMainWidget();
        ProgramSession child;
        QString const styles = QStringLiteral(
            "{StyleList 2 {} {{Style 90 {{name \"Window.treewin\"}} {"
            "{StyleAttribute 91 {{name \"startMenuPosition\"}{value \"tree\"}} {}}}}}}");
        QString const menu = QStringLiteral("{StartMenu 3 {{text \"Programs\"}} {{StartMenuGroup 4 {{text \"File\"}} {"
                                            "{StartMenuCommand 5 {{name \"open\"}{text \"Open\"}} {}}}}}}");
        QString const field = QStringLiteral("{Form %1 {} {{FormField %2 {{active \"1\"}} {{Edit %3 {{width \"8\"}} {}}}}}}");
        QString const windows
            = QStringLiteral("{Window 30 {{name \"t\"}{style \"treewin\"}} {%1}}{Window 40 {{name \"o\"}} {%2}}")
                  .arg(field.arg(31).arg(32).arg(33), field.arg(41).arg(42).arg(43));
        // The focused field follows from the window's id: window 30 holds form 31 and field 32,
        // window 40 holds form 41 and field 42, hence current + 2 below.
        int const current = minimized ? 40 : 30;
        QVERIFY(child.start(QStringLiteral("{type \"child\"}{container \"ws\"}{name \"kid\"}{currentWindow \"%1\"}"
                                           "{focus \"%2\"}")
                                .arg(current)
                                .arg(current + 2),
                            styles + menu + windows));
        child.view.updateGraphicalView();
        WStartMenuTree* tree = child.view.getStartMenu() ? child.view.getStartMenu()->tree(child.node(30)) : nullptr;
        QVERIFY(tree);
        auto* sub = qobject_cast<QMdiSubWindow*>(child.node(current)->getMainWidget()->parentWidget());
        QVERIFY(sub);
        QTRY_VERIFY(sub->isVisible() && tree->isVisible());
        // A widget has the focus only while its window is active, so the container's main widget
        // must be active before the tree can take it.
        QApplication::setActiveWindow(main);
        QVERIFY(QTest::qWaitForWindowActive(main));
        // Minimised before the tree takes the focus, so that any focus change caused by minimising
        // is over when the reset is tested.
        if (minimized)
            sub->showMinimized();
        tree->setFocus();
        QTRY_VERIFY(tree->hasFocus());
        Shared<NWindow>(child.node(current))->resetCurrentWindow();
        // Compared without waiting: the focus must still be with the tree as soon as the reset
        // returns.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(tree));
        if (!minimized)
            QCOMPARE(container.area()->activeSubWindow(), sub);
    }

    // The focus is requested through an ordinary sub-window, yet the entry in the area's list of
    // modal windows must receive it. A plain line edit serves as that window.
    void focusGoesToTheNewestModalWindow()
    {
        Container container;
        WMdiSubWindow* sub = container.addWindow(QStringLiteral("doc"));
        QLineEdit modal;
        modal.show();
        container.area()->modalWindows() << &modal;
        QApplication::setActiveWindow(&modal);
        QVERIFY(sub->focusCurrentNode());
        QTRY_VERIFY(modal.hasFocus());
        // The list is emptied while the line edit still exists; being declared later, it is
        // destroyed before the container.
        container.area()->modalWindows().clear();
    }

    // The extra room is one handle of 5 pixels between each pair of visible neighbours: three
    // visible give 2 * 5 = 10, two give 5 and one gives 0.
    void splitterMakesRoomForItsHandles_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("extra");
        QTest::newRow("three visible, horizontal") << int(Qt::Horizontal) << 3 << 10;
        QTest::newRow("three visible, vertical") << int(Qt::Vertical) << 3 << 10;
        QTest::newRow("two visible of three") << int(Qt::Horizontal) << 2 << 5;
        QTest::newRow("one visible") << int(Qt::Horizontal) << 1 << 0;
    }
    // Gives a WSplitter and a plain QSplitter the same contents. Subtracting their size hints
    // cancels the labels' own sizes, which depend on the font, and leaves just what WSplitter adds
    // for its handles.
    void splitterMakesRoomForItsHandles()
    {
        QFETCH(int, orientation);
        QFETCH(int, visible);
        WSplitter splitter(Qt::Orientation(orientation), nullptr, QStringLiteral("split"));
        QSplitter plain{Qt::Orientation(orientation)};
        for (QSplitter* s : {static_cast<QSplitter*>(&splitter), &plain}) {
            // Set explicitly, since the default handle width comes from the widget style and would
            // change the expected numbers.
            s->setHandleWidth(5);
            for (int i = 0; i < 3; ++i) {
                auto* label = new QLabel(QStringLiteral("text %1").arg(i));
                s->addWidget(label);
                // Labels from index visible onwards are hidden: with 2 visible, only the label at
                // index 2 is. Hidden ones must not count towards the handles.
                label->setHidden(i >= visible);
            }
        }
        QCOMPARE(splitter.objectName(), QStringLiteral("split"));
        // A plain QSplitter lets its children collapse by default, so WSplitter has to switch this
        // off itself.
        QVERIFY(!splitter.childrenCollapsible());
        QSize const difference = splitter.sizeHint() - plain.sizeHint();
        QFETCH(int, extra);
        QCOMPARE(orientation == Qt::Horizontal ? difference.width() : difference.height(), extra);
        // Handles take room along the splitter's direction only, so the other dimension must match
        // the plain splitter's.
        QCOMPARE(orientation == Qt::Horizontal ? difference.height() : difference.width(), 0);
    }
};

// The include that follows brings in the meta-object code, which is needed here because the
// Q_OBJECT class is declared in a source file and not in a header.
ZEL_TEST(TestWorkspace);
#include "tst_workspace.moc"
