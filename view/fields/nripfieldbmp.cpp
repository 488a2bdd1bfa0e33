/*
 * Registers a line edit with button with its value holder and makes a new FRipFIELD_BMP adapter at
 * each renderOneElement() call.
 */
#include "view/fields/nripfieldbmp.h"

#include "view/fields/fripfieldbmp.h"

NRipFIELD_BMP::NRipFIELD_BMP(View* view, Shared<Node> const& parent, int id)
    : AuiRipFIELD_BMP(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

FWidget* NRipFIELD_BMP::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FRipFIELD_BMP(getView(), holder, Shared<Decoration>(this), parent);
}
