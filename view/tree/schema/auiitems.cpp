/*
 * Defines the label, image, button and line classes from the items group list.
 */
#include "view/tree/schema/auiitems.h"

#include "view/tree/schema/auigen_impl.h"

AUI_GROUP_items(AUI_DEFINE_CLASS)
