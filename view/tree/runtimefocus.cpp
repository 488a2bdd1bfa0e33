#include "view/tree/runtimefocus.h"

#include "controller/session/view.h"

Shared<Node> runtimeFocusNode(View const* view)
{
    if (!view)
        return Shared<Node>();
    if (view->getCurrentNode())
        return view->getCurrentNode();
    return Shared<Node>(view->getMainNode());
}
