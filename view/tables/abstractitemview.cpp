/*
 * Works out column, row and selection facts for the item views of a table, and lets their
 * selection be frozen for a while. The visible-column walks follow the header's visual order but
 * take and return logical columns, so they stay right after the user moves columns; the row
 * rectangle is built from their results. The selection model hands changes on to Qt only while it
 * is not blocked, and SelectionBlocker holds that state for a scope. A view needs
 * setBlockedSelectionModel() first, or getBlockedSelectionModel() finds nothing to block.
 */
#include "view/tables/abstractitemview.h"

#include "controller/session/view.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wdropindicator.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/node.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

WBlockedItemSelectionModel::WBlockedItemSelectionModel(QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent)
{
}

void WBlockedItemSelectionModel::select(QModelIndex const& index, QItemSelectionModel::SelectionFlags command)
{
    if (!m_blocked)
        QItemSelectionModel::select(index, command);
}

void WBlockedItemSelectionModel::select(QItemSelection const& selection, QItemSelectionModel::SelectionFlags command)
{
    if (!m_blocked)
        QItemSelectionModel::select(selection, command);
}

// Qt's clear() drops the current index along with the selection, so a blocked model keeps both.
void WBlockedItemSelectionModel::clear()
{
    if (!m_blocked)
        QItemSelectionModel::clear();
}

void WBlockedItemSelectionModel::reset()
{
    if (!m_blocked)
        QItemSelectionModel::reset();
}

// Remembers the earlier state so that blockers can nest: the inner one puts back true, and only
// the outer one unblocks. A null model makes the blocker do nothing; any other must outlive it.
SelectionBlocker::SelectionBlocker(WBlockedItemSelectionModel* model)
    : m_model(model)
    , m_was(model && model->isBlocked())
{
    if (m_model)
        m_model->setBlocked(true);
}

SelectionBlocker::~SelectionBlocker()
{
    if (m_model)
        m_model->setBlocked(m_was);
}

AbstractTableView::AbstractTableView(TablePrivate* strategy)
    : m_strategy(strategy)
    , m_table(strategy ? Shared<Node>(strategy->getTable()) : Shared<Node>())
{
}

AbstractTableView::~AbstractTableView() = default;

AbstractItemView::AbstractItemView(TablePrivateItemView* strategy)
    : AbstractTableView(strategy)
{
}

AbstractItemView::~AbstractItemView()
{
    delete m_dndTimer;
}

ControllerUI* AbstractItemView::getCUI() const
{
    View* const view = m_table ? m_table->getView() : nullptr;
    return view ? view->getControllerUI() : nullptr;
}

// The cast holds because the constructor takes only a TablePrivateItemView.
TablePrivateItemView* AbstractItemView::itemStrategy() const
{
    return static_cast<TablePrivateItemView*>(m_strategy);
}

WHeaderView* AbstractItemView::strategyHeader() const
{
    return m_strategy ? m_strategy->getHorizontalHeader() : nullptr;
}

QAbstractItemView* AbstractItemView::getQAIVForIndex(QModelIndex const&)
{
    return getQAIV();
}

bool AbstractItemView::columnVisibleInViewport(int column) const
{
    QHeaderView const* const header = strategyHeader();
    QAbstractItemView const* const view = getQAIVconst();
    if (!header || !view || column < 0 || column >= header->count())
        return false;
    int const left = header->sectionPosition(column) - header->offset();
    // This is the first pixel after the column, hence the test for at least 1 below: with offset
    // 100, a column at 80 of size 50 runs from -20 to 30 and is visible, while one of size 20 ends
    // at 0 and is not.
    int const right = left + header->sectionSize(column);
    int const width = view->viewport()->width();
    // A column that covers the viewport from edge to edge has neither edge
    // inside it.
    return (left >= 0 && left < width) || (right >= 1 && right <= width);
}

// Walks right from a visual position and returns a logical column. The search for the first column
// must pass over those scrolled out on the left, so it does not stop outside; the search for the
// next one ends at the first shown column outside the viewport. A start at count() gives -1.
int AbstractItemView::visibleColumnFrom(QHeaderView const* header, int visual, bool inViewport, bool stopOutside) const
{
    for (int v = visual; v < header->count(); ++v) {
        int const logical = header->logicalIndex(v);
        if (header->isSectionHidden(logical))
            continue;
        if (!inViewport || columnVisibleInViewport(logical))
            return logical;
        if (stopOutside)
            return -1;
    }
    return -1;
}

int AbstractItemView::getFirstVisibleColumnInHdr(WHeaderView const* header, bool inViewport) const
{
    if (!header || header->count() == 0)
        return -1;
    return visibleColumnFrom(header, 0, inViewport, false);
}

int AbstractItemView::getNextVisibleColumnInHdr(WHeaderView const* header, int column, bool inViewport) const
{
    if (!header || column < 0 || column >= header->count())
        return -1;
    // With logical columns 2, 0, 1 from left to right, the column after 2 is 0, not 3.
    return visibleColumnFrom(header, header->visualIndex(column) + 1, inViewport, true);
}

int AbstractItemView::getLastVisibleColumnInHdr(WHeaderView const* header) const
{
    if (!header)
        return -1;
    for (int v = header->count() - 1; v >= 0; --v) {
        int const logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

int AbstractItemView::getFirstVisibleColumn(bool inViewport) const
{
    return getFirstVisibleColumnInHdr(strategyHeader(), inViewport);
}

int AbstractItemView::getNextVisibleColumn(int column, bool inViewport) const
{
    return getNextVisibleColumnInHdr(strategyHeader(), column, inViewport);
}

int AbstractItemView::getLastVisibleColumn() const
{
    return getLastVisibleColumnInHdr(strategyHeader());
}

// Goes by logical order, unlike the walks above, and falls back to 0 instead of -1, so the result
// can serve as a column number without a check.
int AbstractItemView::getFirstColumnNotHidden(QHeaderView const* header) const
{
    if (!header)
        return 0;
    for (int logical = 0; logical < header->count(); ++logical) {
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return 0;
}

int AbstractItemView::getFirstColumnFullVisible(QHeaderView const* header) const
{
    QAbstractItemView const* const view = getQAIVconst();
    if (!header || !view)
        return -1;
    int const column = header->logicalIndexAt(0);
    // Nothing at the left edge gives -1; a column that starts at or right of the edge is not cut
    // and is the answer itself.
    if (column < 0 || header->sectionPosition(column) - header->offset() >= 0)
        return column;
    for (int v = header->visualIndex(column) + 1; v < header->count(); ++v) {
        int const next = header->logicalIndex(v);
        if (header->isSectionHidden(next))
            continue;
        int const p = header->sectionPosition(next) - header->offset();
        // In a viewport 200 wide, a next column at 70 of size 80 ends at 150 and is chosen; with
        // size 150 it would end at 220, so the cut column stays the answer. Only the next shown
        // column is tried.
        if (p < 1 || p + header->sectionSize(next) > view->viewport()->width())
            return column;
        return next;
    }
    return column;
}

QColor AbstractItemView::getGridColor(QWidget* widget, QAbstractItemView* view)
{
    QStyleOptionViewItem option;
    if (view)
        option.initFrom(view);
    QStyle const* const style = widget ? widget->style() : (view ? view->style() : nullptr);
    if (!style)
        return QColor();
    // The style hint is an int that carries a colour value; fromRgb() ignores its alpha part, so
    // the colour is opaque.
    return QColor::fromRgb(static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option, widget)));
}

static bool gridShown(QAbstractItemView const* view)
{
    QTableView const* const table = qobject_cast<QTableView const*>(view);
    return table && table->showGrid();
}

QRect AbstractItemView::getRectAroundRow(int row)
{
    int const first = getFirstVisibleColumn(false);
    QAbstractItemView* const view = getQAIV();
    WTableModel* const model = m_strategy ? m_strategy->getModel() : nullptr;
    if (first < 0 || !view || !model)
        return QRect();
    QRect const a = view->visualRect(model->indexForVMRow(row, first));
    QRect const b = view->visualRect(model->indexForVMRow(row, getLastVisibleColumn()));
    WHeaderView const* const header = strategyHeader();
    // Without a stretched last section the rectangle ends at the viewport's width, wherever the
    // last cell ends.
    int const right = header && header->stretchLastSection() ? b.right() : view->viewport()->width();
    QRect rect(QPoint(a.left(), a.top()), QPoint(right, b.bottom()));
    if (gridShown(view))
        rect.adjust(-1, -1, 1, 1);
    return rect;
}

QRect AbstractItemView::getRightHandRect(QModelIndex const& index, QWidget* widget, QAbstractItemView* view) const
{
    if (!view || !widget)
        return QRect();
    QRect const cell = view->visualRect(index);
    // QRect::right() is the last pixel inside: a cell at 40 of width 60 gives 99, so the rest
    // starts at 100, or at 101 behind a grid line. A cell that reaches the widget's right edge
    // leaves an empty rectangle.
    int const left = cell.right() + 1 + (gridShown(view) ? 1 : 0);
    return QRect(QPoint(left, cell.top()), QPoint(widget->width() - 1, cell.bottom()));
}

int AbstractItemView::getSelectedRowCount(QHeaderView const* header) const
{
    QItemSelectionModel const* const selection = m_strategy ? m_strategy->getSelectionModel() : nullptr;
    if (!selection)
        return 0;
    // selectedRows() counts a row only when all its columns are selected; the column just picks
    // the index that stands for the row.
    return selection->selectedRows(getFirstColumnNotHidden(header)).count();
}

// Call it after the view got its model: setModel() installs a plain selection model of its own and
// would replace this one.
void AbstractItemView::setBlockedSelectionModel(QAbstractItemView* view)
{
    if (!view)
        return;
    QItemSelectionModel* const old = view->selectionModel();
    view->setSelectionModel(new WBlockedItemSelectionModel(view->model(), view));
    // Qt leaves the replaced selection model to the caller; deleteLater() lets it live until
    // control returns to the event loop.
    if (old)
        old->deleteLater();
}

WBlockedItemSelectionModel* AbstractItemView::getBlockedSelectionModel() const
{
    QAbstractItemView const* const view = getQAIVconst();
    // Null when the view has another kind of selection model; SelectionBlocker accepts that.
    return view ? qobject_cast<WBlockedItemSelectionModel*>(view->selectionModel()) : nullptr;
}

#include "moc_abstractitemview.cpp"
