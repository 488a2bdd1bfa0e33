/*
 * Generates the out-of-line members of the container classes, with one array entry per attribute.
 */
#include "view/tree/schema/auicontainers.h"

#include "view/tree/schema/auigen_impl.h"

AUI_GROUP_containers(AUI_DEFINE_CLASS_EXACT)
