// The table-cell side of the field adapter: the strategy of the table that
// shows the value holder and the holder's cell item in its model.
#include "view/fwidget.h"

#include "view/ntable.h"
#include "view/nvalue.h"
#include "view/tableprivate.h"
#include "view/valuecontainernode.h"
#include "view/wtablemodel.h"

void FWidget::setWTableItemValue(WTableItem* item, QString const& value) const
{
    if (item)
        item->setValueText(value);
}

void FWidget::initTablePrivate(Shared<FormElement> const& formElement)
{
    Shared<Node> const main = formElement ? formElement->getMainContainer() : Shared<Node>();
    auto* const table = dynamic_cast<NTable*>(main.node());
    m_tablePrivate = table ? table->getPrivate() : nullptr;
}

WTableItem* FWidget::getWTableItemFromWTable(TablePrivate* strategy, int column, bool refresh) const
{
    auto* const value = dynamic_cast<NValue*>(m_formElement.node());
    if (!strategy || !value || !strategy->getModel())
        return nullptr;
    Shared<Node> const main = value->getMainContainer();
    if (!main)
        return nullptr;
    int const row = main->getAUIOffset() + value->getPageRow();
    if (column == -1)
        column = value->getCol();
    WTableItem* const item = strategy->getModel()->getItem(row, column);
    if (!item)
        return nullptr;
    bool changed = refresh || item->getValueId() == -1;
    if (changed || item->getValueId() != value->getId())
        item->setValueNode(Shared<NValue>(value));
    if ((item->isDirty() || changed) && !item->isRefreshing()) {
        item->setRefreshing(true);
        setWTableItemValue(item, value->getAUIValue());
        // Styles and alignment the adapter is about to apply anyway are not
        // applied twice.
        if (!m_flags.colorChanged && !m_flags.stateChanged)
            value->updateStyle(nullptr);
        if (!m_flags.alignmentChanged)
            updateAlignment();
        item->setDirty(false);
        item->setRefreshing(false);
    }
    return item;
}

WTableItem* FWidget::getTableItemDebug() const
{
    return nullptr;
}
