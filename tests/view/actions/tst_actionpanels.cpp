/*
 * Runs a window with an active dialog through the parser and checks the panel that holds the
 * buttons of its actions. A PanelSession feeds the program text to the parser, updates the view
 * and gives access to the window, the panel and its strip of buttons. The first class covers
 * order, looks, stored position, context menu and focus; the second narrows the window until the
 * buttons no longer fit and follows the scrolling. Settings are shared by the whole process, so
 * they are reset before each test, and a test that needs stored values must write them before it
 * builds its session.
 */
#include "controller/session/timermanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/view/boxfixture.h"
#include "view/actions/actionframe.h"
#include "view/actions/actionnode.h"
#include "view/actions/wactionframe.h"
#include "view/fields/nodebuttonhost.h"
#include "view/widget/wtoolbutton.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace actionpanels {

// The call runs while statics are initialised, so it is done before the first test here touches
// the settings.
bool const s_settingsRedirected = redirectSettings();

// The shown text is the name in capitals, so "a" appears as "A" in the order checks. Passing extra
// replaces the default, it does not add to it: an action that is to be active and hidden has to
// name both attributes.
QString action(int id, QString const& name, QString const& extra = QStringLiteral("{active \"1\"}"))
{
    return QStringLiteral("{Action %1 {{name \"%2\"}{text \"%3\"}%4} {}}").arg(id).arg(name, name.toUpper(), extra);
}

// A program whose window "w1" runs an active dialog (id 10) with the given
// actions. The action buttons are made by the test, in the order it names,
// and handed to the window's dialog panel.
struct PanelSession {
    // The order of these members matters. The view keeps to the connection and the timers, the
    // parser to the connection and the view, and members are destroyed in reverse, so what the
    // others point to goes last.
    TimerManager timers;
    FakeConnection connection;
    View view{&connection, &timers};
    Parser parser{&connection, &view};
    bool ok = false;

    // Ids 0, 1, 5 and 10 are taken by the program itself, and 2 as well once styles are given.
    // Tests therefore number their actions from 11. Without styles no style list is sent at all.
    explicit PanelSession(QString const& actions, QStringList const& windowStyles = {},
                          QString const& dialogExtra = QStringLiteral("{active \"1\"}"),
                          QString const& rootExtra = QString())
    {
        QString const styles = windowStyles.isEmpty()
            ? QString()
            : QStringLiteral("{StyleList 2 {} {%1}}").arg(styleNode(QStringLiteral("Window"), windowStyles));
        ok = parser.parse(QStringLiteral("om 0 {{an 0 UserInterface 0 {{name \"app\"}%4} {%1"
                                         "{Window 1 {{name \"w1\"}} {{Form 5 {{name \"f1\"}} {}}"
                                         "{Dialog 10 {%2} {%3}}}}}}}\n")
                              .arg(styles, dialogExtra, actions, rootExtra));
        view.updateGraphicalView();
    }
    Shared<Node> node(int id) const { return view.getNode(id); }
    // The cast gives null for a node of another type, so the result is a null handle and not a
    // wrong one.
    Shared<ActionNode> actionNode(int id) const
    {
        return Shared<ActionNode>(dynamic_cast<ActionNode*>(node(id).node()));
    }
    NWindow* window() const { return dynamic_cast<NWindow*>(node(1).node()); }
    // The window is used without a check. This and the panel accessors may be called only while
    // node 1 is in the tree, so not after a message that removes it.
    WMainWindow* mainWindow() const { return qobject_cast<WMainWindow*>(window()->getMainWidget()); }
    ActionFrame* panel() const { return window()->getDialogActionFrame(); }
    WActionFrameWidget* strip() const { return panel()->widget(); }

    // The button is found through its action and not through the strip, so it can still be asked
    // about after the panel has given it up.
    WButton* button(int id) const { return WActionFrameWidget::buttonOf(actionNode(id)); }
    // Gives the actions their buttons and the panel, in this order.
    void addButtons(QList<int> const& ids)
    {
        for (int id : ids) {
            Shared<ActionNode> const a = actionNode(id);
            // An action that already has its widget keeps it, so naming an action again does not
            // make a second button.
            if (!a->getMainWidget()) {
                a->setMainWidget(new WButton(a->getAUIText(), nullptr, QStringLiteral("btn_") + a->getAUIName(),
                                             QString(), std::make_unique<NodeButtonHost>(Shared<Node>(a)),
                                             Qt::AlignCenter));
            }
            panel()->addAction(a);
        }
    }
    // Reads the layout itself, which is what the user sees, and not the strip's own list. Layout
    // items that hold no WButton are passed over.
    QStringList buttonOrder() const
    {
        QStringList names;
        QLayout* layout = strip()->buttonContainer()->layout();
        for (int i = 0; i < layout->count(); ++i) {
            if (auto* b = qobject_cast<WButton*>(layout->itemAt(i)->widget()))
                names << b->text();
        }
        return names;
    }
    // The show scheduler shows the window.
    bool show()
    {
        // The window appears through the event loop, so it has to be waited for. The size is set
        // only afterwards, and false is returned in place of a failure so that the caller can stop
        // its own test.
        if (!QTest::qWaitFor([this] { return mainWindow()->isVisible(); }))
            return false;
        mainWindow()->resize(400, 300);
        return QTest::qWaitForWindowExposed(mainWindow());
    }
};

// Action panels of a window: which buttons they show and in what order,
// their look from the owner's styles, the user's stored position, the
// current action and the scrolling over the shown buttons.
class TestActionPanels : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test and every data row. Without it, a position stored by
    // one row could decide where the panel goes in the next.
    void init() { resetSettings(); }

    void theActiveDialogOwnsTheWindowsPanel()
    {
        PanelSession session(action(11, QStringLiteral("a")));
        QVERIFY(session.ok);
        ActionFrame* panel = session.panel();
        QVERIFY(panel);
        // The raw nodes are compared, so this asks for the very same node and not for an equal
        // one.
        QCOMPARE(panel->getOwner().node(), session.node(10).node());
        QCOMPARE(panel->dock()->objectName(), QStringLiteral("w1_Window_ActionFrame-DockWidget"));
        QCOMPARE(panel->widget()->objectName(), QStringLiteral("w1_Window_ActionFrame"));
        // The dock lies in the window; the dialog lends the panel as its widget.
        QCOMPARE(panel->dock()->parentWidget(), session.mainWindow());
        QCOMPARE(session.node(10)->getMainWidget(), panel->widget());
        // Taking the same owner again keeps the buttons and the title.
        session.addButtons({11});
        panel->setTitle(QStringLiteral("Orders"));
        panel->setOwner(session.node(10), QStringLiteral("Other"));
        QCOMPARE(session.strip()->actions().size(), 1);
        QCOMPARE(session.strip()->title(), QStringLiteral("Orders"));
    }

    void buttonsFollowTheActionsOrderAmongTheirSiblings()
    {
        PanelSession session(action(11, QStringLiteral("a")) + action(12, QStringLiteral("h"), "{active \"1\"}{hidden \"1\"}")
                             + action(13, QStringLiteral("b")) + action(14, QStringLiteral("c")));
        QVERIFY(session.ok);
        // The actions are named out of order on purpose: the place of a button comes from the
        // order of the nodes in the tree, not from the order of the calls.
        session.addButtons({14, 11, 13});
        QCOMPARE(session.buttonOrder(), QStringList({"A", "B", "C"}));
        QCOMPARE(session.strip()->actions().at(0).node(), session.node(11).node());
        QCOMPARE(session.strip()->actions().at(2).node(), session.node(14).node());
        // The hidden sibling never anchors: its button lands first when
        // shown later, since "a" stays before it.
        session.addButtons({12});
        // "H" belongs to node 12, which stands between 11 and 13 in the tree, and so its button
        // comes between "A" and "B".
        QCOMPARE(session.buttonOrder(), QStringList({"A", "H", "B", "C"}));
        QVERIFY(session.panel()->containsAction(session.actionNode(12)));

        session.panel()->removeAction(session.actionNode(13));
        QCOMPARE(session.buttonOrder(), QStringList({"A", "H", "C"}));
        QVERIFY(!session.panel()->containsAction(session.actionNode(13)));
        // Removal takes the button out of the layout and hides it, but the action still has it.
        QVERIFY(session.button(13)->isHidden());
        // Adding an action twice changes nothing.
        session.addButtons({11});
        // Actions 11, 12 and 14 are what is left after 13 was removed.
        QCOMPARE(session.strip()->actions().size(), 3);
    }

    void aDockMoveRebuildsTheStripWithTheSameButtons()
    {
        PanelSession session(action(11, QStringLiteral("a")) + action(12, QStringLiteral("b")),
                             {QStringLiteral("actionPanelPosition=left")});
        session.addButtons({11, 12});
        WActionFrameWidget* strip = session.strip();
        QVERIFY(strip->isVertical());
        QVERIFY(strip->groupBox());
        // The slot is called directly, as if the dock had been moved to the top. This turns the
        // strip from a column into a row and swaps the group box for a label.
        strip->on_dockLocationChanged(Qt::TopDockWidgetArea);
        QVERIFY(!strip->isVertical());
        QVERIFY(!strip->groupBox());
        QVERIFY(strip->label());
        QCOMPARE(session.buttonOrder(), QStringList({"A", "B"}));
        // Qt deletes child widgets with their parent, so the buttons must have moved to the
        // present container before an older one is deleted.
        QCOMPARE(session.button(11)->parentWidget(), strip->buttonContainer());
    }

    void decorationFromTheOwnersStyles_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("decoration");
        QTest::addColumn<bool>("groupBox");
        QTest::addColumn<bool>("movable");
        // Without a decoration style the position decides: a panel at the left gets a group box,
        // one at the top a label. "yes" and "none" overrule this either way. "dockable" drops the
        // group box and is the only value here that lets the dock move and float.
        QTest::newRow("default, left") << "left" << "" << true << false;
        QTest::newRow("default, top") << "top" << "" << false << false;
        QTest::newRow("yes, top") << "top" << "yes" << true << false;
        QTest::newRow("none, left") << "left" << "none" << false << false;
        QTest::newRow("dockable, left") << "left" << "dockable" << false << true;
    }
    void decorationFromTheOwnersStyles()
    {
        QFETCH(QString, position);
        QFETCH(QString, decoration);
        QFETCH(bool, groupBox);
        QFETCH(bool, movable);
        QStringList styles{QStringLiteral("actionPanelPosition=") + position};
        if (!decoration.isEmpty())
            styles << QStringLiteral("actionPanelDecoration=") + decoration;
        PanelSession session(action(11, QStringLiteral("a")), styles);
        QVERIFY(session.ok);
        // The strip has either a group box or a label for its title, so one check is the opposite
        // of the other.
        QCOMPARE(bool(session.strip()->groupBox()), groupBox);
        QCOMPARE(bool(session.strip()->label()), !groupBox);
        QCOMPARE(session.panel()->dock()->features().testFlag(QDockWidget::DockWidgetMovable), movable);
        QCOMPARE(session.panel()->dock()->features().testFlag(QDockWidget::DockWidgetFloatable), movable);
    }

    void aMenuOwnerReadsTheRingMenuStyles()
    {
        // Both positions on the right: one panel serves dialogs and menus.
        PanelSession session(QString(),
                             {QStringLiteral("actionPanelHAlign=right"), QStringLiteral("ringMenuHAlign=center"),
                              QStringLiteral("actionPanelScroll=no"), QStringLiteral("ringMenuScrollStep=page")});
        QVERIFY(session.ok);
        QCOMPARE(session.window()->getMenuActionFrame(), session.panel());
        // While the dialog owns the panel, the actionPanel styles count: "right" gives AlignEnd
        // and "no" switches scrolling off.
        QCOMPARE(session.strip()->alignment(), int(WActionFrameWidget::AlignEnd));
        QVERIFY(!session.strip()->isScroll());
        QVERIFY(session.parser.parse(QStringLiteral("om 1 {{an 1 Menu 30 {{name \"m\"}{text \"Menu\"}} {}}}\n")));
        session.view.updateGraphicalView();
        // A new owner makes the strip read its styles again, now the ringMenu ones. The alignment
        // turns to the centre, and scrolling is on because the "no" was given only for the action
        // panel.
        session.panel()->setOwner(session.node(30), QStringLiteral("Menu"));
        QCOMPARE(session.strip()->alignment(), int(WActionFrameWidget::AlignCenter));
        QVERIFY(session.strip()->isScroll());
        QVERIFY(session.strip()->isOwnerMenu());
        QCOMPARE(session.panel()->dock()->windowTitle(), QStringLiteral("Menu"));
        // The owner leaves the tree: the title goes, the panel forgets it.
        session.node(30)->destroyNode();
        QVERIFY(!session.panel()->getOwner());
        QVERIFY(session.panel()->dock()->windowTitle().isEmpty());
    }

    // The buttons' texts are aligned as "actionPanelButtonTextAlign" and,
    // in a ring-menu panel of its own, "ringMenuButtonTextAlign" say (the
    // word is found in any case); without a style they are centred. Where
    // the panel places its buttons plays no part.
    void buttonTextsAlignedByTheirStyles_data()
    {
        QTest::addColumn<QString>("panelAlign");
        QTest::addColumn<QString>("menuAlign");
        QTest::addColumn<QString>("panelSheet");
        QTest::addColumn<QString>("menuSheet");
        QString const left = QStringLiteral("QPushButton{text-align:left;}");
        QString const right = QStringLiteral("QPushButton{text-align:right;}");
        QString const center = QStringLiteral("QPushButton{text-align:center;}");
        // A null string here means that no alignment style is sent at all. The test asks isNull()
        // and not isEmpty(), so these cells must not be turned into empty literals.
        QTest::newRow("unset") << QString() << QString() << QString() << QString();
        QTest::newRow("left, right") << "left" << "right" << left << right;
        QTest::newRow("any case") << "Right" << "CENTER" << right << center;
        // The value is searched for words and not compared as a whole. "left or right" contains
        // both, and right is the one that counts; "top" contains none of them and leaves the style
        // sheet empty.
        QTest::newRow("right wins") << "left or right" << "center" << right << center;
        QTest::newRow("no word: justified") << "top" << "left" << QString() << left;
    }
    void buttonTextsAlignedByTheirStyles()
    {
        QFETCH(QString, panelAlign);
        QFETCH(QString, menuAlign);
        // Opposite sides give the window two separate panels. The two HAlign styles are set as
        // well, so a mix-up of button placement and text alignment would show, for instance in the
        // row where neither text style is given.
        QStringList styles{QStringLiteral("actionPanelPosition=left"), QStringLiteral("ringMenuPosition=right"),
                           QStringLiteral("actionPanelHAlign=right"), QStringLiteral("ringMenuHAlign=center")};
        if (!panelAlign.isNull())
            styles << QStringLiteral("actionPanelButtonTextAlign=") + panelAlign
                   << QStringLiteral("ringMenuButtonTextAlign=") + menuAlign;
        PanelSession session(action(11, QStringLiteral("a")), styles);
        QVERIFY(session.ok);
        // The test makes no buttons itself here: the buttons of action 11 and menu action 31 come
        // from the view as it applies the messages.
        QVERIFY(session.parser.parse(QStringLiteral("om 1 {{an 1 Menu 30 {{name \"m\"}{active \"1\"}} "
                                                    "{{MenuAction 31 {{name \"q\"}{text \"Q\"}{active \"1\"}} {}}}}}\n")));
        session.view.updateGraphicalView();
        ActionFrame* ringMenu = session.window()->getMenuActionFrame();
        // If both panels were one, the ring-menu styles could not be told from the dialog's, so
        // this must hold before the style sheets are compared.
        QVERIFY(ringMenu && ringMenu != session.panel());
        WButton* panelButton = session.button(11);
        WButton* menuButton = session.button(31);
        QVERIFY(panelButton && menuButton);
        QCOMPARE(panelButton->parentWidget(), session.strip()->buttonContainer());
        QVERIFY(ringMenu->containsAction(session.actionNode(31)));
        QTEST(panelButton->styleSheet(), "panelSheet");
        QTEST(menuButton->styleSheet(), "menuSheet");
    }

    void theTitleLabelShowsOnlyWithActions()
    {
        // With defaultView "no" the action gets no button from the view, so the panel starts empty
        // and the label can be seen hidden first.
        PanelSession session(action(11, QStringLiteral("a"), QStringLiteral("{active \"1\"}{defaultView \"no\"}")),
                             {QStringLiteral("actionPanelPosition=top")});
        QVERIFY(session.show());
        session.panel()->setTitle(QStringLiteral("Orders"));
        QLabel* label = session.strip()->label();
        QVERIFY(label->isHidden());
        session.addButtons({11});
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), QStringLiteral("Orders"));
        // Removing the last action hides the label again, although the title is still set.
        session.panel()->removeAction(session.actionNode(11));
        QVERIFY(label->isHidden());
    }

    void textsSwitchOffAndBackToTextOrName()
    {
        // Action 12 has a name but no text attribute, which makes its name the text to go back to.
        PanelSession session(action(11, QStringLiteral("a")) + "{Action 12 {{name \"quit\"}{active \"1\"}} {}}");
        session.addButtons({11, 12});
        session.button(12)->setText(QStringLiteral("something"));
        session.strip()->switchTextVisibility();
        QVERIFY(!session.panel()->isTextVisible());
        QVERIFY(session.button(11)->text().isEmpty());
        QVERIFY(session.button(12)->text().isEmpty());
        session.strip()->switchTextVisibility();
        // Switching back builds the text from the node. "something", set on the button by hand, is
        // therefore lost and "quit" appears.
        QCOMPARE(session.button(12)->text(), QStringLiteral("quit"));
    }

    // ---- Positions -------------------------------------------------------------------

    // A stored window layout that docks the panel elsewhere (at the top)
    // never moves it: the panel's side is the user's or the program's.
    void theUsersPositionWinsWhileTheProgramKeepsItsOwn_data()
    {
        QTest::addColumn<bool>("container");
        QTest::addColumn<QString>("styled");
        QTest::addColumn<QString>("storedProgramValue");
        QTest::addColumn<int>("area");
        // The user's stored position is "left" in all rows. It wins only if the stored program
        // value equals the style: "right" and "right" give left, "bottom" against a stored "right"
        // gives bottom, and with nothing stored the style's "right" is taken.
        for (bool container : {false, true}) {
            char const* owner = container ? "container root, " : "window, ";
            QTest::addRow("%ssame program value", owner) << container << "right" << "right" << int(Qt::LeftDockWidgetArea);
            QTest::addRow("%sprogram changed", owner) << container << "bottom" << "right" << int(Qt::BottomDockWidgetArea);
            QTest::addRow("%snothing stored yet", owner) << container << "right" << "" << int(Qt::RightDockWidgetArea);
        }
    }
    void theUsersPositionWinsWhileTheProgramKeepsItsOwn()
    {
        QFETCH(bool, container);
        QFETCH(QString, styled);
        QFETCH(QString, storedProgramValue);
        QFETCH(int, area);
        SettingsManager* settings = SettingsManager::getInstance();
        // A container program keeps these values under the container, any other under the window.
        // The name of the dock differs in the same way.
        QString const prefix = container ? QStringLiteral("Application/app/MDIContainer/app/")
                                         : QStringLiteral("Application/app/Windows/w1/");
        QString const dockName = container ? QStringLiteral("USERINTERFACE_app_ActionFrame-DockWidget")
                                           : QStringLiteral("w1_Window_ActionFrame-DockWidget");
        // Two values belong together: the position the user chose and, under the key with KTB_,
        // the position the program asked for at that time. Both must be written before the session
        // is built.
        settings->setValue(prefix + QStringLiteral("actionPanelPosition"), QStringLiteral("left"));
        if (!storedProgramValue.isEmpty())
            settings->setValue(prefix + QStringLiteral("KTB_actionPanelPosition"), storedProgramValue);
        {
            // Builds a saved window layout with a dock of the same object name at the top, since
            // Qt matches docks by that name when it restores a state. No row expects the top, so a
            // panel that followed this layout would fail.
            QMainWindow saved;
            auto* dock = new QDockWidget(&saved);
            dock->setObjectName(dockName);
            saved.addDockWidget(Qt::TopDockWidgetArea, dock);
            settings->setValue(prefix + QStringLiteral("windowSettings"), saved.saveState(0));
        }
        PanelSession session(action(11, QStringLiteral("a")),
                             {QStringLiteral("actionPanelPosition=") + styled,
                              QStringLiteral("ringMenuPosition=none")},
                             QStringLiteral("{active \"1\"}"),
                             container ? QStringLiteral("{type \"container\"}{text \"app\"}") : QString());
        QVERIFY(session.ok);
        QCOMPARE(session.panel()->dock()->objectName(), dockName);
        auto* owner = qobject_cast<WMainWindow*>(session.panel()->dock()->parentWidget());
        QVERIFY(owner);
        QCOMPARE(owner->settingsPrefix(), prefix);
        // Shows that the stored layout really was read; otherwise the position below would prove
        // nothing about it.
        QVERIFY(owner->testFlag(WMainWindow::StateRestored));
        QCOMPARE(int(session.panel()->getDockWidgetArea()), area);
        // When the user's position won, the stored program value stays as it was. In the other
        // rows the style is written as the new program value, so the next start compares with
        // that.
        QCOMPARE(settings->getValue(prefix + QStringLiteral("KTB_actionPanelPosition")).toString(),
                 area == int(Qt::LeftDockWidgetArea) ? storedProgramValue : styled);
        // ringMenuPosition is "none", so the window has no panel for menus.
        QVERIFY(!session.window()->getMenuActionFrame());
    }

    void aDockablePanelStoresWhereTheUserLeftIt()
    {
        SettingsManager* settings = SettingsManager::getInstance();
        QString const prefix = QStringLiteral("Application/app/Windows/w1/");
        {
            // The first session lives in its own block and is gone before the settings are read
            // and the second one is built.
            PanelSession session(action(11, QStringLiteral("a")),
                                 {QStringLiteral("actionPanelPosition=right"), QStringLiteral("ringMenuPosition=top"),
                                  QStringLiteral("actionPanelDecoration=dockable")});
            QVERIFY(session.show());
            // Moves the dock in the window directly, which stands for the user dragging it from
            // right to left.
            session.mainWindow()->addDockWidget(Qt::LeftDockWidgetArea, session.panel()->dock());
            // Removing the window ends its panel, so the position has to be in the settings by the
            // end of this block.
            QVERIFY(session.parser.parse(QStringLiteral("om 1 {{rn 1}}\n")));
        }
        QCOMPARE(settings->getValue(prefix + QStringLiteral("actionPanelPosition")).toString(),
                 QStringLiteral("left"));
        // The ring-menu panel is not dockable: its position is not stored.
        QVERIFY(!settings->contains(prefix + QStringLiteral("ringMenuPosition")));
        PanelSession again(action(11, QStringLiteral("a")),
                           {QStringLiteral("actionPanelPosition=right"), QStringLiteral("ringMenuPosition=top"),
                            QStringLiteral("actionPanelDecoration=dockable")});
        // The style still says "right", as in the first session, so the program has not changed
        // its mind and the stored "left" is used.
        QCOMPARE(again.panel()->getDockWidgetArea(), Qt::LeftDockWidgetArea);
        QVERIFY(again.window()->getMenuActionFrame() != again.panel());
    }

    void disabledSettingsStoreNothing()
    {
        SettingsManager* settings = SettingsManager::getInstance();
        // These two values would normally put the panel at the left, since the stored program
        // value equals the style "top". Only the disabled settings make the style win.
        settings->setValue(QStringLiteral("Application/app/Windows/w1/actionPanelPosition"), QStringLiteral("left"));
        settings->setValue(QStringLiteral("Application/app/Windows/w1/KTB_actionPanelPosition"), QStringLiteral("top"));
        settings->setSettingsDisabled(true);
        PanelSession session(action(11, QStringLiteral("a")), {QStringLiteral("actionPanelPosition=top")});
        QCOMPARE(session.panel()->getDockWidgetArea(), Qt::TopDockWidgetArea);
        // The stored value is "top" as well, yet the answer is no while the settings are disabled.
        QVERIFY(!ActionFrame::matchWithInitialSetting(QStringLiteral("Application/app/Windows/w1/"),
                                                      QStringLiteral("actionPanelPosition"), QStringLiteral("top")));
        ActionFrame::storeInitialSetting(QStringLiteral("p/"), QStringLiteral("k"), QStringLiteral("v"));
        // The settings object is shared, so the switch must be taken back for the tests that
        // follow.
        settings->setSettingsDisabled(false);
        QVERIFY(!settings->contains(QStringLiteral("p/KTB_k")));
    }

    void resetDocksAFloatingPanelAtTheProgramsPosition()
    {
        PanelSession session(action(11, QStringLiteral("a")),
                             {QStringLiteral("actionPanelPosition=bottom"),
                              QStringLiteral("actionPanelDecoration=dockable")});
        QVERIFY(session.show());
        session.addButtons({11});
        WActionFrame* dock = session.panel()->dock();
        dock->setFloating(true);
        // Taken before the reset, which pins the maximum for a moment, so that the old value can
        // be compared afterwards.
        QSize const maximum = dock->maximumSize();
        session.strip()->switchTextVisibility();
        // The reset undoes all that was changed above: the dock stops floating, goes back to the
        // bottom where the style wants it, and shows its texts again.
        session.panel()->resetToDefaults();
        QVERIFY(!dock->isFloating());
        QCOMPARE(session.mainWindow()->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
        QVERIFY(session.panel()->isTextVisible());
        // For one turn of the event loop the maximum equals the size hint, which forces the dock
        // down to its natural size. The test must look before the loop runs again.
        QCOMPARE(dock->maximumSize(), dock->sizeHint());
        // Once, on the next turn, the dock may grow again.
        QTRY_COMPARE(dock->maximumSize(), maximum);
    }

    void theContextMenuEndsWithTextAndReset()
    {
        PanelSession session(action(11, QStringLiteral("a")));
        QVERIFY(session.show());
        QMenu menu;
        // The menu is empty beforehand, so the two entries found are all that the panel adds
        // itself.
        session.panel()->fillContextMenu(&menu);
        QList<QAction*> const entries = menu.actions();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0)->text(), QStringLiteral("Enable Text"));
        QVERIFY(entries.at(0)->isCheckable() && entries.at(0)->isChecked());
        QCOMPARE(entries.at(1)->text(), QStringLiteral("Reset to Defaults"));
        // The entry is checked at first because texts are on; triggering it switches them off.
        entries.at(0)->trigger();
        QVERIFY(!session.panel()->isTextVisible());

        // Raised from the keyboard it opens 10 pixels into the dock.
        QPoint shownAt;
        // The timer is set before the event is sent, because a menu that runs its own event loop
        // holds sendEvent() until it is closed. The timer notes where the menu stands and closes
        // it from within. If no popup opens, shownAt stays at (0, 0).
        QTimer::singleShot(0, [&] {
            if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shownAt = open->pos();
                open->close();
            }
        });
        // The event carries the point (0, 0), but for the keyboard the menu is placed by the dock
        // itself.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0));
        QVERIFY(QApplication::sendEvent(session.panel()->dock(), &event));
        QCOMPARE(shownAt, session.panel()->dock()->mapToGlobal(QPoint(10, 10)));
    }

    // ---- Current action and navigation ------------------------------------------------------

    void focusableSearchesWrapOnlyWithCyclicNavigation_data()
    {
        QTest::addColumn<bool>("cyclic");
        QTest::addColumn<int>("nextFromEnd");
        QTest::addColumn<int>("previousFromStart");
        // The two numbers are the answers when the search passes an end: from the last button on
        // to index 0, and from before the first back to index 2, or -1 where it must not wrap.
        QTest::newRow("cyclic") << true << 0 << 2;
        QTest::newRow("not cyclic") << false << -1 << -1;
    }
    void focusableSearchesWrapOnlyWithCyclicNavigation()
    {
        QFETCH(bool, cyclic);
        QFETCH(int, nextFromEnd);
        QFETCH(int, previousFromStart);
        // b is inactive, c hidden: neither can be current.
        PanelSession session(action(11, QStringLiteral("a")) + action(12, QStringLiteral("b"), "{active \"0\"}")
                             + action(14, QStringLiteral("d"))
                             + action(13, QStringLiteral("c"), "{active \"1\"}{hidden \"1\"}"));
        // The indices follow the tree: a is 0, b is 1, d is 2 and c is 3. Only a and d can become
        // current, hence the count of 2 below.
        session.addButtons({11, 12, 14, 13});
        WActionFrameWidget* strip = session.strip();
        // Cyclic navigation is switched by the same setting as scrolling.
        strip->setScroll(cyclic);
        QCOMPARE(strip->getFocusableActionCount(), 2);
        // A search may start from a button that is not focusable itself: from b at 1 the next is d
        // at 2 and the previous is a at 0.
        QCOMPARE(strip->getNextFocusableIndex(1), 2);
        QCOMPARE(strip->getNextFocusableIndex(3), nextFromEnd);
        QCOMPARE(strip->getPreviousFocusableIndex(1), 0);
        // -1 stands for no current action. A cyclic search backwards then starts from the end,
        // skips the hidden c and finds d.
        QCOMPARE(strip->getPreviousFocusableIndex(-1), previousFromStart);
        QCOMPARE(strip->getFirstFocusableAction().node(), session.node(11).node());

        strip->setCurrentAction(session.actionNode(14));
        QCOMPARE(strip->currentIndex(), 2);
        // Asking for an inactive action, or a hidden one as below, is ignored and leaves d
        // current; it does not clear the choice.
        strip->setCurrentAction(session.actionNode(12));
        QCOMPARE(strip->currentIndex(), 2);
        strip->setCurrentAction(session.actionNode(13));
        QCOMPARE(strip->currentIndex(), 2);
        strip->goNextAndFocus(true);
        // After d only the hidden c remains. A cyclic strip goes round to a at 0, the other one
        // stays on d.
        QCOMPARE(strip->currentIndex(), cyclic ? 0 : 2);
        // An action of no panel leaves the panel without a current action.
        strip->setCurrentAction(Shared<ActionNode>());
        QCOMPARE(strip->currentIndex(), -1);
        QVERIFY(!strip->getCurrentAction());
    }

    void aPanelWithoutFocusableActionsAnswersNone()
    {
        PanelSession session(action(11, QStringLiteral("a"), "{active \"0\"}"));
        session.addButtons({11});
        // Scrolling is on so that the search may wrap. With nothing to find it must still end and
        // answer -1 after one round.
        session.strip()->setScroll(true);
        QCOMPARE(session.strip()->getNextFocusableIndex(0), -1);
        QCOMPARE(session.strip()->getPreviousFocusableIndex(0), -1);
        QVERIFY(!session.strip()->getFirstFocusableAction());
    }

    // The runtime's focus lies on an action: its button takes the keyboard
    // focus; when that action becomes inactive the focus goes back to the
    // previous focusable button, and stays where it is without one (the
    // navigation does not wrap here).
    void theFocusFollowsTheCurrentActionBackwards()
    {
        // The runtime's focus is put on action 13 through the root attribute, as the panel gives
        // the keyboard focus to a button only then.
        PanelSession session(action(11, QStringLiteral("a")) + action(12, QStringLiteral("b"))
                                 + action(13, QStringLiteral("c")),
                             {QStringLiteral("actionPanelScroll=no")}, QStringLiteral("{active \"1\"}"),
                             QStringLiteral("{focus \"13\"}"));
        session.addButtons({11, 12, 13});
        QVERIFY(session.show());
        // Qt has a focus widget only in an active window, so the window is activated and waited
        // for before any focus is checked.
        session.mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(session.mainWindow()));
        session.panel()->setFocusOnAction(session.actionNode(13));
        QTRY_COMPARE(QApplication::focusWidget(), session.button(13));

        QVERIFY(session.parser.parse(QStringLiteral("om 1 {{un 13 {{active \"0\"}}}}\n")));
        session.view.updateGraphicalView();
        // Action 13 is inactive by now, so the panel goes back to 12, both for the keyboard focus
        // and for its current action.
        session.panel()->setFocusOnAction(session.actionNode(13));
        QTRY_COMPARE(QApplication::focusWidget(), session.button(12));
        QCOMPARE(session.panel()->getFocusedNode().node(), session.node(12).node());

        // 11 is the first action. Once it is inactive there is nothing before it to go back to.
        session.panel()->setFocusOnAction(session.actionNode(11));
        QTRY_COMPARE(QApplication::focusWidget(), session.button(11));
        QVERIFY(session.parser.parse(QStringLiteral("om 2 {{un 11 {{active \"0\"}}}}\n")));
        session.view.updateGraphicalView();
        session.panel()->setFocusOnAction(session.actionNode(11));
        // No button may take the focus: time for a late one.
        QTest::qWait(20);
        // The inactive action's button is disabled and cannot keep the focus;
        // no other button takes it, as nothing precedes the first one.
        QVERIFY(!session.button(11)->isEnabled());
        QVERIFY(QApplication::focusWidget() != session.button(12));
        QVERIFY(QApplication::focusWidget() != session.button(13));
        // The panel still names 11 as its current action, although the button can no longer hold
        // the keyboard focus.
        QCOMPARE(session.panel()->getFocusedNode().node(), session.node(11).node());
    }

    // A field has the runtime's focus: the panel leaves the keyboard focus
    // alone.
    void aFieldKeepsTheFocus()
    {
        // The focus attribute names node 5, the form, so the runtime's focus is not on an action.
        PanelSession session(action(11, QStringLiteral("a")), {}, QStringLiteral("{active \"1\"}"),
                             QStringLiteral("{focus \"5\"}"));
        session.addButtons({11});
        QVERIFY(session.show());
        session.panel()->setFocusOnAction(session.actionNode(11));
        // Choosing the current action and moving the keyboard focus are separate: the first
        // happens here, the second does not.
        QCOMPARE(session.panel()->getFocusedNode().node(), session.node(11).node());
        QVERIFY(QApplication::focusWidget() != session.button(11));
    }

    // A hot-key choice of the ring menu whose button the dialog panel shows
    // is no choice of the ring-menu panel: its key, typed on the panel's
    // current choice, leaves that choice current.
    void aHotKeyInTheDialogPanelKeepsTheRingMenusChoice()
    {
        PanelSession session(action(11, QStringLiteral("a")),
                             {QStringLiteral("actionPanelPosition=left"), QStringLiteral("ringMenuPosition=right")});
        QVERIFY(session.ok);
        QVERIFY(session.parser.parse(QStringLiteral(
            "om 1 {{an 1 Menu 30 {{name \"m\"}{active \"1\"}} {"
            "{MenuAction 31 {{name \"query\"}{text \"Query\"}{active \"1\"}} {}}"
            "{MenuAction 32 {{name \"add\"}{text \"Add\"}{active \"1\"}} {}}"
            "{MenuAction 33 {{name \"save\"}{text \"Save\"}{isHotKey \"1\"}{acceleratorName \"f5\"}{active \"1\"}} {}}"
            "}}}\n")));
        session.view.updateGraphicalView();
        ActionFrame* ringMenu = session.window()->getMenuActionFrame();
        QVERIFY(ringMenu && ringMenu != session.panel());
        // Being a hot key sends choice 33 to the dialog panel, while 31 and 32 stay in the ring
        // menu at indices 0 and 1.
        QVERIFY(session.panel()->containsAction(session.actionNode(33)));
        QVERIFY(!ringMenu->containsAction(session.actionNode(33)));
        ringMenu->setFocusedNode(session.actionNode(32));
        QCOMPARE(ringMenu->widget()->currentIndex(), 1);

        // The key goes to the button of the current choice 32, but F5 belongs to choice 33 in the
        // other panel.
        QTest::keyClick(session.button(32), Qt::Key_F5);
        QCOMPARE(ringMenu->getFocusedNode().node(), session.node(32).node());
        QCOMPARE(ringMenu->widget()->currentIndex(), 1);
        // Asked directly, the panel answers the same.
        ringMenu->setFocusOnAction(session.actionNode(33));
        // An action that belongs to another panel is ignored and 32 stays current. This differs
        // from setting a null action, which leaves none current.
        QCOMPARE(ringMenu->getFocusedNode().node(), session.node(32).node());
        // A choice of its own still becomes current.
        ringMenu->setFocusOnAction(session.actionNode(31));
        QCOMPARE(ringMenu->getFocusedNode().node(), session.node(31).node());
    }

    void removingTheCurrentActionLeavesNoneCurrent()
    {
        PanelSession session(action(11, QStringLiteral("a")) + action(12, QStringLiteral("b")));
        session.addButtons({11, 12});
        session.panel()->setFocusedNode(session.actionNode(12));
        QCOMPARE(session.strip()->currentIndex(), 1);
        session.panel()->removeAction(session.actionNode(12));
        // The choice does not slide to the neighbour: a is still there and could take it, yet
        // nothing is current.
        QCOMPARE(session.strip()->currentIndex(), -1);
        QVERIFY(!session.panel()->getFocusedNode());
    }
};

// The strip of a horizontal panel too narrow for its buttons: which
// buttons count as in view, where next and previous scroll, and the arrows.
class TestActionPanelScrolling : public QObject {
    Q_OBJECT
private:
    // Kept as a member so that a helper can build it while the test goes on using its panel and
    // nodes. It must outlive the strip pointers the helpers return.
    std::unique_ptr<PanelSession> m_session;

    // Action i has id 11 + i and the text "ACTION" with i. For ten actions the ids run from 11 to
    // 20, so id 20 is the button at index 9.
    QString actions(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += action(11 + i, QStringLiteral("action%1").arg(i));
        return text;
    }
    // Shows the window with ten buttons in a strip about three buttons wide.
    WActionFrameWidget* narrowStrip(bool cyclic, bool pageStep = false)
    {
        m_session = std::make_unique<PanelSession>(actions(10), QStringList{QStringLiteral("actionPanelPosition=top")});
        PanelSession& session = *m_session;
        QList<int> ids;
        for (int i = 0; i < 10; ++i)
            ids << 11 + i;
        session.addButtons(ids);
        WActionFrameWidget* strip = session.strip();
        strip->setScroll(cyclic);
        strip->setPageStep(pageStep);
        // The names have the same length, so the hint of the first button serves for the others.
        int const buttonWidth = session.button(11)->sizeHint().width();
        if (!session.show())
            return nullptr;
        // Must follow show(), which gives the window a width of 400. For buttons 80 pixels wide
        // the window gets 3 * 80 + 60 = 300. The width is fixed so that the window cannot grow to
        // fit its buttons.
        session.mainWindow()->setFixedWidth(3 * buttonWidth + 60);
        QTest::qWait(50);
        return strip;
    }
    // Waits for a scroll to come to rest before positions are read; during the animation they are
    // values in between. The short wait after it lets pending events run. A timeout here marks the
    // test as failed but returns only from this helper.
    void settle(WActionFrameWidget* strip)
    {
        QTRY_VERIFY(!strip->isAnimating());
        QTest::qWait(20);
    }
    QList<int> inView(WActionFrameWidget* strip, bool strict)
    {
        QList<int> positions;
        QVector<WButton*> buttons;
        int first = -1;
        int last = -1;
        // Only the list of buttons is used; first and last are needed to make the call.
        strip->getButtonsForNavigation(&buttons, first, last);
        for (int i = 0; i < buttons.size(); ++i) {
            // With strict a button counts only if it is wholly in view, without it a small cut at
            // the edge is allowed.
            if (strip->isButtonVisible(buttons.at(i), strict))
                positions << i;
        }
        return positions;
    }

private slots:
    void init() { resetSettings(); }
    // Destroys the session after each row, so its window is gone before the next one is built.
    void cleanup() { m_session.reset(); }

    void theArrowsShowOnlyWhenTheButtonsDoNotFit()
    {
        WActionFrameWidget* strip = narrowStrip(false);
        QVERIFY(strip);
        QTRY_VERIFY(strip->navigationContainer()->isVisible());
        QCOMPARE(strip->scrollValue(), 0);
        // There is something to scroll only if the buttons are wider than the strip, which the
        // tests below rely on.
        QVERIFY(strip->scrollMaximum() > 0);
        // Nothing lies before the first button, so the arrow back has the shape for an end.
        QCOMPARE(strip->previousButton()->arrowTypeExt(), WToolButtonArrow::LeftArrowEnd);
        QVERIFY(strip->nextButton()->arrowTypeExt() == WToolButtonArrow::RightArrow
                || strip->nextButton()->arrowTypeExt() == WToolButtonArrow::RightArrowEnd);
        int first = -1;
        int last = -1;
        // The list may be null if only the numbers are wanted. The result counts all ten buttons,
        // while first and last bound the ones in view.
        QCOMPARE(strip->getButtonsForNavigation(nullptr, first, last), 10);
        QCOMPARE(first, 0);
        // How many buttons fit depends on fonts and style, so only a range is required: at least
        // two in view and the last one not.
        QVERIFY(last >= 1 && last < 9);
    }

    void nextScrollsToTheEndThenStaysOrWraps_data()
    {
        QTest::addColumn<bool>("cyclic");
        QTest::newRow("not cyclic") << false;
        QTest::newRow("cyclic") << true;
    }
    void nextScrollsToTheEndThenStaysOrWraps()
    {
        QFETCH(bool, cyclic);
        WActionFrameWidget* strip = narrowStrip(cyclic);
        QVERIFY(strip);
        int const max = strip->scrollMaximum();
        // Twelve steps are more than ten buttons can need, so the loop ends even if the strip
        // never reaches its end.
        for (int i = 0; i < 12 && strip->scrollValue() != max; ++i) {
            m_session->panel()->goNext();
            settle(strip);
        }
        QCOMPARE(strip->scrollValue(), max);
        QVERIFY(inView(strip, true).contains(9));
        // One step beyond the end tells the two modes apart: the cyclic strip returns to 0, the
        // other does not move.
        m_session->panel()->goNext();
        settle(strip);
        QCOMPARE(strip->scrollValue(), cyclic ? 0 : max);
    }

    void nextMovesByOneButtonOrByAPage_data()
    {
        QTest::addColumn<bool>("pageStep");
        QTest::newRow("one button") << false;
        QTest::newRow("a page") << true;
    }
    void nextMovesByOneButtonOrByAPage()
    {
        QFETCH(bool, pageStep);
        WActionFrameWidget* strip = narrowStrip(false, pageStep);
        QVERIFY(strip);
        int first = -1;
        int last = -1;
        strip->getButtonsForNavigation(nullptr, first, last);
        // Saved now, because the second call below overwrites last.
        int const inViewBefore = last - first;
        m_session->panel()->goNext();
        settle(strip);
        int firstAfter = -1;
        strip->getButtonsForNavigation(nullptr, firstAfter, last);
        // With buttons 0 to 2 in view the difference is 2, so a page step makes button 2 the
        // first: the last one seen stays in view. qMax() asks for a step of at least one even if
        // only one button was in view.
        QCOMPARE(firstAfter, pageStep ? qMax(inViewBefore, 1) : 1);
    }

    void makingTheLastButtonCurrentScrollsStraightToTheEnd()
    {
        WActionFrameWidget* strip = narrowStrip(false);
        QVERIFY(strip);
        m_session->panel()->setFocusedNode(m_session->actionNode(20));
        // The scroll value is checked only after this call, which is what brings the current
        // button into view.
        strip->ensureCurrentVisible();
        settle(strip);
        QCOMPARE(strip->scrollValue(), strip->scrollMaximum());
        // Going previous with focus moves the current action back by one.
        m_session->panel()->goPreviousAndFocus(true);
        // The index moves from 9 to 8 at once; only the scrolling takes time, hence the wait after
        // this check.
        QCOMPARE(strip->currentIndex(), 8);
        settle(strip);
        QVERIFY(inView(strip, true).contains(8));
        m_session->panel()->setFocusedNode(m_session->actionNode(11));
        strip->ensureCurrentVisible();
        settle(strip);
        QCOMPARE(strip->scrollValue(), 0);
    }

    void aButtonCutOffSlightlyStillCountsAsInView()
    {
        WActionFrameWidget* strip = narrowStrip(false);
        QVERIFY(strip);
        WButton* second = m_session->button(12);
        QRect buttonRect;
        QRect visible;
        // Called for its two output rectangles, the button's and the visible part's; the answer
        // itself is not used.
        strip->isButtonVisible(second, false, &buttonRect, &visible);
        QScrollBar* bar = strip->scrollArea()->horizontalScrollBar();
        // Scroll so that the second button loses less than an eighth of
        // its width, then exactly a quarter.
        int const slight = buttonRect.left() - visible.left() + buttonRect.width() / 10;
        // First the button's left edge is brought to the edge of the view, then a tenth of its
        // width beyond. With a button 80 pixels wide at 84 and a view starting at 0 this is 84 + 8
        // = 92, which cuts off 8 pixels where an eighth would be 10.
        bar->setValue(bar->value() + slight);
        QVERIFY(strip->isButtonVisible(second, false));
        QVERIFY(!strip->isButtonVisible(second, true));
        // This adds to the first scroll. For the same button the cut grows by 20 to 28 of 80
        // pixels, and it no longer counts as in view.
        bar->setValue(bar->value() + buttonRect.width() / 4);
        QVERIFY(!strip->isButtonVisible(second, false));
        // A button of no panel is never in view.
        QPushButton other;
        QVERIFY(!strip->isButtonVisible(&other, false));
    }

    void theHiddenButtonsListRunsBeforeAndAfterTheView()
    {
        WActionFrameWidget* strip = narrowStrip(false);
        QVERIFY(strip);
        // Id 20 is the last button. Making it inactive gives the menu a disabled entry to check at
        // its end.
        QVERIFY(m_session->parser.parse(QStringLiteral("om 1 {{un 20 {{active \"0\"}}}}\n")));
        // Scroll into the middle: buttons are cut off at both ends.
        m_session->panel()->setFocusedNode(m_session->actionNode(15));
        strip->ensureCurrentVisible();
        settle(strip);
        // Taken without strict, so a button with only a small cut counts as shown and gets no
        // entry in the menu.
        QList<int> const shown = inView(strip, false);
        QVERIFY(!shown.contains(0));
        QVERIFY(!shown.contains(9));
        QMenu menu;
        strip->fillHiddenMenu(&menu);
        QStringList entries;
        for (QAction* entry : menu.actions())
            entries << (entry->isSeparator() ? QStringLiteral("|") : entry->text());
        QStringList expected;
        // Builds the expected menu: hidden buttons before the view, one separator where the view
        // begins, then the hidden ones after it. If 3 to 5 are shown, this is ACTION0 to ACTION2,
        // the separator and ACTION6 to ACTION9.
        for (int i = 0; i < 10; ++i) {
            if (i == shown.first())
                expected << QStringLiteral("|");
            if (!shown.contains(i))
                expected << QStringLiteral("ACTION%1").arg(i);
        }
        QCOMPARE(entries, expected);
        // The entries follow their actions: the last is the one made inactive above, the first is
        // still active.
        QVERIFY(!menu.actions().last()->isEnabled());
        QVERIFY(menu.actions().first()->isEnabled());
    }

    void aPanelAtTheLeftIsAColumnCentredWhenItFits()
    {
        m_session = std::make_unique<PanelSession>(action(11, QStringLiteral("a")),
                                                   QStringList{QStringLiteral("actionPanelPosition=left"),
                                                               QStringLiteral("actionPanelHAlign=center")});
        m_session->addButtons({11});
        QVERIFY(m_session->show());
        WActionFrameWidget* strip = m_session->strip();
        // The column is moved away from the top only once the layout has run, so the test waits
        // for that before it measures.
        QTRY_VERIFY(strip->scrollArea()->y() > 0);
        QVERIFY(!strip->navigationContainer()->isVisible());
        QWidget* frame = strip->scrollArea()->parentWidget();
        // In a column the horizontal alignment style works along the height. The space left over
        // is split in two: a frame 200 high with a container of 30 puts the area at 85.
        QCOMPARE(strip->scrollArea()->y(), (frame->height() - strip->buttonContainer()->height()) / 2);
    }
};

ZEL_TEST(TestActionPanels);
ZEL_TEST(TestActionPanelScrolling);

} // namespace actionpanels

#include "tst_actionpanels.moc"
