/*
 * Defines the table, row information and scroll area classes from their group list.
 */
#include "view/schema/auitables.h"

#include "view/schema/auigen_impl.h"

AUI_GROUP_tables(AUI_DEFINE_CLASS_EXACT)
