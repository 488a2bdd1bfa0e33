/*
 * Generates the out-of-line members of the field group's classes, with unterminated name arrays.
 */
#include "view/tree/schema/auifields.h"

#include "view/tree/schema/auigen_impl.h"

AUI_GROUP_fields(AUI_DEFINE_CLASS_EXACT)
