/*
 * Keeps one atomic value: either RUNNING, which sends readers to the system clock, or the fixed
 * instant in milliseconds since the epoch.
 */
#include "exe-monitor/foundation/clock.h"

#include <atomic>
#include <limits>

namespace {

constexpr qint64 RUNNING = std::numeric_limits<qint64>::min();
std::atomic<qint64> s_FixedMSecs{RUNNING};

} // namespace

qint64 Clock::currentMSecsSinceEpoch()
{
    const qint64 fixed = s_FixedMSecs.load();
    return fixed == RUNNING ? QDateTime::currentMSecsSinceEpoch() : fixed;
}

QDateTime Clock::now()
{
    const qint64 fixed = s_FixedMSecs.load();
    return fixed == RUNNING ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(fixed);
}

QDate Clock::today()
{
    return now().date();
}

void Clock::fix(const QDateTime& instant)
{
    s_FixedMSecs.store(instant.toMSecsSinceEpoch());
}

void Clock::advance(qint64 msecs)
{
    qint64 fixed = s_FixedMSecs.load();
    // A failed exchange reloads fixed, so a concurrent release() ends the loop instead of being
    // overwritten; 1000 advanced by 500 gives 1500.
    while (fixed != RUNNING && !s_FixedMSecs.compare_exchange_weak(fixed, fixed + msecs)) {
    }
}

void Clock::release()
{
    s_FixedMSecs.store(RUNNING);
}
