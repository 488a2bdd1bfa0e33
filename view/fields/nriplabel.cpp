/*
 * Registers the label decoration with its parent node and builds an FRipLABEL adapter for each
 * holder it is asked to render.
 */
#include "view/fields/nriplabel.h"

#include "view/fields/friplabel.h"

NRipLABEL::NRipLABEL(View* view, Shared<Node> const& parent, int id) : AuiRipLABEL(view, parent, id)
{
    if (getParent())
        getParent()->registerChild(Shared<Node>(this));
}

FWidget* NRipLABEL::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FRipLABEL(getView(), holder, Shared<Decoration>(this), parent);
}
