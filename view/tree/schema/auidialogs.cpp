/*
 * Generates the out-of-line members of the dialog group's classes, with unterminated name arrays.
 */
#include "view/tree/schema/auidialogs.h"

#include "view/tree/schema/auigen_impl.h"

AUI_GROUP_dialogs(AUI_DEFINE_CLASS_EXACT)
