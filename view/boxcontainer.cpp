/*
 * Passes its arguments to Node and leaves the QObject without a parent.
 */
#include "view/boxcontainer.h"

BoxContainer::BoxContainer(View* view, Shared<Node> const& parent, int id, char const* tag)
    : QObject(nullptr)
    , Node(view, parent, id, tag)
{
}
