/*
 * Checks how DateTextRules derives a display format from a field's attributes, writes a date in
 * it, reads typed text back and completes two-digit years. The table-driven cases put raw
 * attribute strings into a FakeDateField, build the rules on its address and compare one result
 * per row. Where a year must be completed, a FixedClock sets the current one first. The last two
 * cases have no table: they reuse one rules object to show that it follows later changes of the
 * field, and that checkPos() leaves behind the pattern getDateFromPos() works with.
 */
#include "tests/common/testrunner.h"
#include "tests/support/fixedclock.h"
#include "tests/view/datefixture.h"
#include "view/fields/datetextrules.h"

#include <QTest>

class TestDateTextRules : public QObject {
    Q_OBJECT
private slots:
    // The sources are tried in this order: a DATETIME target, the field's format, a format built
    // from dbDate, and yyyy-mm-dd when there is nothing to build from.
    void displayFormat_data()
    {
        QTest::addColumn<QString>("targetType");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("dbDate");
        QTest::addColumn<QString>("expected");
        const QString none;
        QTest::newRow("DATETIME target beats format") << "DATETIME YEAR TO SECOND" << "dd.mm.yyyy" << "DMY4." << "yyyy-mm-dd";
        // Lower-case "datetime" is not recognised as the target type, so the field's format
        // applies.
        QTest::newRow("target compared with case") << "datetime" << "dd.mm.yyyy" << "DMY4." << "dd.mm.yyyy";
        QTest::newRow("format as received") << "DATE" << "ddd dd MMM yy" << "MDY4/" << "ddd dd MMM yy";
        QTest::newRow("MDY4/") << "" << none << "MDY4/" << "MM/DD/yyyy";
        QTest::newRow("Y4MD-") << "" << none << "Y4MD-" << "yyyy-MM-DD";
        // The separator is the fifth character of dbDate. This code has only four, so a slash is
        // used.
        QTest::newRow("short code takes a slash") << "" << none << "DMY2" << "DD/MM/yy";
        QTest::newRow("separator 0 means none") << "" << none << "DMY40" << "DDMMyyyy";
        // x is no digit count, so the year is left out, but the separator before it is still
        // written.
        QTest::newRow("year without digit count") << "" << none << "MDYx-" << "MM-DD-";
        // Four characters leave no fifth for the separator, so the dot is not used and slashes
        // appear. The third place holds no letter and stays empty after its slash.
        QTest::newRow("letter missing, short code") << "" << none << "DY4." << "DD/yyyy/";
        // The second letter is a Cyrillic one that looks like M. It must leave its place empty
        // between the two dots, not pass for a month.
        QTest::newRow("non-Latin-1 letter matches nothing") << "" << none << QString::fromUtf8("D\u041cY4.") << "DD..yyyy";
        QTest::newRow("no root") << "" << none << none << "yyyy-mm-dd";
    }
    void displayFormat()
    {
        QFETCH(QString, targetType);
        QFETCH(QString, format);
        QFETCH(QString, dbDate);
        QFETCH(QString, expected);
        FakeDateField field;
        field.m_TargetType = targetType;
        field.m_Format = format;
        field.m_DbDate = dbDate;
        QCOMPARE(DateTextRules(&field).getDateFormat(), expected);
    }

    // Mode 1 pads day and month, 2 pads only the day, 3 only the month. The 0 row shows another
    // value acting like mode 4, which pads neither.
    void dbDateDigitsModes_data()
    {
        QTest::addColumn<bool>("withSeparator");
        QTest::addColumn<int>("digitsMode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1") << true << 1 << "DD.MM.yyyy";
        QTest::newRow("2: one-digit month") << true << 2 << "DD.m.yyyy";
        QTest::newRow("3: one-digit day") << true << 3 << "d.MM.yyyy";
        QTest::newRow("4") << true << 4 << "d.m.yyyy";
        QTest::newRow("other") << true << 0 << "d.m.yyyy";
        QTest::newRow("1 without separator") << false << 1 << "DDMMyyyy";
    }
    void dbDateDigitsModes()
    {
        QFETCH(bool, withSeparator);
        QFETCH(int, digitsMode);
        QFETCH(QString, expected);
        FakeDateField field;
        field.m_DbDate = QStringLiteral("DMY4.");
        // The table column is an int, while the method takes a short, hence the cast.
        QCOMPARE(DateTextRules(&field).dbDate2Format(withSeparator, short(digitsMode)), expected);
    }

    void writing_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        const QDate march5(2024, 3, 5);
        QTest::newRow("dd.mm.yyyy") << march5 << "dd.mm.yyyy" << "05.03.2024";
        // Runs of letters count in either case. Text that is no date part, like the x, comes out
        // in upper case. 5 March 2024 is a Tuesday.
        QTest::newRow("names, separators in upper case") << march5 << "DDD dd MMM yy, x" << "Tue 05 Mar 24, X";
        QTest::newRow("single letters stay letters") << march5 << "d/m/y" << "D/M/Y";
        // Three y or four m form no date part and are copied in upper case, while the mixed dD is
        // still a two-digit day.
        QTest::newRow("odd runs stay letters") << march5 << "yyy-mmmm-dD" << "YYY-MMMM-05";
        QTest::newRow("two digits kept") << QDate(2031, 11, 23) << "MM/DD/YYYY" << "11/23/2031";
        // QDate numbers Sunday as 7, the end of its week, so this row checks the edge of the
        // weekday names.
        QTest::newRow("Sunday") << QDate(2026, 12, 13) << "DDD" << "Sun";
        // yyyy is not filled up with zeros: 987 keeps three digits, and yy takes the last two, 87.
        QTest::newRow("year below 1000") << QDate(987, 1, 2) << "yyyy|yy" << "987|87";
    }
    void writing()
    {
        QFETCH(QDate, date);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(DateTextRules::date2String(date, format), expected);
    }

    // The three readings and their order, in a fixed year.
    void reading_data()
    {
        QTest::addColumn<QString>("targetType");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("dbDate");
        QTest::addColumn<QString>("dbCentury");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        const QString none;
        const QDate march5(2024, 3, 5);
        QTest::newRow("DATETIME reads its layout") << "DATETIME YEAR TO SECOND" << "dd.mm.yyyy" << "DMY4." << ""
                                                   << "2024-03-05 10:20:00" << march5;
        // Day-first text would suit this dbDate, but a DATETIME target is read in its own layout
        // or not at all.
        QTest::newRow("DATETIME tries nothing else") << "DATETIME" << none << "DMY4." << "" << "05.03.2024" << QDate();
        QTest::newRow("digits follow dbDate") << "" << none << "DMY4." << "" << "05032024" << march5;
        // The same digits as in the row above become 3 May, because dbDate puts the month first
        // and the day-first format has no say.
        QTest::newRow("digits ignore the format") << "" << "dd.mm.yyyy" << "MDY4/" << "" << "05032024"
                                                  << QDate(2024, 5, 3);
        QTest::newRow("six digits: two-digit year") << "" << "dd.mm.yyyy" << "MDY4/" << "C" << "050324"
                                                    << QDate(2024, 5, 3);
        QTest::newRow("digits that are no date") << "" << "dd.mm.yyyy" << "DMY4." << "" << "99999999" << QDate();
        QTest::newRow("normalised") << "" << none << "DMY4." << "" << "5.3.2024" << march5;
        QTest::newRow("two-digit year in four-digit format") << "" << "dd/mm/yyyy" << "MDY4/" << "P" << "5/3/24"
                                                             << march5;
        // 2027 lies after the clock's 2026, so rule P goes back to 1927, while the 24 of the row
        // before stays in 2024.
        QTest::newRow("past century") << "" << "dd/mm/yyyy" << "MDY4/" << "P" << "5/3/27" << QDate(1927, 3, 5);
        QTest::newRow("names") << "" << "DDD dd MMM yy" << "DMY4." << "" << "tue 05 MAR 24" << march5;
        QTest::newRow("month name") << "" << "dd MMM yyyy" << "DMY4." << "" << "5 mar 2024" << march5;
        // The 20 in the format is literal text. It matches the start of 2024, which leaves 24 for
        // yy.
        QTest::newRow("fixed digits repeated") << "" << "dd.mm.20yy" << "DMY4." << "" << "05.03.2024" << march5;
        // The text has 21 where the format has the literal 20. Reading by position still finds 24
        // at the place of yy and gives 2024.
        QTest::newRow("fixed digits differ: positional") << "" << "dd MMM 20yy" << "DMY4." << "" << "05 mar 2124"
                                                         << march5;
        QTest::newRow("upper-case month at its place") << "" << "dd MMM 20yy" << "DMY4." << "" << "05 MAR 2124"
                                                       << march5;
        QTest::newRow("unknown month at its place") << "" << "dd MMM 20yy" << "YMD4." << "" << "05 XYZ 2124"
                                                    << QDate();
        // Read as year, month, day this is 24 March 2005; by dbDate it would be 5 March 2024. The
        // display format must win.
        QTest::newRow("display format before dbDate") << "" << "yyyy-mm-dd" << "DMY2." << "" << "05.3.24"
                                                      << QDate(2005, 3, 24);
        // The format wants a month name and finds the digit 3, so dbDate's day, month, year order
        // gets its turn.
        QTest::newRow("dbDate pattern, one-digit month") << "" << "dd MMM 20yy" << "DMY2." << "" << "05.3.24"
                                                         << march5;
        QTest::newRow("no date in it") << "" << none << "DMY4." << "" << "hello" << QDate();
        QTest::newRow("31 February") << "" << none << "DMY4." << "" << "31.02.2024" << QDate();
        QTest::newRow("empty") << "" << none << "DMY4." << "" << "" << QDate();
        QTest::newRow("no root") << "" << none << none << "" << "2024-03-05" << march5;
    }
    void reading()
    {
        QFETCH(QString, targetType);
        QFETCH(QString, format);
        QFETCH(QString, dbDate);
        QFETCH(QString, dbCentury);
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        // Fixes the year the two-digit rows are measured against. With the real clock, the row for
        // 27 under rule P would change its answer once 2027 came.
        FixedClock clock(QDate(2026, 6, 15));
        FakeDateField field;
        field.m_TargetType = targetType;
        field.m_Format = format;
        field.m_DbDate = dbDate;
        field.m_DbCentury = dbCentury;
        QCOMPARE(DateTextRules(&field).getDateFromString(text), expected);
    }

    // C allows up to 50 years ahead, F takes no year before the current one, and P none after it.
    // Another rule, or none, puts the year in the current century.
    void century_data()
    {
        QTest::addColumn<int>("currentYear");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("yy");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("expected");
        // 2076 is exactly 50 years after 2026 and still allowed. 77 would be 51 ahead, so it
        // becomes 1977.
        QTest::newRow("C: 76 ahead") << 2026 << "C" << 76 << 1 << 1 << 2076;
        QTest::newRow("C: 77 behind") << 2026 << "C" << 77 << 1 << 1 << 1977;
        QTest::newRow("C late in century: 20 ahead") << 2070 << "C" << 20 << 1 << 1 << 2120;
        QTest::newRow("C late in century: 21 behind") << 2070 << "C" << 21 << 1 << 1 << 2021;
        QTest::newRow("F: 25 next century") << 2026 << "F" << 25 << 1 << 1 << 2125;
        QTest::newRow("F: 26 this year") << 2026 << "F" << 26 << 1 << 1 << 2026;
        // 2027 is no leap year, so F moves forward to 2028, the next year that has the day.
        QTest::newRow("F: no 29 February in 2027") << 2026 << "F" << 27 << 2 << 29 << 2028;
        QTest::newRow("P: 27 last century") << 2026 << "P" << 27 << 1 << 1 << 1927;
        QTest::newRow("P: 26 this year") << 2026 << "P" << 26 << 1 << 1 << 2026;
        // 2025 has no 29 February either, and P moves back to 2024.
        QTest::newRow("P: no 29 February in 1925") << 2026 << "P" << 25 << 2 << 29 << 2024;
        QTest::newRow("other rule: this century") << 2026 << "c" << 99 << 1 << 1 << 2099;
        QTest::newRow("unset rule") << 2026 << "" << 5 << 1 << 1 << 2005;
    }
    void century()
    {
        QFETCH(int, currentYear);
        QFETCH(QString, rule);
        QFETCH(int, yy);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, expected);
        // On 31 December a given 1 January has already passed, yet F keeps 26 in 2026: the rules
        // compare years, not days.
        FixedClock clock(QDate(currentYear, 12, 31));
        FakeDateField field;
        field.m_DbCentury = rule;
        QCOMPARE(DateTextRules(&field).addCentury(yy, month, day), expected);
        // The field's own "century", once received, wins over the root's.
        field.m_DbCentury = QStringLiteral("X");
        // X is no known rule and would mean the current century. If the root's value were still
        // used, 77 under C would give 2077 here, not 1977.
        field.m_Century = rule;
        QCOMPARE(DateTextRules(&field).addCentury(yy, month, day), expected);
    }

    // One rules object serves throughout, so a format or order cached from an earlier call would
    // fail the later checks.
    void attributesAreReadAtEveryUse()
    {
        FixedClock clock(QDate(2026, 6, 15));
        FakeDateField field;
        field.m_DbDate = QStringLiteral("DMY4.");
        DateTextRules rules(&field);
        QCOMPARE(rules.getDateFromString(QStringLiteral("05032024")), QDate(2024, 3, 5));
        field.m_DbDate = QStringLiteral("MDY4/");
        QCOMPARE(rules.getDateFormat(), QStringLiteral("MM/DD/yyyy"));
        QCOMPARE(rules.getDateFromString(QStringLiteral("05032024")), QDate(2024, 5, 3));
        field.m_Format = QStringLiteral("yyyy|dd|mm");
        // The new format puts the day before the month, so 05 is the day and 03 the month.
        QCOMPARE(rules.getDateFromString(QStringLiteral("2024|05|03")), QDate(2024, 3, 5));
    }

    // A positional reading is two calls: the pattern state of the first
    // decides the second, whatever text it reads.
    void positionalReadingUsesPreparedPattern()
    {
        FixedClock clock(QDate(2026, 6, 15));
        FakeDateField field;
        field.m_DbDate = QStringLiteral("Y4MD-");
        field.m_DbCentury = QStringLiteral("C");
        DateTextRules rules(&field);
        int y = 0;
        int m = 0;
        int d = 0;
        rules.checkPos(false, 1, 1); // yy-MM-DD
        // The year has two digits, so rule C applies: 2080 would be 54 years ahead of 2026, which
        // makes it 1980.
        rules.getDateFromPos(y, m, d, QStringLiteral("80-12-31"), 1);
        QCOMPARE(QList<int>({y, m, d}), QList<int>({1980, 12, 31}));
        rules.checkPos(true, 1, 1); // yyyy-MM-DD: no century rule
        rules.getDateFromPos(y, m, d, QStringLiteral("0080-12-31"), 1);
        QCOMPARE(QList<int>({y, m, d}), QList<int>({80, 12, 31}));
        // No checkPos() came in between, so the four-digit pattern still holds and cuts the
        // shorter text in the wrong places. The year gets "80-1", which is no number and gives -1,
        // the month gets "-3", and the day lies past the end and gives -1.
        rules.getDateFromPos(y, m, d, QStringLiteral("80-12-31"), 1);
        QCOMPARE(QList<int>({y, m, d}), QList<int>({-1, -3, -1}));
        rules.checkPos(true, 9, 1); // no pattern: nothing is found
        // The text is a good date, but without a pattern the three values become -1. The month was
        // -3 before, so the outputs are written even when nothing is found.
        rules.getDateFromPos(y, m, d, QStringLiteral("2024-12-31"), 1);
        QCOMPARE(QList<int>({y, m, d}), QList<int>({-1, -1, -1}));
    }
};

ZEL_TEST(TestDateTextRules);
#include "tst_datetextrules.moc"
