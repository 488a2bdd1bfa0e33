/*
 * Turns an include text into single days and ranges, then tells the calendar which days it may
 * offer and where to move. Parsing ends with optimize, so no interval left in the list contains
 * another. The intervals keep the reversed text order and are not sorted by date, so the searches
 * for a neighbouring day compare them all unless one settles the answer early.
 */
#include "view/widget/dateintervallist.h"

#include "exe-monitor/foundation/clock.h"
#include "exe-monitor/foundation/diagnostics.h"

namespace {

const QString TODAY = QStringLiteral("TODAY");
const QString CURRENT = QStringLiteral("CURRENT");

// The keyword counts anywhere in the text and is tested first, so such a text never reaches
// readDate.
QDate readIncludeDate(const QString& text, const DateIntervalList::DateReader& readDate)
{
    if (text.contains(TODAY, Qt::CaseInsensitive) || text.contains(CURRENT, Qt::CaseInsensitive))
        return Clock::today();
    return readDate(text);
}

void logIgnored(const QString& entry, const QString& why, const QString& connectionId)
{
    Diagnostics::log(LogMessage::Error, LogMessage::Normal,
                     QStringLiteral("DateEdit \"include\": entry \"%1\" %2").arg(entry, why), connectionId);
}

} // namespace

DateInterval::DateInterval(const QDate& start, const QDate& end)
    : m_Start(start)
    , m_End(end)
{
}

bool DateInterval::contains(const QDate& date) const
{
    return isRange() ? m_Start <= date && date <= m_End : m_Start == date;
}

bool DateInterval::contains(const DateInterval& other) const
{
    // A single day covers only an equal single day, not the one-day range "d:d". That range does
    // cover the day, so optimize keeps the range.
    if (!isRange())
        return !other.isRange() && other.m_Start == m_Start;
    return other.isRange() ? m_Start <= other.m_Start && other.m_End <= m_End
                           : m_Start <= other.m_Start && other.m_Start <= m_End;
}

DateIntervalList DateIntervalList::fromInclude(const QString& include, const DateReader& readDate,
                                               const QString& connectionId)
{
    DateIntervalList list;
    const QStringList entries = include.split(QLatin1Char('|'));
    for (int i = entries.size() - 1; i >= 0; --i) {
        const QString& entry = entries.at(i);
        const int colon = entry.indexOf(QLatin1Char(':'));
        const QString left = (colon < 0 ? entry : entry.left(colon)).trimmed();
        // Blank entries, as in "a||b" or an empty include, are skipped silently; only one with a
        // colon, such as ":b", is logged.
        if (left.isEmpty()) {
            if (colon >= 0)
                logIgnored(entry, QStringLiteral("has no first date; ignored"), connectionId);
            continue;
        }
        const QDate first = readIncludeDate(left, readDate);
        if (!first.isValid()) {
            logIgnored(entry, QStringLiteral("has no readable date; ignored"), connectionId);
            continue;
        }
        if (colon < 0) {
            list.append(DateInterval(first));
            continue;
        }
        const QString right = entry.mid(colon + 1).trimmed();
        const QDate second = right.isEmpty() ? QDate() : readIncludeDate(right, readDate);
        if (!second.isValid()) {
            if (!right.isEmpty())
                logIgnored(entry, QStringLiteral("has no readable second date; only its first day is allowed"),
                           connectionId);
            list.append(DateInterval(first));
        } else {
            // contains needs start <= end, so reversed bounds are swapped: days "20:10" allow 10
            // to 20.
            list.append(DateInterval(qMin(first, second), qMax(first, second)));
        }
    }
    list.optimize();
    return list;
}

bool DateIntervalList::isAllowed(const QDate& date) const
{
    if (isEmpty())
        return true;
    if (!date.isValid())
        return false;
    for (const DateInterval& interval : *this) {
        if (interval.contains(date))
            return true;
    }
    return false;
}

QDate DateIntervalList::nextValidDate(const QDate& date) const
{
    QDate candidate;
    for (int i = size() - 1; i >= 0; --i) {
        const DateInterval& interval = at(i);
        // After day 12, the range 10 to 20 gives 13 at once, since no later day is nearer. After
        // day 20 it offers nothing, and the earliest start beyond 20 wins.
        if (interval.start() <= date) {
            if (interval.isRange() && interval.end() > date)
                return date.addDays(1);
        } else if (candidate.isNull() || interval.start() < candidate) {
            candidate = interval.start();
        }
    }
    return candidate;
}

QDate DateIntervalList::previousValidDate(const QDate& date) const
{
    QDate candidate;
    for (int i = size() - 1; i >= 0; --i) {
        const DateInterval& interval = at(i);
        if (interval.isRange()) {
            // Before day 15, the range 10 to 20 gives 14 at once; before day 25 it offers its end,
            // 20; before day 10 it offers nothing.
            if (interval.end() >= date) {
                if (interval.start() < date)
                    return date.addDays(-1);
            } else if (candidate.isNull() || interval.end() > candidate) {
                candidate = interval.end();
            }
        } else if (interval.start() < date && (candidate.isNull() || interval.start() > candidate)) {
            candidate = interval.start();
        }
    }
    return candidate;
}

void DateIntervalList::optimize()
{
    // Going backwards keeps the indexes still to visit valid after removeAt. The break matters,
    // since i then names another interval or none.
    for (int i = size() - 1; i >= 0; --i) {
        for (int j = size() - 1; j >= 0; --j) {
            if (j != i && at(j).contains(at(i))) {
                removeAt(i);
                break;
            }
        }
    }
}

QDate DateIntervalList::initialDate(const QDate& fieldDate) const
{
    if (fieldDate.isValid())
        return fieldDate;
    const QDate today = Clock::today();
    if (isEmpty() || isAllowed(today))
        return today;
    // The list is not empty here. Its first interval comes from the last include entry kept, which
    // need not be the earliest date.
    return first().start();
}

QDate DateIntervalList::allowedDayToward(const QDate& from, const QDate& toward) const
{
    if (isAllowed(toward))
        return toward;
    // The target is barred here: with only days 10 and 20 allowed, a move from 10 to 11 lands on
    // 20.
    if (toward > from)
        return nextValidDate(from);
    if (toward < from)
        return previousValidDate(from);
    return QDate();
}
