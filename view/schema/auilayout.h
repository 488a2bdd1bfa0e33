#ifndef ZEL_AUILAYOUT_H
#define ZEL_AUILAYOUT_H

// Schema classes of the windows, forms and layout containers.

#include "auigen.h"
#include "boxcontainer.h"
#include "griddednode.h"

#include "layout.def"

AUI_GROUP_layout(AUI_DECLARE_CLASS)

#endif
