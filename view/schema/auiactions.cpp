/*
 * Defines the action and menu classes by expanding their group list.
 */
#include "view/schema/auiactions.h"

#include "view/schema/auigen_impl.h"

AUI_GROUP_actions(AUI_DEFINE_CLASS_EXACT)
