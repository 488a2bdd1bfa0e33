/*
 * Registers a drop-down list with its value holder and makes a new FRipCOMBO adapter at each
 * renderOneElement() call.
 */
#include "view/fields/nripcombo.h"

#include "view/fields/fripcombo.h"

NRipCOMBO::NRipCOMBO(View* view, Shared<Node> const& parent, int id) : AuiRipCOMBO(view, parent, id)
{
    if (getParent())
        getParent()->registerChild(Shared<Node>(this));
}

FWidget* NRipCOMBO::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FRipCOMBO(getView(), holder, Shared<Decoration>(this), parent);
}
