/*
 * Registers a push button with its value holder, sets that holder's active attribute, and makes a
 * new FRipBUTTON adapter at each renderOneElement() call.
 */
#include "view/fields/nripbutton.h"

#include "view/fields/fripbutton.h"

NRipBUTTON::NRipBUTTON(View* view, Shared<Node> const& parent, int id)
    : AuiRipBUTTON(view, parent, id)
{
    if (parent) {
        parent->registerChild(Shared<Node>(this));
        parent->setAttributeIntern(NAttr::Active, QStringLiteral("1"));
    }
}

FWidget* NRipBUTTON::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FRipBUTTON(getView(), holder, Shared<Decoration>(this), parent);
}
