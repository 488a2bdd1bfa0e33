/*
 * Defines the form field, value list and value classes from their group list.
 */
#include "view/schema/auivalues.h"

#include "view/schema/auigen_impl.h"

AUI_GROUP_values(AUI_DEFINE_CLASS_EXACT)
