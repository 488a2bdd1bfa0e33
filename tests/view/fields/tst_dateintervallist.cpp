/*
 * Checks how an include list is parsed into date intervals and how the finished list answers which
 * days are allowed, which allowed day comes next and where a calendar starts. listOf() reads the
 * entries through DateTextRules on a fake dd.mm.yyyy field, and shown() turns the result into text
 * that rows can compare. The list runs in reverse order of its entries, and both the parsing rows
 * and the choice of a first day depend on that. Cases that need today's date or a two-digit year
 * set up a FixedClock before the list is built.
 */
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/support/fixedclock.h"
#include "tests/view/datefixture.h"
#include "view/fields/datetextrules.h"
#include "view/widget/dateintervallist.h"

#include <QTest>

namespace dateintervallist {

// Lies inside 1 to 31 January but outside the list 20.01.2024|03.02.2024:05.02.2024, so
// initialDay() can reach both the "today" answer and the one after it.
const QDate TODAY(2024, 1, 15);

// The include list of a field shown as dd.mm.yyyy, read by its date rules
// as the DateEdit adapter reads it.
DateIntervalList listOf(const QString& include)
{
    // The lambda below borrows rules, which was built on this field's address. Both end with this
    // function, so the returned list must not need the reader any more.
    FakeDateField field;
    field.m_Format = QStringLiteral("dd.mm.yyyy");
    // Agrees with the format in its day, month, year order: an entry of digits alone follows this
    // value, so 06012024 is 6 January.
    field.m_DbDate = QStringLiteral("DMY4.");
    DateTextRules rules(&field);
    // The "7" must be the same text parsing() filters the sink by, or its count of error lines
    // would not match.
    return DateIntervalList::fromInclude(include, [&rules](const QString& text) { return rules.getDateFromString(text); },
                                         QStringLiteral("7"));
}

// Keeps the list's own order and does not sort, so that the expected rows also pin the order of
// the intervals.
QStringList shown(const DateIntervalList& list)
{
    QStringList out;
    for (const DateInterval& interval : list) {
        QString text = interval.start().toString(Qt::ISODate);
        if (interval.isRange())
            text += QLatin1String("..") + interval.end().toString(Qt::ISODate);
        out << text;
    }
    return out;
}

// Day first, then month: day(3, 2) is 3 February 2024.
QDate day(int d, int m = 1)
{
    return QDate(2024, m, d);
}

class TestDateIntervalList : public QObject {
    Q_OBJECT
private slots:
    void parsing_data()
    {
        QTest::addColumn<QString>("include");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("logLines");
        QTest::newRow("empty allows all") << "" << QStringList() << 0;
        // Empty entries are skipped without an error line, unlike unreadable ones.
        QTest::newRow("empty entries") << "||" << QStringList() << 0;
        QTest::newRow("TODAY") << "TODAY" << QStringList{"2024-01-15"} << 0;
        QTest::newRow("today and colon: one day") << " today: " << QStringList{"2024-01-15"} << 0;
        // The word counts in either case and with other letters around it, so this range starts on
        // the clock's 15 January.
        QTest::newRow("CURRENT in a range") << "xCurrentx : 20.01.2024" << QStringList{"2024-01-15..2024-01-20"} << 0;
        // Without a first date the whole entry is dropped and logged, though the second date is
        // readable. An unreadable second date, further down, costs only the range: the first date
        // stays as a single day.
        QTest::newRow("no first date") << ":10.01.2024" << QStringList() << 1;
        QTest::newRow("later date first") << "10.01.2024:01.01.2024" << QStringList{"2024-01-01..2024-01-10"} << 0;
        QTest::newRow("other readings") << "5.1.24|06012024" << QStringList{"2024-01-06", "2024-01-05"} << 0;
        // Two error lines: one for xx and one for 31.02.2024, which takes its range with it. The
        // good entry between them survives.
        QTest::newRow("unreadable entries left out") << "xx|05.01.2024|31.02.2024:01.01.2024"
                                                     << QStringList{"2024-01-05"} << 2;
        QTest::newRow("unreadable second date") << "05.01.2024 : soon" << QStringList{"2024-01-05"} << 1;
        // The last entry, 1 to 10 January, heads the result. Its earlier copy, 5 January and 3 to
        // 4 January lie within it and go, and the doubled 20 January stays once.
        QTest::newRow("reverse order, contained ones go")
            << "01.01.2024:10.01.2024|05.01.2024|20.01.2024|20.01.2024|03.01.2024:04.01.2024|01.01.2024:10.01.2024"
            << QStringList{"2024-01-01..2024-01-10", "2024-01-20"} << 0;
        // The ranges share 5 to 10 January, but neither contains the other, so they are not
        // merged.
        QTest::newRow("overlapping ranges both stay") << "01.01.2024:10.01.2024|05.01.2024:12.01.2024"
                                                      << QStringList{"2024-01-05..2024-01-12", "2024-01-01..2024-01-10"}
                                                      << 0;
    }
    void parsing()
    {
        QFETCH(QString, include);
        QFETCH(QStringList, expected);
        QFETCH(int, logLines);
        // Must stand before listOf(): TODAY, CURRENT and the two-digit year of 5.1.24 are resolved
        // while the list is parsed.
        FixedClock clock(TODAY);
        RecordingSink sink;
        QCOMPARE(shown(listOf(include)), expected);
        QCOMPARE(sink.texts(LogMessage::Error, QStringLiteral("7")).size(), logLines);
        // Runs over the sink's texts without the filter for errors of "7", so a stray message of
        // another kind fails the row too.
        for (const QString& text : sink.texts())
            QVERIFY2(text.contains(QLatin1String("\"include\"")), qPrintable(text));
    }

    void allowed_data()
    {
        QTest::addColumn<QString>("include");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("allowed");
        const QString list = QStringLiteral("01.01.2024:10.01.2024|20.01.2024");
        QTest::newRow("range start") << list << day(1) << true;
        QTest::newRow("range end") << list << day(10) << true;
        QTest::newRow("past range") << list << day(11) << false;
        QTest::newRow("single day") << list << day(20) << true;
        QTest::newRow("after single day") << list << day(21) << false;
        QTest::newRow("null date") << list << QDate() << false;
        // No intervals means no restriction, so even a day far from the other rows passes.
        QTest::newRow("empty list: any date") << "" << QDate(1900, 2, 3) << true;
    }
    void allowed()
    {
        QFETCH(QString, include);
        QFETCH(QDate, date);
        QFETCH(bool, allowed);
        QCOMPARE(listOf(include).isAllowed(date), allowed);
    }

    // Both searches leave out the given day itself, and a null date means there is no allowed day
    // on that side. From 5 January in the singles list, next is the 20th and previous is null.
    void nextAndPrevious_data()
    {
        QTest::addColumn<QString>("include");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("next");
        QTest::addColumn<QDate>("previous");
        const QString singles = QStringLiteral("05.01.2024|20.01.2024");
        const QString range = QStringLiteral("01.01.2024:10.01.2024");
        QTest::newRow("singles: before all") << singles << day(1) << day(5) << QDate();
        QTest::newRow("singles: after all") << singles << day(31) << QDate() << day(20);
        QTest::newRow("singles: on the first") << singles << day(5) << day(20) << QDate();
        QTest::newRow("singles: between") << singles << day(12) << day(20) << day(5);
        QTest::newRow("range: inside") << range << day(3) << day(4) << day(2);
        QTest::newRow("range: at its end") << range << day(10) << QDate() << day(9);
        QTest::newRow("range: at its start") << range << day(1) << day(2) << QDate();
        QTest::newRow("range: after it") << range << day(15) << QDate() << day(10);
        QTest::newRow("range: before it") << range << QDate(2023, 12, 31) << day(1) << QDate();
        // The entries are out of order on purpose. After 5 January the candidates are the 25th,
        // 12th and 7th, and the nearest must win, not the first one met. Before it, the range
        // counts with its end, the 3rd.
        QTest::newRow("nearest of several") << "25.01.2024|01.01.2024:03.01.2024|12.01.2024:14.01.2024|07.01.2024"
                                            << day(5) << day(7) << day(3);
    }
    void nextAndPrevious()
    {
        QFETCH(QString, include);
        QFETCH(QDate, date);
        QFETCH(QDate, next);
        QFETCH(QDate, previous);
        const DateIntervalList list = listOf(include);
        QCOMPARE(list.nextValidDate(date), next);
        QCOMPARE(list.previousValidDate(date), previous);
    }

    // The order of choice is the field's date, allowed or not, then today if allowed, then the
    // start of the list's first interval.
    void initialDay_data()
    {
        QTest::addColumn<QString>("include");
        QTest::addColumn<QDate>("fieldDate");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("empty field, no list: today") << "" << QDate() << TODAY;
        QTest::newRow("field date even when not allowed") << "20.01.2024" << day(2) << day(2);
        QTest::newRow("today allowed") << "01.01.2024:31.01.2024" << QDate() << TODAY;
        // 15 January is not allowed here. The list is reversed, so its first interval is the last
        // entry, which starts on 3 February, although 20 January is nearer.
        QTest::newRow("else first interval: last entry") << "20.01.2024|03.02.2024:05.02.2024" << QDate()
                                                          << day(3, 2);
    }
    void initialDay()
    {
        QFETCH(QString, include);
        QFETCH(QDate, fieldDate);
        QFETCH(QDate, expected);
        FixedClock clock(TODAY);
        QCOMPARE(listOf(include).initialDate(fieldDate), expected);
    }

    // The target day is taken if allowed. Otherwise the search goes on past it in the same
    // direction, and a null date means nothing was found there.
    void stepTowards_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("toward");
        QTest::addColumn<QDate>("expected");
        // Allowed: 5 and 20 January, 1 to 3 February.
        QTest::newRow("allowed day taken") << day(5) << day(20) << day(20);
        QTest::newRow("forward skips") << day(5) << day(6) << day(20);
        // A week on from 20 January is the 27th, which is not allowed, so the step lands on 1
        // February.
        QTest::newRow("forward a week skips") << day(20) << day(27) << day(1, 2);
        QTest::newRow("backward skips") << day(20) << day(19) << day(5);
        QTest::newRow("nothing before") << day(5) << day(4) << QDate();
        QTest::newRow("nothing after") << day(3, 2) << day(4, 2) << QDate();
        // Equal days give no direction to search in, so the answer is null.
        QTest::newRow("same day") << day(6) << day(6) << QDate();
    }
    void stepTowards()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, toward);
        QFETCH(QDate, expected);
        QCOMPARE(listOf(QStringLiteral("05.01.2024|20.01.2024|01.02.2024:03.02.2024")).allowedDayToward(from, toward),
                 expected);
    }
};

ZEL_TEST(TestDateIntervalList);

} // namespace dateintervallist

#include "tst_dateintervallist.moc"
