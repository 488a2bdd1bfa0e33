#ifndef RWLOGGING_H
#define RWLOGGING_H

#include <QLoggingCategory>

// Developer diagnostics of the report library, one category per part:
// "quirelle.report" (stream, pages, reports) and "quirelle.svg" (renderer).
Q_DECLARE_LOGGING_CATEGORY(lcReport)
Q_DECLARE_LOGGING_CATEGORY(lcSvg)

#endif
