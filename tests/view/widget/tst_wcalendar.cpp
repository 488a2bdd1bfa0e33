/*
 * Checks WCalendar, the calendar of a date field's popup: which keys close it, how arrow keys pass
 * over days that are not allowed, the weekday colours, the parsing of day names and the button
 * picture. Popup puts a calendar into a popup window, and keys are sent to the day view inside it.
 * The tests then compare the selected date, the closed() signal, the cancelled mark and the
 * window's visibility. The other tests use a bare calendar or the static functions of WCalendar.
 */
#include "tests/common/testrunner.h"
#include "view/widget/dateintervallist.h"
#include "view/widget/wcalendar.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace wcalendar {

// The day comes first and the month second, January by default: day(1, 2) is 1 February 2024.
QDate day(int d, int m = 1)
{
    return QDate(2024, m, d);
}

// A date field's popup window holding its calendar, shown with the
// calendar's day view focused, as the DateEdit adapter opens it.
struct Popup {
    // The window is a member and owns the calendar, which is deleted with it. The initial date is
    // set before showing, and the focus is given last, once the window is visible.
    explicit Popup(const DateIntervalList* allowed, const QDate& initial = day(5))
    {
        window.setWindowFlags(Qt::Popup);
        calendar = new WCalendar(false, allowed, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(calendar);
        calendar->setInitialDate(initial);
        window.show();
        calendar->setFocus(Qt::ShortcutFocusReason);
    }
    // The view belongs to QCalendarWidget's internals and has no accessor, so it is found by its
    // type.
    QTableView* days() const { return calendar->findChild<QTableView*>(); }

    QWidget window;
    WCalendar* calendar;
};

// Allowed: 5 and 20 January, and 1 to 3 February 2024.
DateIntervalList sparseDays()
{
    // The intervals are out of date order on purpose, February first, so stepping from day to day
    // must not depend on their order in the list.
    DateIntervalList list;
    list << DateInterval(day(1, 2), day(3, 2)) << DateInterval(day(20)) << DateInterval(day(5));
    return list;
}

class TestWCalendar : public QObject {
    Q_OBJECT
private slots:
    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QDate>("selected");
        // Of these keys, Escape alone sets the cancelled mark. Closing with Alt+Up or Alt+Down
        // counts as a normal end, which lets the owner tell the two apart after closed().
        QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << 0 << true << true << day(5);
        QTest::newRow("Alt+Down closes, keeps the day") << int(Qt::Key_Down) << int(Qt::AltModifier) << true << false
                                                        << day(5);
        QTest::newRow("Alt+Up closes, keeps the day") << int(Qt::Key_Up) << int(Qt::AltModifier) << true << false
                                                      << day(5);
        QTest::newRow("Down moves a week") << int(Qt::Key_Down) << 0 << false << false << day(12);
        QTest::newRow("Ctrl+Down moves a week") << int(Qt::Key_Down) << int(Qt::ControlModifier) << false << false
                                                << day(12);
        // Enter neither closes nor cancels; the popup stays open with the day unchanged.
        QTest::newRow("Enter leaves closing to the owner") << int(Qt::Key_Return) << 0 << false << false << day(5);
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        QFETCH(bool, cancelled);
        QFETCH(QDate, selected);
        Popup popup(nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(&popup.window));
        QSignalSpy closed(popup.calendar, &WCalendar::closed);
        QTest::keyClick(popup.days(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(closed.count(), closes ? 1 : 0);
        // The calendar sits inside a window here, so closing has to reach that window and not just
        // hide the calendar.
        QCOMPARE(popup.window.isVisible(), !closes);
        QCOMPARE(popup.calendar->isCancelled(), cancelled);
        QCOMPARE(popup.calendar->selectedDate(), selected);

        // The owner clears the mark when it opens the popup again.
        popup.calendar->setCancelled(false);
        QVERIFY(!popup.calendar->isCancelled());
    }

    void escapeClosesACalendarWithoutWindow()
    {
        // Without a parent the calendar is its own window. It lives on the stack and is still
        // queried after closing, so closing may hide it but not delete it.
        WCalendar calendar(false, nullptr);
        calendar.show();
        QSignalSpy closed(&calendar, &WCalendar::closed);
        QTest::keyClick(calendar.findChild<QTableView*>(), Qt::Key_Escape);
        QVERIFY(!calendar.isVisible());
        QCOMPARE(closed.count(), 1);
        QVERIFY(calendar.isCancelled());
    }

    // Arrow keys never rest on a day the field does not allow: they go on
    // to the next allowed day in their direction, or stay.
    void arrowKeysSkipDisallowedDays_data()
    {
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<QDate>>("selections");
        using K = QList<int>;
        using D = QList<QDate>;
        // From 5 January the next day, the 6th, is not allowed, and the search goes on to the
        // 20th. From there it crosses into February, to the 1st and then the 2nd.
        QTest::newRow("right across days and a month") << day(5) << K{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
                                                        << D{day(20), day(1, 2), day(2, 2)};
        // Up from 20 January aims at the 13th, which is not allowed. Going on in whole weeks would
        // reach the 6th and miss the 5th, so the search has to continue day by day.
        QTest::newRow("left and up back") << day(2, 2) << K{Qt::Key_Left, Qt::Key_Left, Qt::Key_Up}
                                          << D{day(1, 2), day(20), day(5)};
        QTest::newRow("nothing before: stays") << day(5) << K{Qt::Key_Left, Qt::Key_Up} << D{day(5), day(5)};
        QTest::newRow("nothing after: stays") << day(3, 2) << K{Qt::Key_Right, Qt::Key_Down} << D{day(3, 2), day(3, 2)};
        // The opening day may itself be disallowed and is selected all the same; the first key
        // leaves it. When nothing lies ahead, as in the next row, the selection rests there until
        // a key finds an allowed day.
        QTest::newRow("opened on a disallowed day") << day(10) << K{Qt::Key_Right, Qt::Key_Left}
                                                    << D{day(20), day(5)};
        QTest::newRow("opened on a disallowed day, nothing ahead") << day(10, 2) << K{Qt::Key_Right, Qt::Key_Left}
                                                                   << D{day(10, 2), day(3, 2)};
    }
    void arrowKeysSkipDisallowedDays()
    {
        QFETCH(QDate, initial);
        QFETCH(QList<int>, keys);
        QFETCH(QList<QDate>, selections);
        // Declared before the popup so that it outlives the calendar, which is given a pointer to
        // it.
        const DateIntervalList allowed = sparseDays();
        Popup popup(&allowed, initial);
        QCOMPARE(popup.calendar->selectedDate(), initial);
        QVERIFY(QTest::qWaitForWindowExposed(&popup.window));
        // What the owner sees of every move, as the DateEdit adapter does:
        // allowed days, or the return to the day it opened on.
        QList<QDate> seen;
        // Connected after the popup has set its initial date, so only changes made by the keys are
        // recorded.
        connect(popup.calendar, &QCalendarWidget::selectionChanged, this,
                [&] { seen << popup.calendar->selectedDate(); });
        for (int i = 0; i < keys.size(); ++i) {
            QTest::keyClick(popup.days(), Qt::Key(keys.at(i)));
            QCOMPARE(popup.calendar->selectedDate(), selections.at(i));
            // The page shown has to follow the selection: moving from 20 January to 1 February
            // turns it to month 2.
            QCOMPARE(popup.calendar->monthShown(), selections.at(i).month());
        }
        // Checks the days passed on the way as well as the final ones. Going right from 5 January,
        // the owner must not be told of the 6th before the 20th.
        for (const QDate& date : seen)
            QVERIFY2(allowed.isAllowed(date) || date == initial, qPrintable(date.toString(Qt::ISODate)));
        QVERIFY(popup.window.isVisible());
    }

    void everyDayAllowedWithoutList()
    {
        // An empty list restricts nothing, rather than forbidding every day: the 5th moves on to
        // the 6th. The null pointer in keys() has the same effect.
        const DateIntervalList empty;
        Popup popup(&empty);
        QVERIFY(QTest::qWaitForWindowExposed(&popup.window));
        QTest::keyClick(popup.days(), Qt::Key_Right);
        QCOMPARE(popup.calendar->selectedDate(), day(6));
    }

    void weekdayColoursFollowTextFormats()
    {
        WCalendar calendar(true, nullptr);
        QTextCharFormat off;
        off.setForeground(QColor(0xff, 0, 0));
        QTextCharFormat on;
        on.setForeground(QColor(0x12, 0x34, 0x56));
        // Friday alone gets the red format, so a property that reads the wrong weekday shows up as
        // a wrong colour.
        for (int weekday = Qt::Monday; weekday <= Qt::Sunday; ++weekday)
            calendar.setWeekdayTextFormat(Qt::DayOfWeek(weekday), weekday == Qt::Friday ? off : on);
        QCOMPARE(calendar.property("fridayColor").toString(), QStringLiteral("#ff0000"));
        for (const char* name : {"mondayColor", "tuesdayColor", "wednesdayColor", "thursdayColor", "saturdayColor",
                                 "sundayColor"})
            QCOMPARE(calendar.property(name).toString(), QStringLiteral("#123456"));
        QCOMPARE(calendar.property("showOnlyCurrentMonth").toBool(), true);
        // The property can be read but not written; the colour comes from the weekday's text
        // format.
        QVERIFY(!calendar.setProperty("fridayColor", QStringLiteral("#000000")));
        QCOMPARE(WCalendar(false, nullptr).property("showOnlyCurrentMonth").toBool(), false);
    }

    void daysOff_data()
    {
        QTest::addColumn<QString>("daysOff");
        QTest::addColumn<QList<int>>("offDays");
        // Only a null string counts as unset and falls back on the weekend. Text that is set but
        // names no day, such as "funday", leaves no day off.
        QTest::newRow("unset: weekend") << QString() << QList<int>{Qt::Saturday, Qt::Sunday};
        QTest::newRow("friday") << "friday" << QList<int>{Qt::Friday};
        QTest::newRow("any case, any order") << "Saturday,SUNDAY monday" << QList<int>{Qt::Monday, Qt::Saturday, Qt::Sunday};
        QTest::newRow("set but empty: none") << "" << QList<int>();
        QTest::newRow("no day named") << "funday" << QList<int>();
    }
    void daysOff()
    {
        QFETCH(QString, daysOff);
        QFETCH(QList<int>, offDays);
        // An untouched calendar supplies the two reference colours, Sunday's for a day off and
        // Monday's for a working day. They have to differ, or the comparisons below would prove
        // nothing.
        const WCalendar fresh(false, nullptr);
        const QString off = fresh.sundayColor();
        const QString on = fresh.mondayColor();
        QVERIFY(off != on);
        WCalendar calendar(false, nullptr);
        calendar.applyDaysOff(daysOff);
        // Has to stay in the order Monday to Sunday: Qt::Monday is 1 and Qt::Sunday is 7, so day -
        // 1 runs from 0 to 6.
        const char* properties[] = {"mondayColor", "tuesdayColor", "wednesdayColor", "thursdayColor",
                                    "fridayColor", "saturdayColor", "sundayColor"};
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
            QCOMPARE(WCalendar::isDayOff(daysOff, Qt::DayOfWeek(day)), offDays.contains(day));
            QCOMPARE(calendar.property(properties[day - 1]).toString(), offDays.contains(day) ? off : on);
        }
    }

    void firstDayOfWeek_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("sunday") << "sunday" << int(Qt::Sunday);
        QTest::newRow("Saturday") << "Saturday" << int(Qt::Saturday);
        // Tuesday wins although Sunday is named first, so the position in the text does not
        // decide. Case does not matter, and text without a day name gives Monday.
        QTest::newRow("a weekday before sunday") << "sunday,TUESDAY" << int(Qt::Tuesday);
        QTest::newRow("other text") << "xyz" << int(Qt::Monday);
        QTest::newRow("empty") << "" << int(Qt::Monday);
    }
    void firstDayOfWeek()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(int(WCalendar::stringToDayOfWeek(text)), expected);
    }

    void buttonPictureIsTheSmallCalendar()
    {
        const QImage picture = WCalendar::buttonPicture().toImage().convertToFormat(QImage::Format_ARGB32);
        // Also guards the counting below: at a width of 16, x / 8 is 0 for columns 0 to 7 and 1
        // for 8 to 15, which stays inside red.
        QCOMPARE(picture.size(), QSize(16, 10));
        const QList<QRgb> colours{qRgba(0, 0, 0, 0), qRgb(0, 0, 0), qRgb(0xff, 0, 0), qRgb(0xff, 0xff, 0xff)};
        int red[2] = {0, 0};
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // A fully transparent pixel may carry any colour value, so all of them are reduced
                // to one value before the lookup.
                const QRgb pixel = qAlpha(picture.pixel(x, y)) == 0 ? qRgba(0, 0, 0, 0) : picture.pixel(x, y);
                QVERIFY2(colours.contains(pixel), qPrintable(QString::number(pixel, 16)));
                if (pixel == qRgb(0xff, 0, 0))
                    ++red[x / 8];
            }
        }
        // A red figure on each page.
        QVERIFY(red[0] > 0 && red[1] > 0);
        // Equal cache keys mean that both calls return the same shared pixmap; one drawn anew for
        // each call would have a key of its own.
        QCOMPARE(WCalendar::buttonPicture().cacheKey(), WCalendar::buttonPicture().cacheKey());
    }
};

ZEL_TEST(TestWCalendar);

} // namespace wcalendar

#include "tst_wcalendar.moc"
