// The tree as drag source and drop target. As with a table, the runtime
// decides: a drag starts when it answers "dragStart", and where a drop goes
// it answers to each position the view reports. Qt's own handling only
// serves the auto-scroll near the edges, whose moves go to the runtime as
// "offset" requests.
#include "view/tables/wtreeview.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivatetree.h"
#include "view/tables/wtreemodel.h"
#include "view/tree/viewlogging.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimerEvent>

// ---- Source ---------------------------------------------------------------------------------

void WTreeView::startDrag(Qt::DropActions)
{
    if (!m_destroyed && m_treeStrategy)
        startDrag_generic();
}

void WTreeView::startVMDrag()
{
    WTreeModel* const model = getTreeModel();
    // A drag whose button went up before the runtime answered stays
    // unstarted: a drag without a held button would wait for a click.
    if (m_destroyed || !m_treeStrategy || !model || !m_treeStrategy->isDragActive() || model->isDragActive())
        return;
    model->setDragIsActive(true);
    Qt::DropAction const preferred = getVMDragOperation();
    setDefaultDropAction(preferred);
    QModelIndex const current = currentIndex();
    int const currentRow = current.isValid() ? model->getRowInTable(current) : -1;
    // Not a child of this widget: a drag object deleted while its drag runs
    // leaves Qt's drag loop running for ever, and the runtime may remove the
    // tree meanwhile.
    auto* const drag = new QDrag(qApp);
    drag->setMimeData(model->mimeData(selectedIndexes()));
    QPointer<WTreeView> const self(this);
    Qt::DropAction const done = drag->exec(getVMDragOperations(), preferred);
    // The drop ran an event loop: the runtime may have removed the tree
    // meanwhile, and this widget with it.
    if (!self || m_destroyed || !m_treeStrategy) {
        qCInfo(lcView, "A tree's drag ended after its tree went");
        return;
    }
    // A move takes the dragged row away, as Qt's own drag of items does; the
    // runtime owns the rows, so the model only remembers that it was asked.
    if (done == Qt::MoveAction && currentRow >= 0) {
        QModelIndex const row = model->getIndexForRowInTable(currentRow, 0);
        model->removeRows(row.isValid() ? row.row() : 0, 1, row.parent());
    }
    m_ignoreNextRelease = true;
    if (TimerManager* const timers = table() && table()->getView() ? table()->getView()->getTimerManager() : nullptr) {
        timers->killTimer(m_ignoreReleaseTimer, __FILE__, __LINE__);
        m_ignoreReleaseTimer = timers->startTimer(this, 20, __FILE__, __LINE__);
    }
    bool const removed = model->rowsRemovedDuringDrag();
    if (g_DndDebug)
        qCDebug(lcView, "QAbstractItemView::startDrag ended, removed was: %d", int(removed));
    model->setDragIsActive(false);
    checkDragEnd(removed ? Qt::MoveAction : Qt::IgnoreAction);
}

void WTreeView::timerEvent(QTimerEvent* event)
{
    if (m_ignoreReleaseTimer != 0 && event->timerId() == m_ignoreReleaseTimer) {
        // No release came with the drag's end (the drop took it): the next
        // one is a click again.
        if (TimerManager* const timers = table() && table()->getView() ? table()->getView()->getTimerManager() : nullptr)
            timers->killTimer(m_ignoreReleaseTimer, __FILE__, __LINE__);
        m_ignoreReleaseTimer = 0;
        m_ignoreNextRelease = false;
        return;
    }
    m_inTimer = true;
    QTreeView::timerEvent(event);
    m_inTimer = false;
    if (m_virtualBarMoved) {
        // The rows move when the runtime's page arrives, not now; until the
        // view is placed on it, no further offset is asked for.
        QScrollBar* const bar = verticalScrollBar();
        QSignalBlocker const blocker(bar);
        bar->setValue(m_savedNoPaintValue);
        m_lastNoPaintValue = m_savedNoPaintValue;
        scrollContentsBy(0, 0);
        viewport()->update();
    }
}

void WTreeView::checkNoPaintScrollBar(int value)
{
    if (m_dragOver && m_inTimer && !m_virtualBarMoved && m_virtualBar) {
        m_virtualBarMoved = true;
        m_savedNoPaintValue = m_lastNoPaintValue;
        m_virtualBar->setValue(m_virtualBar->value() + value - m_lastNoPaintValue);
    }
    m_lastNoPaintValue = value;
}

// ---- Target ---------------------------------------------------------------------------------

void WTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_destroyed || !m_treeStrategy) {
        event->ignore();
        return;
    }
    State const before = state();
    QTreeView::dragEnterEvent(event);
    setState(before);
    dragEnterEvent_generic(event);
}

void WTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_destroyed || !m_treeStrategy) {
        event->ignore();
        return;
    }
    m_dragOver = true;
    // Qt's handling starts the auto-scroll near the edges; whether the drop
    // is taken, and where, is the runtime's.
    QPointer<WTreeView> const self(this);
    QTreeView::dragMoveEvent(event);
    if (!self || m_destroyed || !m_treeStrategy)
        return;
    QModelIndex const index = indexAt(event->pos());
    FakeAbstractItemView::FakeDropIndicatorPosition const position
        = index.isValid() ? dropPositionOverRow(visualRect(index), event->pos().y(), 4)
                          : FakeAbstractItemView::OnViewport;
    event->setAccepted(getDndState() == 1);
    dragMoveEvent_generic(event, index, position);
}

void WTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dragOver = false;
    m_virtualBarMoved = false;
    if (m_destroyed || !m_treeStrategy)
        return;
    if (g_DndDebug)
        qCDebug(lcView, "WTreeView::dragLeaveEvent %s", qPrintable(objectName()));
    QTreeView::dragLeaveEvent(event);
    dragLeaveEvent_generic(event);
}

void WTreeView::dropEvent(QDropEvent* event)
{
    m_dragOver = false;
    m_virtualBarMoved = false;
    if (m_destroyed || !m_treeStrategy) {
        event->ignore();
        return;
    }
    stopAutoScroll();
    setState(NoState);
    dropEvent_generic(event);
    // After a drop the tree is back to lines between rows.
    if (event->isAccepted())
        setDragDropOverwriteMode(false);
    viewport()->update();
}
