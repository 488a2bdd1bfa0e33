#ifndef ZEL_AUISCHEMA_H
#define ZEL_AUISCHEMA_H

// Every schema group. A new group adds its header here (docs/schema.md).

#include "view/tree/schema/auiactions.h"
#include "view/tree/schema/auicanvas.h"
#include "view/tree/schema/auicontainers.h"
#include "view/tree/schema/auidialogs.h"
#include "view/tree/schema/auifields.h"
#include "view/tree/schema/auiinterface.h"
#include "view/tree/schema/auiitems.h"
#include "view/tree/schema/auilayout.h"
#include "view/tree/schema/auilists.h"
#include "view/tree/schema/auitables.h"
#include "view/tree/schema/auivalues.h"

#endif
