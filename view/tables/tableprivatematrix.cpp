/*
 * Builds the one-column widget of a screen array and divides the table's work between the array
 * and the view. deepCreateWidget comes first, as it makes the model, the view and the hidden bar
 * that the other methods use. Cell values, decoration, row count and owner sizes are read from
 * m_matrix and fall back to null or 0 without one, while selection, scrolling and editing go to
 * the view. Rows have two numberings, the runtime's and the model's, and the model translates
 * between them.
 */
#include "view/tables/tableprivatematrix.h"

#include "controller/session/view.h"
#include "view/fields/decoration.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/wmatrix.h"
#include "view/tables/wtablemodel.h"

#include <QHeaderView>
#include <QScrollBar>

TablePrivateMatrix::TablePrivateMatrix(Shared<NMatrix> const& matrix)
    : TablePrivateTableView(Shared<Node>(matrix))
    , m_matrix(matrix)
{
}

TablePrivateMatrix::~TablePrivateMatrix() = default;

NMatrix* TablePrivateMatrix::getMatrix() const
{
    return m_matrix.data();
}

WMatrix* TablePrivateMatrix::getMatrixView() const
{
    return static_cast<WMatrix*>(getTableView());
}

QWidget* TablePrivateMatrix::createWidget(QWidget* parent)
{
    return deepCreateWidget(parent);
}

QWidget* TablePrivateMatrix::deepCreateWidget(QWidget* parent)
{
    QString const name = m_matrix ? m_matrix->getExplicitName() : QString();
    // The model is set before the view is made, so the view's constructor, which gets this
    // strategy, can already find it.
    setModel(new WTableModel(nullptr, this, name + QLatin1String("_model")));
    getModel()->appendColumn(QLatin1String(""));
    auto* const view = new WMatrix(parent, this);
    setTableView(view);
    view->setItemDelegate(new WLineEditDelegate(this, -1));
    createScrollBar(name, view);
    if (WScrollBar* const bar = getWScrollBar()) {
        {
            // The guard covers just the change of the minimum and ends with the inner block,
            // before the bar is hidden.
            WScrollBar::OwnerChange const change(bar);
            bar->setMinimum(0);
        }
        bar->hide();
    }
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    installItemDelegates();
    return view;
}

int TablePrivateMatrix::visiblePageSize() const
{
    // Integer division drops a row that is partly visible: a height of 105 with rows of 20 gives
    // 5. A row height of 0 gives 0 instead of a division by zero.
    int const rowHeight = getRowHeight();
    return rowHeight > 0 ? qMax(0, getVisibleHeight() / rowHeight) : 0;
}

Shared<NValue> TablePrivateMatrix::getCellValue(int pageRow, int) const
{
    return m_matrix ? m_matrix->getValue(pageRow) : Shared<NValue>();
}

Shared<Decoration> TablePrivateMatrix::getColumnDecoration(int) const
{
    if (!m_matrix)
        return Shared<Decoration>();
    return Shared<Decoration>(dynamic_cast<Decoration*>(m_matrix->getDecoration().node()));
}

int TablePrivateMatrix::getOwnerRowCount() const
{
    return m_matrix ? m_matrix->getAUISize() : 0;
}

int TablePrivateMatrix::getOwnerPixelWidth() const
{
    return m_matrix ? m_matrix->getMatrixPixelWidth() : 0;
}

int TablePrivateMatrix::getOwnerPixelHeight() const
{
    return m_matrix ? m_matrix->getMatrixPixelHeight() : 0;
}

void TablePrivateMatrix::clearSelection()
{
    if (WTableView* const view = getTableView())
        view->clearSelection();
}

void TablePrivateMatrix::scrollToVMOffset(int offset)
{
    setScrollValue(offset);
    if (WMatrix* const view = getMatrixView())
        view->scrollToVMOffset(offset);
}

bool TablePrivateMatrix::isContextMenuOk() const
{
    NMatrix* const matrix = m_matrix.data();
    View* const view = matrix ? matrix->getView() : nullptr;
    QModelIndex const index = getContextMenuIndex();
    if (!view || !index.isValid())
        return false;
    // Being the view's current node is not required when the array itself reports the focus; one
    // of the two is enough.
    if (view->getCurrentNode().node() != matrix && !matrix->hasDAFocus())
        return false;
    // The menu's index is a model position, so it is turned into a runtime row before it is
    // compared with the current row.
    return matrix->getAUICurrentRow() == getModel()->getVMRow(index);
}

void TablePrivateMatrix::selectRow(int row)
{
    WTableView* const view = getTableView();
    // A runtime row for which the model has no valid index leaves the selection as it was.
    QModelIndex const index = getModel() ? getModel()->indexForVMRow(row, 0) : QModelIndex();
    if (view && index.isValid())
        view->selectRow(index.row());
}

void TablePrivateMatrix::editCell(int row, int column)
{
    if (WTableView* const view = getTableView())
        view->editCell(row, column);
}
