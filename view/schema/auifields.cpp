#include "auifields.h"

#include "auigen_impl.h"

AUI_GROUP_fields(AUI_DEFINE_CLASS_EXACT)
