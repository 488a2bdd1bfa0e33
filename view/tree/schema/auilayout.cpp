/*
 * Defines the window, form and container classes from the layout group list.
 */
#include "view/tree/schema/auilayout.h"

#include "view/tree/schema/auigen_impl.h"

AUI_GROUP_layout(AUI_DEFINE_CLASS)
