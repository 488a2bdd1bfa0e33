#ifndef ZEL_DATEINTERVALLIST_H
#define ZEL_DATEINTERVALLIST_H

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

// One allowed day, or an allowed range of days. A null end always means the
// single day start, never an open-ended range.
class DateInterval {
public:
    explicit DateInterval(const QDate& start, const QDate& end = QDate());

    const QDate& start() const { return m_Start; }
    const QDate& end() const { return m_End; }
    bool isRange() const { return !m_End.isNull(); }
    bool contains(const QDate& date) const;
    bool contains(const DateInterval& other) const;
    bool operator==(const DateInterval& other) const { return m_Start == other.m_Start && m_End == other.m_End; }

private:
    QDate m_Start;
    QDate m_End;
};

// The dates a DateEdit field offers in its calendar, from the value holder's
// "include". Empty, it allows every date. Typing in the field is never
// restricted: the list only places and steers the calendar.
class DateIntervalList : public QList<DateInterval> {
public:
    // Reads one date of an include entry by the field's date rules; the
    // null date when the text is none.
    using DateReader = std::function<QDate(const QString&)>;

    // Entries "date" or "date:date" separated by "|"; "TODAY" or "CURRENT"
    // in any case stands for today. The list holds the entries in reverse
    // order, without those another one contains. An entry without a
    // readable date is left out with a log line on that connection.
    static DateIntervalList fromInclude(const QString& include, const DateReader& readDate,
                                        const QString& connectionId = QStringLiteral("-1"));

    bool isAllowed(const QDate& date) const;
    // The earliest allowed date after the date, the latest before it; null
    // when there is none.
    QDate nextValidDate(const QDate& date) const;
    QDate previousValidDate(const QDate& date) const;
    // Removes every interval that another one contains; of two equal ones
    // the later goes.
    void optimize();

    // Where the calendar opens: the field's own date when it has one, else
    // today when allowed, else the start of the first interval.
    QDate initialDate(const QDate& fieldDate) const;
    // A move from an allowed day towards another: that day when allowed,
    // else the next allowed day past `from` in the move's direction; null
    // when there is none.
    QDate allowedDayToward(const QDate& from, const QDate& toward) const;
};

#endif
