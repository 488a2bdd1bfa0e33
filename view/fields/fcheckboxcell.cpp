/*
 * Gives a painted table cell's item the check state that its value stands for, and lets that state
 * be read back as a number.
 */
#include "view/fields/fcheckboxcell.h"

#include "view/fields/decoration.h"
#include "view/tables/wtablemodel.h"
#include "view/tree/names.h"

FCheckBoxCell::FCheckBoxCell(View* view, Shared<FormElement> const& value, Shared<Decoration> const& decoration,
                             TablePrivate* strategy, int column)
    : FTableEdit(view, value, decoration, strategy, 0, column)
{
    if (value)
        setObjectName(value->getExplicitName() + QLatin1String("_CheckBoxItem"));
}

void FCheckBoxCell::setWTableItemValue(WTableItem* item, QString const& value) const
{
    // The base handles the item first; the check state is then added on top of it.
    FTableEdit::setWTableItemValue(item, value);
    Decoration const* const decoration = getDecoration().data();
    if (!item || !decoration)
        return;
    // Any other value (the null one included, unless it is one of the two)
    // is the third state, as in the field.
    QString const on = decoration->getAttribute(NAttr::ValueChecked);
    QString const off = decoration->getAttribute(NAttr::ValueUnchecked);
    // With "Y" and "N", an empty value gives the third state. If both attributes are equal,
    // checked wins.
    item->setCheckState(value == on ? Qt::Checked : value == off ? Qt::Unchecked : Qt::PartiallyChecked);
}

int FCheckBoxCell::toggleState() const
{
    WTableItem const* const item = getTableItemDebug();
    // An item that holds no check state yet also gives -1.
    return item && item->getCheckState().isValid() ? item->getCheckState().toInt() : -1;
}

#include "moc_fcheckboxcell.cpp"
