#ifndef ZEL_DATETEXTRULES_H
#define ZEL_DATETEXTRULES_H

#include <QDate>
#include <QString>
#include <QStringList>

// What the date rules read of a DateEdit field and of the interface root.
// The rules ask at every use and keep no copy, so a changed attribute
// applies to the next conversion. The DateEdit adapter implements it over
// its decoration and the View's root node.
class DateFieldAttributes {
public:
    virtual ~DateFieldAttributes() = default;
    // The decoration's "_TargetType".
    virtual QString targetType() const = 0;
    // The decoration's "format" and "century", each only when received.
    virtual bool hasFormat() const = 0;
    virtual QString format() const = 0;
    virtual bool hasCentury() const = 0;
    virtual QString century() const = 0;
    // The root `UserInterface` node is there: node 0 was not removed and
    // the node is not destroyed.
    virtual bool hasRoot() const = 0;
    // The root's "dbDate" and "dbCentury".
    virtual QString dbDate() const = 0;
    virtual QString dbCentury() const = 0;
};

// The date text engine of a DateEdit field: the display format, writing a
// date in it, and reading a date back from what the user typed, with the
// fallback readings and the century rules of two-digit years. It never
// changes the field's value; its readings place the calendar and decide the
// allowed dates. A positional reading is checkPos then getDateFromPos: the
// first leaves the pattern state that the second reads.
class DateTextRules {
public:
    static const QString YYYY;
    static const QString YY;
    // Index n is the abbreviation of month n (index 0 is a placeholder).
    static const QStringList MONTHS;
    // Index n is the abbreviation of weekday n, Monday 1 to Sunday 7.
    static const QStringList DAYS;

    explicit DateTextRules(const DateFieldAttributes* attributes);

    QString getDateFormat() const;
    // The format that the root's "dbDate" code describes; digitsMode picks
    // two- or one-digit day and month tokens (1: both two, 2: month one,
    // 3: day one, other: both one).
    QString dbDate2Format(bool withSeparator, short digitsMode) const;
    static QString date2String(const QDate& date, const QString& format);

    // The date the text denotes, or the null date.
    QDate getDateFromString(const QString& text);
    // One reading against the display format; -1 for each part not found.
    void getDateFromStringByFormat(bool fourDigitYear, const QString& text, int* year, int* month, int* day) const;
    // Pattern source: 0 or 3 the display format, 1 the "dbDate" format with
    // separators, 2 without them, other an empty pattern.
    void checkPos(bool fourDigitYear, short patternSource, short digitsMode);
    void getDateFromPos(int& year, int& month, int& day, const QString& text, short digitsMode) const;
    // The full year of a year below 100, by the field's "century" or else
    // the root's "dbCentury", counted from the clock's current year.
    int addCentury(int year, int month, int day) const;

private:
    bool positionalReading(bool fourDigitYear, short patternSource, short digitsMode, const QString& text,
                           QDate* date);

    const DateFieldAttributes* m_Attributes;
    bool m_FourDigitYear = false;
    quint16 m_YearPos = 0;
    quint16 m_MonthPos = 0;
    quint16 m_DayPos = 0;
};

#endif
