#include "view/tables/wmatrix.h"

#include "controller/session/controllerui.h"
#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "view/tables/nmatrix.h"
#include "view/tables/tableprivatematrix.h"
#include "view/fields/keptclick.h"
#include "view/tables/witemdelegate.h"
#include "view/actions/actionmanager.h"
#include "view/forms/nvalue.h"
#include "view/tables/wtablemodel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

WMatrix::WMatrix(QWidget* parent, TablePrivateMatrix* strategy)
    : WTableView(parent, strategy, strategy && strategy->getMatrix() ? strategy->getMatrix()->getExplicitName() : QString())
    , m_matrixStrategy(strategy)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    verticalScrollBar()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->hide();
    // The rows of a screen array are neither dragged nor dropped on.
    setDragEnabled(false);
    setAcceptDrops(false);
}

WMatrix::~WMatrix() = default;

NMatrix* WMatrix::matrix() const
{
    NMatrix* const node = m_matrixStrategy ? m_matrixStrategy->getMatrix() : nullptr;
    return node && !node->flags().destroying ? node : nullptr;
}

QSize WMatrix::minimumSizeHint() const
{
    return sizeHint();
}

QRect WMatrix::getRectAroundRow(int row)
{
    WTableModel* const model = m_matrixStrategy ? m_matrixStrategy->getModel() : nullptr;
    QRect rect = model ? visualRect(model->indexForVMRow(row, 0)) : QRect();
    if (rect.isEmpty())
        return QRect();
    rect.setRight(viewport()->width());
    if (showGrid())
        rect.adjust(-1, -1, 1, 1);
    return rect;
}

void WMatrix::scrollToVMOffset(int offset)
{
    if (m_scrolling || !m_matrixStrategy || !matrix())
        return;
    m_scrolling = true;
    QModelIndex const index = m_matrixStrategy->getModel()->indexForVMRow(offset, 0);
    if (index.isValid())
        QTableView::scrollTo(index, PositionAtTop);
    m_scrolling = false;
}

void WMatrix::scrollRequested(int value)
{
    if (NMatrix* const node = matrix())
        node->scrollChanged(value);
}

void WMatrix::mousePressEvent(QMouseEvent* event)
{
    NMatrix* const node = matrix();
    if (!node || !m_matrixStrategy) {
        event->ignore();
        return;
    }
    SelectionBlocker const blocker(getBlockedSelectionModel());
    WTableModel* const model = m_matrixStrategy->getModel();
    QModelIndex const index = cellAt(event->pos());
    // Under the last row of data nothing is clicked: no button acts, no
    // row past the data is asked for.
    if (!index.isValid() && indexAt(event->pos()).isValid()) {
        event->accept();
        return;
    }
    // A right click asks for its row too: the row's menu opens once the
    // runtime made it current.
    if (!index.isValid() || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) {
        QTableView::mousePressEvent(event);
        return;
    }
    bool const displayArray = node->getDialogType() == NEnum::DisplayArray;
    // A display array's button acts on the left press and its release, on
    // any row of data, as a table's button cell does.
    if (opensDisplayEditor(index) && event->button() == Qt::LeftButton) {
        openCurrentDisplayEditor(event, index);
        return;
    }
    int const row = model->getVMRow(index);
    View* const view = node->getView();
    bool const current = view && view->getCurrentNode().node() == node;
    // The cell that already holds the current row takes the press (its
    // editor, the caret); any other row is the runtime's to move to.
    if (current && row == node->getAUICurrentRow()) {
        QTableView::mousePressEvent(event);
        return;
    }
    int pageRow = -1;
    int column = -1;
    int cursor = -1;
    getRowColCursor(event->pos(), index, pageRow, column, cursor);
    // The row asked for last is asked for once: a new press on it waits
    // for that request's answer, as the runtime would have made the row
    // current before the press.
    bool const askedLast = view && view->pendingInput().lastRequest().node() == node
        && view->pendingInput().isRequested(node)
        && view->getControllerUI()->requestedValue(*node, NAttr::CurrentRow)
            == QString::number(node->getAUIOffset() + pageRow);
    // A click made there already: this press lands on the row once current,
    // as answered at once, and waits for it.
    if (askedLast && !displayArray) {
        Shared<NValue> const value = m_matrixStrategy->getModel()->getValueNode(index);
        if (value && view->pendingInput().pressFollowsClick(event, Shared<Node>(value))) {
            event->accept();
            return;
        }
    }
    if (!displayArray)
        keepPressForRow(event, index, !askedLast);
    if (!askedLast)
        node->changeCellRequest(pageRow, 0, cursor, QString());
    event->accept();
}

void WMatrix::keepPressForRow(QMouseEvent const* event, QModelIndex const& index, bool request)
{
    // The editor that opens on the row once the runtime made it current
    // takes the click (a box toggles, a list drops, a button acts); a
    // right press asks for the row's menu and clicks nothing.
    Shared<NValue> const value = m_matrixStrategy->getModel()->getValueNode(index);
    View* const view = value ? value->getView() : nullptr;
    if (!view)
        return;
    auto const* const delegate = qobject_cast<WItemDelegate*>(m_matrixStrategy->itemDelegateForColumn(index.column()));
    if (event->button() != Qt::RightButton)
        view->pendingInput()
            .pressed(Shared<Node>(value), event, this)
            .setOpensPopup(event->button() == Qt::LeftButton && delegate && delegate->opensPopupOnPress());
    if (request)
        view->pendingInput().requested(Shared<Node>(value));
}

void WMatrix::mouseReleaseEvent(QMouseEvent* event)
{
    NMatrix* const node = matrix();
    if (!node || !m_matrixStrategy) {
        event->ignore();
        return;
    }
    // The row a press asked for may wait for this release to take its click.
    if (View* const view = node->getView())
        view->pendingInput().released(event);
    // A display array's button clicks when the release lies on it too.
    QPointer<QWidget> const alive(this);
    releaseOnDisplayEditor(event);
    if (alive)
        closeCurrentDisplayEditor();
}

void WMatrix::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A display array accepts its row on a double click, as when it is
    // shown as fields; a button cell takes it as one click.
    NMatrix* const node = matrix();
    View* const view = node ? node->getView() : nullptr;
    if (view && node->getDialogType() == NEnum::DisplayArray && doubleClicksRow(event))
        view->getActionManager()->clickOnActionView(Shared<Node>(node), QStringLiteral("accept"));
}

void WMatrix::wheelEvent(QWheelEvent* event)
{
    // The array pages with the runtime; the view never scrolls by itself.
    if (NMatrix* const node = matrix())
        node->eventFilter(this, event);
    event->accept();
}

#include "moc_wmatrix.cpp"
