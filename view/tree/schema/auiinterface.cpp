/*
 * Defines the classes its header declares, expanding the same interface group list.
 */
#include "view/tree/schema/auiinterface.h"

#include "view/tree/schema/auigen_impl.h"

AUI_GROUP_interface(AUI_DEFINE_CLASS)
