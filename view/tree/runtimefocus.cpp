/*
 * Picks focus nodes: the current node before the main node, and a form element's main container
 * before the element itself.
 */
#include "view/tree/runtimefocus.h"

#include "controller/session/view.h"
#include "view/fields/formelement.h"

Shared<Node> runtimeFocusNode(View const* view)
{
    if (!view)
        return Shared<Node>();
    if (view->getCurrentNode())
        return view->getCurrentNode();
    return Shared<Node>(view->getMainNode());
}

Shared<Node> focusRequestTarget(Shared<Node> const& node)
{
    // Null for a null or other node, which is then returned unchanged.
    auto const* const holder = dynamic_cast<FormElement const*>(node.node());
    Shared<Node> const container = holder ? holder->getMainContainer() : Shared<Node>();
    return container ? container : node;
}
