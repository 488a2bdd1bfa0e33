/*
 * Defines the classes of the tables group through the AUI_DEFINE_CLASS_EXACT form.
 */
#include "view/tree/schema/auitables.h"

#include "view/tree/schema/auigen_impl.h"

AUI_GROUP_tables(AUI_DEFINE_CLASS_EXACT)
