// The Window node's watch over its own window widget: activation, close
// requests, the busy cursor, the window state and the first placement.
#include "view/windows/nwindow.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindowprivate.h"
#include "view/windows/showscheduler.h"
#include "view/windows/wmainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <algorithm>

namespace {

QString const sCenter2 = QStringLiteral("center2");
QString const sPrevious = QStringLiteral("previous");
QString const sField = QStringLiteral("field");

// A null widget falls back to the primary screen. With no screen at all the result is an empty
// rectangle at the origin.
QRect availableGeometryOf(QWidget const* widget)
{
    QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

// Returning true stops an event before the window widget sees it. Only button presses, activation,
// close, keys and context menus can end here. Enter, leave, state changes and the first show are
// merely watched and go on to the widget.
bool NWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return checkCtrlRightClick(qobject_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        // In a child program a button release puts the focus back on the view's current node, or
        // on the main node when there is none. The event is accepted but not filtered out, so the
        // widget still handles the release.
        if (getView() && getView()->getProgramType() == View::ChildProgram) {
            Shared<Node> target = getView()->getCurrentNode();
            if (!target)
                target = getView()->getMainNode();
            if (target)
                target->setFocus();
            event->accept();
        }
        return false;
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        // When the activation was passed to a modal window, handleActivation is skipped, so no
        // request to become the current window leaves from here.
        if (passActivationToModal(qobject_cast<QWidget*>(watched)))
            return false;
        return handleActivation();
    case QEvent::Close:
        return handleClose(event);
    case QEvent::KeyPress:
        return handleKeyPress(watched, event);
    case QEvent::ContextMenu:
        return handleContextMenu(static_cast<QContextMenuEvent*>(event));
    case QEvent::Enter:
        handleEnter();
        return false;
    case QEvent::Leave:
        handleLeave();
        return false;
    case QEvent::WindowStateChange:
        handleWindowStateChange(event);
        return false;
    case QEvent::Show:
        // The flag is cleared before the placement runs, so a show event raised meanwhile, or a
        // later hide and show, does not place the window again. Traditional windows keep the flag
        // and are not placed here.
        if (testFlag(FirstShowPending) && !testFlag(Traditional)) {
            setFlag(FirstShowPending, false);
            handleFirstShow();
        }
        return false;
    default:
        return false;
    }
}

// Moves the key events held by the parent program's controller to this program's one. It runs on
// every activation, but returns at once when the controller reports that the transfer has taken
// place.
void NWindow::tryTransferKeyEventsFromParentProc()
{
    View* view = getView();
    if (!view || !view->getControllerUI() || view->getControllerUI()->hasTransferredKeyEvents())
        return;
    QString const parentProc = view->getMainNode() ? view->getMainNode()->getAUIProcIdParent() : QString();
    if (parentProc.isEmpty())
        return;
    // An id that is not registered yields null. A parent that is closing or whose node tree is
    // being torn down is passed over as well, since its controller may be about to go.
    View* parent = View::ms_ViewsProcId.value(parentProc);
    if (!parent || parent == view || parent->isClosing() || !parent->getMainNode()
        || parent->getMainNode()->flags().tearDown || !parent->getControllerUI())
        return;
    // The flush has to follow the transfer, so that the keys just taken over are among those it
    // tries to send.
    view->getControllerUI()->transferKeyEventsFrom(*parent->getControllerUI());
    view->getControllerUI()->tryFlush();
}

bool NWindow::handleActivation()
{
    // The keys are fetched before any of the early returns below, so even an activation that leads
    // to no request picks them up.
    tryTransferKeyEventsFromParentProc();
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (!root)
        return false;
    // Both an MDI child and a modal window first ask the root about a modal window in the
    // container. If there is one, the activation is swallowed and neither a request nor a reset
    // follows.
    bool const modal = m_private && m_private->isModal();
    if ((isMDIChild() || modal) && root->checkModalWindowInContainer())
        return true;
    if (isMDIChild() && !root->isTabbed())
        return false;
    Shared<NWindow> const current = view->getCurrentWindowNode();
    // Activating another window that accepts input only sends its id to the runtime as the root's
    // current window. Nothing is switched locally.
    if (isEnabled() && current.node() != this) {
        if (view->getControllerUI())
            view->getControllerUI()->sendAttribute(Shared<Node>(root), NAttr::CurrentWindow,
                                                   QString::number(getId()), false);
        return false;
    }
    // Reached when this window is already current or accepts no input. In the first case the focus
    // is put back inside it, in the second the runtime's current window is restored. Both are
    // handed to the show scheduler instead of being done within the event.
    if (view->getProgramType() != View::QARemoteController) {
        if (current.node() == this)
            view->getShowScheduler().scheduleResetCurrentFocus(current);
        else
            view->getShowScheduler().scheduleResetCurrentWindow(current);
    }
    return false;
}

// The runtime decides: the window's "close" action goes to it, and the
// window goes only when the runtime removes it.
bool NWindow::handleClose(QEvent* event)
{
    View* view = getView();
    if (view && view->getControllerUI() && isEnabled()
        && !Utilities::isSANoLike(getStyleProperty(SA_windowOptionClose, nullptr)))
        view->getControllerUI()->closeWindow(Shared<Node>(this));
    // The ignored event tells Qt that the close was refused, so the widget stays visible, and
    // returning true keeps the widget's own close handling from running. Both hold whether or not
    // a request was sent.
    event->ignore();
    return true;
}

// A key that reaches the window itself (no field holds the focus, or the
// field let it through) may be an action's; a screen array that has the
// runtime's focus takes every other key.
bool NWindow::handleKeyPress(QObject* watched, QEvent* event)
{
    View* view = getView();
    if (!view || !view->getControllerUI())
        return false;
    // Action keys are tested first, so an accelerator wins over a screen array that has the focus.
    if (view->getControllerUI()->checkForActionKey(static_cast<QKeyEvent*>(event)))
        return true;
    Shared<Node> focus = view->getCurrentNode();
    if (!focus)
        focus = view->getMainNode();
    if (focus && focus->getTag() == NName::NodeMatrix) {
        // The array's filter is called directly and its result is dropped: the key ends here even
        // if the array had no use for it.
        if (auto* matrix = dynamic_cast<QObject*>(focus.node()))
            matrix->eventFilter(watched, event);
        return true;
    }
    return false;
}

// A true result tells handleContextMenu that the event is dealt with and that the menu of actions
// must not open.
bool NWindow::contextMenuEvent(QContextMenuEvent* event, QWidget* widget) const
{
    if (!widget)
        return false;
    // A rich text opens its own menu.
    if (widget->inherits("WTextEdit"))
        return true;
    QWidget* target = nullptr;
    for (char const* name : {"WCheckBox", "WComboBox", "WImageScrollView", "WLabel", "WLineEdit", "WProgressBar",
                             "WRadioButton", "WSlider"}) {
        if (widget->inherits(name))
            target = widget;
    }
    // Inside a spin or time edit the widget under the mouse is a child of the field, so the parent
    // is checked and receives the event in its place.
    QWidget* const spin = widget->parentWidget();
    if (!target && spin && (spin->inherits("WSpinEdit") || spin->inherits("WTimeEdit")))
        target = spin;
    if (!target)
        return false;
    // The event the widget passes on comes back here: once is enough.
    static bool s_forwarding = false;
    // While an event is being forwarded, a nested call for the same kind of widget returns true
    // without sending again, which ends the recursion. The copy carries the position in the
    // target's own coordinates, while the global position stays the same.
    if (!s_forwarding) {
        s_forwarding = true;
        QContextMenuEvent forwarded(event->reason(), target->mapFromGlobal(event->globalPos()), event->globalPos(),
                                    event->modifiers());
        QApplication::sendEvent(target, &forwarded);
        s_forwarding = false;
    }
    return true;
}

// A field widget under the mouse shows its own menu; elsewhere the window
// offers the program's actions.
bool NWindow::handleContextMenu(QContextMenuEvent* event)
{
    QWidget* const window = m_mainWidget;
    View* view = getView();
    if (!window || !view)
        return false;
    // A menu opened from the keyboard has nothing to do with where the mouse is, so the lookup is
    // skipped and the menu opens 10 pixels in from the window's top left corner.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        QWidget* under = QApplication::widgetAt(event->globalPos());
        if (under && under != window && contextMenuEvent(event, under))
            return true;
    }
    auto* menu = new QMenu(window);
    view->getActionManager()->appendMenuWithActions(menu);
    // Named after the filling, which names every menu of actions alike.
    menu->setObjectName(QStringLiteral("default_contextmenu"));
    applyLookAndFeelTo(menu, nullptr, window->style());
    QPoint const at = event->reason() == QContextMenuEvent::Keyboard ? window->mapToGlobal(QPoint(10, 10))
                                                                       : event->globalPos();
    // The call blocks until the menu is closed, so the menu can be deleted right after it. An
    // empty menu is not shown, yet the event still counts as handled.
    if (!menu->isEmpty())
        menu->exec(at);
    delete menu;
    return true;
}

// The wait cursor goes through the root, which pushes it once per program
// and pops only its own.
void NWindow::handleEnter()
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (!root)
        return;
    if (root->isBusy())
        root->pushWaitCursor();
    else
        root->popWaitCursor();
}

void NWindow::handleLeave()
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (!view || view->isClosing() || !root || root->flags().tearDown)
        return;
    // When the mouse leaves a child program, it may move onto its container. If that container is
    // busy and no override cursor is set, the wait cursor is pushed through the child's root
    // instead of being popped.
    if (view->getProgramType() == View::ChildProgram && !QApplication::overrideCursor()) {
        View* container = view->getMDIContainer();
        Shared<NUserInterface> const containerRoot = container ? container->getMainNode() : Shared<NUserInterface>();
        if (containerRoot && containerRoot->isBusy()) {
            root->pushWaitCursor();
            return;
        }
    }
    // A busy container keeps the wait cursor when the mouse leaves one of its windows. Otherwise
    // leaving a window gives the cursor back.
    if (view->getProgramType() == View::ContainerProgram && root->isBusy())
        root->pushWaitCursor();
    else
        root->popWaitCursor();
}

void NWindow::handleWindowStateChange(QEvent* event)
{
    if (flags().destroying || testFlag(Traditional) || !m_mainWidget)
        return;
    // The state of an MDI child is read from its parent widget, the frame around it, while the
    // restored size below is kept on the child's own main window.
    QWidget* widget = isMDIChild() ? m_mainWidget->parentWidget() : m_mainWidget;
    if (!widget)
        return;
    auto* mainWindow = qobject_cast<WMainWindow*>(widget);
    Qt::WindowStates const newState = mainWindow ? mainWindow->windowState() : widget->windowState();
    Qt::WindowStates const oldState = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    // A change of the active bit alone is no change of size. For example, maximized (2) becoming
    // maximized and active (10) differs by 8, which is WindowActive, and is left alone.
    if ((int(newState) ^ int(oldState)) == Qt::WindowActive)
        return;
    auto* ownMainWindow = qobject_cast<WMainWindow*>(m_mainWidget);
    if (!ownMainWindow)
        return;
    // Changes made through setWindowState carry the SettingState flag and are not recorded, so
    // only those from elsewhere, such as the user's, reach the stored state.
    if (!isMDIChild() && !testFlag(SettingState))
        ownMainWindow->setVnrWindowState(int(newState));
    if (newState == Qt::WindowActive)
        return;
    // The size is saved only on the step into the maximized state. A window that was maximized
    // before the event keeps what was saved, as its present size is no longer the one to restore.
    if (!(newState & Qt::WindowMaximized))
        ownMainWindow->setRestoredSize(QSize(-1, ownMainWindow->getRestoredSize().height()));
    else if (!(oldState & Qt::WindowMaximized))
        ownMainWindow->saveRestoredSize();
}

void NWindow::setWindowState(Qt::WindowStates state)
{
    // Qt delivers the state change during the call below, and handleWindowStateChange reads this
    // flag then. It must therefore be set before the change and cleared only after it.
    setFlag(SettingState, true);
    QWidget* widget = m_mainWidget;
    if (widget && isMDIChild() && !qobject_cast<WMainWindow*>(widget))
        widget = widget->parentWidget();
    if (auto* mainWindow = qobject_cast<WMainWindow*>(widget)) {
        if (mainWindow->windowState() != state) {
            mainWindow->setWindowState(state);
            mainWindow->show();
        }
    }
    setFlag(SettingState, false);
}

QPoint NWindow::clampToScreens(QRect const& geometry, QList<QRect> const& availableAreas)
{
    // The bounds start at the origin and grow into the box around all areas, so left and top are
    // never above 0. With an empty list, right and bottom stay at -1 and a window of any real size
    // ends at (0, 0).
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
    for (QRect const& area : availableAreas) {
        left = std::min(left, area.left());
        top = std::min(top, area.top());
        right = std::max(right, area.right());
        bottom = std::max(bottom, area.bottom());
    }
    QPoint position = geometry.topLeft();
    if (position.x() < left)
        position.setX(left);
    else if (position.x() + geometry.width() > right + 1)
        position.setX(std::max(0, right + 1 - geometry.width()));
    if (position.y() < top)
        position.setY(top);
    else if (position.y() + geometry.height() > bottom + 1)
        position.setY(std::max(0, bottom + 1 - geometry.height()));
    return position;
}

// Places the window once, by the first rule that applies: a pending maximize, then the "position"
// styles center2, previous and field, then the stored position, then center. A stored position
// therefore beats center but loses to the other three.
void NWindow::handleFirstShow()
{
    QWidget* const widget = m_mainWidget;
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    if (!widget || !root)
        return;
    auto* mainWindow = qobject_cast<WMainWindow*>(widget);
    // The size before any move of this pass decides the clamp, and the
    // position asked for, as the window manager answers a move later.
    QRect const before = widget->geometry();
    QPoint placed = widget->pos();
    auto moveTo = [&](QWidget* target, QPoint const& point) {
        target->move(point);
        if (target == widget)
            placed = point;
    };
    // An MDI child is positioned within its container, not on the screen, so the screen bounds do
    // not apply to it.
    auto clamp = [&]() {
        if (isMDIChild())
            return;
        QList<QRect> areas;
        for (QScreen* screen : QGuiApplication::screens())
            areas << screen->availableGeometry();
        QPoint const position = clampToScreens(QRect(placed, before.size()), areas);
        if (position != placed)
            moveTo(widget, position);
    };

    if (mainWindow && mainWindow->isMaximizedPending()) {
        if (isMDIChild())
            return;
        if (testFlag(StoredPositionValid))
            moveTo(widget, m_storedPosition);
        // The zero timer lets the show finish before timerEvent maximizes the window. A timer
        // still running from earlier is killed first, so that only one is pending.
        if (view->getTimerManager()) {
            view->getTimerManager()->killTimer(m_maximizeTimerId, __FILE__, __LINE__);
            m_maximizeTimerId = view->getTimerManager()->startTimer(this, 0, __FILE__, __LINE__);
        }
        return;
    }

    QString const position = getStyleProperty(SA_position, nullptr);
    if (position == sCenter2 || position == sPrevious) {
        QWidget* target = isMDIChild() && widget->parentWidget() ? widget->parentWidget() : widget;
        // The reference is the window that was current before this one. With none, the window
        // stays where it is and is only clamped.
        Shared<Node> const previous = previousWindowIn(root->getWindows(), this);
        QWidget* reference = previous ? previous->getMainWidget() : nullptr;
        auto const* previousWindow = dynamic_cast<NWindow const*>(previous.node());
        // An MDI child is measured by its frame. In a tabbed program any other reference stands
        // for the whole top-level window it lies in.
        if (reference && previousWindow && previousWindow->isMDIChild())
            reference = reference->parentWidget();
        else if (reference && root->isTabbed())
            reference = reference->window();
        if (reference) {
            Utilities::sendResizeEvents(reference, true);
            if (position == sCenter2) {
                QSize const hint = target->sizeHint();
                QRect const rect = reference->geometry();
                // A reference at (100, 50) of 1000 by 600 and a hint of 400 by 300 give (400,
                // 200).
                moveTo(target, QPoint(rect.x() + (rect.width() - hint.width()) / 2,
                                     rect.y() + (rect.height() - hint.height()) / 2));
            } else {
                moveTo(target, reference->pos());
            }
        }
        clamp();
    } else if (position == sField) {
        // QPoint counts (0, 0) as null, so a corner there means no move at all. Positions next to
        // a field are not clamped in this branch.
        if (m_fieldCorner.isNull())
            return;
        // The corner is in global coordinates. A top-level window takes it as it is, while an
        // embedded widget or frame needs it mapped to its parent.
        if (widget->windowFlags() & Qt::Window)
            moveTo(widget, m_fieldCorner);
        else if (!isMDIChild() && testFlag(NoBorder) && widget->parentWidget())
            widget->move(widget->parentWidget()->mapFromGlobal(m_fieldCorner));
        else if (QWidget* frame = widget->parentWidget())
            frame->move(frame->parentWidget() ? frame->parentWidget()->mapFromGlobal(m_fieldCorner) : m_fieldCorner);
    } else if (testFlag(StoredPositionValid)) {
        if (isMDIChild() && widget->parentWidget())
            widget->parentWidget()->move(m_storedPosition);
        else
            moveTo(widget, m_storedPosition);
        clamp();
    } else if (position == NWindow::CenterPosition) {
        if (isMDIChild()) {
            QWidget* sub = widget->parentWidget();
            QWidget* area = sub ? sub->parentWidget() : nullptr;
            if (sub && area) {
                QSize const hint = sub->sizeHint();
                sub->move((area->width() - hint.width()) / 2, (area->height() - hint.height()) / 2);
            }
        } else {
            // The window is centred on the screen of the current window, or of the root's widget
            // when there is none. On a second screen starting at x 1920 and 1920 wide, a hint of
            // 800 gives x 2480.
            Shared<NWindow> const current = view->getCurrentWindowNode();
            QWidget* onScreen = current && current->getMainWidget() ? current->getMainWidget() : root->getMainWidget();
            QRect const area = availableGeometryOf(onScreen);
            QSize const hint = widget->sizeHint();
            moveTo(widget, QPoint(area.x() + (area.width() - hint.width()) / 2,
                                 area.y() + (area.height() - hint.height()) / 2));
        }
        clamp();
    } else {
        // No rule asked for a place, so the position the window already has is kept and only
        // brought within the screens.
        clamp();
    }
}

void NWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_maximizeTimerId || !m_maximizeTimerId) {
        QObject::timerEvent(event);
        return;
    }
    TimerManager* timers = getView() ? getView()->getTimerManager() : nullptr;
    // Qt timers repeat, so this one is killed as soon as it fires and started anew only if the
    // window has to wait longer.
    if (timers)
        timers->killTimer(m_maximizeTimerId, __FILE__, __LINE__);
    auto* mainWindow = qobject_cast<WMainWindow*>(m_mainWidget);
    if (!mainWindow)
        return;
    // While the main window's geometry stage is not 0, maximizing is put off and tried again every
    // 100 milliseconds. The new id is stored so that the next event passes the check at the top.
    if (mainWindow->geometryStage() != 0) {
        if (timers)
            m_maximizeTimerId = timers->startTimer(this, 100, __FILE__, __LINE__);
        return;
    }
    QWidget* target = isMDIChild() && m_mainWidget->parentWidget() ? m_mainWidget->parentWidget() : m_mainWidget;
    target->showMaximized();
}
