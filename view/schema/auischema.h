#ifndef ZEL_AUISCHEMA_H
#define ZEL_AUISCHEMA_H

// Every schema group. A new group adds its header here (docs/schema.md).

#include "view/schema/auiinterface.h"
#include "view/schema/auilists.h"
#include "view/schema/auilayout.h"
#include "view/schema/auiitems.h"
#include "view/schema/auicanvas.h"
#include "view/schema/auivalues.h"
#include "view/schema/auicontainers.h"
#include "view/schema/auifields.h"
#include "view/schema/auitables.h"
#include "view/schema/auiactions.h"
#include "view/schema/auidialogs.h"

#endif
