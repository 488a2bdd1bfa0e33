/*
 * Defines the classes of the lists group by expanding its list.
 */
#include "view/schema/auilists.h"

#include "view/schema/auigen_impl.h"

AUI_GROUP_lists(AUI_DEFINE_CLASS)
