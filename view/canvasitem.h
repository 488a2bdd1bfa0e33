#ifndef ZEL_CANVASITEM_H
#define ZEL_CANVASITEM_H

#include "view/node.h"

// Base of the canvas item nodes (CanvasArc to CanvasText). The drawing
// operations are added by the canvas layer.
class CanvasItem : public Node {
public:
    CanvasItem(View* view, Shared<Node> const& parent, int id, char const* tag);

    // Every item's schema class replays its own fillColor here.
    virtual void initializeAUIFillColor();
};

#endif
