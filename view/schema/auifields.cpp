/*
 * Defines the field widget and item classes from their group list.
 */
#include "view/schema/auifields.h"

#include "view/schema/auigen_impl.h"

AUI_GROUP_fields(AUI_DEFINE_CLASS_EXACT)
