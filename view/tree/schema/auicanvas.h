#ifndef ZEL_AUICANVAS_H
#define ZEL_AUICANVAS_H

// Schema classes of the canvas and canvas items.

#include "view/fields/canvasitem.h"
#include "view/tree/schema/auigen.h"

#include "view/tree/schema/canvas.def"

AUI_GROUP_canvas(AUI_DECLARE_CLASS)

#endif
