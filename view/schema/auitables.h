#ifndef ZEL_AUITABLES_H
#define ZEL_AUITABLES_H

// Schema classes of tables, their row and tree information and scroll areas.

#include "auigen.h"
#include "node.h"

#include "tables.def"

AUI_GROUP_tables(AUI_DECLARE_CLASS)

#endif
