/*
 * Attaches a one-line input's decoration to its parent on construction and makes its adapter
 * whenever a holder asks.
 */
#include "view/fields/nedit.h"

#include "view/fields/fedit.h"

NEdit::NEdit(View* view, Shared<Node> const& parent, int id)
    : AuiEdit(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

FWidget* NEdit::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FEdit(getView(), holder, Shared<Decoration>(this), parent);
}
