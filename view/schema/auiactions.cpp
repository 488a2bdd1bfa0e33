#include "auiactions.h"

#include "auigen_impl.h"

AUI_GROUP_actions(AUI_DEFINE_CLASS_EXACT)
