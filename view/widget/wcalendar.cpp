/*
 * Corrects the selection after Qt has changed it: a selectionChanged slot checks the new day
 * against the borrowed interval list and may select another, which runs the slot again. Keys come
 * by two paths, the calendar's own key handler and an event filter on the inner day view. Both can
 * close the surrounding window, and the hide event that follows emits closed(). The static helpers
 * read style texts for days off and the first weekday, and place the popup on the screen.
 */
#include "view/widget/wcalendar.h"

#include "view/widget/dateintervallist.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QTableView>
#include <QTextCharFormat>

WCalendar::WCalendar(bool showOnlyCurrentMonth, const DateIntervalList* allowedDates, QWidget* parent)
    : QCalendarWidget(parent)
    , m_Flags(showOnlyCurrentMonth ? ShowOnlyCurrentMonth : 0)
    , m_AllowedDates(allowedDates)
    , m_LastSelection(selectedDate())
{
    // First of the selection's receivers, so that the owner's see only
    // allowed days.
    connect(this, &QCalendarWidget::selectionChanged, this, &WCalendar::keepSelectionAllowed);
    // Alt+Up and Alt+Down close the popup before the day view would move
    // the selection by a week.
    if (QTableView* days = findChild<QTableView*>())
        days->installEventFilter(this);
}

void WCalendar::setCancelled(bool cancelled)
{
    m_Flags = cancelled ? (m_Flags | Cancelled) : (m_Flags & ~Cancelled);
}

void WCalendar::setInitialDate(const QDate& date)
{
    // setSelectedDate() emits selectionChanged before it returns, so the flag has to be up during
    // the call for keepSelectionAllowed() to accept the day as it is.
    m_Placing = true;
    setSelectedDate(date);
    m_Placing = false;
    m_LastSelection = selectedDate();
}

bool WCalendar::isAllowed(const QDate& date) const
{
    return !m_AllowedDates || m_AllowedDates->isAllowed(date);
}

void WCalendar::keepSelectionAllowed()
{
    const QDate selected = selectedDate();
    if (m_Placing || isAllowed(selected)) {
        m_LastSelection = selected;
        return;
    }
    // Without a list isAllowed() is true for every date, so the pointer is set whenever this line
    // is reached.
    QDate target = m_AllowedDates->allowedDayToward(m_LastSelection, selected);
    if (target.isNull())
        target = m_LastSelection;
    // Back on a day the popup opened on and that is not allowed itself.
    if (target == selected)
        return;
    // Stored first, because setSelectedDate() enters this slot again. If the popup opened on the
    // 5th, not allowed itself, and no target is found for the 6th, the 5th is selected again; the
    // nested call finds the target equal to the selection and stops there.
    m_LastSelection = target;
    setSelectedDate(target);
}

QString WCalendar::weekdayColor(Qt::DayOfWeek day) const
{
    return weekdayTextFormat(day).foreground().color().name();
}

namespace {

// Monday to Sunday, as Qt numbers them from 1.
const QStringList DAY_NAMES{QStringLiteral("monday"),   QStringLiteral("tuesday"), QStringLiteral("wednesday"),
                            QStringLiteral("thursday"), QStringLiteral("friday"),  QStringLiteral("saturday"),
                            QStringLiteral("sunday")};

} // namespace

bool WCalendar::isDayOff(const QString& daysOff, Qt::DayOfWeek day)
{
    // Null and empty differ: an empty value that is not null names no day, so no day is off.
    if (daysOff.isNull())
        return day == Qt::Saturday || day == Qt::Sunday;
    return daysOff.contains(DAY_NAMES.at(day - 1), Qt::CaseInsensitive);
}

Qt::DayOfWeek WCalendar::stringToDayOfWeek(const QString& text)
{
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        // Weekday order decides, not the order in the text: "sunday, tuesday" gives Tuesday.
        if (text.contains(DAY_NAMES.at(day - 1), Qt::CaseInsensitive))
            return Qt::DayOfWeek(day);
    }
    return Qt::Monday;
}

void WCalendar::applyDaysOff(const QString& daysOff)
{
    // Both formats are read before the loop writes any. Read afterwards, Monday's would be the
    // off-day format whenever Monday is a day off.
    static const QTextCharFormat offDaysFormat = weekdayTextFormat(Qt::Sunday);
    static const QTextCharFormat onDaysFormat = weekdayTextFormat(Qt::Monday);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        setWeekdayTextFormat(Qt::DayOfWeek(day), isDayOff(daysOff, Qt::DayOfWeek(day)) ? offDaysFormat : onDaysFormat);
}

bool WCalendar::isCloseKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && (event->modifiers() & Qt::AltModifier);
}

void WCalendar::closeWindow()
{
    window()->close();
}

void WCalendar::keyPressEvent(QKeyEvent* event)
{
    QCalendarWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape) {
        // Marked before closing, since closing hides the calendar and closed() goes out during
        // that call.
        setCancelled(true);
        closeWindow();
    } else if (isCloseKey(event)) {
        closeWindow();
    }
}

bool WCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (isCloseKey(static_cast<QKeyEvent*>(event))) {
            closeWindow();
            return true;
        }
    }
    return QCalendarWidget::eventFilter(watched, event);
}

void WCalendar::paintCell(QPainter* painter, const QRect& rect, const QDate& date) const
{
    // The grid spans only six weeks, so the month is enough without the year. Returning unpainted
    // leaves the cell blank.
    if (showOnlyCurrentMonth() && date.month() != monthShown())
        return;
    if (!isAllowed(date)) {
        const qreal opacity = painter->opacity();
        // A fifth of the current opacity, 0.2 from a full 1.0. It is put back afterwards because
        // the same painter goes on to other cells.
        painter->setOpacity(opacity / 5.0);
        QCalendarWidget::paintCell(painter, rect, date);
        painter->setOpacity(opacity);
        return;
    }
    QCalendarWidget::paintCell(painter, rect, date);
}

void WCalendar::hideEvent(QHideEvent* event)
{
    QCalendarWidget::hideEvent(event);
    emit closed();
}

QPoint WCalendar::popupPosition(const QWidget* field, const QWidget* anchor, const QSize& popupSize)
{
    const int height = qMax(field->height(), field->minimumHeight());
    const QScreen* screen = QGuiApplication::screenAt(anchor->mapToGlobal(anchor->rect().center()));
    if (!screen)
        screen = field->screen();
    const QRect available = screen->availableGeometry();
    QPoint position = field->mapToGlobal(QPoint(0, height));
    // QRect::bottom() is the last row inside, hence the + 1. With an area ending at 1040, a 20
    // high field at y 900 and a 200 high popup, 920 + 200 is too far, so the popup moves up by 220
    // to 700 and ends at the field's top.
    if (position.y() + popupSize.height() > available.bottom() + 1)
        position.ry() -= popupSize.height() + height;
    if (position.x() + popupSize.width() > available.right() + 1)
        position.rx() = available.right() + 1 - popupSize.width();
    return position;
}

QPixmap WCalendar::buttonPicture()
{
    // Kept to the end of the process: no pixmap may outlive the application
    // object in a static destructor.
    static const QPixmap* picture = [] {
        // Resources linked in from a static library are not registered by themselves, so this has
        // to come before the path is opened.
        Q_INIT_RESOURCE(widget);
        return new QPixmap(QStringLiteral(":/ZEL/widget/calendar.png"));
    }();
    return *picture;
}

#include "moc_wcalendar.cpp"
