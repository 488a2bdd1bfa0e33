/*
 * Shows the start menu as a tree that starts at its preferred size in a dock and offers input to
 * others before handling it. In a dock, the constructor pins the minimum size, and showing the
 * tree starts a zero timer whose event lowers that minimum again. Mouse presses go first to the
 * start menu node and key presses to the controller; what they do not take reaches QTreeWidget.
 * The timer comes from the view's TimerManager, so the destructor gives it back there.
 */
#include "view/actions/wstartmenutree.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/windows/nuserinterface.h"

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>

WStartMenuTree::WStartMenuTree(QWidget* parent, QString const& objectName, QSize const& size,
                               QSize const& minimumSize, Shared<Node> const& startMenu, View* view)
    : QTreeWidget(parent), m_size(size), m_minimumSize(minimumSize), m_startMenu(startMenu), m_view(view)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QTreeWidget::itemExpanded, this, &WStartMenuTree::on_itemExpanded);
    // Without stretching, the column can be wider than the viewport, and long entries are then
    // reached with the horizontal scroll bar.
    header()->setStretchLastSection(false);
    header()->hide();
    header()->setSectionResizeMode(QHeaderView::Fixed);
    if (qobject_cast<QDockWidget*>(parent))
        setMinimumSize(size);
    verticalScrollBar()->setObjectName(objectName + QStringLiteral("_VSCROLL"));
    horizontalScrollBar()->setObjectName(objectName + QStringLiteral("_HSCROLL"));
}

WStartMenuTree::~WStartMenuTree()
{
    if (m_view && m_view->getTimerManager())
        m_view->getTimerManager()->killTimer(m_showTimer, __FILE__, __LINE__);
}

QSize WStartMenuTree::sizeHint() const
{
    return m_size;
}

QSize WStartMenuTree::minimumSizeHint() const
{
    // Takes the larger value for each dimension: a base hint of 75 by 75 and a minimum of 200 by
    // 50 give 200 by 75.
    return QTreeWidget::minimumSizeHint().expandedTo(m_minimumSize);
}

void WStartMenuTree::on_itemExpanded(QTreeWidgetItem* item)
{
    // The signal comes after the item has opened, so a disabled one is closed again here.
    if (item && !(item->flags() & Qt::ItemIsEnabled) && item->treeWidget())
        item->setExpanded(false);
    resizeColumnToContents(0);
}

void WStartMenuTree::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    if (!qobject_cast<QDockWidget*>(parentWidget()) || !m_view || !m_view->getTimerManager())
        return;
    TimerManager* timers = m_view->getTimerManager();
    // Ends a timer still pending from an earlier show, so that repeated shows do not leave several
    // running.
    timers->killTimer(m_showTimer, __FILE__, __LINE__);
    m_showTimer = timers->startTimer(this, 0, __FILE__, __LINE__);
}

void WStartMenuTree::timerEvent(QTimerEvent* event)
{
    // QTreeWidget runs timers of its own through this event, so other ids must be passed on.
    if (m_showTimer == 0 || event->timerId() != m_showTimer) {
        QTreeWidget::timerEvent(event);
        return;
    }
    // Qt timers repeat, so without this the minimum size would be set again and again.
    if (m_view && m_view->getTimerManager())
        m_view->getTimerManager()->killTimer(m_showTimer, __FILE__, __LINE__);
    // Shown once at its preferred size, the tree may now be made smaller.
    if (auto* dock = qobject_cast<QDockWidget*>(parentWidget()))
        dock->setMinimumHeight(qMin(m_size.height(), 120));
    setMinimumSize(minimumSizeHint());
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

void WStartMenuTree::mousePressEvent(QMouseEvent* event)
{
    if (m_startMenu && m_startMenu->checkCtrlRightClick(this, event))
        return;
    if (m_view && m_view->isQAActive())
        setFocus(Qt::ShortcutFocusReason);
    QTreeWidget::mousePressEvent(event);
}

void WStartMenuTree::keyPressEvent(QKeyEvent* event)
{
    if (m_view && m_view->getControllerUI() && m_view->getControllerUI()->checkForActionKey(event))
        return;
    if (event->key() == Qt::Key_Escape && m_view) {
        Shared<Node> target = m_view->getCurrentNode();
        if (!target)
            target = m_view->getMainNode();
        // With neither a current nor a main node, the focus stays where it is, but Escape is still
        // consumed.
        if (target)
            target->setFocus();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void WStartMenuTree::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    resizeColumnToContents(0);
}

void WStartMenuTree::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_view || !m_view->getActionManager())
        return;
    QPointer<QMenu> menu = new QMenu(this);
    m_view->getActionManager()->appendMenuWithActions(menu);
    if (m_startMenu)
        m_startMenu->applyLookAndFeelTo(menu, nullptr, style());
    if (!menu->isEmpty()) {
        // A menu opened from the keyboard appears just inside the tree's corner, since the mouse
        // pointer may be anywhere.
        QPoint const at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(10, 10))
                                                                         : QCursor::pos();
        menu->exec(at);
    }
    // The tree, and the menu with it, may have gone while the menu ran.
    delete menu.data();
}

#include "moc_wstartmenutree.cpp"
