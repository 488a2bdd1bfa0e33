#ifndef ZEL_MONITORLOGGING_H
#define ZEL_MONITORLOGGING_H

#include <QLoggingCategory>

// Developer diagnostics of the monitor ("zel.monitor"), such as the event
// trace; the protocol log is Monitor::writeLog.
Q_DECLARE_LOGGING_CATEGORY(lcMonitor)

#endif
