#ifndef ZEL_AUIITEMS_H
#define ZEL_AUIITEMS_H

// Schema classes of the labels, images, buttons and lines.

#include "auigen.h"
#include "decoration.h"

#include "items.def"

AUI_GROUP_items(AUI_DECLARE_CLASS)

#endif
