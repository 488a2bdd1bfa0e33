/*
 * Defines the screen array and table column classes from their group list.
 */
#include "view/schema/auicontainers.h"

#include "view/schema/auigen_impl.h"

AUI_GROUP_containers(AUI_DEFINE_CLASS_EXACT)
