#ifndef ZEL_AUITABLES_H
#define ZEL_AUITABLES_H

// Schema classes of tables, their row and tree information and scroll areas.

#include "view/schema/auigen.h"
#include "view/node.h"

#include "view/schema/tables.def"

AUI_GROUP_tables(AUI_DECLARE_CLASS)

#endif
