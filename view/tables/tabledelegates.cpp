#include "view/tables/tableprivate.h"

#include "view/fields/decoration.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/wpainteddelegates.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtextdelegates.h"
#include "view/tree/names.h"

#include <QAbstractItemView>

namespace {

// The delegate of a column of the decoration's kind, a child of the
// strategy's widget. The kinds without a delegate of their own paint as text
// and edit with their field widget, as line edits do.
WItemDelegate* getItemDelegate(Decoration const* decoration, TablePrivateItemView* strategy, int column)
{
    char const* const tag = decoration->getTag();
    if (WItemDelegate* const painted = createPaintedItemDelegate(tag, strategy, column))
        return painted;
    if (tag == NName::NodeButtonEdit)
        return new WButtonEditDelegate(strategy, column);
    if (tag == NName::NodeComboBox || tag == NName::NodeRipCOMBO)
        return new WComboBoxDelegate(strategy, column);
    if (tag == NName::NodeDateEdit)
        return new WDateEditDelegate(strategy, column);
    if (tag == NName::NodeTimeEdit)
        return new WTimeEditDelegate(strategy, column);
    if (tag == NName::NodeSpinEdit)
        return new WSpinEditDelegate(strategy, column);
    return new WLineEditDelegate(strategy, column);
}

} // namespace

void TablePrivateItemView::installItemDelegates()
{
    QAbstractItemView* const view = getItemView();
    WTableModel* const model = getModel();
    if (!view || !model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        // A tree's first column keeps the tree's own delegate, which paints
        // beside the expanders.
        if (column == 0 && getType() == TreeType)
            continue;
        Shared<Decoration> const node = getColumnDecoration(column);
        Decoration const* const decoration = node.data();
        if (!decoration)
            continue;
        QAbstractItemDelegate* const old = view->itemDelegateForColumn(column);
        view->setItemDelegateForColumn(column, getItemDelegate(decoration, this, column));
        delete old;
    }
}
