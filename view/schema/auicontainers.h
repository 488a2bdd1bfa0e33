#ifndef ZEL_AUICONTAINERS_H
#define ZEL_AUICONTAINERS_H

// Schema classes of the screen arrays and table columns.

#include "auigen.h"
#include "valuecontainernode.h"

#include "containers.def"

AUI_GROUP_containers(AUI_DECLARE_CLASS)

#endif
