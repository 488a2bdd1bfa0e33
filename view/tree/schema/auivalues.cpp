/*
 * Defines the classes of the values group, also through AUI_DEFINE_CLASS_EXACT.
 */
#include "view/tree/schema/auivalues.h"

#include "view/tree/schema/auigen_impl.h"

AUI_GROUP_values(AUI_DEFINE_CLASS_EXACT)
