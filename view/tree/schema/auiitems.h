#ifndef ZEL_AUIITEMS_H
#define ZEL_AUIITEMS_H

// Schema classes of the labels, images, buttons and lines.

#include "view/fields/decoration.h"
#include "view/tree/schema/auigen.h"

#include "view/tree/schema/items.def"

AUI_GROUP_items(AUI_DECLARE_CLASS)

#endif
