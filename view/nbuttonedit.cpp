/*
 * Registers a button edit with its parent when it is constructed, and creates a new FButtonEdit
 * each time an element is rendered.
 */
#include "view/nbuttonedit.h"

#include "view/fbuttonedit.h"

NButtonEdit::NButtonEdit(View* view, Shared<Node> const& parent, int id) : AuiButtonEdit(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

FWidget* NButtonEdit::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FButtonEdit(getView(), holder, Shared<Decoration>(this), parent);
}
