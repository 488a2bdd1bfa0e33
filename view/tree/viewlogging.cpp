/*
 * Defines the lcView logging category, whose messages are filtered as "zel.view".
 */
#include "view/tree/viewlogging.h"

Q_LOGGING_CATEGORY(lcView, "zel.view")
