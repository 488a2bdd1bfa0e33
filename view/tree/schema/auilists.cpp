/*
 * Defines the classes of the lists group, one list serving declaration and definition.
 */
#include "view/tree/schema/auilists.h"

#include "view/tree/schema/auigen_impl.h"

AUI_GROUP_lists(AUI_DEFINE_CLASS)
