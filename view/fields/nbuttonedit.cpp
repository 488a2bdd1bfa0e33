/*
 * Makes a form decoration a view of its action: the node joins its parent on construction, is
 * registered with the action manager once the base class has made its widget, and leaves the
 * manager before the base class destroys it.
 */
#include "view/fields/nbuttonedit.h"

#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/fields/fbuttonedit.h"

NButtonEdit::NButtonEdit(View* view, Shared<Node> const& parent, int id) : AuiButtonEdit(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}

FWidget* NButtonEdit::renderOneElement(Shared<FormElement> const& holder, QWidget* parent)
{
    return new FButtonEdit(getView(), holder, Shared<Decoration>(this), parent);
}

void NButtonEdit::createWidget()
{
    AuiButtonEdit::createWidget();
    getView()->getActionManager()->addActionView(Shared<Node>(this));
}

void NButtonEdit::destroy()
{
    if (View* view = getView())
        view->getActionManager()->removeActionView(Shared<Node>(this));
    AuiButtonEdit::destroy();
}
