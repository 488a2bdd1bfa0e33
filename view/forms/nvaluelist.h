#ifndef ZEL_NVALUELIST_H
#define ZEL_NVALUELIST_H

#include "view/tree/schema/auivalues.h"

// The ValueList of a Matrix or TableColumn: its children are the cells, in
// row order. It makes itself its container's value list when it is built.
class NValueList : public AuiValueList {
public:
    NValueList(View* view, Shared<Node> const& parent, int id);

    // The cells of a screen array that shows each row as a field of its own
    // are placed by the array, which hands them to its own parent.
    void addGraphicalChild(Shared<Node> const& child) override;
    void removeGraphicalChild(Shared<Node> const& child) override;
    // The array learns when its cells are shown.
    void showNodes() override;
};

#endif
