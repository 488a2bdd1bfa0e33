/*
 * Checks a calendar popup on an X display: where it lands beside its field, then how its day cells
 * look in a screenshot. Each test first calls runCurrentRowInside; a code of zero or more is the
 * outcome of that run and must be 0, while a negative one lets the body run here. For the drawing,
 * cellOf turns a date into a rectangle of the popup and greys reduces its pixels to darkness and
 * contrast, which the thresholds judge.
 */
#include "tests/common/testrunner.h"
#include "tests/support/xdisplaysession.h"
#include "view/widget/dateintervallist.h"
#include "view/widget/wcalendar.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace wcalendaronx {

// Where the calendar paints a day, in its popup window's coordinates.
QRect cellOf(QWidget* window, WCalendar* calendar, const QDate& date)
{
    // The search and the cell arithmetic need seven columns, so the calendar's vertical header has
    // to be off: week numbers would add a column and could themselves supply the first 1.
    auto* days = calendar->findChild<QTableView*>();
    QAbstractItemModel* model = days->model();
    const int columns = model->columnCount();
    for (int row = 1; row < model->rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (model->index(row, column).data().toInt() != 1)
                continue;
            // The first "1" is the first of the month shown.
            const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
            // Counts cells row by row. With seven columns 10 January is 9 cells after the 1st, one
            // row down and two columns on; 1 February is 31 cells after it, four rows and three
            // columns on.
            const int cell = row * columns + column + int(first.daysTo(date));
            const QRect rect = days->visualRect(model->index(cell / columns, cell % columns));
            return QRect(days->viewport()->mapTo(window, rect.topLeft()), rect.size()).adjusted(2, 2, -2, -2);
        }
    }
    return QRect();
}

// The darkest grey of the area, and how far its greys spread.
QPair<int, int> greys(const QImage& picture, const QRect& area)
{
    // An area without pixels, such as the null rectangle from cellOf, skips both loops and gives
    // 255 and -255, which fails the darkness check on the allowed day.
    int low = 255;
    int high = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int grey = qGray(picture.pixel(x, y));
            low = qMin(low, grey);
            high = qMax(high, grey);
        }
    }
    return {low, high - low};
}

class TestWCalendarOnX : public QObject {
    Q_OBJECT
private slots:
    // The popup opens below its field, above it when there is no room
    // below, and ends at the right edge of the screen's available area.
    void popupPlacement_data()
    {
        QTest::addColumn<QPoint>("field");
        QTest::addColumn<QPoint>("expected");
        // The field is 200 by 24, the popup 250 by 180, the screen 1024 by 768. With the field at
        // y 564 the popup runs from 588 to 768 and just fits; at 565 it would end at 769, so it
        // moves up to 565 - 180 = 385. On the right, 900 + 250 passes 1024, so x becomes 1024 -
        // 250 = 774.
        QTest::newRow("room below") << QPoint(100, 100) << QPoint(100, 124);
        QTest::newRow("just fits below") << QPoint(100, 564) << QPoint(100, 588);
        QTest::newRow("bottom edge: above") << QPoint(100, 565) << QPoint(100, 385);
        QTest::newRow("right edge") << QPoint(900, 100) << QPoint(774, 124);
        QTest::newRow("bottom right corner") << QPoint(824, 744) << QPoint(774, 564);
    }
    void popupPlacement()
    {
        if (const int code = XSession::runCurrentRowInside(QStringLiteral("TestWCalendarOnX")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(QPoint, field);
        QFETCH(QPoint, expected);
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1024, 768));
        // With no window manager to place or frame the form, its position is also that of the
        // field, so the rows' coordinates hold as they stand.
        QWidget form(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        auto* edit = new QLineEdit(&form);
        edit->setGeometry(0, 0, 200, 24);
        form.setGeometry(QRect(field, QSize(200, 24)));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Exposure does not promise the final position, so this polls until the move has arrived.
        QTRY_COMPARE(edit->mapToGlobal(QPoint(0, 0)), field);

        const QSize size(250, 180);
        const QPoint position = WCalendar::popupPosition(edit, edit, size);
        QCOMPARE(position, expected);

        QWidget popup(nullptr, Qt::Popup);
        auto* layout = new QVBoxLayout(&popup);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new WCalendar(false, nullptr, &popup));
        // Holds the popup to the size its position was computed for, whatever the layout would
        // prefer.
        popup.setFixedSize(size);
        popup.move(position);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        // The X server shows it there, clear of the field.
        const QString geometry = XSession::tool(QStringLiteral("xdotool"),
                                                {QStringLiteral("getwindowgeometry"), QString::number(popup.winId())});
        QVERIFY2(geometry.contains(QStringLiteral("Position: %1,%2").arg(expected.x()).arg(expected.y())),
                 qPrintable(geometry));
        QVERIFY(!QRect(position, size).intersects(QRect(field, QSize(200, 24))));
    }

    // On screen, days outside the allowed dates are drawn faint, and with
    // only the current month shown the neighbouring months' days are blank.
    void dimmedAndBlankDays_data()
    {
        QTest::addColumn<bool>("onlyCurrentMonth");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("neighbouring days drawn") << false << true;
        QTest::newRow("only current month") << true << true;
        QTest::newRow("empty list dims nothing") << false << false;
    }
    void dimmedAndBlankDays()
    {
        if (const int code = XSession::runCurrentRowInside(QStringLiteral("TestWCalendarOnX")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(bool, onlyCurrentMonth);
        QFETCH(bool, restricted);
        // Declared before the popup, so it is destroyed after the calendar that was given its
        // address.
        DateIntervalList allowed;
        if (restricted)
            allowed << DateInterval(QDate(2024, 1, 8), QDate(2024, 1, 12));
        QWidget popup(nullptr, Qt::Popup);
        auto* calendar = new WCalendar(onlyCurrentMonth, &allowed, &popup);
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        auto* layout = new QVBoxLayout(&popup);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(calendar);
        calendar->setInitialDate(QDate(2024, 1, 12));
        popup.move(50, 50);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QTest::qWait(200);
        const QImage shot = XSession::screenshot(popup.winId()).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!shot.isNull());

        // Wednesdays, drawn in the same text format; the second is outside
        // the allowed days.
        const auto allowedDay = greys(shot, cellOf(&popup, calendar, QDate(2024, 1, 10)));
        const auto dimmedDay = greys(shot, cellOf(&popup, calendar, QDate(2024, 1, 17)));
        QVERIFY2(allowedDay.first < 110, qPrintable(QString::number(allowedDay.first)));
        if (!restricted) {
            QVERIFY2(dimmedDay.first < 110, qPrintable(QString::number(dimmedDay.first)));
            return;
        }
        // Faint text leaves even the darkest pixel light. A blank cell would pass that too, so the
        // spread has to show that something is drawn.
        QVERIFY2(dimmedDay.first > 150, qPrintable(QString::number(dimmedDay.first)));
        QVERIFY(dimmedDay.second > 20);

        const auto neighbour = greys(shot, cellOf(&popup, calendar, QDate(2024, 2, 1)));
        if (onlyCurrentMonth) {
            // A blank cell is one flat colour; a spread of up to two grey levels is tolerated.
            QVERIFY2(neighbour.second < 3, qPrintable(QString::number(neighbour.second)));
        } else {
            // Grey text of another month, faint as well.
            QVERIFY2(neighbour.second > 5, qPrintable(QString::number(neighbour.second)));
            QVERIFY2(neighbour.first > 150, qPrintable(QString::number(neighbour.first)));
        }
    }
};

ZEL_TEST(TestWCalendarOnX);

} // namespace wcalendaronx

#include "tst_wcalendaronx.moc"
