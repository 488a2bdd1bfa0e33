#include "auilists.h"

#include "auigen_impl.h"

AUI_GROUP_lists(AUI_DEFINE_CLASS)
