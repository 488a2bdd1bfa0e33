/*
 * Defines the logging category that the viewer's qCDebug() calls write to.
 */
#include "tessaly/rwtessalylogging.h"

Q_LOGGING_CATEGORY(lcTessaly, "tessaly")
