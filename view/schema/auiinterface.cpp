/*
 * Defines the interface root, menu and tool bar classes from their group list.
 */
#include "view/schema/auiinterface.h"

#include "view/schema/auigen_impl.h"

AUI_GROUP_interface(AUI_DEFINE_CLASS)
