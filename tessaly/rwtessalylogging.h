#ifndef RWTESSALYLOGGING_H
#define RWTESSALYLOGGING_H

#include <QLoggingCategory>

// Developer diagnostics of the report viewer program ("tessaly"). Its usage
// text and command-line errors are its output to the user, not diagnostics.
Q_DECLARE_LOGGING_CATEGORY(lcTessaly)

#endif
