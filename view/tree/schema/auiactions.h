#ifndef ZEL_AUIACTIONS_H
#define ZEL_AUIACTIONS_H

// Schema classes of actions and menus.

#include "view/actions/actionnode.h"
#include "view/tree/schema/auigen.h"

#include "view/tree/schema/actions.def"

AUI_GROUP_actions(AUI_DECLARE_CLASS)

#endif
