// The table-cell side of the field adapter: the strategy of the table that
// shows the value holder and the holder's cell item in its model.
#include "view/fields/fwidget.h"

#include "exe-monitor/foundation/globals.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/valuecontainernode.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/viewlogging.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

void FWidget::setWTableItemValue(WTableItem* item, QString const& value) const
{
    if (item)
        item->setValueText(value);
}

// Does nothing with the image; getWTableItemFromWTable still calls it for a value holder that uses
// one.
void FWidget::setWTableItemImage(QString const&) const {}

namespace {

// The strategy of the table or screen array that shows a value holder.
TablePrivate* tableStrategyOf(Shared<Node> const& main)
{
    if (auto* const table = dynamic_cast<NTable*>(main.node()))
        return table->getPrivate();
    if (auto* const matrix = dynamic_cast<NMatrix*>(main.node()))
        return matrix->getTablePrivate();
    // A null node fails both casts and ends here too. Callers take null to mean that no table
    // shows the value.
    return nullptr;
}

} // namespace

void FWidget::initTablePrivate(Shared<FormElement> const& formElement)
{
    m_tablePrivate = tableStrategyOf(formElement ? formElement->getMainContainer() : Shared<Node>());
}

// Finds the cell that shows this field's value, binds the value holder to it and refills it when
// needed. Returns null when there is no strategy, model, container or item, or when the form
// element is not an NValue.
WTableItem* FWidget::getWTableItemFromWTable(TablePrivate* strategy, int column, bool refresh) const
{
    auto* const value = dynamic_cast<NValue*>(m_formElement.node());
    if (!strategy || !value || !strategy->getModel())
        return nullptr;
    Shared<Node> const main = value->getMainContainer();
    if (!main)
        return nullptr;
    // The container's offset turns the page row into a model row: offset 20 and page row 3 give
    // row 23.
    int const row = main->getAUIOffset() + value->getPageRow();
    if (column == -1)
        column = value->getCol();
    WTableItem* const item = strategy->getModel()->getItem(row, column);
    if (!item)
        return nullptr;
    // An id of -1 marks a cell that has no value yet, so it is filled even when it is not dirty. A
    // cell that held another value is bound anew, but is filled only if it is dirty or a refresh
    // was asked for.
    int const previousId = item->getValueId();
    bool const changed = refresh || previousId == -1;
    if (changed || previousId != value->getId()) {
        item->setValueNode(Shared<NValue>(value));
        if (g_TreeDebug && previousId != value->getId())
            qCDebug(lcView, "shift value id from %d to %d, treeId:%d,value:%s,text:%s,row:%d,itemrow:%d,dirty:%d",
                    previousId, value->getId(), item->getTreeItemId(),
                    qPrintable(value->debugValue(value->getAUIValue())), qPrintable(value->debugValue(item->getText())),
                    row, item->getRow(), int(item->isDirty()));
    }
    // The refreshing mark stops a nested call for the same cell from filling it again while the
    // value, image and style are being set.
    if ((item->isDirty() || changed) && !item->isRefreshing()) {
        item->setRefreshing(true);
        setWTableItemValue(item, value->getAUIValue());
        if (value->isAUIImageUsed())
            setWTableItemImage(value->getAUIImage());
        // Styles and alignment the adapter is about to apply anyway are not
        // applied twice.
        if (!m_flags.colorChanged && !m_flags.stateChanged)
            value->updateStyle(nullptr);
        if (!m_flags.alignmentChanged)
            updateAlignment();
        // Cleared only after the writes above, so a dirty mark they leave on the item does not
        // cause another fill.
        item->setDirty(false);
        item->setRefreshing(false);
    }
    return item;
}

bool FWidget::doContextMenuInTable(QContextMenuEvent const* event, QMenu* menu)
{
    // On false the menu is untouched and stays with the caller; past the checks below, this method
    // deletes it.
    if (!menu || !event || !isInTableView())
        return false;
    Shared<Node> const main = m_formElement->getMainContainer();
    TablePrivate* const strategy = tableStrategyOf(main);
    if (!strategy || !strategy->isItemView())
        return false;
    // The cast is unchecked and relies on the isItemView() test just above.
    auto* const itemView = static_cast<TablePrivateItemView*>(strategy);
    itemView->appendToContextMenu(menu);
    // The guard turns null if the menu is deleted while it is open, which makes the delete at the
    // end harmless. An empty menu is not shown, and its action stays null.
    QPointer<QMenu> const guard(menu);
    QAction* chosen = nullptr;
    if (!menu->isEmpty())
        chosen = menu->exec(event->globalPos());
    // The menu's own event loop may have seen the table or its view go.
    if (guard && tableStrategyOf(main) == strategy)
        itemView->doContextMenuAction(chosen);
    delete guard.data();
    return true;
}

WTableItem* FWidget::getTableItemDebug() const
{
    return nullptr;
}
