#ifndef ZEL_RUNTIMEFOCUS_H
#define ZEL_RUNTIMEFOCUS_H

#include "view/tree/node.h"

class View;

// The node that holds the runtime's focus: the View's current node, else
// the root (UserInterface) node; null without View. The node that reports
// its edited value before a row or offset request is sent.
Shared<Node> runtimeFocusNode(View const* view);

// The node the runtime makes current when `node` asks for the focus: a
// table's or screen array's cell asks for its row of the Table or Matrix,
// any other node for itself. A menu that waits for the focus waits on it.
Shared<Node> focusRequestTarget(Shared<Node> const& node);

#endif
