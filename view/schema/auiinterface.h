#ifndef ZEL_AUIINTERFACE_H
#define ZEL_AUIINTERFACE_H

// Schema classes of the interface root, start menus, tool bars and top menus.

#include "auigen.h"
#include "node.h"

#include "interface.def"

AUI_GROUP_interface(AUI_DECLARE_CLASS)

#endif
