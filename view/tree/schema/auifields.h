#ifndef ZEL_AUIFIELDS_H
#define ZEL_AUIFIELDS_H

// Schema classes of the widget types of a field, combo and radio items,
// box lines, web components and their properties.

#include "view/fields/decoration.h"
#include "view/tree/schema/auigen.h"

#include "view/tree/schema/fields.def"

AUI_GROUP_fields(AUI_DECLARE_CLASS)

#endif
