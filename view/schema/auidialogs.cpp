/*
 * Defines the classes of the dialogs group by expanding its list.
 */
#include "view/schema/auidialogs.h"

#include "view/schema/auigen_impl.h"

AUI_GROUP_dialogs(AUI_DEFINE_CLASS_EXACT)
