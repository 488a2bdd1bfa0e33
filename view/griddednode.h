#ifndef ZEL_GRIDDEDNODE_H
#define ZEL_GRIDDEDNODE_H

#include "view/node.h"

// Base of the Grid, Group and ScrollGrid nodes, which lay their children out
// in a grid. The grid itself is added by the layout layer.
class GriddedNode : public Node {
public:
    GriddedNode(View* view, Shared<Node> const& parent, int id, char const* tag);

    // 3 when the window's style asks for wide grid columns, else 1.
    virtual int getColumnMultiply() const { return m_columnMultiply; }
    // Whether the node lays its children out in its parent's grid.
    virtual bool gridChildrenInParent() const { return false; }

protected:
    int m_columnMultiply = 1;
};

#endif
