/*
 * Passes construction to Node and supplies an empty default for initializeAUIFillColor.
 */
#include "view/canvasitem.h"

CanvasItem::CanvasItem(View* view, Shared<Node> const& parent, int id, char const* tag)
    : Node(view, parent, id, tag)
{
}

void CanvasItem::initializeAUIFillColor() {}
