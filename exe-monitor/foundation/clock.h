#ifndef ZEL_CLOCK_H
#define ZEL_CLOCK_H

#include <QDate>
#include <QDateTime>
#include <QtGlobal>

// The client's one reading of the wall clock where behaviour depends on the
// date or on elapsed time (the century of a two-digit year, "TODAY" in
// allowed dates, the calendar's initial day, caches that expire): tests fix
// it to a known instant and move it on, so those rules are checked in a
// known year. Safe from any thread.
namespace Clock {

QDateTime now();
QDate today();
qint64 currentMSecsSinceEpoch();

// Seams for tests, never used by the client: fix() stops the clock at an
// instant, advance() moves a fixed clock on, release() lets it run again.
void fix(const QDateTime& instant);
void advance(qint64 msecs);
void release();

} // namespace Clock

#endif
