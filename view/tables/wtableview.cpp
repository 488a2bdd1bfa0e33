#include "view/tables/wtableview.h"

#include "controller/session/timermanager.h"
#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/fields/fwidget.h"
#include "view/fields/keptclick.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/wtablemodel.h"
#include "view/widget/wscrollbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QWheelEvent>

NoPaintScrollBar::NoPaintScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
{
}

void NoPaintScrollBar::paintEvent(QPaintEvent* event)
{
    // The virtual bar lies on top and shows the runtime's rows.
    event->accept();
}

WTableViewQAProxy::WTableViewQAProxy(QWidget* parent, QString const& name)
    : QWidget(parent)
{
    setObjectName(name);
    hide();
}

void renameToDELETED(QWidget* widget)
{
    if (!widget)
        return;
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->setObjectName(QStringLiteral("_DELETED"));
    widget->setObjectName(QStringLiteral("_DELETED"));
}

WTableView::WTableView(QWidget* parent, TablePrivateTableView* strategy, QString const& name)
    : QTableView(parent)
    , AbstractItemView(strategy)
    , m_strategy(strategy)
{
    new WTableViewQAProxy(this, name + QLatin1String("_View"));
    new WTableViewQAProxy(this, name + QLatin1String("_HBox"));
    setModel(strategy->getModel());
    // Qt's own mouse handling must not select: the runtime owns the rows'
    // selection, and the view shows only what it answers.
    setBlockedSelectionModel(this);
    setObjectName(name);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setObjectName(name + QLatin1String("_VIEWPORT"));
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerItem);
    setFocusPolicy(Qt::NoFocus);
    QHeaderView* const rows = verticalHeader();
    rows->setObjectName(name + QLatin1String("_VHEADER"));
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(6);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    horizontalScrollBar()->setObjectName(name + QLatin1String("_HSCROLL"));
    setVerticalScrollBar(new NoPaintScrollBar(this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The virtual bar lies on the own bar wherever the scroll area's layout
    // puts it: that layout may run after the view's own resize and geometry
    // update (a bar container laid out only when it shows), and nothing else
    // follows when the runtime's answer changes no row. The own bar's moves
    // and resizes say so; a move of its container alone is followed by the
    // view's resize or geometry update.
    verticalScrollBar()->installEventFilter(this);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &WTableView::noteHorizontalScroll);
    // The smallest height holds the horizontal bar while it shows.
    horizontalScrollBar()->installEventFilter(this);
    // A drag of rows starts only when the runtime allows it (startDrag asks
    // it first); what a drop on the rows does the runtime decides too, the
    // view only reports the drag (below protocol 2.3 nothing goes out).
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropOverwriteMode(false);
    setDropIndicatorShown(false);
    // Qt would scroll the buffered rows itself while the mouse drags near
    // an edge; the runtime scrolls.
    setAutoScroll(false);
    if (View* const view = strategy->getTable() ? strategy->getTable()->getView() : nullptr)
        connect(view, &View::nodeDeleted, this, [this](NodePointer node) { forgetDropNode(node); });
    setAttribute(Qt::WA_MouseTracking);
}

WTableView::~WTableView() = default;

NTable* WTableView::table() const
{
    return m_strategy ? m_strategy->getTable().data() : nullptr;
}

void WTableView::destroy()
{
    if (TimerManager* const timers = table() && table()->getView() ? table()->getView()->getTimerManager() : nullptr) {
        timers->killTimer(m_editorDragTimer, __FILE__, __LINE__);
        timers->killTimer(m_ignoreReleaseTimer, __FILE__, __LINE__);
    }
    // A drag asked for or running ends with the widget.
    checkDragEnd(Qt::IgnoreAction);
    m_destroyed = true;
    m_editValue.reset();
    m_strategy = nullptr;
    // The item-view base keeps the strategy too: the hide that follows
    // sends the viewport under the mouse a leave.
    AbstractTableView::m_strategy = nullptr;
}

void WTableView::setVirtualScrollBar(WScrollBar* bar)
{
    m_virtualBar = bar;
    if (!bar)
        return;
    bar->setParent(this);
    placeVirtualScrollBar();
    bar->show();
}

void WTableView::placeVirtualScrollBar()
{
    if (!m_virtualBar)
        return;
    QScrollBar* const own = verticalScrollBar();
    QWidget* const container = own->parentWidget();
    QRect geometry = own->geometry();
    if (container && container != this)
        geometry.moveTopLeft(container->mapTo(this, geometry.topLeft()));
    m_virtualBar->setGeometry(geometry);
    // Over the siblings that would take its mouse events (the scroll area
    // raises its own bar container at every layout); a raise repaints the
    // bar, so siblings that take none stay where they are.
    QObjectList const& siblings = children();
    for (int i = siblings.indexOf(m_virtualBar) + 1; i < siblings.size(); ++i) {
        QObject* const object = siblings.at(i);
        auto* const sibling = object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
        if (sibling && sibling->isVisible() && !sibling->testAttribute(Qt::WA_TransparentForMouseEvents)
            && sibling->geometry().intersects(geometry)) {
            m_virtualBar->raise();
            return;
        }
    }
}

// ---- Virtual scrolling -------------------------------------------------------------

void WTableView::verticalScrollbarValueChanged(int value)
{
    if (sender() != m_virtualBar.data() || !m_virtualBar) {
        QTableView::verticalScrollbarValueChanged(value);
        return;
    }
    if (m_destroyed || m_programmaticScroll || m_scrollingToOffset)
        return;
    scrollRequested(value);
}

void WTableView::scrollRequested(int value)
{
    if (NTable* const t = table())
        t->scrollChanged(value);
}

Node* WTableView::owner() const
{
    return m_strategy ? m_strategy->getOwner().node() : nullptr;
}

void WTableView::scrollToVMOffset(int offset)
{
    NTable* const t = table();
    if (m_destroyed || !t || t->flags().destroying || m_scrollingToOffset)
        return;
    // Rows moved under a drag: the bars no longer show the position.
    handleScrollWhileDrag();
    m_scrollingToOffset = true;
    int column = 0;
    while (column < model()->columnCount() && horizontalHeader()->isSectionHidden(column))
        ++column;
    column = qMax(column, t->getAUICurrentColumn());
    QScrollBar* const shown = shownHorizontalScrollBar();
    int const hValue = shown->value();
    bool const keepHorizontal = t->isScrollPending() || m_userHScroll != -1;
    QModelIndex const index = m_strategy->getModel()->indexForVMRow(offset, qMin(column, model()->columnCount() - 1));
    checkHiddenSections();
    if (index.isValid()) {
        scrollAsideSummaryLine(index, PositionAtTop);
        if (keepHorizontal && shown->value() != hValue)
            shown->setValue(hValue);
    }
    m_scrollingToOffset = false;
}

void WTableView::scrollTo(QModelIndex const& index, ScrollHint hint)
{
    // The runtime decides what is visible.
    if (hint == EnsureVisible)
        return;
    scrollAsideSummaryLine(index, hint);
}

void WTableView::scrollAsideSummaryLine(QModelIndex const& index, ScrollHint hint)
{
    NTable* const t = table();
    if (t)
        t->hideSummaryLine();
    privateScrollTo(index, hint);
    if (t)
        t->showSummaryLine();
}

void WTableView::privateScrollTo(QModelIndex const& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
}

void WTableView::noteHorizontalScroll(int value)
{
    if (!m_scrollingToOffset)
        m_userHScroll = value;
}

void WTableView::setCurrentIndex(QModelIndex const& index)
{
    Node* const t = owner();
    if (!t || !m_strategy)
        return;
    m_strategy->setScrollValue(t->getAUIOffset());
    QModelIndex const top = m_strategy->getModel()->indexForVMRow(t->getAUIOffset(), index.column());
    if (top.isValid())
        scrollAsideSummaryLine(top, PositionAtTop);
    m_userHScroll = -1;
    m_strategy->setCurrentIndex(index, true);
}

void WTableView::updateGeometries()
{
    if (m_destroyed)
        return;
    NTable* const t = table();
    if (t)
        t->hideSummaryLine();
    QTableView::updateGeometries();
    placeVirtualScrollBar();
    if (t)
        t->showSummaryLine();
}

bool WTableView::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched == verticalScrollBar())
        placeVirtualScrollBar();
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched == horizontalScrollBar())
        updateGeometry();
    return QTableView::eventFilter(watched, event);
}

void WTableView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeVirtualScrollBar();
    if (NTable* const t = table()) {
        if (m_strategy->getWidget() == this)
            t->scheduleResize();
    }
}

int WTableView::getRowViewportPosition(int row) const
{
    return rowViewportPositionIn(this, row);
}

int WTableView::rowViewportPositionIn(QTableView const* part, int row) const
{
    int const r = windowRow(row);
    int const count = part->model() ? part->model()->rowCount() : 0;
    if (r >= 0 && r < count)
        return part->rowViewportPosition(r);
    int const height = part->verticalHeader()->defaultSectionSize();
    if (count == 0)
        return r * height;
    if (r < 0)
        return part->rowViewportPosition(0) + r * height;
    int const end = part->rowViewportPosition(count - 1) + part->rowHeight(count - 1);
    return end + (r - count) * height;
}

int WTableView::windowRow(int row) const
{
    WTableModel* const model = m_strategy ? m_strategy->getModel() : nullptr;
    return model ? row - model->getFirst() : row;
}

int WTableView::visiblePageSize() const
{
    return m_strategy ? m_strategy->visiblePageSize() : 0;
}

QSize WTableView::sizeHint() const
{
    return m_strategy ? m_strategy->sizeHint() : QTableView::sizeHint();
}

QSize WTableView::minimumSizeHint() const
{
    return m_strategy ? m_strategy->minimumSizeHint() : QTableView::minimumSizeHint();
}

// ---- Current cell and editing -------------------------------------------------------

void WTableView::setCurrentCell(int row, int column)
{
    if (row == m_currentRow && column == m_currentCol)
        return;
    setNoEditMode();
    m_currentRow = row;
    m_currentCol = column;
}

void WTableView::editCurrentCell()
{
    editCell(m_currentRow, m_currentCol);
}

void WTableView::editCell(int row, int column)
{
    if (!m_strategy)
        return;
    WTableModel* const model = m_strategy->getModel();
    QModelIndex const index = model->indexForVMRow(row, column);
    if (!index.isValid()) {
        m_editValue.reset();
        return;
    }
    Shared<NValue> const value = model->getValueNode(row, column);
    QWidget* widget = m_strategy->indexWidget(index);
    if (widget) {
        if (index == m_strategy->getCurrentIndex() && value == m_editValue) {
            if (!widget->hasFocus())
                widget->setFocus(Qt::OtherFocusReason);
            return;
        }
        checkClosePersistentEditor(widget, index);
    }
    if (index != m_strategy->getCurrentIndex())
        setCurrentIndex(index);
    // The view that shows the column holds the editor.
    QAbstractItemView* const holder = getQAIVForIndex(index);
    m_strategy->setEditorQAIV(holder);
    holder->openPersistentEditor(index);
    // Back on the cell whose editor a drag still holds: the cell keeps that
    // editor rather than a second one.
    if (value && m_dragFWidget && m_dragEditorIndex == index && value->getTableEditor() != m_dragFWidget.data()) {
        value->setTableEditor(m_dragFWidget);
        m_strategy->setFWidgetEditor(m_dragFWidget);
    }
    widget = m_strategy->indexWidget(index);
    if (widget)
        widget->setFocus(Qt::OtherFocusReason);
    FWidget* const adapter = value ? value->getTableEditor() : nullptr;
    if (adapter && adapter->getWidget() == widget)
        adapter->updateCursor();
    m_editValue = value;
}

void WTableView::setNoEditMode()
{
    if (m_currentRow == -1 || m_currentCol == -1 || !m_strategy)
        return;
    QModelIndex const index = m_strategy->getModel()->indexForVMRow(m_currentRow, m_currentCol);
    QWidget* const widget = m_strategy->indexWidget(index);
    if (widget) {
        QWidget* const editor = widget == m_dragCellWidget && m_dragEditor ? m_dragEditor.data() : widget;
        if (!isDragRunning(editor))
            renameToDELETED(widget);
        widget->clearFocus();
    }
    checkClosePersistentEditor(widget, index);
    WItemDelegate::resetCurrentEditorIndex();
    m_currentRow = -1;
    m_currentCol = -1;
    m_editValue.reset();
}

void WTableView::setCurrentRow(int row)
{
    if (!m_strategy || !selectionModel())
        return;
    WTableModel* const model = m_strategy->getModel();
    if (row >= 0) {
        QModelIndex const index = model->indexForVMRow(row, qMax(0, currentIndex().column()));
        if (!index.isValid())
            return;
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_strategy->setCurrentIndex(index, false);
        return;
    }
    Node* const t = owner();
    if (t && t->getDialogType() == NEnum::InputArray)
        return;
    selectionModel()->clearSelection();
    m_strategy->setCurrentIndex(QModelIndex(), true);
}

int WTableView::getCurrentRow() const
{
    if (!m_strategy)
        return m_currentRow;
    QModelIndex const current = m_strategy->getCurrentIndex();
    int const row = m_strategy->getModel()->getVMRow(current);
    if (row >= 0 && row < m_strategy->getModel()->getVMRowCount())
        return row;
    return m_currentRow;
}

int WTableView::getCurrentRowO() const
{
    Node* const t = owner();
    int const row = getCurrentRow();
    return qMax(-1, row - (t ? t->getAUIOffset() : 0));
}

int WTableView::currRow() const
{
    int const row = getCurrentRow();
    return row >= 0 ? row + 1 : row;
}

int WTableView::currCol() const
{
    NTable* const t = table();
    if (t && t->getDialogType() == NEnum::DisplayArray)
        return 1;
    return m_currentCol + 1;
}

void WTableView::updateRow(int row)
{
    if (!m_strategy)
        return;
    QModelIndex const index = m_strategy->getModel()->indexForVMRow(row, 0);
    if (!index.isValid())
        return;
    viewport()->update(QRect(0, rowViewportPosition(index.row()), viewport()->width(), rowHeight(index.row())));
}

void WTableView::updatePending()
{
    checkHiddenSections();
    viewport()->update();
}

void WTableView::getRowColCursor(QPoint const& pos, QModelIndex const& index, int& row, int& column,
                                 int& cursor) const
{
    Node* const t = owner();
    row = m_strategy->getModel()->getVMRow(index) - (t ? t->getAUIOffset() : 0);
    column = index.column();
    if (WTableItem* const item = m_strategy->getModel()->getItem(index))
        cursor = item->getCursorPosition(pos.x() - columnViewportPosition(index.column()));
}

// ---- Mouse and keys ------------------------------------------------------------------

int WTableView::lastShownColumn() const
{
    for (int visual = horizontalHeader()->count() - 1; visual >= 0; --visual) {
        int const logical = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(logical))
            return logical;
    }
    return -1;
}

QModelIndex WTableView::cellAt(QPoint pos) const
{
    QModelIndex index = indexAt(pos);
    Node* const t = owner();
    if (!index.isValid() && t && t->getDialogType() == NEnum::DisplayArray) {
        int const last = lastShownColumn();
        if (last >= 0)
            index = indexAt(QPoint(columnViewportPosition(last) + 1, pos.y()));
    }
    // Under the last row of data nothing is clicked; but an input table's
    // row request asks there for the row after the last one, a new row.
    bool const asksForNewRow = t && t == table() && t->getDialogType() != NEnum::DisplayArray;
    if (index.isValid() && m_strategy && !asksForNewRow
        && !m_strategy->isRowOfData(m_strategy->getModel()->getVMRow(index)))
        return QModelIndex();
    return index;
}

bool WTableView::opensDisplayEditor(QModelIndex const& index) const
{
    Node* const t = owner();
    auto* const delegate = index.isValid() && m_strategy
        ? qobject_cast<WItemDelegate*>(m_strategy->itemDelegateForColumn(index.column()))
        : nullptr;
    return t && t->getDialogType() == NEnum::DisplayArray && delegate && delegate->isEditableInDisplayArray();
}

bool WTableView::doubleClicksRow(QMouseEvent const* event) const
{
    if (!m_strategy || event->button() != Qt::LeftButton)
        return false;
    QModelIndex const index = cellAt(event->pos());
    return index.isValid() && !opensDisplayEditor(index);
}

void WTableView::mousePressEvent(QMouseEvent* event)
{
    SelectionBlocker const blocker(getBlockedSelectionModel());
    NTable* const t = table();
    m_multiRowPressPending = false;
    if (!t || !m_strategy || m_destroyed)
        return;
    setDragEnabled(true);
    setState(NoState);
    mousePressEvent_generic(this, event);
    // The node's debugging gesture took the press.
    if (!m_strategy->getMousePressEvent())
        return;
    QModelIndex const index = cellAt(event->pos());
    View* const view = t->getView();
    bool const current = view && view->getCurrentNode().node() == t;
    if (!index.isValid()) {
        // A press under the last row of data drags nothing either, until
        // the button goes up.
        if (indexAt(event->pos()).isValid())
            setDragEnabled(false);
        // A click beside the cells of a table that is not current still
        // asks for its focus.
        if (t->getAUIActive() && !current) {
            int column = 0;
            while (column < model()->columnCount() && isColumnHidden(column))
                ++column;
            t->changeCellRequest(0, column, 0);
        }
        return;
    }
    int row = -1;
    int column = -1;
    int cursor = -1;
    getRowColCursor(event->pos(), index, row, column, cursor);
    m_pressRow = row;
    // Qt's own press (the start of a drag of rows) must not move the
    // current index: the runtime moves it.
    QModelIndex const savedCurrent = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    auto const restoreCurrent = [this, savedCurrent] {
        if (!m_destroyed && selectionModel() && selectionModel()->currentIndex() != savedCurrent)
            selectionModel()->setCurrentIndex(savedCurrent, QItemSelectionModel::NoUpdate);
    };
    auto* const delegate = qobject_cast<WItemDelegate*>(m_strategy->itemDelegateForColumn(index.column()));
    if (delegate && delegate->refusesPress(index))
        return;
    // Only the left button clicks a display array's button there and then;
    // the others ask for the row, so that a menu acts for the row clicked.
    if (opensDisplayEditor(index) && event->button() == Qt::LeftButton) {
        openCurrentDisplayEditor(event, index);
        return;
    }
    bool move = !current;
    if (current) {
        if (t->getDialogType() == NEnum::DisplayArray) {
            move = index.row() != m_strategy->getCurrentIndex().row() || m_strategy->isMultiRowSelection();
        } else {
            int const vmRow = m_strategy->getModel()->getVMRow(index);
            move = vmRow != m_currentRow || column != m_currentCol;
        }
    }
    if (!move) {
        QTableView::mousePressEvent(event);
        restoreCurrent();
        return;
    }
    // The cell asked for last is asked for once: a new press on it waits
    // for that request's answer, as the runtime would have made it current
    // before the press (a row that selects asks again, for its selection).
    bool askedLast = false;
    if (view && row >= 0 && row < t->getAUIBufferSize()) {
        if (Shared<NValue> const value = m_strategy->getModel()->getValueNode(index)) {
            askedLast = view->pendingInput().lastRequest().node() == value.node()
                && view->pendingInput().isRequested(value.node()) && !m_strategy->isMultiRowSelection();
            // A click made there already: this press lands on the cell once
            // current, as answered at once, and waits for it.
            if (askedLast && view->pendingInput().pressFollowsClick(event, Shared<Node>(value))) {
                event->accept();
                return;
            }
            // A right press asks for a menu, and clicks nothing.
            if (event->button() != Qt::RightButton)
                view->pendingInput()
                    .pressed(Shared<Node>(value), event, this)
                    .setOpensPopup(event->button() == Qt::LeftButton && delegate && delegate->opensPopupOnPress());
            if (!askedLast)
                view->pendingInput().requested(Shared<Node>(value));
        }
    }
    if (m_strategy->isMultiRowSelection() && selectionModel() && selectionModel()->selectedRows().size() > 1)
        m_multiRowPressPending = true;
    else if (!askedLast)
        t->changeCellRequest(row, column, cursor);
    if (m_destroyed || !m_strategy)
        return;
    QTableView::mousePressEvent(event);
    restoreCurrent();
}

void WTableView::mouseReleaseEvent(QMouseEvent* event)
{
    SelectionBlocker const blocker(getBlockedSelectionModel());
    NTable* const t = table();
    if (!t || !m_strategy || m_destroyed)
        return;
    QModelIndex const index = cellAt(event->pos());
    // The cell a press asked for may wait for this release to take its click.
    if (View* const view = t->getView())
        view->pendingInput().released(event);
    // A drag asked for and not answered yet ends with the button.
    checkDragEnd(Qt::IgnoreAction);
    if (m_ignoreNextRelease) {
        m_ignoreNextRelease = false;
        mouseReleaseEvent_generic(event);
        return;
    }
    if (index.isValid()) {
        if (!opensDisplayEditor(index)) {
            QModelIndex const savedCurrent = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
            QTableView::mouseReleaseEvent(event);
            if (m_destroyed || !m_strategy)
                return;
            if (selectionModel() && selectionModel()->currentIndex() != savedCurrent)
                selectionModel()->setCurrentIndex(savedCurrent, QItemSelectionModel::NoUpdate);
        }
    }
    if (m_multiRowPressPending && index.isValid()) {
        m_multiRowPressPending = false;
        int row = -1;
        int column = -1;
        int cursor = -1;
        getRowColCursor(event->pos(), index, row, column, cursor);
        if (row == m_pressRow)
            t->changeCellRequest(row, column, cursor);
    }
    m_multiRowPressPending = false;
    m_pressRow = -1;
    checkCloseEditor(event, index);
    if (!m_destroyed && m_strategy)
        mouseReleaseEvent_generic(event);
}

void WTableView::mouseMoveEvent(QMouseEvent* event)
{
    NTable* const t = table();
    if (!t || !m_strategy || m_destroyed) {
        event->ignore();
        return;
    }
    QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        index = cellAt(event->pos());
    mouseMoveEvent_generic(event, index);
    if (m_strategy->isDragActive())
        return;
    WTableModel* const model = m_strategy->getModel();
    if ((event->buttons() & Qt::LeftButton) && state() != DraggingState) {
        int const pageRow = index.isValid() ? model->getVMRow(index) - t->getAUIOffset() : -1;
        // Crossing rows with the button held selects nothing: the runtime
        // owns the selection.
        if (pageRow != m_pressRow)
            model->setSelectionSuspended(true);
    }
    {
        SelectionBlocker const blocker(getBlockedSelectionModel());
        QModelIndex const savedCurrent = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
        // Qt's move starts a drag of rows (startDrag) once the mouse went
        // far enough from the press.
        QTableView::mouseMoveEvent(event);
        if (m_destroyed || !m_strategy)
            return;
        if (selectionModel() && selectionModel()->currentIndex() != savedCurrent)
            selectionModel()->setCurrentIndex(savedCurrent, QItemSelectionModel::NoUpdate);
    }
    mouseMoveEvent_end();
}

void WTableView::wheelEvent(QWheelEvent* event)
{
    if (m_destroyed || !m_strategy) {
        event->ignore();
        return;
    }
    wheelEvent_generic(event, shownHorizontalScrollBar(), m_virtualBar);
}

// ---- A drag of rows --------------------------------------------------------------------

void WTableView::startDrag(Qt::DropActions)
{
    if (!m_destroyed && m_strategy)
        startDrag_generic();
}

void WTableView::startVMDrag()
{
    // A drag whose button went up before the runtime answered stays
    // unstarted: a drag without a held button would wait for a click.
    if (m_destroyed || !m_strategy || !m_strategy->isDragActive() || m_strategy->getModel()->isDragActive())
        return;
    WTableModel* const model = m_strategy->getModel();
    model->setDragIsActive(true);
    Qt::DropAction const preferred = getVMDragOperation();
    setDefaultDropAction(preferred);
    QModelIndexList const indexes = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    QModelIndexList const rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    QList<int> vmRows;
    for (QModelIndex const& row : rows)
        vmRows.append(model->getVMRow(row));
    // Not a child of this widget: a drag object deleted while its drag runs
    // leaves Qt's drag loop running for ever, and the runtime may remove the
    // table meanwhile.
    auto* const drag = new QDrag(qApp);
    drag->setMimeData(model->mimeData(indexes));
    QPointer<WTableView> const self(this);
    Qt::DropAction const done = drag->exec(getVMDragOperations(), preferred);
    // The drop ran an event loop: the runtime may have removed the table
    // meanwhile, and this widget with it.
    if (!self || m_destroyed || !m_strategy)
        return;
    // A move takes the dragged rows away, as Qt's own drag of items does
    // (even where Qt would only clear them, over a "select" target). The
    // runtime owns the rows, so the model only remembers that it was asked.
    if (done == Qt::MoveAction) {
        if (vmRows.isEmpty())
            vmRows.append(model->getVMRow(m_strategy->getCurrentIndex()));
        for (int const row : qAsConst(vmRows))
            model->removeRows(qMax(0, model->indexForVMRow(row, 0).row()), 1);
    }
    m_ignoreNextRelease = true;
    if (TimerManager* const timers = table() && table()->getView() ? table()->getView()->getTimerManager() : nullptr) {
        timers->killTimer(m_ignoreReleaseTimer, __FILE__, __LINE__);
        m_ignoreReleaseTimer = timers->startTimer(this, 20, __FILE__, __LINE__);
    }
    bool const moved = model->rowsRemovedDuringDrag();
    model->setDragIsActive(false);
    checkDragEnd(moved ? Qt::MoveAction : Qt::IgnoreAction);
}

void WTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    NTable* const t = table();
    if (!t || !t->getView() || !doubleClicksRow(event))
        return;
    QString const name = t->isAUIDoubleClickUsed() ? t->getAUIDoubleClick() : QStringLiteral("accept");
    if (t->getDialogType() == NEnum::DisplayArray) {
        t->getView()->getActionManager()->clickOnActionView(Shared<Node>(t), name);
        return;
    }
    if (t->getDialogType() == NEnum::InputArray && t->isAUIDoubleClickUsed()) {
        QModelIndex const index = cellAt(event->pos());
        Shared<NValue> const value = t->getValue(0, index.column());
        FWidget* const adapter = value ? value->getFWidget() : nullptr;
        if (adapter && !adapter->isReadOnly() && adapter->isActive())
            return;
        t->getView()->getActionManager()->clickOnActionView(Shared<Node>(t), name);
    }
}

void WTableView::keyPressEvent(QKeyEvent* event)
{
    NTable* const t = table();
    if (t && t->getDialogType() == NEnum::DisplayArray
        && (event->key() == Qt::Key_Right || event->key() == Qt::Key_Left)) {
        shownHorizontalScrollBar()->triggerAction(event->key() == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                                                : QAbstractSlider::SliderSingleStepSub);
        event->accept();
        return;
    }
    // Every other key travels up to the client's key handling.
    event->ignore();
}

void WTableView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_strategy || m_destroyed)
        return;
    m_strategy->manageContextMenu(cellAt(event->pos()), event->globalPos());
}

bool WTableView::handleLocalAccelerators(QKeyEvent* event) const
{
    NTable* const t = table();
    if (!t)
        return false;
    QString const style = t->getStyleProperty(SA_localAccelerators, nullptr);
    if (Utilities::isSANoLike(style))
        return false;
    int const key = event->key();
    if (key != Qt::Key_Right && key != Qt::Key_Left)
        return false;
    if (style != QLatin1String("auto"))
        return true;
    QScrollBar const* const bar = shownHorizontalScrollBar();
    if (!bar->isVisible())
        return false;
    return key == Qt::Key_Right ? bar->value() < bar->maximum() : bar->value() > bar->minimum();
}

// ---- Painting ------------------------------------------------------------------------

void WTableView::paintEvent(QPaintEvent* event)
{
    if (m_painting)
        return;
    m_painting = true;
    QTableView::paintEvent(event);
    if (mustPaintRightHandSide())
        paintRightHandSide(event);
    // Last: the rectangle runs along the strip too.
    paintFocusRect();
    m_painting = false;
}

bool WTableView::mustPaintRightHandSide() const
{
    return !horizontalScrollBar()->isVisible();
}

void WTableView::paintFocusRect()
{
    if (!m_strategy || !m_strategy->isMultiRowSelection() || !hasFocus())
        return;
    QModelIndex const current = m_strategy->getCurrentIndex();
    if (!current.isValid())
        return;
    QRect const rect = getRectAroundRow(m_strategy->getModel()->getVMRow(current));
    if (rect.isEmpty())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect;
    option.state |= QStyle::State_Item | QStyle::State_KeyboardFocusChange;
    bool const selected = selectionModel() && selectionModel()->isRowSelected(current.row(), QModelIndex());
    QPalette::ColorGroup const group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    option.backgroundColor = palette().color(group, selected ? QPalette::Highlight : QPalette::Window);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

// The room right of the last column belongs to each row: it takes the row's
// selection or background, not the view's. Under a summary line only the
// table's rows have it.
void WTableView::paintRightHandSide(QPaintEvent* event)
{
    NTable* const t = table();
    if (!t || !m_strategy)
        return;
    int const last = lastShownColumn();
    if (last < 0)
        return;
    int const offset = t->getAUIOffset();
    int count = t->getAUIBufferSize();
    if (t->hasSummaryLine() && !m_strategy->isMatrix() && t->getSize() < count)
        count = t->getSize();
    QPainter painter(viewport());
    bool const grid = showGrid();
    QColor const gridColor = grid ? getGridColor(this, this) : QColor();
    WTableModel* const model = m_strategy->getModel();
    for (int row = offset; row < offset + count; ++row) {
        QModelIndex const index = model->indexForVMRow(row, last);
        if (!index.isValid())
            continue;
        QRect const strip = getRightHandRect(index, viewport(), this);
        if (!strip.intersects(event->rect()))
            continue;
        painter.fillRect(strip, rightHandColor(index));
        if (grid) {
            painter.setPen(gridColor);
            painter.drawLine(strip.left(), strip.bottom() + 1, strip.right() + 1, strip.bottom() + 1);
        }
    }
}

// In this order: the selection, the row's own background style, the colour
// of a row that is not active, the view's background.
QColor WTableView::rightHandColor(QModelIndex const& index) const
{
    WTableModel* const model = m_strategy->getModel();
    if (selectionModel() && selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        QStyleOptionViewItem option = viewOptions();
        option.state |= QStyle::State_Selected;
        return WItemDelegate::getSelectedColor(option);
    }
    QColor color;
    if (Shared<NValue> const value = model->getValueNode(index))
        color = WColor(value->getStyleProperty(SA_backgroundColor, nullptr));
    WTableItem const* const item = model->getItem(index);
    if (!color.isValid() && item && !item->isRowActive())
        color = WTableItem::ms_WindowColor;
    if (!color.isValid())
        color = palette().color(viewport()->backgroundRole());
    return color;
}

// Qt repaints the selected cells only; the strips of their rows follow.
void WTableView::selectionChanged(QItemSelection const& selected, QItemSelection const& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!m_strategy || !mustPaintRightHandSide())
        return;
    int const last = lastShownColumn();
    for (QItemSelection const* const selection : {&selected, &deselected}) {
        for (QModelIndex const& index : selection->indexes()) {
            if (index.column() == last)
                viewport()->update(getRightHandRect(index, viewport(), this).adjusted(0, 0, 1, 1));
        }
    }
}

// Qt's own drag handling is left out: it would select, scroll and draw its
// own indicator, while here the runtime answers where a drop goes.
void WTableView::dragEnterEvent(QDragEnterEvent* event)
{
    NTable* const t = table();
    if (m_destroyed || !t || !t->getAUIActive()) {
        event->ignore();
        return;
    }
    if (t->getDialogType() == NEnum::InputArray) {
        checkInputArrayDrag(event);
        return;
    }
    dragEnterEvent_generic(event);
}

void WTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_destroyed) {
        event->ignore();
        return;
    }
    if (NTable* const t = table(); t && t->getDialogType() == NEnum::InputArray) {
        checkInputArrayDrag(event);
        return;
    }
    QModelIndex const index = indexAt(event->pos());
    FakeAbstractItemView::FakeDropIndicatorPosition const position
        = index.isValid() ? dropPositionOverRow(visualRect(index), event->pos().y(), 5)
                          : FakeAbstractItemView::OnViewport;
    event->setAccepted(getDndState() == 1);
    dragMoveEvent_generic(event, index, position);
}

// A drag over an input array moves the current cell to the cell under it,
// whose editor then takes the drop; within the table it started from, the
// editor's own drag moves nothing.
void WTableView::checkInputArrayDrag(QDragMoveEvent* event)
{
    NTable* const t = table();
    View* const view = t ? t->getView() : nullptr;
    QModelIndex const index = indexAt(event->pos());
    event->accept();
    if (!view || !index.isValid())
        return;
    bool const ownDrag = view->getCurrentNode().node() == t && view->getDragNode().node() == t;
    int row = 0;
    int column = 0;
    int cursor = -1;
    getRowColCursor(event->pos(), index, row, column, cursor);
    bool const current = m_strategy->getModel()->getVMRow(index) == m_currentRow && column == m_currentCol;
    if (ownDrag || current)
        return;
    // Only the pending focus: nobody clicked the cell, so a box or a
    // button it opens must not act once it is current.
    if (Shared<NValue> const value = m_strategy->getModel()->getValueNode(index))
        view->pendingInput().requested(Shared<Node>(value));
    t->changeCellRequest(row, column, cursor);
}

void WTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (m_destroyed)
        return;
    dragLeaveEvent_generic(event);
}

void WTableView::dropEvent(QDropEvent* event)
{
    if (m_destroyed) {
        event->ignore();
        return;
    }
    dropEvent_generic(event);
}

#include "moc_wtableview.cpp"
