#include "auicanvas.h"

#include "auigen_impl.h"

AUI_GROUP_canvas(AUI_DEFINE_CLASS)
