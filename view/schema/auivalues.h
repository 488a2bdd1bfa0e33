#ifndef ZEL_AUIVALUES_H
#define ZEL_AUIVALUES_H

// Schema classes of the form fields, value lists and values.

#include "view/schema/auigen.h"
#include "view/formelement.h"

#include "view/schema/values.def"

AUI_GROUP_values(AUI_DECLARE_CLASS)

#endif
