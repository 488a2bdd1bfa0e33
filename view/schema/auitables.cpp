#include "auitables.h"

#include "auigen_impl.h"

AUI_GROUP_tables(AUI_DEFINE_CLASS_EXACT)
