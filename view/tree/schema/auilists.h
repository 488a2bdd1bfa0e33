#ifndef ZEL_AUILISTS_H
#define ZEL_AUILISTS_H

// Schema classes of the style lists, action defaults, messages and front-end calls.

#include "view/tree/node.h"
#include "view/tree/schema/auigen.h"

#include "view/tree/schema/lists.def"

AUI_GROUP_lists(AUI_DECLARE_CLASS)

#endif
