/*
 * Generates the out-of-line members of the canvas classes, whose name arrays end in null.
 */
#include "view/tree/schema/auicanvas.h"

#include "view/tree/schema/auigen_impl.h"

AUI_GROUP_canvas(AUI_DEFINE_CLASS)
