/*
 * Registers a picture button with its value holder and makes a new FRipBMP adapter at each
 * renderOneElement() call.
 */
#include "view/fields/nripbmp.h"

#include "view/fields/fripbmp.h"

NRipBMP::NRipBMP(View* view, Shared<Node> const& parent, int id)
    : AuiRipBMP(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

FWidget* NRipBMP::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FRipBMP(getView(), holder, Shared<Decoration>(this), parent);
}
