/*
 * Makes the radio group decoration known to its parent node and answers each render call with a
 * new FRipRADIO adapter.
 */
#include "view/fields/nripradio.h"

#include "view/fields/fripradio.h"

NRipRADIO::NRipRADIO(View* view, Shared<Node> const& parent, int id) : AuiRipRADIO(view, parent, id)
{
    if (getParent())
        getParent()->registerChild(Shared<Node>(this));
}

FWidget* NRipRADIO::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FRipRADIO(getView(), holder, Shared<Decoration>(this), parent);
}
