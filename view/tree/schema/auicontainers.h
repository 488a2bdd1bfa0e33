#ifndef ZEL_AUICONTAINERS_H
#define ZEL_AUICONTAINERS_H

// Schema classes of the screen arrays and table columns.

#include "view/tables/valuecontainernode.h"
#include "view/tree/schema/auigen.h"

#include "view/tree/schema/containers.def"

AUI_GROUP_containers(AUI_DECLARE_CLASS)

#endif
