// A tree as drop target: between two rows of a tree lie several places (a
// child of the row above, a sibling of it, a sibling of its parent), so a
// drop position there names the item the drop goes under as well as a row.
#include "view/tables/abstractitemview.h"

#include "view/forms/nvalue.h"
#include "view/tables/ndragdropinfo.h"
#include "view/tables/ntable.h"
#include "view/tables/ntreeitem.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wdropindicator.h"
#include "view/tables/wtreemodel.h"

#include <QAbstractItemView>

namespace {

// Gives the value one place further on in the parent's child list. A null value, a value without a
// parent and the last value of the list give null, which dragMoveTree() takes as no row to offer.
Shared<NValue> nextValueOf(Shared<NValue> const& value)
{
    Shared<Node> const list = value ? value->getParent() : Shared<Node>();
    if (!list)
        return Shared<NValue>();
    QList<Shared<Node>> const& rows = list->getChildren();
    int const at = rows.indexOf(Shared<Node>(value));
    // indexOf() gives -1 for a value the list does not hold, so that is tested before the step:
    // with five values, place 3 leads to place 4, while places 4 and -1 lead to null.
    return at >= 0 && at + 1 < rows.size() ? Shared<NValue>(rows.at(at + 1)) : Shared<NValue>();
}

} // namespace

// Returns the value the drop refers to and leaves the item it goes under in status. The switch
// settles parent and item; the code after it turns both into values. Without a tree model or an
// item at index, value comes back and status stays untouched.
Shared<NValue> AbstractItemView::dragMoveTree(QModelIndex const& index, Shared<NValue> const& value,
                                              FakeAbstractItemView::FakeDropIndicatorPosition position,
                                              DragMoveStatus& status) const
{
    auto* const model = m_strategy ? qobject_cast<WTreeModel*>(m_strategy->getModel()) : nullptr;
    Shared<NTreeItem> const hovered = model ? model->getNTreeItem(index) : Shared<NTreeItem>();
    if (!hovered)
        return value;
    Shared<NValue> result = value;
    Shared<NTreeItem> parent;
    Shared<NTreeItem> item;
    bool hoverSet = false;
    switch (position) {
    case FakeAbstractItemView::OnItem:
    case FakeAbstractItemView::OnViewport:
        parent = hovered;
        item = hovered;
        break;
    case FakeAbstractItemView::AboveItem:
        parent = hovered->getTreeItemParent();
        item = hovered;
        break;
    // The item that follows decides the level, tried from the inside out: a child of the hovered
    // item, a sibling, then the outer levels. With nothing following, item stays null and the
    // lookup of the next value below takes over.
    case FakeAbstractItemView::BelowItem: {
        Shared<NTreeItem> const next = model->getNextItem(hovered);
        Shared<NTreeItem> const hoveredParent = hovered->getTreeItemParent();
        if (!next) {
            parent = hoveredParent;
            result.reset();
        } else if (next->getTreeItemParent() == hovered) {
            // The hovered item is expanded: its first child.
            parent = hovered;
            item = next;
        } else if (next->getTreeItemParent() == hoveredParent) {
            parent = hoveredParent;
            item = next;
        } else if (Shared<Node> const sibling = hovered->getNextSibling();
                   sibling && qstrcmp(sibling->getTag(), "TreeItem") == 0) {
            // The next row is no sibling, yet one follows further down.
            parent = next->getTreeItemParent();
            item = next;
        } else {
            // Below the last child: after it, under its parent.
            parent = hoveredParent;
            item = hoveredParent;
            status.hoverValue = value;
            hoverSet = true;
        }
        break;
    }
    case FakeAbstractItemView::AfterLastItem:
        result.reset();
        break;
    }
    if (item) {
        result = item->getValueNode(0);
    } else if (Shared<NValue> const next = nextValueOf(value)) {
        // No item after this row: the first free row of the page.
        result = next;
        status.hoverValue = value;
        hoverSet = true;
    }
    if (parent) {
        status.treeParentValue = parent->getValueNode(0);
        status.parentItem = parent;
    } else {
        // At the top level there is no parent; one that an earlier move left in status would
        // otherwise still be marked.
        status.treeParentValue.reset();
        status.parentItem.reset();
    }
    status.treeItem = item;
    // The returned value can be another row than the one under the mouse, so that row is kept for
    // paintTreeDropIndicator(), which prefers hoverValue.
    if (result && result != value && !hoverSet)
        status.hoverValue = value;
    return result;
}

// Draws what dragMoveTree() left in m_DMStatus: pass 0 marks the row, pass 1 the parent item when
// the drop lies between rows.
void AbstractItemView::paintTreeDropIndicator(FakeAbstractItemView::FakeDropIndicatorPosition position,
                                              QString const& feedback)
{
    NTable* const table = tableNode();
    QAbstractItemView* const qaiv = getQAIV();
    WTableModel* const model = m_strategy ? m_strategy->getModel() : nullptr;
    if (!table || !qaiv || !model)
        return;
    bool const insert = feedback == QLatin1String("insert");
    int const offset = table->getAUIOffset();
    Shared<NValue> const rowValue = m_DMStatus.hoverValue ? m_DMStatus.hoverValue : m_DMStatus.value;
    bool const two = m_DMStatus.treeParentValue
        && (position == FakeAbstractItemView::AboveItem || position == FakeAbstractItemView::BelowItem);
    if (!m_DMStatus.indicator)
        m_DMStatus.indicator = new WIndicatorRect(getWidget());
    // Hidden before the loop, as a pass without a live value or a valid rectangle draws nothing.
    m_DMStatus.hideAll();
    for (int k = 0; k < (two ? 2 : 1); ++k) {
        Shared<NValue> const value = k == 0 ? rowValue : m_DMStatus.treeParentValue;
        if (!isLiveValueOfTable(value))
            continue;
        // Offset 20 and page row 3 give row 23.
        int const row = offset + value->getPageRow();
        FakeAbstractItemView::FakeDropIndicatorPosition const mode = k == 1
            ? FakeAbstractItemView::OnItem
            : position == FakeAbstractItemView::AfterLastItem ? FakeAbstractItemView::BelowItem : position;
        QRect rect = k == 0 ? getRectAroundRow(row) : qaiv->visualRect(model->indexForVMRow(row, 0));
        if (!rect.isValid())
            continue;
        // For an insert the rectangle shrinks to a line one pixel high: a row from y 40 to 59 is
        // marked at 59 below it or at 40 above it.
        if (insert && mode == FakeAbstractItemView::BelowItem) {
            int const left = position == FakeAbstractItemView::AfterLastItem ? indentation() : rect.left();
            rect = QRect(QPoint(left, rect.bottom()), QPoint(rect.right(), rect.bottom()));
        } else if (insert && mode == FakeAbstractItemView::AboveItem) {
            rect = QRect(QPoint(rect.left(), rect.top()), QPoint(rect.right(), rect.top()));
        }
        // visualRect() answers in viewport coordinates; the shift adds what lies above the
        // viewport.
        rect.translate(0, qaiv->viewport()->y());
        m_DMStatus.indicator->setGeometry(rect, 4 * k);
    }
}
