/*
 * Generates the out-of-line members of the action classes, with name arrays that have no null end.
 */
#include "view/tree/schema/auiactions.h"

#include "view/tree/schema/auigen_impl.h"

AUI_GROUP_actions(AUI_DEFINE_CLASS_EXACT)
