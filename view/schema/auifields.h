#ifndef ZEL_AUIFIELDS_H
#define ZEL_AUIFIELDS_H

// Schema classes of the widget types of a field, combo and radio items,
// box lines, web components and their properties.

#include "view/schema/auigen.h"
#include "view/decoration.h"

#include "view/schema/fields.def"

AUI_GROUP_fields(AUI_DECLARE_CLASS)

#endif
