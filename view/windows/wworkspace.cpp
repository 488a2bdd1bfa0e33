#include "view/windows/wworkspace.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wmdisubwindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>

WWorkspace::WWorkspace(QWidget* parent, QString const& name, View* view)
    : QMdiArea(parent)
    , m_view(view)
{
    m_previousAction = new QAction(this);
    m_nextAction = new QAction(this);
    setObjectName(name);
    horizontalScrollBar()->setObjectName(name + QLatin1String("_hscroll"));
    verticalScrollBar()->setObjectName(name + QLatin1String("_vscroll"));
    setActivationOrder(QMdiArea::StackingOrder);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_nextAction->setShortcuts({QKeySequence(Qt::CTRL + Qt::Key_F6), QKeySequence(Qt::CTRL + Qt::Key_Tab)});
    connect(m_nextAction, &QAction::triggered, this, &QMdiArea::activateNextSubWindow);
    m_previousAction->setShortcuts(
        {QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_F6), QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Tab)});
    connect(m_previousAction, &QAction::triggered, this, &QMdiArea::activatePreviousSubWindow);
    addAction(m_nextAction);
    addAction(m_previousAction);
    updateSwitchActions();
    if (view && view->getMainNode() && Utilities::isSAYesLike(view->getMainNode()->getStyleProperty(SA_windowMenu, nullptr)))
        createWindowMenu();
    connect(this, &QMdiArea::subWindowActivated, this, &WWorkspace::subWindowActivation);
}

WMainWindow* WWorkspace::getMainWindow() const
{
    return qobject_cast<WMainWindow*>(window());
}

QList<QWidget*> WWorkspace::getWindowList() const
{
    QList<QWidget*> list;
    for (QMdiSubWindow* sub : subWindowList(QMdiArea::CreationOrder))
        list << sub;
    return list;
}

QIcon WWorkspace::getWindowIcon() const
{
    return window()->windowIcon();
}

void WWorkspace::showWindow(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->setFocus(Qt::ActiveWindowFocusReason);
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(window);
    if (!sub)
        sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (sub)
        setActiveSubWindow(sub);
}

void WWorkspace::updateSwitchActions()
{
    // Children come before the actions exist.
    if (!m_nextAction || !m_previousAction)
        return;
    bool const several = subWindowList().size() >= 2;
    m_nextAction->setEnabled(several);
    m_previousAction->setEnabled(several);
}

void WWorkspace::childEvent(QChildEvent* event)
{
    QMdiArea::childEvent(event);
    updateSwitchActions();
}

bool WWorkspace::viewportEvent(QEvent* event)
{
    bool const result = QMdiArea::viewportEvent(event);
    // A new sub-window joins the area's list after it became a child.
    if (event->type() == QEvent::ChildAdded)
        QMetaObject::invokeMethod(this, &WWorkspace::updateSwitchActions, Qt::QueuedConnection);
    else if (event->type() == QEvent::ChildRemoved)
        updateSwitchActions();
    return result;
}

bool WWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ApplicationDeactivate)
        return true;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool const tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (subWindowList().size() >= 2 && tab && (key->modifiers() & Qt::ControlModifier))
            return QMdiArea::eventFilter(watched, event);
        return false;
    }
    return QMdiArea::eventFilter(watched, event);
}

void WWorkspace::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        return;
    }
    QMdiArea::contextMenuEvent(event);
}

// QMdiArea places a new window where it overlaps the others least, trying
// the area's left edge and the place where the window's right edge meets the
// area's: for a window wider than the area both overlap the area alike, and it
// takes the second, so the window's left part (its title, its first fields)
// lay left of the area, reachable only through the scroll bar. Such a window
// starts at the area's left edge instead, and none starts above its top.
void WWorkspace::keepPlacedWindowInside(QMdiSubWindow* sub)
{
    if (sub && (sub->x() < 0 || sub->y() < 0))
        sub->move(qMax(0, sub->x()), qMax(0, sub->y()));
}

QMdiSubWindow* WWorkspace::addSubWindow(QWidget* widget, Qt::WindowFlags flags)
{
    // A hidden area places the window when it shows (showEvent).
    bool const placedNow = isVisible();
    QMdiSubWindow* const sub = QMdiArea::addSubWindow(widget, flags);
    if (placedNow)
        keepPlacedWindowInside(sub);
    return sub;
}

void WWorkspace::showEvent(QShowEvent* event)
{
    // QMdiArea places the windows added while it was hidden that nobody
    // moved meanwhile (a window's first show may have placed its own).
    QList<QPointer<QMdiSubWindow>> unplaced;
    for (QMdiSubWindow* sub : subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->testAttribute(Qt::WA_Moved))
            unplaced << sub;
    }
    QMdiArea::showEvent(event);
    for (QPointer<QMdiSubWindow> const& sub : unplaced)
        keepPlacedWindowInside(sub);
}

void WWorkspace::removeSubWindow(QWidget* subWindow)
{
    if (!subWindow)
        return;
    bool const wasMaximized = subWindow->isMaximized();
    QMdiArea::removeSubWindow(subWindow);
    if (!wasMaximized)
        return;
    QList<QMdiSubWindow*> const rest = subWindowList(QMdiArea::CreationOrder);
    if (!rest.isEmpty() && (rest.last()->windowFlags() & Qt::WindowMaximizeButtonHint))
        rest.last()->showMaximized();
}

QMdiSubWindow* WWorkspace::getLastVisibleSubWindow() const
{
    QMdiSubWindow* active = activeSubWindow();
    if (active && active->isVisible())
        return active;
    QList<QMdiSubWindow*> const stack = subWindowList(QMdiArea::StackingOrder);
    for (int i = stack.size() - 1; i >= 0; --i) {
        if (stack.at(i)->isVisible())
            return stack.at(i);
    }
    return active;
}

namespace {

// The correction along one axis that brings [pos, pos + size) into a visible
// length, keeping a margin.
int correction(int pos, int size, int visible)
{
    int const margin = 50;
    if (pos + size <= visible)
        return pos < 0 ? margin - pos : 0;
    if (size <= visible)
        return visible - margin - (pos + size);
    return margin - pos;
}

}

QPoint WWorkspace::offsetForVisibility(Shared<Node> const& node) const
{
    if (!node || !node->getMainWidget())
        return QPoint();
    Node const* window = node.node();
    while (window && window->getTag() != NName::NodeWindow)
        window = window->getParent().node();
    QWidget* windowWidget = window ? window->getMainWidget() : nullptr;
    if (windowWidget && windowWidget->isWindow())
        return QPoint();
    QWidget* widget = nullptr;
    if (node->getTag() == NName::NodeFormField) {
        widget = node->getMainWidget();
    } else if (node->getTag() == NName::NodeMatrix) {
        // A screen array shows its current cell as a field of its own.
        auto* matrix = dynamic_cast<NMatrix*>(node.node());
        Shared<NValue> const cell = matrix && matrix->isEx() ? matrix->getFocusedValue() : Shared<NValue>();
        widget = cell ? cell->getMainWidget() : nullptr;
    }
    // A widget outside the area (a window of its own) is not the area's.
    if (!widget || !isAncestorOf(widget))
        return QPoint();
    QRect const rect(widget->mapTo(const_cast<WWorkspace*>(this), QPoint(0, 0)), widget->size());
    QPoint offset;
    if (horizontalScrollBar()->isVisible())
        offset.setX(correction(rect.x(), rect.width(), horizontalScrollBar()->width()));
    if (verticalScrollBar()->isVisible())
        offset.setY(correction(rect.y(), rect.height(), verticalScrollBar()->height()));
    return offset;
}

void WWorkspace::ensureVisible(View* program)
{
    View* const view = program ? program : m_view;
    if (!view)
        return;
    Shared<Node> const current = view->getCurrentNode();
    QPoint const offset = offsetForVisibility(current ? current : Shared<Node>(view->getMainNode()));
    if (offset.y())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - offset.y());
    if (offset.x())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - offset.x());
}

void WWorkspace::subWindowActivation(QMdiSubWindow* subWindow)
{
    if (auto* sub = qobject_cast<WMdiSubWindow*>(subWindow))
        sub->focusCurrentNode();
}

#include "moc_wworkspace.cpp"
