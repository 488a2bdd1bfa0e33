#ifndef ZEL_AUIINTERFACE_H
#define ZEL_AUIINTERFACE_H

// Schema classes of the interface root, start menus, tool bars and top menus.

#include "view/tree/node.h"
#include "view/tree/schema/auigen.h"

#include "view/tree/schema/interface.def"

AUI_GROUP_interface(AUI_DECLARE_CLASS)

#endif
