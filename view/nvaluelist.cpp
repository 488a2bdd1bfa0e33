/*
 * Builds the value list node and registers it with its parent, if any.
 */
#include "view/nvaluelist.h"

NValueList::NValueList(View* view, Shared<Node> const& parent, int id)
    : AuiValueList(view, parent, id)
{
    if (parent)
        parent->registerChild(Shared<Node>(this));
}
