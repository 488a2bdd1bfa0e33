#ifndef ZEL_AUILAYOUT_H
#define ZEL_AUILAYOUT_H

// Schema classes of the windows, forms and layout containers.

#include "view/schema/auigen.h"
#include "view/boxcontainer.h"
#include "view/griddednode.h"

#include "view/schema/layout.def"

AUI_GROUP_layout(AUI_DECLARE_CLASS)

#endif
