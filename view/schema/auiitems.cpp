/*
 * Defines the label, image, button and line classes from their group list.
 */
#include "view/schema/auiitems.h"

#include "view/schema/auigen_impl.h"

AUI_GROUP_items(AUI_DEFINE_CLASS)
