#include "auicontainers.h"

#include "auigen_impl.h"

AUI_GROUP_containers(AUI_DEFINE_CLASS_EXACT)
