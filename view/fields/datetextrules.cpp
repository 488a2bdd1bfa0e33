/*
 * Converts between dates and the text of a date field. Reading picks between two techniques: a
 * walk through format and text side by side (getDateFromStringByFormat), which tolerates missing
 * leading zeros, and a cut at fixed offsets (positionalReading), which serves as fallback and for
 * DATETIME and digits-only text. getDateFromString accepts the first result that is a real
 * calendar date. Positional readings overwrite the offset members, so no result may depend on an
 * earlier reading's offsets. Two-digit years depend on the clock through addCentury, so the same
 * text can give another year later on.
 */
#include "view/fields/datetextrules.h"

#include "exe-monitor/foundation/clock.h"

#include <QRegularExpression>

namespace {

const QString DEFAULT_DATE_FORMAT = QStringLiteral("yyyy-mm-dd");
const QString g_DateTime = QStringLiteral("DATETIME");
const QString DDD = QStringLiteral("DDD");
const QString DD = QStringLiteral("DD");
const QString MMM = QStringLiteral("MMM");
const QString MM = QStringLiteral("MM");
const QChar MINUS = QLatin1Char('-');
// ASCII digits only: every number read here goes through QString::toInt.
const QRegularExpression DIGIT(QStringLiteral("\\d"));
const QRegularExpression NODIGITS(QStringLiteral("\\D+"));
const QRegularExpression NODMY(QStringLiteral("[^DMY]+"));

// Marks a token that the pattern lacks. Added to a length as an int it lies beyond the end of
// ordinary field text, so getDateFromPos reports that part as -1.
constexpr quint16 NO_POSITION = 65535;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isDateLetter(QChar c)
{
    return c == QLatin1Char('D') || c == QLatin1Char('M') || c == QLatin1Char('Y');
}

// Turns runs of `separators` into one "-" and drops a leading and a
// trailing one.
QString normaliseSeparators(QString text, const QRegularExpression& separators)
{
    // Folding runs of separators lets the later walk advance one character per separator on both
    // sides: typed "17. 5. 2024" becomes "17-5-2024" and fits "DD-MM-YYYY".
    text.replace(separators, QString(MINUS));
    if (text.startsWith(MINUS))
        text.remove(0, 1);
    if (text.endsWith(MINUS))
        text.chop(1);
    return text;
}

// The integer of the text, or -1 when it is no number.
int numberOrMinusOne(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

} // namespace

const QString DateTextRules::YYYY = QStringLiteral("YYYY");
const QString DateTextRules::YY = QStringLiteral("YY");
const QStringList DateTextRules::MONTHS =
    QStringLiteral("x,Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec").split(QLatin1Char(','));
const QStringList DateTextRules::DAYS = QStringLiteral("x,Mon,Tue,Wed,Thu,Fri,Sat,Sun").split(QLatin1Char(','));

DateTextRules::DateTextRules(const DateFieldAttributes* attributes)
    : m_Attributes(attributes)
{
}

QString DateTextRules::getDateFormat() const
{
    if (m_Attributes->targetType().startsWith(g_DateTime))
        return DEFAULT_DATE_FORMAT;
    if (m_Attributes->hasFormat())
        return m_Attributes->format();
    if (m_Attributes->hasRoot()) {
        const QString code = m_Attributes->dbDate();
        // A fifth character of "0" asks for a format without separators: "DMY40" gives "DDMMyyyy",
        // while "DMY4/" gives "DD/MM/yyyy". A code shorter than five characters gets separators,
        // with "/" as the default.
        const bool withSeparator = code.length() < 5 || code.at(4) != QLatin1Char('0');
        return dbDate2Format(withSeparator, 1);
    }
    return DEFAULT_DATE_FORMAT;
}

QString DateTextRules::dbDate2Format(bool withSeparator, short digitsMode) const
{
    const QString code = m_Attributes->dbDate();
    const int length = code.length();
    const QString dayToken = (digitsMode == 1 || digitsMode == 2) ? QStringLiteral("DD") : QStringLiteral("d");
    const QString monthToken = (digitsMode == 1 || digitsMode == 3) ? QStringLiteral("MM") : QStringLiteral("m");
    const QString separator = length >= 5 ? QString(code.at(4)) : QStringLiteral("/");
    QString result;
    for (int i = 0; i <= 3 && i < length; ++i) {
        switch (code.at(i).toLatin1()) {
        case 'D':
            result += dayToken;
            break;
        case 'M':
            result += monthToken;
            break;
        case 'Y': {
            // The character after Y is its digit count and is consumed here, even when it is no
            // digit; a count of 0 or a missing one adds no year token.
            ++i;
            const int digits = (i < length && isAsciiDigit(code.at(i))) ? code.at(i).digitValue() : -1;
            if (digits > 0)
                result += QString(digits, QLatin1Char('y'));
            break;
        }
        default:
            break;
        }
        // i has already passed the digit of a year, so the last token gets no separator. For
        // "Y4MD-" i is 1 after the year, 2 after the month and 3 after the day: "yyyy-MM-DD".
        if (withSeparator && i <= 2)
            result += separator;
    }
    return result;
}

// Expects a valid date: a null date has year, month and day 0 and comes out of "yyyy-mm-dd" as
// "0-00-00".
QString DateTextRules::date2String(const QDate& date, const QString& format)
{
    QString result;
    int i = 0;
    while (i < format.length()) {
        const QChar c = format.at(i).toUpper();
        if (!isDateLetter(c)) {
            result += c;
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < format.length() && format.at(i + run).toUpper() == c)
            ++run;
        // The whole run of equal letters is one token, so "ddd dd mmm yyyy" gives "Tue 07 May
        // 2024" for 7 May 2024. Runs that match no token, such as a single "d", are written as
        // upper-case letters, and so is other text in the format.
        const QString token(run, c);
        i += run;
        if (token == YYYY)
            result += QString::number(date.year());
        else if (token == YY)
            result += QString::number(date.year()).right(2);
        else if (token == MMM)
            result += MONTHS.value(date.month());
        else if (token == MM)
            result += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
        else if (token == DDD)
            result += DAYS.value(date.dayOfWeek());
        else if (token == DD)
            result += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
        else
            result += token;
    }
    return result;
}

bool DateTextRules::positionalReading(bool fourDigitYear, short patternSource, short digitsMode, const QString& text,
                                      QDate* date)
{
    int year = -1;
    int month = -1;
    int day = -1;
    checkPos(fourDigitYear, patternSource, digitsMode);
    getDateFromPos(year, month, day, text, digitsMode);
    // Tests for below 0, not just for -1, because toInt also reads a sign: a cut such as "-5" is a
    // number. On failure *date stays untouched, which lets callers return their null date.
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return false;
    *date = QDate(year, month, day);
    return true;
}

QDate DateTextRules::getDateFromString(const QString& text)
{
    QDate date;
    // The default format puts the parts at 0, 5 and 8, so anything after the tenth character is
    // ignored: "2024-05-17 10:30" gives 17 May 2024. No other reading is tried.
    if (m_Attributes->targetType().startsWith(g_DateTime)) {
        positionalReading(true, 3, 1, text, &date);
        return date;
    }
    // With "dbDate" "DMY4/" the pattern is "DDMMyyyy". "17052024" fits it at once; "170524" is too
    // short for a year of four digits at offset 4, so the second reading takes 17, 05 and 24.
    bool isNumber = false;
    text.toInt(&isNumber);
    if (isNumber) {
        // Digits alone follow the database's date order, never the display
        // format.
        if (!positionalReading(true, 2, 1, text, &date))
            positionalReading(false, 2, 1, text, &date);
        return date;
    }
    for (const bool fourDigitYear : {true, false}) {
        int year = -1;
        int month = -1;
        int day = -1;
        getDateFromStringByFormat(fourDigitYear, text, &year, &month, &day);
        if (year >= 0 && month >= 0 && day >= 0 && QDate::isValid(year, month, day))
            return QDate(year, month, day);
    }
    // Two-digit years with each digits mode, then four-digit years.
    for (int i = 0; i < 7; ++i) {
        // i from 0 to 3 runs digits modes 1 to 4 with two-digit years, and i from 4 to 6 runs
        // modes 1 to 3 with four-digit ones. The first valid date ends the search, so this order
        // decides ambiguous texts.
        if (positionalReading(i > 3, 1, short(i % 4 + 1), text, &date))
            return date;
    }
    return QDate();
}

void DateTextRules::getDateFromStringByFormat(bool fourDigitYear, const QString& text, int* year, int* month,
                                              int* day) const
{
    *year = *month = *day = -1;
    QString format = getDateFormat().toUpper();
    QString typed = text;

    // A format with digits in it (a fixed year, say) is read by position
    // unless the text repeats those digits at the same places.
    bool positional = false;
    if (format.contains(DIGIT)) {
        if (format.length() != typed.length()) {
            positional = true;
        } else {
            for (int i = format.length() - 1; i >= 0; --i) {
                if (!isAsciiDigit(format.at(i)))
                    continue;
                if (typed.at(i) != format.at(i)) {
                    positional = true;
                    break;
                }
                // Digits that agree become separators in both copies, so the folding below removes
                // them and they are not read as a date part.
                format[i] = MINUS;
                typed[i] = MINUS;
            }
        }
    }
    if (!positional) {
        // Weekday names carry no date part, so token and names go from both sides. This must come
        // before the M and D runs are walked, where "DDD" would pass for a day.
        if (format.contains(DDD)) {
            format.remove(DDD);
            for (int n = 1; n < DAYS.size(); ++n)
                typed.remove(DAYS.at(n), Qt::CaseInsensitive);
        }
        // Month names become numbers before NODIGITS strips letters: "17 May 2024" turns into "17
        // 05 2024" and the format's MMM into MM.
        if (format.contains(MMM)) {
            format.replace(MMM, MM);
            for (int n = 1; n < MONTHS.size(); ++n)
                typed.replace(MONTHS.at(n), QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), Qt::CaseInsensitive);
        }
        format = normaliseSeparators(format, NODMY);
        typed = normaliseSeparators(typed, NODIGITS);
    }

    // YY also occurs inside YYYY, so without the contains test a four-letter year would grow to
    // eight letters.
    if (fourDigitYear && !format.contains(YYYY))
        format.replace(YY, YYYY);
    else if (!fourDigitYear)
        format.replace(YYYY, YY);

    // p walks the format and q the typed text. A token takes up to its own length in digits, but q
    // moves just by those found: "5-7-2024" against "DD-MM-YYYY" gives day 5 and month 7, and both
    // indexes then meet at the separator.
    int p = 0;
    int q = 0;
    while (p < format.length()) {
        const QChar letter = format.at(p);
        if (!isDateLetter(letter)) {
            ++p;
            ++q;
            continue;
        }
        int run = 1;
        while (p + run < format.length() && format.at(p + run) == letter)
            ++run;
        const int q0 = q;
        for (int i = 0; i < run && q < typed.length() && isAsciiDigit(typed.at(q)); ++i)
            ++q;
        const int digits = q - q0;
        if (letter == QLatin1Char('Y')) {
            if (positional)
                *year = text.mid(p, run).toInt();
            else if (digits > 0)
                *year = typed.mid(q0, digits).toInt();
        } else if (letter == QLatin1Char('M')) {
            if (positional && run == 3) {
                const QString name = text.mid(p, 3);
                *month = -1;
                for (int n = 1; n < MONTHS.size(); ++n) {
                    if (MONTHS.at(n).compare(name, Qt::CaseInsensitive) == 0)
                        *month = n;
                }
            } else if (digits > 0) {
                *month = typed.mid(q0, digits).toInt();
            }
        } else {
            // Three D's stand for a weekday name, which gives no day number.
            if (positional && run == 3)
                *day = -1;
            else if (digits > 0)
                *day = typed.mid(q0, digits).toInt();
        }
        p += run;
    }
    // Applies in the four-digit pass as well: "24" typed for YYYY is year 24 up to here. Month and
    // day may still be -1; the caller rejects such a result.
    if (*year >= 0 && *year <= 99)
        *year = addCentury(*year, *month, *day);
}

void DateTextRules::checkPos(bool fourDigitYear, short patternSource, short digitsMode)
{
    QString pattern;
    switch (patternSource) {
    case 0:
    case 3:
        pattern = getDateFormat();
        break;
    case 1:
        pattern = dbDate2Format(true, digitsMode);
        break;
    case 2:
        pattern = dbDate2Format(false, digitsMode);
        break;
    default:
        break;
    }
    // Changing the year's width moves the tokens behind it: "yyyy-mm-dd" has month and day at 5
    // and 8, "yy-mm-dd" at 3 and 6. The positions are therefore taken after this step. The
    // searches ignore case because dbDate2Format mixes "DD" with "yyyy".
    bool four = pattern.contains(YYYY, Qt::CaseInsensitive);
    if (!four && fourDigitYear) {
        pattern.replace(YY, YYYY, Qt::CaseInsensitive);
        four = true;
    } else if (four && !fourDigitYear) {
        pattern.replace(YYYY, YY, Qt::CaseInsensitive);
        four = false;
    }
    const auto position = [&pattern](const QString& token) {
        const int index = pattern.indexOf(token, 0, Qt::CaseInsensitive);
        return index < 0 ? NO_POSITION : quint16(index);
    };
    m_FourDigitYear = four;
    m_YearPos = position(four ? YYYY : YY);
    m_MonthPos = position((digitsMode == 1 || digitsMode == 3) ? MM : QStringLiteral("M"));
    m_DayPos = position((digitsMode == 1 || digitsMode == 2) ? DD : QStringLiteral("D"));
}

void DateTextRules::getDateFromPos(int& year, int& month, int& day, const QString& text, short digitsMode) const
{
    const auto part = [&text](quint16 position, int length) {
        // A part that would reach past the end of the text is -1 as a whole; it is not read from
        // fewer characters.
        return int(position) + length <= text.length() ? numberOrMinusOne(text.mid(position, length)) : -1;
    };
    year = part(m_YearPos, m_FourDigitYear ? 4 : 2);
    month = part(m_MonthPos, (digitsMode == 1 || digitsMode == 3) ? 2 : 1);
    day = part(m_DayPos, (digitsMode == 1 || digitsMode == 2) ? 2 : 1);
    if (year != -1 && month != -1 && day != -1 && !m_FourDigitYear)
        year = addCentury(year, month, day);
}

int DateTextRules::addCentury(int year, int month, int day) const
{
    const int current = Clock::today().year();
    const int base = (current / 100) * 100;
    const int r = current - base;
    const QString rule = m_Attributes->hasCentury() ? m_Attributes->century() : m_Attributes->dbCentury();
    if (rule == QLatin1String("C")) {
        // "C" picks a year near the current one. With 2024 as the current year, 74 gives 2074 and
        // 75 gives 1975; with 2060, 10 gives 2110 and 11 gives 2011.
        if (r > 49)
            return year <= r - 50 ? base + 100 + year : base + year;
        return year > r + 50 ? base - 100 + year : base + year;
    }
    if (rule == QLatin1String("F")) {
        // "F" does not go below the current year: in 2024, 24 stays 2024 and 23 becomes 2123. For
        // 29 February 2123 is no leap year, so the result is 2124. One step is tried, and callers
        // check the date again.
        int full = base + year + (year < r ? 100 : 0);
        if (!QDate::isValid(full, month, day))
            ++full;
        return full;
    }
    if (rule == QLatin1String("P")) {
        // "P" mirrors this towards the past: in 2024, 25 becomes 1925, and for 29 February 1924.
        int full = base + year - (year > r ? 100 : 0);
        if (!QDate::isValid(full, month, day))
            --full;
        return full;
    }
    // Any other rule, an empty one included, keeps the current century.
    return base + year;
}
