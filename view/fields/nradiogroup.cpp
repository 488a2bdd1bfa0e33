/*
 * Registers a radio group with its parent and makes its adapter on request.
 */
#include "view/fields/nradiogroup.h"

#include "view/fields/fradiogroup.h"
#include "view/forms/nvalue.h"
#include "view/tables/valuecontainernode.h"
#include "view/tree/names.h"

NRadioGroup::NRadioGroup(View* view, Shared<Node> const& parent, int id) : AuiRadioGroup(view, parent, id)
{
    if (getParent())
        getParent()->registerChild(Shared<Node>(this));
    // A size policy already in use is kept; only otherwise does "initial" apply.
    if (!isAUISizePolicyUsed())
        setAttributeIntern(NAttr::SizePolicy, QStringLiteral("initial"));
}

// A parent that is no ValueContainerNode reaches the check as null.
bool NRadioGroup::hasTransparentBackground() const
{
    // Painted by the view where the cells show in a table view.
    return !checkInWTableView(Shared<ValueContainerNode>(dynamic_cast<ValueContainerNode*>(getParent().node())));
}

FWidget* NRadioGroup::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FRadioGroup(getView(), holder, Shared<Decoration>(this), parent);
}
