#include "auilayout.h"

#include "auigen_impl.h"

AUI_GROUP_layout(AUI_DEFINE_CLASS)
