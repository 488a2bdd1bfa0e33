#include "auivalues.h"

#include "auigen_impl.h"

AUI_GROUP_values(AUI_DEFINE_CLASS_EXACT)
