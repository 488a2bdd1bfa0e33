/*
 * Gives one choice of a menu its button and turns clicks and keys on it into actions.
 * renderDefaultView() places the button by the menu's kind in the ring panel, the dialog panel or
 * a dialog menu's row, and m_inDialogPanel records the panel for later lookups. Clicks pass
 * through clicked(); keys pass through eventFilter() and handleKey(), which performs the choice or
 * asks the menu to move the focus. The panel's focused node is shared state: comments, help and
 * focus changes all go by it, so it may name another choice than this one.
 */
#include "view/actions/nmenuaction.h"

#include "controller/session/controllerui.h"
#include "controller/images/pixmapfactory.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/actions/actionframe.h"
#include "view/actions/actionmanager.h"
#include "view/actions/localactionmanager.h"
#include "view/actions/nmenu.h"
#include "view/actions/wactionframe.h"
#include "view/widget/wbutton.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimerEvent>

namespace {

// Help is compared with an action name; the other three are tested against the menu's style.
QString const Help = QStringLiteral("help");
QString const Dialog = QStringLiteral("dialog");
QString const Winmsg = QStringLiteral("winmsg");
QString const Popup = QStringLiteral("popup");

// The stored comment of a choice or action, without the panel lookup that
// NMenuAction puts over it.
QString const& ownComment(Node const* node)
{
    // The qualified call reaches the stored value. NMenuAction's own getAUIComment() looks up the
    // focused node and calls this function for it, so an unqualified call could go round without
    // end.
    if (auto const* choice = dynamic_cast<NMenuAction const*>(node))
        return choice->AuiMenuAction::getAUIComment();
    return node->getAUIComment();
}

bool ownCommentUsed(Node const* node)
{
    // Qualified for the same reason as in ownComment(): the plain call would ask about the panel's
    // focused node again.
    if (auto const* choice = dynamic_cast<NMenuAction const*>(node))
        return choice->AuiMenuAction::isAUICommentUsed();
    return node->isAUICommentUsed();
}

bool isChoiceOrAction(Shared<ActionNode> const& node)
{
    return node && (node->getTag() == NName::NodeMenuAction || node->getTag() == NName::NodeAction);
}

} // namespace

NMenuAction::NMenuAction(View* view, Shared<Node> const& parent, int id)
    : AuiMenuAction(view, parent, id)
{
}

NMenuAction::~NMenuAction() = default;

NMenu* NMenuAction::getMenu() const
{
    return dynamic_cast<NMenu*>(getParent().node());
}

// Follows m_inDialogPanel, which renderDefaultView() sets, so one call finds the dialog panel for
// a choice lent there and the ring panel for the others. The result can be null, for instance for
// a choice of a pop-up, and has to be tested.
ActionFrame* NMenuAction::getAF() const
{
    if (!m_inDialogPanel) {
        NMenu* const menu = getMenu();
        return menu ? menu->getMenuActionFrame() : nullptr;
    }
    Shared<NWindow> const window = getOwnWindow();
    return window ? window->getDialogActionFrame() : nullptr;
}

// Asks both panels whether they hold the choice instead of going by m_inDialogPanel, which stays
// set when a panel has dropped it. NMenu::checkDialogFrameActionsWhenActive() uses the answer to
// put such a choice back.
bool NMenuAction::isInAnyPanel() const
{
    Shared<ActionNode> const self(const_cast<NMenuAction*>(this));
    Shared<NWindow> const window = getOwnWindow();
    if (!window)
        return false;
    ActionFrame* const ring = window->getMenuActionFrame();
    ActionFrame* const dialog = window->getDialogActionFrame();
    return (ring && ring->containsAction(self)) || (dialog && dialog->containsAction(self));
}

QString NMenuAction::getLabel() const
{
    return isAUITextUsed() ? getAUIText() : getAUIName();
}

// False while the program ends or the tree is torn down. The focus code then keeps away from the
// panel, which may already be going.
bool NMenuAction::treeAlive() const
{
    View* const view = getView();
    return view && !view->isApplicationEnded() && view->getMainNode()
        && !view->getMainNode()->flags().destroying;
}

// Puts "&" before the first letter so that Qt makes it the button's Alt key: "Save" asks for alt-S
// and becomes "&Save" if the key is free. An empty label has no first letter, and one that already
// contains "&" has its mark; both come back unchanged.
QString NMenuAction::withMnemonic(QString const& label) const
{
    if (label.isEmpty() || label.contains(QLatin1Char('&')))
        return label;
    QString const key = ActionManager::transformAccel(QStringLiteral("alt-%1").arg(label.at(0)));
    Shared<ActionNode> const holder =
        getView()->getActionManager()->getActionNodeByAcceleratorAndWindow(key, getOwnWindow());
    // Another action that can take the key keeps it; the label stays plain.
    bool const taken = holder && holder.node() != this && holder->getAUIActive() && holder->getParent()
        && holder->getParent()->getAUIActive();
    // An inactive holder of the key, or one under an inactive parent, does not count as taking it.
    return taken ? label : QLatin1Char('&') + label;
}

// ---- Button -----------------------------------------------------------------------

void NMenuAction::createWidget()
{
    NMenu* const menu = getMenu();
    if (menu) {
        QString const type = menu->getMenuType();
        // A pop-up shows its choices as QMenu entries, so a style that names popup does not force
        // the default view.
        if ((type.contains(Dialog) || type.contains(Winmsg)) && !type.contains(Popup)) {
            // The update cycle then always asks for the choice's button.
            m_DefaultView = NEnum::Yes;
            m_DefaultViewUsed = true;
        }
    }
    ActionNode::createWidget();
}

// Makes the button where the menu's kind wants one. The order counts: the panel is settled first,
// then the button is created and registered, and placing comes last, because addGraphicalChild()
// turns away a child whose main widget is not set.
void NMenuAction::renderDefaultView()
{
    NMenu* const menu = getMenu();
    Shared<NWindow> const window = getOwnWindow();
    if (!menu || !window)
        return;
    ActionFrame* frame = menu->getMenuActionFrame();
    bool const dialog = menu->getMenuType().contains(Dialog);

    // A hot-key choice of a default-like menu moves to the dialog panel when that lies in another
    // dock area. This is noted before the return for hidden choices below, so getAF() finds the
    // same panel for a choice that has no button yet.
    if (isAUIIsHotKeyUsed() && getAUIIsHotKey() != 0 && frame && menu->isDefaultLike()) {
        ActionFrame* const dialogFrame = window->getDialogActionFrame();
        if (dialogFrame && dialogFrame->getDockWidgetArea() != frame->getDockWidgetArea()) {
            m_inDialogPanel = true;
            frame = dialogFrame;
        }
    }
    // A second call with the button in place ends here, so a choice has one button at a time.
    if (getAUIHidden() == 1 || getMainWidget())
        return;
    // Pop-up and message-box choices stop here, as does a default-like menu whose window has no
    // panel. Past this line frame is null only for a dialog menu, and the expressions below rely
    // on that.
    if (!dialog && !(menu->isDefaultLike() && frame))
        return;

    // A panel that hides its texts gets an empty label; a dialog button carries its text in any
    // case.
    QString const label = dialog || frame->isTextVisible() ? withMnemonic(getLabel()) : QString();
    QString const size = dialog ? QString() : window->getRingMenuButtonSize();
    Qt::Alignment const alignment = frame ? frame->widget()->buttonAlignment() : Qt::Alignment(Qt::AlignJustify);
    auto* const button = new WButton(label, menu->getMainWidget(), getExplicitName(), size,
                                     makeButtonHost(), alignment);
    m_mainWidget = button;
    connect(button, &QAbstractButton::clicked, this, &NMenuAction::clicked);
    initializeAUIImage();
    initializeAUIComment();
    getView()->addQWidget(button, Shared<Node>(this));
    int state = -1;
    updateStyle(&state);

    if (dialog) {
        menu->addGraphicalChild(Shared<Node>(this));
        int const height = button->sizeHint().height();
        // The natural height becomes this button's minimum. The menu then compares it with the
        // tallest so far and may raise the others to it.
        button->setMinimumHeight(height);
        menu->setMaxDlgButtonHeight(height);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->show();
    } else {
        frame->addAction(Shared<ActionNode>(this));
        // The panel moves the focus between its buttons.
        button->setFocusPolicy(Qt::NoFocus);
    }
    // Installed once the button is placed, so that events caused by the steps above do not reach
    // eventFilter().
    button->installEventFilter(this);
    getParent()->registerChild(Shared<Node>(this));
    applyLookAndFeelTo(button, nullptr, button->parentWidget() ? button->parentWidget()->style() : nullptr);
}

void NMenuAction::removeDefaultView()
{
    if (!getMainWidget())
        return;
    // renderDefaultView() makes a WButton, and only such a button is deleted below. For another
    // widget the node just lets go.
    if (!qobject_cast<WButton*>(getMainWidget())) {
        // A message-box button belongs to its box.
        setQWidget(nullptr);
        return;
    }
    NMenu* const menu = getMenu();
    Shared<NWindow> const window = getOwnWindow();
    // The panel has to drop the choice while its button still exists, or it could be left with a
    // widget that is gone.
    if (menu && menu->isDefaultLike() && window && window->getMenuActionFrame())
        window->getMenuActionFrame()->removeAction(Shared<ActionNode>(this));
    // The button's host holds the node: it must outlive the button.
    Shared<Node> const keep(this);
    deleteQWidget();
}

void NMenuAction::setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type)
{
    if (background) {
        Node::setPixmap(pixmap, name, background, type);
        return;
    }
    // ActionNode takes the image first. Without a button it also goes to the pop-up entry, which
    // covers an image that arrives while the pop-up is open.
    ActionNode::setPixmap(pixmap, name, background, type);
    if (!getMainWidget() && m_popupEntry)
        m_popupEntry->setIcon(QIcon(pixmap));
}

// ---- Attributes -------------------------------------------------------------------

void NMenuAction::updateAttribute(char const* name, QString const& value)
{
    auto* const button = qobject_cast<QAbstractButton*>(getMainWidget());
    if (name == NAttr::Text) {
        // A choice without a button tries to get one when a text arrives that is not empty. The
        // widget is read again afterwards because createWidget() does not produce a button for
        // each kind, a pop-up choice being one case.
        if (!button && !value.isEmpty())
            createWidget();
        auto* const shown = qobject_cast<QAbstractButton*>(getMainWidget());
        if (!shown)
            return;
        shown->setText(withMnemonic(value));
        // The stored comment is wanted here; the choice's own getter would give that of the
        // focused choice.
        updateToolTip(AuiMenuAction::getAUIComment());
    } else if (name == NAttr::Name) {
        ActionManager* const manager = getView()->getActionManager();
        // The manager drops the action while it still has its old name and gets it back once the
        // new one is set. Changing the name in between keeps the two calls from mixing old and
        // new.
        manager->removeAction(Shared<ActionNode>(this));
        m_Name = value;
        manager->addAction(Shared<ActionNode>(this));
    } else if (name == NAttr::Comment) {
        updateToolTip(value);
    } else if (name == NAttr::Hidden) {
        AuiMenuAction::updateAttribute(name, value);
    } else if (name == NAttr::DefaultView) {
        if (ActionFrame* frame = getAF())
            frame->clear();
    } else if (name == NAttr::Active) {
        if (!button)
            return;
        // The member holds the latest wanted state. If "1" arrives while the timer of an earlier
        // "0" is pending, the button is enabled at once and the timer later applies true again,
        // not the outdated false.
        m_enabled = value == QLatin1String("1");
        if (!m_enabled && button->hasFocus()) {
            // Disabling the focused button would let Qt pick another one;
            // the window takes the focus first, the state follows.
            TimerManager* const timers = getView()->getTimerManager();
            timers->killTimer(m_enableTimer, __FILE__, __LINE__);
            m_enableTimer = timers->startTimer(this, 0, __FILE__, __LINE__);
            button->window()->setFocus(Qt::ShortcutFocusReason);
        } else {
            button->setEnabled(m_enabled);
        }
    } else if (name == NAttr::Image) {
        // This icon goes on before the image is requested. Set afterwards, it could cover an image
        // that getPixmap() had already delivered.
        if (auto* const pushButton = qobject_cast<WPushButton*>(button))
            pushButton->setIcon(QIcon(PixMapFactory::getDotDotDot()));
        getView()->getPixmap(Shared<Node>(this), value, usesImageCache(), true, false);
    }
}

void NMenuAction::timerEvent(QTimerEvent* event)
{
    if (m_enableTimer && event->timerId() == m_enableTimer) {
        // Ended at the first event, so the state is applied once. The button is looked up anew
        // because it may have gone since the timer started.
        getView()->getTimerManager()->killTimer(m_enableTimer, __FILE__, __LINE__);
        if (QWidget* button = getMainWidget())
            button->setEnabled(m_enabled);
        return;
    }
    AuiMenuAction::timerEvent(event);
}

// ---- Comments ---------------------------------------------------------------------

Shared<ActionNode> NMenuAction::focusedInRingPanel() const
{
    // Goes through the menu and not through getAF(), so a choice lent to the dialog panel also
    // looks at the ring panel here.
    NMenu* const menu = getMenu();
    ActionFrame* const frame = menu ? menu->getMenuActionFrame() : nullptr;
    return frame ? frame->getFocusedNode() : Shared<ActionNode>();
}

// Answers with the comment of the choice that has the panel's focus, which may be another than
// this one. Code that wants this choice's own text calls AuiMenuAction::getAUIComment() directly.
QString const& NMenuAction::getAUIComment() const
{
    // A reference is returned, so the empty answer needs an object that outlives the call.
    static QString const none;
    ActionFrame* const frame = getAF();
    Shared<ActionNode> const focused = frame ? frame->getFocusedNode() : Shared<ActionNode>();
    if (focused && focused->getTag() == NName::NodeMenuAction)
        return ownComment(focused.node());
    return none;
}

bool NMenuAction::isAUICommentUsed() const
{
    Shared<ActionNode> const focused = focusedInRingPanel();
    return isChoiceOrAction(focused) && ownCommentUsed(focused.node());
}

// True means that the ring panel's focus stands on a choice or an action. It does not tell whether
// that one has a text.
bool NMenuAction::hasAUIComment() const
{
    NMenu* const menu = getMenu();
    if (!menu || menu->getMenuType() == Dialog)
        return false;
    Shared<NWindow> const window = menu->getOwnWindow();
    ActionFrame* const frame = window ? window->getMenuActionFrame() : nullptr;
    return frame && isChoiceOrAction(frame->getFocusedNode());
}

// eventFilter() ignores Enter and Leave while the flag is set. Without it, such an event raised
// during displayComment() could start the next comment from inside this one.
void NMenuAction::showComment(QString const& text)
{
    m_commentGuard = true;
    getView()->displayComment(Shared<Node>(this), text);
    m_commentGuard = false;
}

// ---- Clicking and performing ---------------------------------------------------------

void NMenuAction::clicked()
{
    NMenu* const menu = getMenu();
    ActionFrame* const frame = getAF();
    // Only a choice in the ring panel becomes that panel's focused node. One lent to the dialog
    // panel leaves the focus where it was.
    if (frame && menu && menu->isDefaultLike() && !m_inDialogPanel)
        frame->setFocusedNode(Shared<ActionNode>(this));
    ActionNode::clicked();
}

void NMenuAction::perform()
{
    View* const view = getView();
    // Recorded before the action runs, so that NMenu::sendCloseAfterPopup() finds it and does not
    // report a dismissal for a choice that was made.
    view->setLastPerformedMenuAction(Shared<Node>(this));
    NMenu* const menu = getMenu();
    Shared<NWindow> const current = view->getCurrentWindowNode();
    // This is the panel of the current window, which need not be the window this choice lies in.
    ActionFrame* const ring = current ? current->getMenuActionFrame() : nullptr;
    if (ring && menu && menu->isDefaultLike()) {
        showComment(AuiMenuAction::getAUIComment());
        Shared<ActionNode> const focused = ring->getFocusedNode();
        if (getActionName() == Help && focused && view->getMainNode()) {
            // Help is about the choice the user stood on, which the runtime
            // learns first.
            view->getControllerUI()->sendAttribute(Shared<Node>(view->getMainNode().node()), NAttr::Focus,
                                                   QString::number(focused->getId()), false);
        }
    }
    ActionNode::perform();
}

// ---- Keys and focus -------------------------------------------------------------------

bool NMenuAction::eventFilter(QObject* watched, QEvent* event)
{
    // Events of other objects, and those of a former button, pass untouched.
    if (watched != getMainWidget())
        return false;
    NMenu* const menu = getMenu();
    if (!menu)
        return false;
    // Null for a menu that is not default-like, which the branches below and handleKey() read as
    // having no panel to inform.
    ActionFrame* const frame = menu->isDefaultLike() ? getAF() : nullptr;
    switch (event->type()) {
    case QEvent::KeyPress:
        return handleKey(static_cast<QKeyEvent*>(event), frame);
    case QEvent::FocusIn:
        // Focus can still move while windows are torn down, so the tree is checked before comment
        // and panel are touched.
        if (treeAlive()) {
            if (isAUICommentUsed())
                getView()->displayComment(Shared<Node>(this), getAUIComment());
            if (frame)
                frame->setFocusedNode(Shared<ActionNode>(this));
        }
        return false;
    case QEvent::Enter:
    case QEvent::Leave: {
        Shared<NWindow> const window = getOwnWindow();
        if (!frame || m_commentGuard || !window || !window->testFlag(NWindow::Traditional))
            return false;
        // Leaving brings back the comment of the focused choice, entering shows this one's own.
        // That is why the two branches use different getters.
        if (event->type() == QEvent::Leave)
            showComment(getAUIComment());
        else if (isAUICommentUsed())
            showComment(AuiMenuAction::getAUIComment());
        return false;
    }
    default:
        return false;
    }
}

// Tries a key in a fixed order: the controller's action keys, then the keys that perform or leave
// the choice, then the travel keys, and last a letter that picks a choice. True keeps the key from
// the button. The menu must exist, which eventFilter() has checked.
bool NMenuAction::handleKey(QKeyEvent* event, ActionFrame* frame)
{
    View* const view = getView();
    if (view->getControllerUI()->checkForActionKey(event)) {
        // The controller has taken the key already. What is left is to move the panel's focus to
        // the action that owns it, provided that action has a widget.
        Shared<ActionNode> const action = view->getActionManager()->getActionNodeByAcceleratorAndWindow(
            ControllerUI::qt2solmarKey(event), getOwnWindow());
        if (action && action->getMainWidget() && frame)
            frame->setFocusOnAction(action);
        return true;
    }
    NMenu* const menu = getMenu();
    Shared<NMenuAction> const self(this);
    // Keypad keys bring a modifier bit of their own although nothing is held down. With it masked,
    // a digit typed there counts as typed without modifiers.
    Qt::KeyboardModifiers const modifiers = event->modifiers() & ~Qt::KeypadModifier;
    QWidget* const button = getMainWidget();
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        perform();
        return true;
    case Qt::Key_Escape:
        // Closing needs a plain Escape and a style that names popup. The key is passed on to Qt in
        // either case.
        if (modifiers == Qt::NoModifier && menu->getMenuType().contains(Popup) && menu->getMainWidget())
            menu->getMainWidget()->close();
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Tab walks the choices like the arrows.
        int step = 0;
        // Shift goes back and no modifier goes forward. With another modifier step stays 0, and
        // the key is swallowed without a move.
        if (modifiers == Qt::ShiftModifier)
            step = Qt::Key_Up;
        else if (modifiers == Qt::NoModifier)
            step = Qt::Key_Down;
        if (step) {
            QKeyEvent arrow(QEvent::KeyPress, step, Qt::NoModifier);
            // sendEvent() delivers at once, so the event may live on the stack. It comes back
            // through this filter and ends at goPrevious() or goNext().
            QApplication::sendEvent(button, &arrow);
        }
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Up:
        menu->goPrevious(self);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        menu->goNext(self);
        return true;
    case Qt::Key_Alt:
        return true;
    default:
        break;
    }
    // Ctrl combinations that were no action keys are left to the button.
    if (modifiers & Qt::ControlModifier)
        return false;
    // With Shift or Alt held, the letter comes from the key code, since the typed text can be
    // empty or altered then: a plain s gives "s", Alt+S gives "S".
    QString const text = modifiers == Qt::NoModifier
        ? event->text()
        : QKeySequence(event->key()).toString(QKeySequence::PortableText);
    menu->setFocusByAccelerator(text);
    return true;
}

// Moves the focus to whatever shows this choice: the panel for a menu in the ring panel, the
// button itself for a dialog or message box. Afterwards the current window is raised and the view
// is told that the focus has been set.
void NMenuAction::setFocus()
{
    // A choice lent to the dialog panel takes no focus by this way.
    if (m_inDialogPanel)
        return;
    View* const view = getView();
    // Copy, paste and the field moves follow the choice that has the focus.
    if (view)
        view->getLocalActionManager()->updateActionViews(Shared<Node>(this));
    NMenu* const menu = getMenu();
    if (!menu)
        return;
    QString const type = menu->getMenuType();
    if (!type.contains(Dialog) && !type.contains(Winmsg)) {
        ActionFrame* const frame = getAF();
        // Without a panel, or while the tree comes down, the window takes the focus instead. In a
        // container program that is the top-level window around the window's own widget.
        if (!frame || !treeAlive()) {
            Shared<NWindow> const window = getOwnWindow();
            QWidget* const windowWidget = window ? window->getMainWidget() : nullptr;
            if (view->getProgramType() == View::ContainerProgram && windowWidget)
                windowWidget->window()->setFocus(Qt::ShortcutFocusReason);
            else if (window)
                window->setFocus();
        } else {
            frame->setFocusOnAction(Shared<ActionNode>(this));
            // If the panel has no focused node and this choice has no button, the first focusable
            // action gets the focus, so that the keyboard still has a place to start.
            if (!frame->getFocusedNode() && !getMainWidget()) {
                Shared<ActionNode> const first = frame->widget()->getFirstFocusableAction();
                if (first)
                    frame->setFocusOnAction(first);
            }
        }
    } else if (QWidget* const button = getMainWidget()) {
        // The window comes to the front first, because Qt gives a widget the keyboard focus only
        // once its window is active.
        raiseAndSetActive(menu->getMainWidget(), menu->getMainWidget());
        button->setFocus(Qt::ShortcutFocusReason);
    }
    if (view->getMainNode())
        view->getMainNode()->raiseCurrentWindow();
    view->setFocusSet(true);
}

// Brings the focus back without choosing anew. The panel restores its own, a dialog button is
// focused after its window was raised and activated, and in the remaining cases the menu's widget
// is just brought forward.
void NMenuAction::reSetFocus()
{
    NMenu* const menu = getMenu();
    if (!menu)
        return;
    QString const type = menu->getMenuType();
    QWidget* const button = getMainWidget();
    if (type.contains(NMenu::MenuDefault)) {
        if (ActionFrame* frame = menu->getMenuActionFrame())
            frame->reSetFocus();
    } else if (type.contains(Dialog) && button) {
        button->window()->raise();
        button->window()->activateWindow();
        button->setFocus(Qt::ShortcutFocusReason);
    } else if (QWidget* widget = menu->getMainWidget()) {
        raiseAndSetActive(widget, widget);
    }
}

// Qt takes the focus from a button that gets disabled. If this choice is still the focused node of
// the current window's ring panel, its button gets the focus back on being enabled; on a disabled
// one setFocus() has no effect.
void NMenuAction::buttonEnabledChanged(QWidget* button)
{
    Shared<NWindow> const current = getView()->getCurrentWindowNode();
    ActionFrame* const ring = current ? current->getMenuActionFrame() : nullptr;
    if (ring && ring->getFocusedNode().node() == this && button)
        button->setFocus(Qt::ShortcutFocusReason);
}

void NMenuAction::showNode()
{
    // getAF() makes showing and hiding act on the panel the choice was assigned to, the dialog
    // panel included.
    showOrHideAction(getAF(), true);
}

void NMenuAction::hideNode()
{
    showOrHideAction(getAF(), false);
}

// Keeps the view's widget records in step: the old widget leaves them before the new one is
// entered, and null just takes the old one out. Neither widget is deleted, which
// removeDefaultView() needs for buttons owned by a message box.
void NMenuAction::setQWidget(QWidget* widget)
{
    if (m_mainWidget)
        getView()->removeQWidget(m_mainWidget);
    m_mainWidget = widget;
    if (widget)
        getView()->addQWidget(widget, Shared<Node>(this));
}

// Choices of other kinds skip the base handling. Buttons of a dialog menu go with its window, and
// NMenu::menuWindowDestroyed() clears those pointers.
void NMenuAction::checkWidgetDestroyed(QWidget* widget)
{
    NMenu* const menu = getMenu();
    if (menu && menu->isDefaultLike())
        AuiMenuAction::checkWidgetDestroyed(widget);
}

// The timer and the panel entry go before the base class takes the node apart, since a late timer
// event or a panel still holding the choice would reach a node already torn down.
void NMenuAction::destroy()
{
    if (TimerManager* timers = getView()->getTimerManager())
        timers->killTimer(m_enableTimer, __FILE__, __LINE__);
    if (ActionFrame* frame = getAF())
        frame->removeAction(Shared<ActionNode>(this));
    ActionNode::destroy();
}

#include "moc_nmenuaction.cpp"
