#ifndef ZEL_AUIVALUES_H
#define ZEL_AUIVALUES_H

// Schema classes of the form fields, value lists and values.

#include "auigen.h"
#include "formelement.h"

#include "values.def"

AUI_GROUP_values(AUI_DECLARE_CLASS)

#endif
