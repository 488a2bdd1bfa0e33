#ifndef ZEL_AUIVALUES_H
#define ZEL_AUIVALUES_H

// Schema classes of the form fields, value lists and values.

#include "view/fields/formelement.h"
#include "view/tree/schema/auigen.h"

#include "view/tree/schema/values.def"

AUI_GROUP_values(AUI_DECLARE_CLASS)

#endif
