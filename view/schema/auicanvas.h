#ifndef ZEL_AUICANVAS_H
#define ZEL_AUICANVAS_H

// Schema classes of the canvas and canvas items.

#include "auigen.h"
#include "canvasitem.h"

#include "canvas.def"

AUI_GROUP_canvas(AUI_DECLARE_CLASS)

#endif
