#ifndef ZEL_AUIACTIONS_H
#define ZEL_AUIACTIONS_H

// Schema classes of actions and menus.

#include "view/schema/auigen.h"
#include "view/actionnode.h"

#include "view/schema/actions.def"

AUI_GROUP_actions(AUI_DECLARE_CLASS)

#endif
