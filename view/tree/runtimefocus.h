#ifndef ZEL_RUNTIMEFOCUS_H
#define ZEL_RUNTIMEFOCUS_H

#include "view/tree/node.h"

class View;

// The node that holds the runtime's focus: the View's current node, else
// the root (UserInterface) node; null without View. The node that reports
// its edited value before a row or offset request is sent.
Shared<Node> runtimeFocusNode(View const* view);

#endif
