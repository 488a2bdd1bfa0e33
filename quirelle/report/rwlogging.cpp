/*
 * Defines the logging categories that the report code writes to.
 */
#include "quirelle/report/rwlogging.h"

Q_LOGGING_CATEGORY(lcReport, "quirelle.report")
Q_LOGGING_CATEGORY(lcSvg, "quirelle.svg")
