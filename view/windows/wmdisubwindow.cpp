/*
 * Frames a program's window inside the container's MDI area and turns Qt's own closing and
 * focusing of sub-windows into requests to the runtime. createMdiSubWindow wraps a WMainWindow and
 * adds it to the area. From then on a close, by Ctrl+W or otherwise, ends in closeEvent, which
 * passes the node to the ControllerUI. Focus that reaches the frame is handed on by
 * focusCurrentNode. Both paths start from the node's View and do nothing for the runtime when
 * there is none.
 */
#include "view/windows/wmdisubwindow.h"

#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "view/tree/node.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"
#include "view/windows/wworkspace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>

WMdiSubWindow::WMdiSubWindow(Shared<Node> const& node, QWidget* parent, Qt::WindowFlags flags)
    : QMdiSubWindow(parent, flags)
    , m_node(node)
{
    setFocusPolicy(Qt::ClickFocus);
    if (QMenu* menu = systemMenu()) {
        menu->addSeparator();
        QAction* hardCopy = menu->addAction(tr("&HardCopy"));
        hardCopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+P")));
        connect(hardCopy, &QAction::triggered, this, &WMdiSubWindow::on_HardCopyTriggered);
    }
    // Qt would activate sub-windows on its own as the focus moves; the
    // program places the focus itself.
    disconnect(qApp, SIGNAL(focusChanged(QWidget*, QWidget*)), this, SLOT(_q_processFocusChanged(QWidget*, QWidget*)));
    if (QAction* close = findCloseAction()) {
        // Qt's own connection has to go first, or one Ctrl+W would both close the window and run
        // the program's key.
        disconnect(close, nullptr, this, nullptr);
        connect(close, &QAction::triggered, this, &WMdiSubWindow::on_CTRL_W_Triggered);
    }
}

WMdiSubWindow::~WMdiSubWindow() = default;

WMdiSubWindow* WMdiSubWindow::createMdiSubWindow(Shared<Node> const& node, WMainWindow* widget, WWorkspace* area,
                                                 QString const& name, Qt::WindowFlags flags, bool maximized,
                                                 bool minimized)
{
    // Looked up before the new window joins the area, so that it finds an earlier one. That window
    // decides: if it is shown at normal size, a call with maximized true still leaves the new
    // window unmaximized. The two arguments count only when no window is visible, and maximized
    // wins over minimized.
    QMdiSubWindow* visible = area->getLastVisibleSubWindow();
    auto* sub = new WMdiSubWindow(node, area, flags);
    sub->setObjectName(name + QLatin1String("_MDISubWindow"));
    sub->setWidget(widget);
    sub->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    sub->setPalette(QApplication::palette());
    if (visible) {
        if (visible->isMaximized())
            widget->setMaximized(true);
    } else if (maximized) {
        widget->setMaximized(true);
    } else if (minimized) {
        widget->setMinimized(true);
    }
    area->addSubWindow(sub);
    return sub;
}

QAction* WMdiSubWindow::findCloseAction() const
{
    QList<QAction*> const list = actions();
    for (int i = list.size() - 1; i >= 0; --i) {
        for (QKeySequence const& key : list.at(i)->shortcuts()) {
            // An action may carry several shortcuts, so each is compared; the portable text does
            // not change with the user's language.
            if (key.toString(QKeySequence::PortableText) == QLatin1String("Ctrl+W"))
                return list.at(i);
        }
    }
    return nullptr;
}

bool WMdiSubWindow::on_HardCopyTriggered(bool)
{
    if (auto* main = qobject_cast<WMainWindow*>(widget()))
        main->print(false);
    return true;
}

// An action bound to CONTROL-W runs instead of the close.
void WMdiSubWindow::on_CTRL_W_Triggered()
{
    View* view = m_node ? m_node->getView() : nullptr;
    // The action's signal carries no key event, so one is built for checkForActionKey.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, QStringLiteral("CTRL+W"));
    if (view && view->getControllerUI() && view->getControllerUI()->checkForActionKey(&key))
        return;
    close();
}

void WMdiSubWindow::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
}

void WMdiSubWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

// The sub-window never closes itself: the runtime gets the window's close
// action and removes the window.
void WMdiSubWindow::closeEvent(QCloseEvent* event)
{
    // Ignored up front, so that every early return below leaves the window open.
    event->ignore();
    auto const* window = dynamic_cast<NWindow const*>(m_node.node());
    if (!m_node || (window && !window->isEnabled()))
        return;
    View* view = m_node->getView();
    if (view && view->getControllerUI() && m_node->getStyleProperty(SA_windowOptionClose, nullptr) != QLatin1String("no"))
        view->getControllerUI()->closeWindow(m_node);
}

void WMdiSubWindow::focusInEvent(QFocusEvent* event)
{
    // Moving the focus or activating the sub-window below can bring another focus-in here; the
    // flag ends that recursion.
    if (m_inFocusIn)
        return;
    m_inFocusIn = true;
    if (focusCurrentNode())
        event->ignore();
    else
        QMdiSubWindow::focusInEvent(event);
    if (mdiArea())
        mdiArea()->setActiveSubWindow(this);
    m_inFocusIn = false;
}

bool WMdiSubWindow::focusCurrentNode()
{
    View* view = m_node ? m_node->getView() : nullptr;
    if (!view || view->isBeingDeleted())
        return false;
    Shared<NUserInterface> const root = view->getMainNode();
    if (!root || root->flags().tearDown)
        return false;
    if (WindowMenuContainer* container = root->getWindowMenuContainer()) {
        // An open modal window takes precedence over the current node, and the last in the list
        // gets the focus. The result is true even if it already had it.
        if (!container->modalWindows().isEmpty()) {
            QWidget* modal = container->modalWindows().last();
            if (!modal->hasFocus())
                modal->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    Shared<Node> target = view->getCurrentNode();
    if (!target)
        target = root;
    target->setFocus();
    return true;
}

#include "moc_wmdisubwindow.cpp"
