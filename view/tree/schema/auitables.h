#ifndef ZEL_AUITABLES_H
#define ZEL_AUITABLES_H

// Schema classes of tables, their row and tree information and scroll areas.

#include "view/tree/node.h"
#include "view/tree/schema/auigen.h"

#include "view/tree/schema/tables.def"

AUI_GROUP_tables(AUI_DECLARE_CLASS)

#endif
