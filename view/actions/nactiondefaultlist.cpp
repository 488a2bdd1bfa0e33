/*
 * A list of action defaults registers itself while it is constructed, with its own form or else
 * with the view, and destroy() clears that registration again.
 */
#include "view/actions/nactiondefaultlist.h"

#include "controller/session/view.h"
#include "view/forms/nform.h"

NActionDefaultList::NActionDefaultList(View* view, Shared<Node> const& parent, int id)
    : AuiActionDefaultList(view, parent, id)
{
    if (Shared<NForm> const form = getOwnForm())
        form->setActionDefaultList(Shared<NActionDefaultList>(this));
    else if (view)
        view->setActionDefaultList(Shared<NActionDefaultList>(this));
}

Node* NActionDefaultList::buildNode(View* view, Shared<Node> const& parent, int id)
{
    return new NActionDefaultList(view, parent, id);
}

void NActionDefaultList::destroy()
{
    Shared<Node> const& parent = getParent();
    View* view = getView();
    // The parent decides which registration goes: id 0 clears the view's, a form node clears its
    // own, and with no parent or another one nothing is cleared.
    if (parent && parent->getId() == 0) {
        if (view)
            view->setActionDefaultList(Shared<NActionDefaultList>());
    } else if (parent && parent->getTag() == NName::NodeForm) {
        Shared<NForm>(parent)->setActionDefaultList(Shared<NActionDefaultList>());
    }
    AuiActionDefaultList::destroy();
}

Shared<Node> NActionDefaultList::getActionDefault(QString const& name) const
{
    // Names are compared case-sensitively, and an empty list gives a null node.
    for (Shared<Node> const& child : getChildren()) {
        if (child->getAUIName() == name)
            return child;
    }
    return Shared<Node>();
}
