#include "auiitems.h"

#include "auigen_impl.h"

AUI_GROUP_items(AUI_DEFINE_CLASS)
