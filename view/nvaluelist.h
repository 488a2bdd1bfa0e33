#ifndef ZEL_NVALUELIST_H
#define ZEL_NVALUELIST_H

#include "view/schema/auivalues.h"

// The ValueList of a Matrix or TableColumn: its children are the cells, in
// row order. It makes itself its container's value list when it is built.
class NValueList : public AuiValueList {
public:
    NValueList(View* view, Shared<Node> const& parent, int id);
};

#endif
