/*
 * Registers a check box with its value holder and makes a new FRipCHECK adapter at each
 * renderOneElement() call.
 */
#include "view/fields/nripcheck.h"

#include "view/fields/fripcheck.h"

NRipCHECK::NRipCHECK(View* view, Shared<Node> const& parent, int id) : AuiRipCHECK(view, parent, id)
{
    if (getParent())
        getParent()->registerChild(Shared<Node>(this));
}

FWidget* NRipCHECK::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FRipCHECK(getView(), holder, Shared<Decoration>(this), parent);
}
