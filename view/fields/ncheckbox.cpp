/*
 * Makes the adapters that show a check box: a widget of its own for a form field, or a cell for a
 * table. The constructor fills in the attributes that are not yet set, so code that reads the
 * checked and unchecked values finds something to compare with.
 */
#include "view/fields/ncheckbox.h"

#include "view/fields/fcheckbox.h"
#include "view/fields/fcheckboxcell.h"
#include "view/forms/nvalue.h"
#include "view/tree/names.h"

NCheckBox::NCheckBox(View* view, Shared<Node> const& parent, int id) : AuiCheckBox(view, parent, id)
{
    if (getParent())
        getParent()->registerChild(Shared<Node>(this));
    if (!isAUIValueCheckedUsed())
        setAttributeIntern(NAttr::ValueChecked, QStringLiteral("1"));
    if (!isAUIValueUncheckedUsed())
        setAttributeIntern(NAttr::ValueUnchecked, QStringLiteral("0"));
    if (!isAUISizePolicyUsed())
        setAttributeIntern(NAttr::SizePolicy, QStringLiteral("initial"));
}

FWidget* NCheckBox::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FCheckBox(getView(), holder, Shared<Decoration>(this), parent);
}

FWidget* NCheckBox::renderTableItem(Shared<NValue> const& value, TablePrivate* strategy, int column)
{
    // The value serves as the cell's holder, so there is no cell without one.
    if (!value)
        return nullptr;
    return new FCheckBoxCell(getView(), Shared<FormElement>(value.data()), Shared<Decoration>(this), strategy, column);
}
