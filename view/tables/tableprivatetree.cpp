/*
 * Runs a tree table by passing the table's operations to a WTreeView and its WTreeModel.
 * deepCreateWidget creates both; the scroll bar and header are then attached through their own
 * hooks. The model keeps the row height and maps table rows to tree indexes, and the view keeps
 * the current row, the columns and the selection. Because Qt's parent tree may delete the view
 * first, m_view is a QPointer that is tested before use, with 0, -1, false or null as the answer
 * without it.
 */
#include "view/tables/tableprivatetree.h"

#include "controller/session/view.h"
#include "view/tables/ntable.h"
#include "view/tables/ntreeinfo.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/witemdelegatefortree.h"
#include "view/tables/wtreemodel.h"
#include "view/tables/wtreeview.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

TablePrivateTreeView::TablePrivateTreeView(Shared<NTable> const& table, Shared<NTreeInfo> const& treeInfo)
    : TablePrivateItemView(table)
    , m_treeInfo(treeInfo)
{
}

TablePrivateTreeView::~TablePrivateTreeView()
{
    if (m_view) {
        // The widget outlives the strategy until the node's widgets go: it
        // must hold no model and no delegate that reach back here.
        m_view->destroy();
        // The delegates are cut loose before the model is taken away, so none of those found here
        // can call this strategy while the view reacts to losing its model. Children that are not
        // a WItemDelegate fail the cast and are passed over.
        for (QAbstractItemDelegate* delegate : m_view->findChildren<QAbstractItemDelegate*>()) {
            if (auto* cell = qobject_cast<WItemDelegate*>(delegate))
                cell->detach();
        }
        m_view->setModel(nullptr);
    }
    m_treeInfo.reset();
}

QWidget* TablePrivateTreeView::deepCreateWidget(QWidget* parent)
{
    QString const name = getTable() ? getTable()->getExplicitName() : QString();
    setModel(new WTreeModel(nullptr, this, name + QLatin1String("_model")));
    m_view = new WTreeView(parent, this);
    m_view->setItemDelegate(new WLineEditDelegate(this, -1));
    // A delegate set for a column takes precedence over the general one in Qt, so column 0 is
    // drawn by this delegate and the other columns by the line edit delegate.
    m_view->setItemDelegateForColumn(0, new WItemDelegateForTree(m_view));
    return m_view;
}

WTreeView* TablePrivateTreeView::getTreeView() const
{
    return m_view.data();
}

WTreeModel* TablePrivateTreeView::getTreeModel() const
{
    // Gives null both before deepCreateWidget has set a model and for a model of another type,
    // which is why callers test the result.
    return qobject_cast<WTreeModel*>(getModel());
}

QWidget* TablePrivateTreeView::getWidget() const
{
    return m_view.data();
}

QAbstractItemView* TablePrivateTreeView::getItemView() const
{
    return m_view.data();
}

QWidget* TablePrivateTreeView::getViewport() const
{
    return m_view ? m_view->viewport() : nullptr;
}

void TablePrivateTreeView::setWidgetScrollBar()
{
    if (m_view)
        m_view->setVirtualScrollBar(getWScrollBar());
}

void TablePrivateTreeView::setWidgetHorizontalHeader()
{
    if (m_view && getHorizontalHeader())
        m_view->setHeader(getHorizontalHeader());
}

// The tree's own choices are made first, so whatever the base class sets afterwards has the last
// word.
void TablePrivateTreeView::configureHorizontalHeader(WHeaderView* header, QString const& name)
{
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    TablePrivateItemView::configureHorizontalHeader(header, name);
}

int TablePrivateTreeView::getRowHeight() const
{
    WTreeModel* const model = getTreeModel();
    return model ? model->getRowHeight() : 0;
}

// The height is handed to the model and not to the view, because getRowHeight reads it back from
// there.
void TablePrivateTreeView::setRowsHeight(int h)
{
    if (WTreeModel* const model = getTreeModel())
        model->raiseRowHeight(h);
}

int TablePrivateTreeView::getColumnWidth(int column) const
{
    return m_view ? m_view->columnWidth(column) : 0;
}

void TablePrivateTreeView::setColumnWidth(int column, int width)
{
    if (m_view)
        m_view->setColumnWidth(column, width);
}

void TablePrivateTreeView::resizeColumnToContents(int column)
{
    if (m_view)
        m_view->resizeColumnToContents(column);
}

void TablePrivateTreeView::setColumnHidden(int column, bool hidden)
{
    if (m_view)
        m_view->setColumnHidden(column, hidden);
}

bool TablePrivateTreeView::isColumnHidden(int column) const
{
    return m_view && m_view->isColumnHidden(column);
}

int TablePrivateTreeView::columnViewportPosition(int column) const
{
    return m_view ? m_view->columnViewportPosition(column) : 0;
}

void TablePrivateTreeView::setCurrentRow(int row)
{
    if (m_view)
        m_view->setCurrentRow(row);
}

int TablePrivateTreeView::getCurrentRow() const
{
    return m_view ? m_view->getCurrentRow() : -1;
}

int TablePrivateTreeView::getCurrentRowO() const
{
    return m_view ? m_view->getCurrentRowO() : -1;
}

void TablePrivateTreeView::setCurrentCell(int row, int)
{
    // A tree has a current row, not a current cell.
    setCurrentRow(row);
}

void TablePrivateTreeView::editCurrentCell()
{
    // The rows of a tree are not edited in place: the current row is only
    // brought in line with the runtime's.
    if (m_view)
        m_view->setCurrentRowLater();
}

void TablePrivateTreeView::setNoEditMode()
{
    // With no current row there is no editor to look for, so an invalid index is left alone.
    if (m_view && m_view->currentIndex().isValid())
        m_view->closePersistentEditor(m_view->currentIndex());
}

void TablePrivateTreeView::clearSelection()
{
    if (m_view)
        m_view->clearSelection();
}

void TablePrivateTreeView::clearFocus()
{
    if (m_view)
        m_view->clearFocus();
    // The base class does its own part even when the view is already gone.
    TablePrivateItemView::clearFocus();
}

void TablePrivateTreeView::updateRow(int row)
{
    if (m_view)
        m_view->updateRow(row);
}

void TablePrivateTreeView::setSelectionMode(QAbstractItemView::SelectionMode mode)
{
    if (m_view)
        m_view->setSelectionMode(mode);
}

void TablePrivateTreeView::setSelection(int row, bool selected)
{
    WTreeModel* const model = getTreeModel();
    // A table row without an index in the tree gives an invalid one, which setActualSelection
    // ignores.
    if (model)
        setActualSelection(model->getIndexForRowInTable(row, 0), selected);
}

void TablePrivateTreeView::setActualSelection(QModelIndex const& index, bool select)
{
    QItemSelectionModel* const selection = m_view ? m_view->selectionModel() : nullptr;
    if (!selection || !index.isValid())
        return;
    // The Rows flag widens the command to the whole row, whichever column the index lies in.
    QItemSelectionModel::SelectionFlags command =
        (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows;
    // Outside multi-row selection, Clear is added only if some other row is selected. With row 3
    // selected and row 5 asked for, the command becomes Clear, Select, Rows and Current, which
    // leaves row 5 alone. With row 5 already selected nothing is cleared, so the row is not
    // dropped and picked again.
    if (!isMultiRowSelection()) {
        for (QModelIndex const& row : selection->selectedRows()) {
            // Row numbers count from 0 under each parent, so two branches can both have a row 2;
            // the parents must match as well for it to be the same row.
            if (row.row() != index.row() || row.parent() != index.parent()) {
                command |= QItemSelectionModel::Clear;
                break;
            }
        }
        // NoUpdate moves the current index without touching the selection, which then changes in
        // one step in the select call below.
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        command |= QItemSelectionModel::Current;
    }
    selection->select(index, command);
}

void TablePrivateTreeView::setScrollValue(int value)
{
    // The strategy moves the bar to the runtime's offset: no request.
    if (m_view)
        m_view->setProgrammaticScroll(true);
    // The flag spans the whole base call, so a value change that the bar reports during it is seen
    // as the strategy's own and not as the user's.
    TablePrivateItemView::setScrollValue(value);
    if (m_view)
        m_view->setProgrammaticScroll(false);
}

void TablePrivateTreeView::scrollToVMOffset(int offset)
{
    // The bar takes the offset before the view scrolls to it, so the two agree by the time the
    // view moves.
    setScrollValue(offset);
    if (m_view)
        m_view->scrollToVMOffset(offset);
}

void TablePrivateTreeView::updatePending()
{
    if (WTreeModel* const model = getTreeModel())
        model->updatePending();
}

int TablePrivateTreeView::getFrameWidth() const
{
    return m_view ? m_view->frameWidth() : 0;
}

int TablePrivateTreeView::horizontalScrollBarHeight() const
{
    // A hidden bar takes no room from the rows but can still report a height, so visibility is
    // tested and not the height alone.
    if (!m_view || !m_view->horizontalScrollBar()->isVisible())
        return 0;
    return m_view->horizontalScrollBar()->height();
}

bool TablePrivateTreeView::isContextMenuOk() const
{
    NTable* const table = getTable().data();
    View* const view = table ? table->getView() : nullptr;
    WTreeModel* const model = getTreeModel();
    // The menu is allowed only while this table is the current node and, by the comparison below,
    // only on the runtime's current row.
    if (!view || !model || view->getCurrentNode().node() != table)
        return false;
    return table->getAUICurrentRow() == model->getRowInTable(getContextMenuIndex());
}
