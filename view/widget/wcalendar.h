#ifndef ZEL_WCALENDAR_H
#define ZEL_WCALENDAR_H

#include <QCalendarWidget>
#include <QDate>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

class DateIntervalList;

// The month calendar of a DateEdit field's popup window. It dims the days
// its allowed dates leave out and keeps the user's selection on allowed
// days, can leave the neighbouring months' days blank, closes its window on
// Escape (marking itself cancelled) and on Alt+Up or Alt+Down, and says so
// with closed().
class WCalendar : public QCalendarWidget {
    Q_OBJECT
    Q_PROPERTY(bool showOnlyCurrentMonth READ showOnlyCurrentMonth)
    Q_PROPERTY(QString mondayColor READ mondayColor)
    Q_PROPERTY(QString tuesdayColor READ tuesdayColor)
    Q_PROPERTY(QString wednesdayColor READ wednesdayColor)
    Q_PROPERTY(QString thursdayColor READ thursdayColor)
    Q_PROPERTY(QString fridayColor READ fridayColor)
    Q_PROPERTY(QString saturdayColor READ saturdayColor)
    Q_PROPERTY(QString sundayColor READ sundayColor)

public:
    // The allowed dates are the field adapter's, read only, and must
    // outlive the calendar; null allows every date.
    WCalendar(bool showOnlyCurrentMonth, const DateIntervalList* allowedDates, QWidget* parent = nullptr);

    bool showOnlyCurrentMonth() const { return m_Flags & ShowOnlyCurrentMonth; }
    // Escape was pressed since the popup opened; the owner clears it when
    // it opens the popup again.
    bool isCancelled() const { return m_Flags & Cancelled; }
    void setCancelled(bool cancelled);

    // Selects the day the popup opens on, allowed or not: only the user's
    // moves are kept on allowed days.
    void setInitialDate(const QDate& date);

    // Gives each weekday the off-day or the working-day text format: the
    // formats of Sunday and of Monday of the first calendar that asks, kept
    // for the process. `daysOff` is the field's "daysOff" style value, null
    // when unset.
    void applyDaysOff(const QString& daysOff);
    // A day is off when the value names it in any case ("friday"); without
    // a value Saturday and Sunday are.
    static bool isDayOff(const QString& daysOff, Qt::DayOfWeek day);
    // The first day of the week that a "firstDayOfWeek" value names: the
    // first of Monday to Saturday it contains, else Sunday, else Monday.
    static Qt::DayOfWeek stringToDayOfWeek(const QString& text);

    QString mondayColor() const { return weekdayColor(Qt::Monday); }
    QString tuesdayColor() const { return weekdayColor(Qt::Tuesday); }
    QString wednesdayColor() const { return weekdayColor(Qt::Wednesday); }
    QString thursdayColor() const { return weekdayColor(Qt::Thursday); }
    QString fridayColor() const { return weekdayColor(Qt::Friday); }
    QString saturdayColor() const { return weekdayColor(Qt::Saturday); }
    QString sundayColor() const { return weekdayColor(Qt::Sunday); }

    // Where a popup of that size opens for a field: just below it, above it
    // when there is no room below, and moved left to end at the right edge
    // of the available area of the screen under the anchor (the field's
    // button).
    static QPoint popupPosition(const QWidget* field, const QWidget* anchor, const QSize& popupSize);
    // The calendar picture of date fields' buttons, 16 by 10, shared.
    static QPixmap buttonPicture();

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintCell(QPainter* painter, const QRect& rect, const QDate& date) const override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void keepSelectionAllowed();

private:
    enum Flag : quint8 { Cancelled = 0x1, ShowOnlyCurrentMonth = 0x2 };

    bool isAllowed(const QDate& date) const;
    QString weekdayColor(Qt::DayOfWeek day) const;
    // Alt+Up and Alt+Down.
    static bool isCloseKey(const QKeyEvent* event);
    void closeWindow();

    quint8 m_Flags;
    const DateIntervalList* m_AllowedDates;
    // The last day the selection rested on: where a move to a day that is
    // not allowed starts from.
    QDate m_LastSelection;
    bool m_Placing = false;
};

#endif
