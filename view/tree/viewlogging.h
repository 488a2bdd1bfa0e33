#ifndef ZEL_VIEWLOGGING_H
#define ZEL_VIEWLOGGING_H

#include <QLoggingCategory>

// Developer diagnostics of the AUI tree and its parser ("zel.view"); what
// the user and the protocol log see goes through Diagnostics instead.
Q_DECLARE_LOGGING_CATEGORY(lcView)

#endif
