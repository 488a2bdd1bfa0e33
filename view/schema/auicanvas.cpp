/*
 * Defines the canvas classes by expanding the canvas group list.
 */
#include "view/schema/auicanvas.h"

#include "view/schema/auigen_impl.h"

AUI_GROUP_canvas(AUI_DEFINE_CLASS)
