/*
 * Attaches a date field's decoration to its parent on construction and makes a new adapter for
 * each holder that asks.
 */
#include "view/fields/ndateedit.h"

#include "view/fields/fdateedit.h"

NDateEdit::NDateEdit(View* view, Shared<Node> const& parent, int id)
    : AuiDateEdit(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

FWidget* NDateEdit::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FDateEdit(getView(), holder, Shared<Decoration>(this), parent);
}
