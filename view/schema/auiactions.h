#ifndef ZEL_AUIACTIONS_H
#define ZEL_AUIACTIONS_H

// Schema classes of actions and menus.

#include "auigen.h"
#include "actionnode.h"

#include "actions.def"

AUI_GROUP_actions(AUI_DECLARE_CLASS)

#endif
