// The item views' part of a drag-and-drop exchange with the runtime. The
// runtime decides where a drop goes: the view reports each step as a
// DragDropEvent and reads its answer from the View's DragDropInfo. At most
// one event of a drop target waits for its answer at a time.
#include "view/tables/abstractitemview.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/vcardmime.h"
#include "view/forms/nvalue.h"
#include "view/tables/ndragdropinfo.h"
#include "view/tables/ntable.h"
#include "view/tables/ntreeitem.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wdropindicator.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/names.h"
#include "view/tree/node.h"
#include "view/tree/viewlogging.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimerEvent>
#include <QUrl>

namespace {

// The feedback names of a DragDropInfo that this code tells apart. "insert" puts the drop between
// rows, "select" puts it on a row, and "all" takes the whole table as one target.
QString const Insert = QStringLiteral("insert");
QString const Select = QStringLiteral("select");
QString const All = QStringLiteral("all");

} // namespace

// The indicator is not copied. It belongs to the status that made it, so a copy holds only the
// position.
DragMoveStatus::DragMoveStatus(DragMoveStatus const& other)
    : feedback(other.feedback)
    , value(other.value)
    , treeItem(other.treeItem)
    , treeParentValue(other.treeParentValue)
    , parentItem(other.parentItem)
    , hoverValue(other.hoverValue)
    , vmRow(other.vmRow)
    , position(other.position)
{
}

// Like the copy constructor, this leaves the indicator alone. That is why `m_DMStatus = fresh` can
// take over a new position and still keep the indicator widget it already has.
DragMoveStatus& DragMoveStatus::operator=(DragMoveStatus const& other)
{
    feedback = other.feedback;
    value = other.value;
    treeItem = other.treeItem;
    treeParentValue = other.treeParentValue;
    parentItem = other.parentItem;
    hoverValue = other.hoverValue;
    vmRow = other.vmRow;
    position = other.position;
    return *this;
}

// Forgets the position but keeps the indicator object, which is only hidden and can be used again.
// A vmRow of -1 matches no row, and a null value is what the other methods test to see that there
// is no position.
void DragMoveStatus::reset()
{
    feedback.clear();
    value.reset();
    treeItem.reset();
    treeParentValue.reset();
    parentItem.reset();
    hoverValue.reset();
    vmRow = -1;
    position = FakeAbstractItemView::OnViewport;
    hideAll();
}

void DragMoveStatus::hideAll()
{
    if (indicator)
        indicator->hideAll();
}

// A one-shot timer that tells the item view when the wait after a drag leave is over.
DndTimer::DndTimer(View* view, AbstractItemView* itemView)
    : m_view(view)
    , m_itemView(itemView)
{
}

DndTimer::~DndTimer()
{
    kill();
}

// Kills a running timer first, so at most one is active and a second start begins the full
// interval again. With a View the timer goes through its TimerManager, otherwise through QObject.
void DndTimer::start(int interval)
{
    kill();
    if (TimerManager* const timers = m_view ? m_view->getTimerManager() : nullptr)
        m_id = timers->startTimer(this, interval, __FILE__, __LINE__);
    else
        m_id = startTimer(interval);
}

// An m_id of 0 means that no timer runs, so calling this twice does no harm. The id goes back to
// the place that start() got it from, since TimerManager and QObject each kill their own.
void DndTimer::kill()
{
    if (m_id == 0)
        return;
    if (TimerManager* const timers = m_view ? m_view->getTimerManager() : nullptr) {
        timers->killTimer(m_id, __FILE__, __LINE__);
    } else {
        killTimer(m_id);
    }
    m_id = 0;
}

void DndTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_id || m_id == 0)
        return;
    // Killed before the handler runs: the timer would otherwise fire again every interval, and a
    // handler that starts it anew would have its new timer killed.
    kill();
    m_itemView->handleDndTimer();
}

// Gives null as soon as the table is being torn down, even though m_table still holds the node.
// Callers test this result instead of m_table before they use the table's properties.
NTable* AbstractItemView::tableNode() const
{
    if (!m_table || m_table->flags().tearDown)
        return nullptr;
    return static_cast<NTable*>(m_table.data());
}

// The protocol knows only "copy" and "move", so a link is reported as a move. Other actions give a
// null string.
QString AbstractItemView::getProposedOperation(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return QStringLiteral("copy");
    case Qt::MoveAction:
    case Qt::LinkAction:
        return QStringLiteral("move");
    default:
        return QString();
    }
}

// The operation in the runtime's latest answer. A missing DragDropInfo and an operation other than
// "copy" or "move" both give IgnoreAction.
Qt::DropAction AbstractItemView::getVMDragOperation() const
{
    View* const view = m_table ? m_table->getView() : nullptr;
    Shared<NDragDropInfo> const info = view ? view->getDragDropInfo() : Shared<NDragDropInfo>();
    if (!info)
        return Qt::IgnoreAction;
    QString const op = info->getAUIDndOperation();
    if (op == QLatin1String("copy"))
        return Qt::CopyAction;
    if (op == QLatin1String("move"))
        return Qt::MoveAction;
    return Qt::IgnoreAction;
}

// The chosen operation together with those the runtime permits besides it. For example, operation
// "copy" with getAUIDndCanMove() true gives CopyAction | MoveAction.
Qt::DropActions AbstractItemView::getVMDragOperations() const
{
    View* const view = m_table ? m_table->getView() : nullptr;
    Shared<NDragDropInfo> const info = view ? view->getDragDropInfo() : Shared<NDragDropInfo>();
    if (!info)
        return Qt::IgnoreAction;
    Qt::DropActions actions = getVMDragOperation();
    if (info->getAUIDndCanMove())
        actions |= Qt::MoveAction;
    if (info->getAUIDndCanCopy())
        actions |= Qt::CopyAction;
    return actions;
}

// A Shared pointer can outlive the node's place in the tree. So the id is looked up again and must
// lead to this same node: a Value that was removed, or replaced by another under its id, fails
// here. The table gets the same test, and then the parents are followed up to it.
bool AbstractItemView::isLiveValueOfTable(Shared<NValue> const& value) const
{
    NTable* const table = tableNode();
    View* const view = table ? table->getView() : nullptr;
    if (!value || !view || value->flags().tearDown || view->getNode(value->getAuiId()) != Shared<Node>(value))
        return false;
    if (view->getNode(table->getAuiId()) != m_table)
        return false;
    // Value, ValueList, TableColumn, Table.
    Shared<Node> const list = value->getParent();
    Shared<Node> const column = list ? list->getParent() : Shared<Node>();
    return column && column->getParent() == m_table;
}

// Splits the node named by the runtime's answer into a Value or the table itself; at most one of
// the two is set. The info is returned even if neither is, so a null result means that there is no
// DragDropInfo, not that the answer concerns another table.
Shared<NDragDropInfo> AbstractItemView::getDropNodes(Shared<NValue>& value, Shared<NTable>& table) const
{
    value.reset();
    table.reset();
    NTable* const t = tableNode();
    View* const view = t ? t->getView() : nullptr;
    if (!view)
        return Shared<NDragDropInfo>();
    Shared<NDragDropInfo> const info = view->getDragDropInfo();
    if (!info)
        return info;
    Shared<Node> const node = info->getReferencedNode();
    if (!node || node->flags().tearDown)
        return info;
    // An answer about a node outside this table is no answer for it.
    if (qstrcmp(node->getTag(), "Value") == 0) {
        Shared<NValue> const v(node);
        if (isLiveValueOfTable(v))
            value = v;
    } else if (qstrcmp(node->getTag(), "Table") == 0 && node == m_table) {
        table = Shared<NTable>(node);
    }
    return info;
}

// Turns "below this row" into "above the next one", as an insert is expressed by the Value it goes
// before. A null result means that there is no such Value on the page, and the caller then treats
// the place as no drop target.
Shared<NValue> AbstractItemView::dragMoveGetNextValue(Shared<NValue> const& value, DragMoveStatus& status) const
{
    NTable* const table = tableNode();
    Shared<Node> const list = value ? value->getParent() : Shared<Node>();
    if (!table || !list)
        return Shared<NValue>();
    int const o = table->getAUIOffset();
    int const r = value->getPageRow();
    int const s = table->getAUISize();
    int const b = table->getAUIBufferSize();
    QList<Shared<Node>> const& rows = list->getChildren();
    Shared<NValue> result;
    // More data follows. With offset 10, page row 2 and size 100, 13 < 100 and the result is page
    // row 3. On the last row of the page there is no child r + 1, so the result stays null
    // although the table goes on.
    if (o + r + 1 < s) {
        if (r + 1 < rows.size())
            result = Shared<NValue>(rows.at(r + 1));
    } else if (r + 1 < b && s - o < b) {
        // Below the last data row the insert goes to the first empty row. With offset 0, size 3
        // and buffer size 10, page row 2 leads to child 3, if the list has one.
        int const free = s - o;
        if (free >= 0 && free < rows.size())
            result = Shared<NValue>(rows.at(free));
    }
    // The row really under the pointer is remembered, because drop() has to repeat this step from
    // the same starting row.
    if (result && result != value)
        status.hoverValue = value;
    return result;
}

// Pulls a position over the empty rows after the data back to the end of the data. Rows that hold
// data pass through unchanged.
Shared<NValue> AbstractItemView::dragMoveCheckRowTooBig(Shared<NDragDropInfo> const& info, Shared<NValue> const& value,
                                                        DragMoveStatus&) const
{
    NTable* const table = tableNode();
    Shared<Node> const list = value ? value->getParent() : Shared<Node>();
    if (!table || !list || !info)
        return value;
    int const o = table->getAUIOffset();
    int const s = table->getAUISize();
    if (o + value->getPageRow() < s)
        return value;
    // With offset 0 and size 3, a pointer on page row 7 gives 3 for an insert, the first empty
    // row, and 2 otherwise, the last row with data. An empty table without insert gives -1, and
    // the Value then stays as it is.
    int const i = s - o - (info->getAUIDndFeedback() == Insert ? 0 : 1);
    if (i >= 0 && i < list->getChildren().size())
        return Shared<NValue>(list->getChildren().at(i));
    return value;
}

// Works out which Value a drop at this index would go to under the runtime's latest answer, and
// fills status on the way. Null means no drop here. A row that the answer does not name is
// returned unchecked: the runtime has not been asked about it yet, and the caller sends it as a
// new position. The event may be null when only the position matters.
Shared<NValue> AbstractItemView::checkVMDragDropAnswer(QModelIndex const& index, DragMoveStatus& status,
                                                       FakeAbstractItemView::FakeDropIndicatorPosition position,
                                                       QDropEvent* event)
{
    Shared<NValue> dropValue;
    Shared<NTable> dropTable;
    Shared<NDragDropInfo> const info = getDropNodes(dropValue, dropTable);
    NTable* const table = tableNode();
    WTableModel* const model = m_strategy ? m_strategy->getModel() : nullptr;
    if (!info || !table || !model)
        return Shared<NValue>();
    if (dropTable && info->isAUIDndAcceptedUsed() && !info->getAUIDndAccepted()) {
        // The whole table refuses.
        m_DMStatus.reset();
        return Shared<NValue>();
    }
    status.position = position;
    status.feedback = info->getAUIDndFeedback();
    // With "all" the pointer's row does not matter: every place stands for the Value at row 0,
    // column 0, so moving about the table is no change of position.
    if (status.feedback == All) {
        Shared<NValue> const first = table->getValue(0, 0);
        showDndSelectAll(getWidget());
        return first;
    }
    Shared<NValue> value = model->getValueNode(index);
    if (!value)
        return value;
    // A "select" drop goes onto a row, so the strips at its upper and lower edge are no target.
    if (status.feedback == Select) {
        if (position != FakeAbstractItemView::OnItem)
            return Shared<NValue>();
    } else if (!isTree() && position == FakeAbstractItemView::BelowItem && status.feedback == Insert) {
        value = dragMoveGetNextValue(value, status);
    } else if (isTree() && status.feedback == Insert) {
        value = dragMoveTree(index, value, position, status);
    }
    if (!value)
        return value;
    // Has to come after the step to the next row, which may itself lead past the data, and before
    // the comparison with the answer, which needs the final row.
    value = dragMoveCheckRowTooBig(info, value, status);
    if (!value)
        return value;
    // Rows are compared, not nodes: the answer may name a Value in another column of the same row.
    if (dropValue && dropValue->getPageRow() == value->getPageRow()) {
        // In a tree the same row may stand for another place (under another
        // parent): a refusal of the row is no refusal of that place.
        bool const treeMoved = isTree() && status.feedback == Insert
            && (status.treeParentValue != m_DMStatus.treeParentValue || status.parentItem != m_DMStatus.parentItem);
        if (!info->getAUIDndAccepted() && !treeMoved)
            return Shared<NValue>();
        if (event) {
            QString const op = info->getAUIDndOperation();
            if (op == QLatin1String("move"))
                event->setDropAction(Qt::MoveAction);
            else if (op == QLatin1String("copy"))
                event->setDropAction(Qt::CopyAction);
        }
    }
    return value;
}

// Makes this table the one that waits for the runtime's answer. The new table is registered before
// the old one is released, so the old table's handler already finds that it is no longer the one
// waiting.
void AbstractItemView::setDropRequestNode()
{
    View* const view = m_table ? m_table->getView() : nullptr;
    if (!view)
        return;
    Shared<Node> const previous = view->getDropRequestNode();
    view->setDropRequestNode(m_table);
    // The table that waited before is done waiting: its answer will not come.
    if (previous && previous != m_table)
        previous->handleVMDropAnswer();
}

// Prepares the text that drop() sends as "dndBuffer", in the form the runtime asks for. It runs at
// drag enter and again from handleVMDropAnswer() if an answer asks for another MIME type. Without
// a DragDropInfo the former buffer is kept.
void AbstractItemView::fillDropBuffer()
{
    View* const view = m_table ? m_table->getView() : nullptr;
    Shared<NDragDropInfo> const info = view ? view->getDragDropInfo() : Shared<NDragDropInfo>();
    if (!info)
        return;
    m_dropBuffer = QString();
    m_dropMimeType = info->getAUIDndRequiredMimeType();
    QMimeData const* const data = m_dragMimeData.data();
    if (data) {
        // Text wins unless the runtime asks for a URI list. A drag that carries both gives its
        // text for "text/plain" and its URLs, one per line, for "text/uri-list".
        if (m_dropMimeType != QLatin1String("text/uri-list") && data->hasText()) {
            m_dropBuffer = data->text();
        } else if (data->hasUrls()) {
            QStringList urls;
            for (QUrl const& url : data->urls())
                urls.append(url.toString());
            m_dropBuffer = urls.join(QLatin1Char('\n'));
        } else if (VCardMime::programFormats(data).contains(m_dropMimeType)) {
            m_dropBuffer = QString::fromUtf8(VCardMime::programData(data, m_dropMimeType));
            // Returns at once so that an empty result is kept as data and is not replaced by the
            // message below.
            return;
        }
    }
    // Null, unlike empty, means that no branch delivered anything. The message then takes the
    // place of the data.
    if (m_dropBuffer.isNull())
        m_dropBuffer = QStringLiteral("Error, no Drag and Drop data for mimeType '%1' available.").arg(m_dropMimeType);
}

void AbstractItemView::dragEnterEvent_generic(QDragEnterEvent* event)
{
    NTable* const table = tableNode();
    if (!table)
        return;
    if (!table->getAUIActive())
        event->ignore();
    if (table->getDialogType() == NEnum::InputArray)
        return;
    dragEnterIntern(event);
}

// Collects what the "dragEnter" event needs before checkSendDragEnter() sends it.
void AbstractItemView::dragEnterIntern(QDragEnterEvent* event)
{
    m_dragMimeData = event->mimeData();
    fillDropBuffer();
    m_dndMimeTypes = VCardMime::programFormats(event->mimeData()).join(QLatin1Char('\n'));
    m_dndEnterOp = getProposedOperation(event->proposedAction());
    // State 2 means that the pointer left and the leave is still waiting for its timer. Coming
    // back in time cancels it. As m_dragEnterSent is still set, the runtime then sees neither a
    // leave nor a second enter.
    if (m_dndState == 2 && m_dndTimer)
        m_dndTimer->kill();
    m_dndState = 1;
    event->accept();
    checkSendDragEnter();
}

// Sends "dragEnter" once per drag, until clearDropState() allows the next. The event counts as
// pending, so moves send no "dragOver" before the runtime has answered.
void AbstractItemView::checkSendDragEnter()
{
    if (m_dndTimer)
        m_dndTimer->kill();
    if (m_dragEnterSent)
        return;
    m_vmDragEventPending = true;
    m_DMStatus.reset();
    setDropRequestNode();
    m_dragEnterSent = true;
    if (ControllerUI* const cui = getCUI()) {
        if (m_dndMimeTypes.isEmpty())
            cui->sendDragDropEvent(m_table, QStringLiteral("dragEnter"), QStringLiteral("dndOperation"), m_dndEnterOp,
                                   QString(), QString());
        else
            cui->sendDragDropEvent(m_table, QStringLiteral("dragEnter"), QStringLiteral("dndMimeTypes"), m_dndMimeTypes,
                                   QStringLiteral("dndOperation"), m_dndEnterOp);
    }
}

FakeAbstractItemView::FakeDropIndicatorPosition AbstractItemView::dropPositionOverRow(QRect const& row, int y,
                                                                                    int marginDivisor)
{
    // The edge strips are 2 to 12 pixels high. A row of height 20 with divisor 4 has strips of 5:
    // from the top, pixels 0 to 4 are above, 5 to 14 on and 15 to 19 below the item. A height of
    // 80 would give 20 and is cut to 12. The divisor must not be 0.
    int const margin = qBound(2, row.height() / marginDivisor, 12);
    if (y - row.top() < margin)
        return FakeAbstractItemView::AboveItem;
    if (row.bottom() - y < margin)
        return FakeAbstractItemView::BelowItem;
    return FakeAbstractItemView::OnItem;
}

// Checks the place under the pointer against the last answer and sends "dragOver" only if it
// differs from the position sent before and no event is pending. Moves during the wait are not
// queued: a later move after the answer reports the place reached by then.
void AbstractItemView::dragMoveEvent_generic(QDragMoveEvent* event, QModelIndex const& at,
                                             FakeAbstractItemView::FakeDropIndicatorPosition position)
{
    NTable* const table = tableNode();
    if (!table)
        return;
    QModelIndex index = at;
    // Only if the last row is on the current page: with 30 rows and page size 10 that takes an
    // offset of at least 20. Otherwise the space below is not the end of the data.
    if (isTree() && event->isAccepted() && !index.isValid()
        && table->getAUISize() <= table->getAUIOffset() + table->getAUIPageSize()) {
        // Below the last row of a tree: a drop after everything.
        WTableModel* const model = m_strategy ? m_strategy->getModel() : nullptr;
        QAbstractItemView* const qaiv = getQAIV();
        QModelIndex const last = model ? model->indexForVMRow(table->getAUISize() - 1, 0) : QModelIndex();
        if (last.isValid() && qaiv && event->pos().y() > qaiv->visualRect(last).bottom() + 1) {
            index = last;
            position = FakeAbstractItemView::AfterLastItem;
        }
    }
    if (!event->isAccepted() || !index.isValid()) {
        // While an event is pending its position must stay, because handleVMDropAnswer() paints
        // the indicator from it.
        if (!m_vmDragEventPending)
            m_DMStatus.reset();
        m_DMStatus.hideAll();
        event->ignore();
        return;
    }
    event->accept();
    DragMoveStatus fresh;
    Shared<NValue> const value = checkVMDragDropAnswer(index, fresh, position, event);
    fresh.value = value;
    if (!value) {
        event->setDropAction(Qt::IgnoreAction);
        m_DMStatus.hideAll();
        return;
    }
    // The absolute row, kept beside the Value because Values are reused when the table scrolls.
    // Page row 3 at offset 40 is row 43; at offset 41 the same Value shows row 44, and the
    // mismatch reveals that the position is out of date.
    fresh.vmRow = table->getAUIOffset() + value->getPageRow();
    // A position sent for a Value that went or now shows another row is
    // no position.
    if (m_DMStatus.value
        && (!isLiveValueOfTable(m_DMStatus.value)
            || table->getAUIOffset() + m_DMStatus.value->getPageRow() != m_DMStatus.vmRow))
        m_DMStatus.reset();
    // The drop action counts too. checkVMDragDropAnswer() may have set it to the runtime's
    // operation, and if that differs from what the user proposes, the runtime is asked again even
    // on the same row.
    bool const same = event->dropAction() == event->proposedAction() && fresh.value == m_DMStatus.value
        && fresh.treeItem == m_DMStatus.treeItem && fresh.treeParentValue == m_DMStatus.treeParentValue
        && fresh.parentItem == m_DMStatus.parentItem && fresh.feedback == m_DMStatus.feedback;
    if (same || m_vmDragEventPending) {
        // Within the same Value and tree parent the finer details, such as above or below, are
        // taken over without an event. A different target during the wait is dropped, so that
        // m_DMStatus still matches the event the answer belongs to.
        if (fresh.value == m_DMStatus.value && fresh.treeParentValue == m_DMStatus.treeParentValue)
            m_DMStatus = fresh;
        return;
    }
    m_vmDragEventPending = true;
    setDropRequestNode();
    View* const view = table->getView();
    Shared<NDragDropInfo> const info = view ? view->getDragDropInfo() : Shared<NDragDropInfo>();
    QString const proposed = getProposedOperation(event->proposedAction());
    QString op;
    // A change by the user goes first and is remembered, so it counts as a change only once.
    // Otherwise the runtime's own choice is passed back if the source permits it: entered with
    // "copy" and answered with "move", the event says "move" if the source allows moving, and the
    // proposed "copy" if not.
    if (proposed != getDndEnterOp() || !info) {
        setDndEnterOp(proposed);
        op = proposed;
        if (g_DndDebug)
            qCDebug(lcView) << "dragOver: the user toggled the operation to" << op;
    } else if (getVMDragOperation() != Qt::IgnoreAction && (event->possibleActions() & getVMDragOperation())) {
        op = info->getAUIDndOperation();
        if (g_DndDebug)
            qCDebug(lcView) << "dragOver: the runtime's operation" << op << "passed back";
    } else {
        op = proposed;
        if (g_DndDebug)
            qCDebug(lcView) << "dragOver: the runtime's operation is not among the possible actions, sending" << op;
    }
    // A tree names the item the drop goes under; -1 is the top level.
    QString parentKey;
    QString parentId;
    if (fresh.parentItem) {
        parentKey = QStringLiteral("dndParentIdRef");
        parentId = QString::number(fresh.parentItem->getAuiId());
    } else if (isTree() && fresh.feedback == Insert) {
        parentKey = QStringLiteral("dndParentIdRef");
        parentId = QStringLiteral("-1");
    }
    if (ControllerUI* const cui = getCUI())
        cui->sendDragDropEvent(Shared<Node>(value), QStringLiteral("dragOver"), QStringLiteral("dndOperation"), op,
                               parentKey, parentId);
    // The position sent is now the one later moves are compared with, and the only one drop() will
    // accept.
    m_DMStatus = fresh;
}

// The leave is not reported at once but after the timer, so that a quick return to the table
// cancels it.
void AbstractItemView::dragLeaveEvent_generic(QDragLeaveEvent* event)
{
    event->accept();
    m_dndState = 2;
    restartDndTimer();
}

// The timer object is made at the first leave and used again after that. Each call starts the 150
// ms afresh.
void AbstractItemView::restartDndTimer()
{
    if (!m_dndTimer)
        m_dndTimer = new DndTimer(m_table ? m_table->getView() : nullptr, this);
    m_dndTimer->start(150);
}

// The state is checked again, so a drag that has come back or ended meanwhile sends no leave.
void AbstractItemView::handleDndTimer()
{
    if (m_dndState == 2)
        checkSendDragLeave();
}

// Ends the drag for this table and lets the next one send "dragEnter". It does not touch
// m_vmDragEventPending: an event already sent still gets its answer, and handleVMDropAnswer()
// clears the flag.
void AbstractItemView::clearDropState()
{
    m_dragEnterSent = false;
    m_DMStatus.reset();
    m_dropBuffer = QString();
    m_dropMimeType = QString();
    m_dndState = 0;
}

// Tidies up the view first, which has to happen even if the table is already being torn down, and
// then reports the leave if it still concerns the runtime.
void AbstractItemView::checkSendDragLeave()
{
    clearDropState();
    m_vmDragEventPending = false;
    hideDndSelectAll();
    m_DMStatus.hideAll();
    if (QAbstractItemView* const view = getQAIV())
        view->setDragDropOverwriteMode(false);
    NTable* const table = tableNode();
    View* const view = table ? table->getView() : nullptr;
    if (!view)
        return;
    // The leave is sent if this table was the last to ask, or if the runtime's answer still names
    // one of its nodes. If another table has taken over both, the runtime has moved on and needs
    // no leave from this one.
    bool send = view->getDropRequestNode() == m_table;
    if (!send) {
        Shared<NValue> value;
        Shared<NTable> dropTable;
        getDropNodes(value, dropTable);
        send = value || dropTable;
    }
    if (send) {
        if (ControllerUI* const cui = getCUI())
            cui->sendDragDropEvent(m_table, QStringLiteral("dragLeave"), QString(), QString(), QString(), QString());
    }
}

// The arguments are not used: the place comes from m_DMStatus and the data from m_dropBuffer. The
// position is checked once more against the latest answer, and the result tells whether the "drop"
// event was sent.
bool AbstractItemView::drop(QMimeData const*, Qt::DropAction, int, int, QModelIndex const&)
{
    if (!m_DMStatus.value)
        return false;
    NTable* const table = tableNode();
    WTableModel* const model = m_strategy ? m_strategy->getModel() : nullptr;
    Shared<NValue> dropValue;
    if (table && model && isLiveValueOfTable(m_DMStatus.value)
        && table->getAUIOffset() + m_DMStatus.value->getPageRow() == m_DMStatus.vmRow) {
        // For an insert below a row the check must start from the row under the pointer. If the
        // pointer was on the lower edge of row 4, the Value is row 5; starting from row 5 with the
        // same position would lead to row 6 and the drop would be lost.
        Shared<NValue> const at = m_DMStatus.hoverValue && isLiveValueOfTable(m_DMStatus.hoverValue)
            ? m_DMStatus.hoverValue : m_DMStatus.value;
        int column = -1;
        // A model index needs a column, so the one whose Value in this row is this very node is
        // looked up.
        for (int c = 0; c < model->columnCount() && column < 0; ++c) {
            if (table->getValue(at->getPageRow(), c) == at)
                column = c;
        }
        QModelIndex const index = model->indexForVMRow(table->getAUIOffset() + at->getPageRow(), column);
        DragMoveStatus fresh;
        Shared<NValue> const value = checkVMDragDropAnswer(index, fresh, m_DMStatus.position, nullptr);
        // The check must arrive at the Value that was sent. If the whole table refuses, the check
        // also resets m_DMStatus; both sides are then null, and so is dropValue.
        if (value == m_DMStatus.value)
            dropValue = value;
    } else if (g_DndDebug) {
        qCDebug(lcView) << "drop: the position sent is gone";
    }
    bool sent = false;
    if (dropValue) {
        Shared<NTreeItem> const parent = m_DMStatus.parentItem;
        if (ControllerUI* const cui = getCUI())
            sent = cui->sendDragDropEvent(Shared<Node>(dropValue), QStringLiteral("drop"), QStringLiteral("dndBuffer"),
                                          m_dropBuffer,
                                          parent ? QStringLiteral("dndParentIdRef") : QString(),
                                          parent ? QString::number(parent->getAuiId()) : QString());
    }
    // Comes after the event, which still needs the buffer and the parent item.
    clearDropState();
    return sent;
}

// The event counts as refused until the model reports success. Row and column are passed as -1
// because the place was settled during the moves.
void AbstractItemView::dropEvent_generic(QDropEvent* event)
{
    event->setAccepted(false);
    WTableModel* const model = m_strategy ? m_strategy->getModel() : nullptr;
    if (m_DMStatus.value && model && model->dropMimeData(event->mimeData(), event->dropAction(), -1, -1, QModelIndex()))
        event->accept();
    if (event->isAccepted())
        event->setDropAction(getVMDragOperation());
    else
        // The drag is over even where nothing was dropped: the next one
        // enters afresh.
        clearDropState();
    hideDndSelectAll();
    m_DMStatus.hideAll();
}

// Ends the wait, so the next move may send again, and applies the new answer to the view.
// setDropRequestNode() also calls this on a table that lost its turn. The answer then need not
// concern that table, and paintDropIndicator() compares the nodes before it shows anything.
void AbstractItemView::handleVMDropAnswer()
{
    m_vmDragEventPending = false;
    View* const view = m_table ? m_table->getView() : nullptr;
    Shared<NDragDropInfo> const info = view ? view->getDragDropInfo() : Shared<NDragDropInfo>();
    if (info) {
        QString const feedback = info->getAUIDndFeedback();
        if (QAbstractItemView* const qaiv = getQAIV()) {
            if (feedback == Select)
                qaiv->setDragDropOverwriteMode(true);
            else if (feedback == Insert)
                qaiv->setDragDropOverwriteMode(false);
        }
        // The buffer was filled for the MIME type known at the time. If the answer asks for
        // another, it is built again from the drag's data, before a drop can send it.
        if (info->getAUIDndRequiredMimeType() != m_dropMimeType && m_dragMimeData)
            fillDropBuffer();
    }
    paintDropIndicator(m_DMStatus.position);
}

// Call this when a node goes away. If the position refers to it in any role, the whole position is
// dropped, since a Value without its parent or hover row would describe another place. The next
// move then counts as new and is sent again.
void AbstractItemView::forgetDropNode(Shared<Node> const& node)
{
    if (!node)
        return;
    if (node == m_table || node == m_DMStatus.value || node == m_DMStatus.hoverValue
        || node == m_DMStatus.treeItem || node == m_DMStatus.parentItem || node == m_DMStatus.treeParentValue) {
        if (m_DMStatus.value)
            qCInfo(lcView, "Drop position of table %d forgotten: node %d went during the drag",
                   m_table ? m_table->getAuiId() : -1, node->getAuiId());
        m_DMStatus.reset();
    }
}

// Only hides the indicator. The position stays, and the comparison with vmRow later finds out
// whether its Value still shows the same row.
void AbstractItemView::handleScrollWhileDrag()
{
    m_DMStatus.hideAll();
}

// Shows the indicator only if the runtime accepted exactly the Value that was sent last. In the
// other cases it is hidden, so the user sees no target that was not confirmed.
void AbstractItemView::paintDropIndicator(FakeAbstractItemView::FakeDropIndicatorPosition position)
{
    NTable* const table = tableNode();
    View* const view = table ? table->getView() : nullptr;
    Shared<NDragDropInfo> const info = view ? view->getDragDropInfo() : Shared<NDragDropInfo>();
    if (!info || !m_DMStatus.value) {
        if (g_DndDebug)
            qCDebug(lcView) << "QAbstractItemView::paintDropIndicator: no DragDropInfo or Value";
        m_DMStatus.hideAll();
        return;
    }
    if (!isLiveValueOfTable(m_DMStatus.value)
        || table->getAUIOffset() + m_DMStatus.value->getPageRow() != m_DMStatus.vmRow) {
        // The Value went or shows another row since the position was sent.
        m_DMStatus.reset();
        return;
    }
    QString const feedback = info->getAUIDndFeedback();
    Shared<NValue> dropValue;
    Shared<NTable> dropTable;
    getDropNodes(dropValue, dropTable);
    QAbstractItemView* const qaiv = getQAIV();
    // An answer for another Value or table, a refusal, or a forbidden cursor shows nothing. A
    // position on the bare viewport has no row to mark, so it passes only for "all", which needs
    // none.
    if (!qaiv || dropValue != m_DMStatus.value || !info->getAUIDndAccepted()
        || (position == FakeAbstractItemView::OnViewport && feedback != All)
        || qaiv->viewport()->cursor().shape() == Qt::ForbiddenCursor) {
        m_DMStatus.hideAll();
        return;
    }
    if (feedback == All) {
        showDndSelectAll(getWidget());
        m_DMStatus.hideAll();
        return;
    }
    if (isTree()) {
        paintTreeDropIndicator(position, feedback);
        return;
    }
    int const row = table->getAUIOffset() + m_DMStatus.value->getPageRow();
    QRect rect = getRectAroundRow(row);
    if (feedback == Insert) {
        // An insert is drawn as a line one pixel high on the last pixel of the row above: if that
        // row covers y 80 to 99, the line is at 99. The row at the very top has none above it and
        // uses its own upper edge.
        if (rect.top() > 0) {
            QRect const above = getRectAroundRow(row - 1);
            rect = QRect(above.left(), above.bottom(), above.width(), 1);
        } else {
            rect = QRect(rect.left(), rect.top(), rect.width(), 1);
        }
    }
    // Made when first needed; resets and assignments leave it in place, so later paints use it
    // again.
    if (!m_DMStatus.indicator)
        m_DMStatus.indicator = new WIndicatorRect(getWidget());
    // The rectangle is relative to the viewport, the indicator to the whole widget. The shift
    // makes up for what lies above the viewport, such as a header.
    rect.translate(0, qaiv->viewport()->y());
    m_DMStatus.indicator->setGeometry(rect, 0);
    m_DMStatus.indicator->hide2();
}
