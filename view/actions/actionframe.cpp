/*
 * Runs an action panel of a main window: it fills a dock with the owner node's buttons, tracks the
 * current one, decides when it may take the keyboard, and remembers where the dock sits.
 * setOwner() empties and restyles the panel, addAction() then fills it, and m_focusedNode holds
 * the action last chosen for focus. ActionPanels creates the dialog and ring-menu panels, which
 * may be one shared object, so code that lists or deletes both must allow for equal pointers.
 */
#include "view/actions/actionframe.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/actions/nmenuaction.h"
#include "view/tree/stylemanager.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wworkspace.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimerEvent>

namespace {

QString const s_Ktb = QStringLiteral("KTB_");
QString const s_ActionPanelPosition = QStringLiteral("actionPanelPosition");
QString const s_RingMenuPosition = QStringLiteral("ringMenuPosition");

bool isMenu(Shared<Node> const& node)
{
    return node && qstrcmp(node->getTag(), NName::NodeMenu) == 0;
}

bool hasTag(Node const* node, char const* tag)
{
    return node && qstrcmp(node->getTag(), tag) == 0;
}

bool isActionTag(Node const* node)
{
    // clear() casts nodes that pass this test to ActionNode without a further check, so add a tag
    // only if its class derives from ActionNode.
    return hasTag(node, NName::NodeAction) || hasTag(node, NName::NodeLocalAction)
        || hasTag(node, NName::NodeMenuAction);
}

WActionFrameWidget::DecorationMode decorationOf(QString const& value)
{
    if (Utilities::isSANoLike(value))
        return WActionFrameWidget::NoDecoration;
    if (Utilities::isSAYesLike(value))
        return WActionFrameWidget::Framed;
    if (value == QLatin1String("dockable"))
        return WActionFrameWidget::Dockable;
    return WActionFrameWidget::DefaultDecoration;
}

SettingsManager* usableSettings()
{
    // Missing and disabled settings both come back as null, so callers need a single test.
    SettingsManager* settings = SettingsManager::getInstance();
    return settings && !settings->isSettingsDisabled() ? settings : nullptr;
}

} // namespace

ActionFrame::ActionFrame(View* view, WMainWindow* mainWindow, Qt::DockWidgetArea area, bool textVisible,
                         Qt::Alignment buttonAlignment, QString const& spacingStyle, int buttonSize)
    : m_view(view), m_buttonSize(buttonSize)
{
    m_dock = new WActionFrame(view, this, mainWindow->objectName() + QStringLiteral("_ActionFrame"), mainWindow,
                              textVisible, buttonAlignment, spacingStyle);
    m_widget = m_dock->panel();
    m_dock->installEventFilter(this);
    mainWindow->addDockWidget(area, m_dock);
    connect(m_widget, &WActionFrameWidget::previousClicked, this, &ActionFrame::goPrevious);
    connect(m_widget, &WActionFrameWidget::nextClicked, this, &ActionFrame::goNext);
    connect(m_widget, &WActionFrameWidget::wheelUpDown, this, &ActionFrame::wheelUpDown);
    if (view)
        connect(view, &View::nodeDeleted, this, &ActionFrame::release);
}

// A pending size-restore timer is stopped while the view can still be reached. The dock goes
// through deleteLater(), so an event of the dock that is still being handled can finish.
ActionFrame::~ActionFrame()
{
    if (m_restoreTimerId && m_view && m_view->getTimerManager())
        m_view->getTimerManager()->killTimer(m_restoreTimerId, __FILE__, __LINE__);
    m_focusedNode.reset();
    if (m_dock)
        m_dock->deleteLater();
    m_owner.reset();
}

// ---- Owner -------------------------------------------------------------------------

void ActionFrame::setOwner(Shared<Node> const& owner, QString const& title)
{
    if (owner == m_owner)
        return;
    // This has to come before m_owner changes, since clear() finds the buttons through the old
    // owner's children. A null owner stops right after it and skips the title and styling.
    clear();
    m_owner = owner;
    if (!owner)
        return;

    // Styles come from the UserInterface if it is the owner, otherwise from the owner's window.
    // Without a window source may stay null, and the lookups below then yield empty strings.
    Node const* source = nullptr;
    Shared<NUserInterface> const root = m_view ? m_view->getMainNode() : Shared<NUserInterface>();
    Shared<NWindow> const window = owner->getOwnWindow();
    if (owner.node() == root.node())
        source = root.node();
    else
        source = window.node();
    // A traditional UserInterface takes over for owners outside a window and for windows flagged
    // Traditional; other windows keep their own styles.
    if (root && root->isTraditional() && (!window || window->testFlag(NWindow::Traditional)))
        source = root.node();

    if (source) {
        QString const lookAndFeel = source->getStyleProperty(SA_lookAndFeel, nullptr);
        if (!lookAndFeel.isEmpty()) {
            QStyle* style = Utilities::getLFStyle(lookAndFeel);
            Utilities::setWidgetStyle(m_dock, style);
            // A QStyle set on a widget does not pass to its children, so each descendant of the
            // dock gets it too.
            for (QWidget* child : m_dock->findChildren<QWidget*>())
                Utilities::setWidgetStyle(child, style);
        }
    }
    m_dock->setTitle(title);

    bool const menu = isMenu(owner);
    auto style = [&](SA_Name panelName, SA_Name menuName) {
        return source ? source->getStyleProperty(menu ? menuName : panelName, nullptr) : QString();
    };
    QString const align = style(SA_actionPanelHAlign, SA_ringMenuHAlign);
    m_widget->setAlignment(align == QLatin1String("right")    ? WActionFrameWidget::AlignEnd
                               : align == QLatin1String("center") ? WActionFrameWidget::AlignCenter
                                                                  : WActionFrameWidget::AlignStart);
    m_widget->setInitialExpand(Utilities::isSAYesLike(style(SA_actionPanelInitialExpand, SA_ringMenuInitialExpand)));
    m_widget->setOwnerIsMenu(menu);
    // Scrolling is on unless the style says no, whereas the initial expansion above is off unless
    // it says yes.
    m_widget->setScroll(!Utilities::isSANoLike(style(SA_actionPanelScroll, SA_ringMenuScroll)));
    m_widget->setPageStep(style(SA_actionPanelScrollStep, SA_ringMenuScrollStep) == QLatin1String("page"));
    m_dock->setDecorationMode(decorationOf(style(SA_actionPanelDecoration, SA_ringMenuDecoration)));
}

// Removes the owner's action children one by one, each with its default view, or empties the
// widget wholesale when there is no owner to ask. The owner itself is kept, so the panel can be
// filled for it again.
void ActionFrame::clear()
{
    if (!m_owner) {
        m_widget->clear();
    } else {
        // The loop has its own copy of the list, so changes to the owner's children on the way
        // cannot upset the indexes.
        QList<Shared<Node>> const children = m_owner->getChildren();
        for (int i = children.size() - 1; i >= 0; --i) {
            Node* child = children.at(i).node();
            if (isActionTag(child)) {
                Shared<ActionNode> const action(static_cast<ActionNode*>(child));
                action->removeDefaultView();
                removeAction(action);
            }
        }
    }
    m_focusedNode.reset();
}

// Answers View::nodeDeleted for the owner only and gives up the shared reference, so the panel
// does not hold on to a deleted node. The buttons are left alone; a later clear() takes its branch
// without an owner.
void ActionFrame::release(NodePointer node)
{
    if (!m_owner || node != m_owner)
        return;
    m_dock->setTitle(QString());
    m_owner.reset();
}

// ---- Buttons --------------------------------------------------------------------------

void ActionFrame::addAction(Shared<ActionNode> const& action)
{
    m_widget->addActionNode(action);
}

void ActionFrame::removeAction(Shared<ActionNode> const& action)
{
    m_widget->removeActionNode(action);
    // Otherwise later focus calls would work on an action that is no longer in the panel.
    if (m_focusedNode == action)
        m_focusedNode.reset();
}

bool ActionFrame::containsAction(Shared<ActionNode> const& action) const
{
    return m_widget->containsActionNode(action);
}

Qt::DockWidgetArea ActionFrame::getDockWidgetArea() const
{
    if (auto* main = qobject_cast<QMainWindow*>(m_dock->parentWidget()))
        return main->dockWidgetArea(m_dock);
    return Qt::DockWidgetArea(m_widget->dockArea());
}

// ---- Focus ------------------------------------------------------------------------------

bool ActionFrame::mayTakeFocus(WButton* button) const
{
    // Tells whether the panel may take the keyboard now. The current node, or the main node if
    // none is current, must be an Action or MenuAction; the rest depends on the program type.
    if (!m_view)
        return false;
    Shared<Node> focusNode = m_view->getCurrentNode();
    if (!focusNode)
        focusNode = Shared<Node>(m_view->getMainNode().node());
    if (!hasTag(focusNode.node(), NName::NodeAction) && !hasTag(focusNode.node(), NName::NodeMenuAction))
        return false;
    switch (m_view->getProgramType()) {
    case View::ContainerProgram: {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return true;
        Shared<NUserInterface> const& root = m_view->getMainNode();
        if (root && focus == root->getMainWidget())
            return true;
        if (Shared<NWindow> const window = m_view->getCurrentWindowNode()) {
            QWidget* windowWidget = window->getMainWidget();
            if (windowWidget && window->isMDIChild()) {
                // An MDI child's widget sits inside a QMdiSubWindow, and it is that sub-window
                // which is compared with the focus widget.
                if (auto* sub = qobject_cast<QMdiSubWindow*>(windowWidget->parentWidget()))
                    windowWidget = sub;
            }
            if (focus == windowWidget)
                return true;
        }
        // Focus on a sibling of the button may move to it; focus anywhere else stays put.
        return focus->parentWidget() == button->parentWidget();
    }
    case View::ChildProgram: {
        Shared<NWindow> const window = m_view->getCurrentWindowNode();
        if (!window || window->getStyleProperty(SA_windowType, nullptr) == QLatin1String("modal"))
            return true;
        QWidget* own = window->getMainWidget();
        if (window->testFlag(NWindow::Traditional) && m_view->getMainNode())
            own = m_view->getMainNode()->getMainWidget();
        WWorkspace* workspace = window->getWorkspace(own);
        if (!workspace)
            return true;
        QMdiSubWindow* active = workspace->activeSubWindow();
        // Only a program inside the active sub-window may take the focus; with no active
        // sub-window the answer is no.
        return active && own && active->isAncestorOf(own);
    }
    default:
        return true;
    }
}

// Chooses the current action, then tries to give its button the keyboard. For an active, visible
// choice with a button it ends there, even if mayTakeFocus() refuses. An inactive choice is passed
// to an earlier action; in the remaining cases a child program hands the focus to its window or
// main node.
void ActionFrame::setFocusOnAction(Shared<ActionNode> const& action)
{
    // A hot-key choice whose button sits in the dialog panel is no choice
    // of the ring menu's panel: the panel keeps its current one.
    bool const keepCurrent = action == m_focusedNode
        || (hasTag(action.node(), NName::NodeMenuAction)
            && static_cast<NMenuAction*>(action.data())->isInDialogPanel());
    if (!keepCurrent) {
        m_widget->setCurrentAction(action);
        // Read back from the widget, so m_focusedNode follows what the widget settled on and not
        // the request.
        m_focusedNode = m_widget->getCurrentAction();
    }
    WButton* button = WActionFrameWidget::buttonOf(m_focusedNode);
    if (m_focusedNode && !m_focusedNode->isHidden() && m_focusedNode->getAUIActive() && button) {
        if (mayTakeFocus(button)) {
            button->setFocus(Qt::ShortcutFocusReason);
            m_widget->ensureCurrentVisible();
        }
        return;
    }
    if (m_focusedNode && !m_focusedNode->getAUIActive()) {
        // This calls back into setFocusOnAction() only if the current action has moved, which
        // keeps the two from calling each other without end.
        goPreviousAndFocus(true);
    } else if (m_view && m_view->getProgramType() == View::ChildProgram && action) {
        if (Shared<NWindow> const window = m_view->getCurrentWindowNode())
            window->setFocus();
        else if (m_view->getMainNode())
            m_view->getMainNode()->setFocus();
    }
}

void ActionFrame::setFocusedNode(Shared<ActionNode> const& action)
{
    m_focusedNode = action;
    m_widget->setCurrentAction(action);
}

void ActionFrame::refresh()
{
    // Nothing happens for an inactive owner, nor when the current button already has the keyboard,
    // so repeated refreshes do not set the focus again.
    if (!m_owner || !m_owner->getAUIActive())
        return;
    if (!m_focusedNode) {
        setFocusOnAction(m_widget->getCurrentAction());
        return;
    }
    WButton* button = WActionFrameWidget::buttonOf(m_focusedNode);
    if (!button || QApplication::focusWidget() != button)
        setFocusOnAction(m_focusedNode);
}

// Returns the keyboard to the current button if its action is active and not a plain Action, else
// to the view's current node or, failing that, the main node. A hidden button goes through
// setFocusOnAction(), and without a button nothing happens.
void ActionFrame::reSetFocus()
{
    WButton* button = WActionFrameWidget::buttonOf(m_focusedNode);
    if (!button)
        return;
    if (button->isHidden()) {
        setFocusOnAction(m_focusedNode);
        return;
    }
    if (!hasTag(m_focusedNode.node(), NName::NodeAction) && m_focusedNode->getAUIActive()) {
        button->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    if (!m_view)
        return;
    Shared<Node> target = m_view->getCurrentNode();
    if (!target)
        target = Shared<Node>(m_view->getMainNode().node());
    if (target)
        target->setFocus();
}

// ---- Navigation -------------------------------------------------------------------------

void ActionFrame::goNext()
{
    // Both navigation slots pass false for the focus and leave m_focusedNode as it is;
    // goNextAndFocus() and goPreviousAndFocus() are the calls that can update it.
    if (m_widget->hasAtLeastOneActionVisibleAndActive())
        m_widget->goNextAndFocus(false);
}

void ActionFrame::goPrevious()
{
    if (m_widget->hasAtLeastOneActionVisibleAndActive())
        m_widget->goPreviousAndFocus(false);
}

void ActionFrame::goNextAndFocus(bool focus)
{
    if (!m_widget->hasAtLeastOneActionVisibleAndActive())
        return;
    // Kept for the comparison below: if the widget found no other action to move to,
    // setFocusOnAction() is not called.
    Shared<ActionNode> const before = m_widget->getCurrentAction();
    m_widget->goNextAndFocus(focus);
    if (focus && m_widget->getCurrentAction() != before)
        setFocusOnAction(m_widget->getCurrentAction());
}

void ActionFrame::goPreviousAndFocus(bool focus)
{
    if (!m_widget->hasAtLeastOneActionVisibleAndActive())
        return;
    Shared<ActionNode> const before = m_widget->getCurrentAction();
    m_widget->goPreviousAndFocus(focus);
    if (focus && m_widget->getCurrentAction() != before)
        setFocusOnAction(m_widget->getCurrentAction());
}

// Only the sign counts: 120 and 240 each make one goNext(), -120 makes one goPrevious(), and 0
// does nothing.
void ActionFrame::wheelUpDown(int delta)
{
    if (delta > 0)
        goNext();
    else if (delta < 0)
        goPrevious();
}

// ---- Context menu -------------------------------------------------------------------------

void ActionFrame::fillContextMenu(QMenu* menu)
{
    if (!menu->actions().isEmpty())
        menu->addSeparator();
    QAction* text = menu->addAction(tr("Enable Text"), m_widget, &WActionFrameWidget::switchTextVisibility);
    text->setCheckable(true);
    text->setChecked(m_widget->isTextVisible());
    menu->addAction(tr("Reset to Defaults"), this, &ActionFrame::resetToDefaults);
}

// Builds a new menu for each context-menu request. Returning true stops the dock from showing its
// own menu as well; other events pass through.
bool ActionFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // exec() runs a nested event loop in which the panel, the menu's parent, may be destroyed
    // along with the menu. The QPointer then becomes null and the delete below does nothing, where
    // a plain pointer would be deleted twice. For the same reason no member may be used after
    // exec().
    QPointer<QMenu> menu = new QMenu(m_widget);
    if (m_view && m_view->getActionManager())
        m_view->getActionManager()->appendMenuWithActions(menu);
    fillContextMenu(menu);
    if (m_owner)
        m_owner->applyLookAndFeelTo(menu, nullptr, m_widget->style());
    auto* contextEvent = static_cast<QContextMenuEvent*>(event);
    // A keyboard request says nothing about the mouse, so the menu opens 10 pixels inside the
    // widget's top left corner instead of at the cursor.
    QPoint const at = contextEvent->reason() == QContextMenuEvent::Keyboard && widget
        ? widget->mapToGlobal(QPoint(10, 10))
        : QCursor::pos();
    if (!menu->isEmpty())
        menu->exec(at);
    delete menu.data();
    return true;
}

// ---- Reset ---------------------------------------------------------------------------------

bool ActionFrame::programPosition(QString& position, QMainWindow*& mainWindow) const
{
    // The panel learns its role by comparing itself with the panels of the UserInterface, then of
    // the owner's window. The dialog role is asked first, so a shared panel gets the dialog
    // position. An owner is required; resetToDefaults() checks for it.
    Shared<NUserInterface> const root = m_view ? m_view->getMainNode() : Shared<NUserInterface>();
    if (root && root->getDialogActionFrame() == this) {
        position = root->getStyleProperty(SA_actionPanelPosition, nullptr);
        mainWindow = root->getMainWindow();
        return true;
    }
    if (root && root->getMenuActionFrame() == this) {
        position = root->getStyleProperty(SA_ringMenuPosition, nullptr);
        mainWindow = root->getMainWindow();
        return true;
    }
    Shared<NWindow> const window = m_owner->getOwnWindow();
    if (window && window->getDialogActionFrame() == this) {
        position = window->getStyleProperty(SA_actionPanelPosition, nullptr);
    } else if (window && window->getMenuActionFrame() == this) {
        position = window->getStyleProperty(SA_ringMenuPosition, nullptr);
    } else {
        return false;
    }
    mainWindow = qobject_cast<QMainWindow*>(window->getMainWidget());
    // The pointer converts to bool: a main widget that is no QMainWindow counts as not found,
    // although position is already filled in.
    return mainWindow;
}

void ActionFrame::resetToDefaults()
{
    if (!m_owner || !m_owner->getOwnWindow())
        return;
    QString position;
    QMainWindow* mainWindow = nullptr;
    if (!programPosition(position, mainWindow) || !mainWindow)
        return;
    Qt::DockWidgetArea const area = Utilities::stringToDockArea(position);
    m_dock->setFloating(false);
    // removeDockWidget() also hides the dock, which is why setVisible(true) follows.
    mainWindow->removeDockWidget(m_dock);
    if (area != Qt::NoDockWidgetArea)
        mainWindow->addDockWidget(area, m_dock);
    m_dock->setVisible(true);
    m_savedMaxSize = m_dock->maximumSize();
    // Capping the maximum at the size hint makes the layout shrink the dock. The zero timer lifts
    // the cap in timerEvent(), once control is back in the event loop; lifting it here would undo
    // the cap before the layout acted on it.
    m_dock->setMaximumSize(m_dock->sizeHint());
    if (m_view && m_view->getTimerManager()) {
        m_view->getTimerManager()->killTimer(m_restoreTimerId, __FILE__, __LINE__);
        m_restoreTimerId = m_view->getTimerManager()->startTimer(this, 0, __FILE__, __LINE__);
    }
    if (!m_widget->isTextVisible())
        m_widget->switchTextVisibility();
}

void ActionFrame::timerEvent(QTimerEvent* event)
{
    // Other timers are ignored, and an id of 0 means none is pending. m_view needs no test below,
    // because the timer is started only through it.
    if (event->timerId() != m_restoreTimerId || !m_restoreTimerId)
        return;
    m_view->getTimerManager()->killTimer(m_restoreTimerId, __FILE__, __LINE__);
    m_dock->setMaximumSize(m_savedMaxSize);
}

// ---- Initial settings -------------------------------------------------------------------------

void ActionFrame::storeInitialSetting(QString const& prefix, QString const& key, QString const& value)
{
    if (SettingsManager* settings = usableSettings())
        settings->setValue(prefix + s_Ktb + key, value);
}

bool ActionFrame::matchWithInitialSetting(QString const& prefix, QString const& key, QString const& value)
{
    SettingsManager* settings = usableSettings();
    if (!settings)
        return false;
    bool found = false;
    QVariant const stored = settings->getValue(prefix + s_Ktb + key, 0, &found);
    // A missing entry never matches, not even an empty style, so on a first run the program's
    // position applies.
    return found && stored.toString() == value;
}

// ---- The panels of a main window ------------------------------------------------------------------

void ActionPanels::create(View* view, WMainWindow* mainWindow, Node const& styleSource, QString const& prefix,
                          bool forceDefaults, QString const& spacingStyle)
{
    m_prefix = prefix;
    // Once this is false the settings are known to be usable, which is why position() dereferences
    // usableSettings() without a test.
    m_forceDefaults = forceDefaults || !usableSettings();
    // Chooses between the user's side and the program's. Say the style is left and the user moved
    // the dock to right: the KTB_ entry holds left, the plain key right, and right is used. If the
    // program later styles bottom, the KTB_ entry no longer matches, so bottom wins and is stored
    // as the new KTB_ value.
    auto position = [&](SA_Name name, QString const& key) {
        QString const styled = styleSource.getStyleProperty(name, nullptr);
        QString side;
        if (!m_forceDefaults && ActionFrame::matchWithInitialSetting(prefix, key, styled))
            side = usableSettings()->getValue(prefix + key).toString();
        if (side.isEmpty()) {
            side = styled;
            ActionFrame::storeInitialSetting(prefix, key, styled);
        }
        return Utilities::stringToDockArea(side);
    };
    auto style = [&](SA_Name name) { return styleSource.getStyleProperty(name, nullptr); };
    auto make = [&](Qt::DockWidgetArea area, SA_Name hidden, SA_Name align, int width) -> ActionFrame* {
        if (area == Qt::NoDockWidgetArea)
            return nullptr;
        return new ActionFrame(view, mainWindow, area, !Utilities::isSAYesLike(style(hidden)),
                               Utilities::stringToAlignment(style(align)), spacingStyle, width);
    };
    Qt::DockWidgetArea const dialogArea = position(SA_actionPanelPosition, s_ActionPanelPosition);
    Qt::DockWidgetArea const menuArea = position(SA_ringMenuPosition, s_RingMenuPosition);
    QString const dialogSize = style(SA_actionPanelButtonSize);
    int const menuWidth = StyleManager::getActionButtonSize(style(SA_ringMenuButtonSize));
    // A shared panel without a size of its own takes the ring menu's.
    int const dialogWidth = dialogArea != menuArea || !dialogSize.isEmpty()
        ? StyleManager::getActionButtonSize(dialogSize)
        : menuWidth;
    m_dialog = make(dialogArea, SA_actionPanelButtonTextHidden, SA_actionPanelButtonTextAlign, dialogWidth);
    // Equal areas share the dialog's panel. If both are NoDockWidgetArea, m_dialog is null and
    // make() returns null again, so there is no panel at all.
    m_menu = m_dialog && menuArea == dialogArea
        ? m_dialog
        : make(menuArea, SA_ringMenuButtonTextHidden, SA_ringMenuButtonTextAlign, menuWidth);
}

void ActionPanels::savePositions() const
{
    SettingsManager* settings = usableSettings();
    // Nothing is written while defaults are forced, so the user's stored positions are not
    // overwritten by them.
    if (!settings || m_forceDefaults)
        return;
    // Only a dockable panel can have been moved by the user.
    auto save = [&](ActionFrame* panel, QString const& key) {
        if (panel && panel->dock()->features().testFlag(QDockWidget::DockWidgetFloatable))
            settings->setValue(m_prefix + key, Utilities::dockAreaToString(panel->getDockWidgetArea()));
    };
    save(m_dialog, s_ActionPanelPosition);
    save(m_menu, s_RingMenuPosition);
}

QList<QDockWidget*> ActionPanels::docks() const
{
    QList<QDockWidget*> docks;
    if (m_dialog)
        docks << m_dialog->dock();
    if (m_menu && m_menu != m_dialog)
        docks << m_menu->dock();
    return docks;
}

void ActionPanels::destroy()
{
    // A shared panel must be deleted only once. Both pointers are then cleared, so a second
    // destroy() does nothing and docks() returns an empty list.
    if (m_menu != m_dialog)
        delete m_menu;
    delete m_dialog;
    m_menu = m_dialog = nullptr;
}

#include "moc_actionframe.cpp"
