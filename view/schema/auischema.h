#ifndef ZEL_AUISCHEMA_H
#define ZEL_AUISCHEMA_H

// Every schema group. A new group adds its header here (docs/schema.md).

#include "auiinterface.h"
#include "auilists.h"
#include "auilayout.h"
#include "auiitems.h"
#include "auicanvas.h"
#include "auivalues.h"
#include "auicontainers.h"
#include "auifields.h"
#include "auitables.h"
#include "auiactions.h"
#include "auidialogs.h"

#endif
