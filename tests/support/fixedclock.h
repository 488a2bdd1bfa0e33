#ifndef ZEL_TEST_FIXEDCLOCK_H
#define ZEL_TEST_FIXEDCLOCK_H

#include "exe-monitor/foundation/clock.h"

// Stops the client's clock at an instant while it lives and lets it run
// again when it goes.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& instant) { Clock::fix(instant); }
    explicit FixedClock(const QDate& day) : FixedClock(QDateTime(day, QTime(12, 0))) {}
    ~FixedClock() { Clock::release(); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void advance(qint64 msecs) { Clock::advance(msecs); }
};

#endif
