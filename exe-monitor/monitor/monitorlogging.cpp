/*
 * Provides the single definition behind the header's declaration of lcMonitor.
 */
#include "exe-monitor/monitor/monitorlogging.h"

Q_LOGGING_CATEGORY(lcMonitor, "zel.monitor")
