#ifndef ZEL_FDATEEDIT_H
#define ZEL_FDATEEDIT_H

#include "view/fields/datetextrules.h"
#include "view/fields/fbuttonframe.h"
#include "view/widget/dateintervallist.h"
#include "view/widget/wdateedit.h"

#include <QDate>
#include <QPointer>

class WCalendar;

// The adapter of a DateEdit field: a line edit for the date and a button
// that opens a calendar popup (also Alt+Up and Alt+Down, or the focus
// arriving after a press on the button of a field that was not current).
// The calendar's choice is written into the editor in the field's display
// format; the runtime receives the editor's text as for any line edit.
// Days outside the value holder's "include" are dimmed and skipped.
class FDateEdit : public FButtonFrame, public DateFieldAttributes {
    Q_OBJECT
public:
    // Needs a value holder.
    FDateEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);
    // Deletes the popup window with its calendar.
    ~FDateEdit() override;

    WDateEdit* dateWidget() const { return static_cast<WDateEdit*>(frame()); }
    WCalendar* calendar() const { return m_calendar; }
    QWidget* popupWindow() const { return m_popup; }
    DateIntervalList const& allowedDates() const { return m_allowedDates; }
    DateTextRules& rules() { return m_rules; }

    // The date the calendar opens on: the editor's date, else today when
    // allowed, else the first allowed interval's start.
    QDate getDateFromField();
    // The width a date of the display format needs in the editor's font.
    int getEditorPixelWidth() const override;

    // ---- FWidget ----------------------------------------------------------------
    void updateAttribute(char const* name, QString const& value) override;
    void setFocus() override;
    bool hasFocus() const override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool flag, Node::pixmapType type) override;
    void focusOut() override;
    void doApplyColor(WColor const& fg, WColor const& bg) const override;

    // ---- DateFieldAttributes ----------------------------------------------------
    QString targetType() const override;
    bool hasFormat() const override;
    QString format() const override;
    bool hasCentury() const override;
    QString century() const override;
    bool hasRoot() const override;
    QString dbDate() const override;
    QString dbCentury() const override;

public slots:
    // Opens the calendar popup.
    void clicked() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void calendarSelectionChanged();
    void calendarActivated(QDate const& date);
    void calendarClosed();

private:
    // The allowed dates from the "include" of the field, screen array or
    // table column.
    void parseInclude();
    void parseInclude(QString const& include);
    void updateIcon();
    void buildPopup();
    // Writes a date into the editor, all of it selected.
    void showDate(QDate const& date);
    void restoreSavedText();
    void internalCalendarClosed();
    bool filterMousePress(QObject* watched, QMouseEvent* event);

    QWidget* m_popup = nullptr;
    bool m_iconRequested = false;
    // A press on the button may open the popup; not for 10 ms after a close,
    // so the press that closed the popup does not open it again.
    bool m_armed = true;
    int m_rearmTimer = 0;
    WCalendar* m_calendar = nullptr;
    QString m_savedText;
    DateTextRules m_rules;
    DateIntervalList m_allowedDates;
};

#endif
