#include "auiinterface.h"

#include "auigen_impl.h"

AUI_GROUP_interface(AUI_DEFINE_CLASS)
