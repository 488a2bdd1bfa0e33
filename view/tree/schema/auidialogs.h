#ifndef ZEL_AUIDIALOGS_H
#define ZEL_AUIDIALOGS_H

// Schema classes of dialogs, field and drag-and-drop information,
// configuration groups, spacers and rectangles.

#include "view/tree/node.h"
#include "view/tree/schema/auigen.h"

#include "view/tree/schema/dialogs.def"

AUI_GROUP_dialogs(AUI_DECLARE_CLASS)

#endif
