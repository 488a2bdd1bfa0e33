#include "auidialogs.h"

#include "auigen_impl.h"

AUI_GROUP_dialogs(AUI_DEFINE_CLASS_EXACT)
