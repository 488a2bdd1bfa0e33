/*
 * Defines the window, form and layout container classes from their group list.
 */
#include "view/schema/auilayout.h"

#include "view/schema/auigen_impl.h"

AUI_GROUP_layout(AUI_DEFINE_CLASS)
