/*
 * Builds a gridded node by passing its arguments on to Node.
 */
#include "view/griddednode.h"

GriddedNode::GriddedNode(View* view, Shared<Node> const& parent, int id, char const* tag)
    : Node(view, parent, id, tag)
{
}
