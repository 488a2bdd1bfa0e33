#ifndef ZEL_AUILAYOUT_H
#define ZEL_AUILAYOUT_H

// Schema classes of the windows, forms and layout containers.

#include "view/forms/boxcontainer.h"
#include "view/forms/griddednode.h"
#include "view/tree/schema/auigen.h"

#include "view/tree/schema/layout.def"

AUI_GROUP_layout(AUI_DECLARE_CLASS)

#endif
