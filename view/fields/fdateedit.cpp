#include "view/fields/fdateedit.h"

#include "controller/session/auiconnection.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/fields/keptclick.h"
#include "view/tree/names.h"
#include "view/tree/schema/auifields.h"
#include "view/widget/wcalendar.h"
#include "view/widget/wcolor.h"
#include "view/windows/nuserinterface.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

AuiDateEdit const* dateDecoration(Shared<Decoration> const& decoration)
{
    return dynamic_cast<AuiDateEdit const*>(decoration.data());
}

} // namespace

FDateEdit::FDateEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                     QWidget* parent)
    : FButtonFrame(view, holder, decoration), m_rules(this)
{
    setFrame(new WDateEdit(parent, holder ? holder->getExplicitName() : QString(), this));
    parseInclude();
}

FDateEdit::~FDateEdit()
{
    delete m_popup;
}

// ---- Attributes --------------------------------------------------------------------------

void FDateEdit::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Active) {
        if (frameButton())
            frameButton()->setEnabled(value == QLatin1String("1"));
        if (!m_iconRequested)
            updateIcon();
    } else if (name == NAttr::Include) {
        parseInclude(value);
    } else {
        FWidget::updateAttribute(name, value);
    }
}

void FDateEdit::parseInclude(QString const& include)
{
    AUIConnection const* const connection = getView() ? getView()->getConnection() : nullptr;
    m_allowedDates = DateIntervalList::fromInclude(
        include, [this](QString const& text) { return m_rules.getDateFromString(text); },
        connection ? connection->getConnectionId() : QStringLiteral("-1"));
    if (m_calendar)
        m_calendar->update();
}

// A cell's own value node carries no "include": its screen array or table
// column holds it for all of its cells.
void FDateEdit::parseInclude()
{
    Node const* const holder = getDecoration()->getParent().node();
    bool const carriesInclude = holder
        && (holder->getTag() == NName::NodeFormField || holder->getTag() == NName::NodeMatrix
            || holder->getTag() == NName::NodeTableColumn);
    parseInclude(carriesInclude ? holder->getAttribute(NAttr::Include) : QString());
}

// Asked once, at the first "active": without "buttonIcon" the button keeps
// its calendar picture.
void FDateEdit::updateIcon()
{
    m_iconRequested = true;
    QString const icon = styleAttribute(QStringLiteral("buttonIcon"));
    Shared<FormElement> const& holder = getFormElement();
    if (icon.isEmpty() || !holder || !getView())
        return;
    getView()->getPixmap(Shared<Node>(holder), icon, holder->usesImageCache(), true, false);
}

void FDateEdit::setPixmap(QPixmap const& pixmap, QString const& name, bool, Node::pixmapType)
{
    if (!frameButton())
        return;
    frameButton()->setImageName(View::normalizeImageName(name));
    frameButton()->setPixmap(pixmap);
}

// ---- Date rules: the field and the root --------------------------------------------------

QString FDateEdit::targetType() const
{
    AuiDateEdit const* const date = dateDecoration(getDecoration());
    return date ? date->getAUI_TargetType() : QString();
}

bool FDateEdit::hasFormat() const
{
    AuiDateEdit const* const date = dateDecoration(getDecoration());
    return date && date->isAUIFormatUsed();
}

QString FDateEdit::format() const
{
    AuiDateEdit const* const date = dateDecoration(getDecoration());
    return date ? date->getAUIFormat() : QString();
}

bool FDateEdit::hasCentury() const
{
    AuiDateEdit const* const date = dateDecoration(getDecoration());
    return date && date->isAUICenturyUsed();
}

QString FDateEdit::century() const
{
    AuiDateEdit const* const date = dateDecoration(getDecoration());
    return date ? date->getAUICentury() : QString();
}

bool FDateEdit::hasRoot() const
{
    View const* const view = getView();
    return view && view->getMainNode() && !view->isApplicationEnded() && !view->getMainNode()->flags().destroying;
}

QString FDateEdit::dbDate() const
{
    return hasRoot() ? getView()->getMainNode()->getAUIDbDate() : QString();
}

QString FDateEdit::dbCentury() const
{
    return hasRoot() ? getView()->getMainNode()->getAUIDbCentury() : QString();
}

QDate FDateEdit::getDateFromField()
{
    WLineEdit const* const editor = getEditor();
    return m_allowedDates.initialDate(editor ? m_rules.getDateFromString(editor->text()) : QDate());
}

// ---- Sizes -------------------------------------------------------------------------------

// A date of the display format, digits for letters, stretched to the
// field's width in characters when that is wider.
int FDateEdit::getEditorPixelWidth() const
{
    AuiDateEdit const* const date = dateDecoration(getDecoration());
    if (date && date->isAUISampleUsed())
        return FWidget::getPixelWidth() + 8;
    static QRegularExpression const letters(QStringLiteral("[A-Za-z]"));
    QString sample = m_rules.getDateFormat();
    sample.replace(letters, QStringLiteral("0"));
    int const length = sample.length();
    int const width = getDecoration()->getAdjustedWidth();
    WLineEdit const* const editor = getEditor();
    QFontMetrics const metrics(editor ? editor->font() : getDecoration()->getFont());
    int const sampleWidth = metrics.horizontalAdvance(sample);
    // An empty format has no sample to stretch.
    return (length > 0 && width > length ? qRound(double(width) * sampleWidth / length) : sampleWidth) + 4;
}

void FDateEdit::doApplyColor(WColor const& fg, WColor const& bg) const
{
    WLineEdit* const editor = const_cast<FDateEdit*>(this)->getEditor();
    if (editor)
        editor->setPalette(QPalette());
    FWidget::doApplyColor(WColor(), bg);
    if (editor)
        Utilities::setWidgetForeground(editor, fg);
}

// ---- Focus -------------------------------------------------------------------------------

// A press on the button of a field that was not current opens the popup
// once the runtime made the field current.
void FDateEdit::setFocus()
{
    FWidget::setFocus();
    KeptClick* const click = grantedClick();
    if (!click)
        return;
    // The press opens it, as on the current field, unless the mouse button
    // came up off the button before the runtime answered.
    openPopupOfGrantedPress(*click, frameButton(), [this] { clicked(); });
}

bool FDateEdit::hasFocus() const
{
    return (dateWidget() && dateWidget()->hasFocus()) || (m_calendar && m_calendar->hasFocus());
}

void FDateEdit::focusOut()
{
    FWidget::focusOut();
    // Closing a popup that is not open would give the editor the focus
    // that the runtime just moved away.
    if (m_popup && m_popup->isVisible())
        internalCalendarClosed();
}

// ---- The popup ---------------------------------------------------------------------------

void FDateEdit::buildPopup()
{
    QString const name = getFormElement() ? getFormElement()->getExplicitName() : QString();
    m_popup = new QWidget(nullptr, Qt::Popup);
    m_popup->setObjectName(name + QStringLiteral("_POPUP"));
    m_popup->installEventFilter(this);
    m_calendar = new WCalendar(Utilities::isSAYesLike(styleAttribute(QStringLiteral("showCurrentMonthOnly"))),
                               &m_allowedDates, m_popup);
    m_calendar->setObjectName(name + QStringLiteral("_CALENDAR"));
    auto* const layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_calendar);
    m_popup->setFocusProxy(m_calendar);
    if (getView() && getFormElement())
        getView()->addQWidget(m_popup, Shared<Node>(getFormElement()));
    m_calendar->setVerticalHeaderFormat(Utilities::isSAYesLike(styleAttribute(QStringLiteral("showWeekNumber")))
                                            ? QCalendarWidget::ISOWeekNumbers
                                            : QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(Utilities::isSAYesLike(styleAttribute(QStringLiteral("showGrid"))));
    connect(m_calendar, &QCalendarWidget::activated, this, &FDateEdit::calendarActivated);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &FDateEdit::calendarSelectionChanged);
    connect(m_calendar, &WCalendar::closed, this, &FDateEdit::calendarClosed);
}

void FDateEdit::clicked()
{
    WLineEdit* const editor = getEditor();
    if (isReadOnlyFlag() || !dateWidget() || !frameButton() || !editor)
        return;
    if (!m_popup)
        buildPopup();
    else
        m_calendar->setCancelled(false);
    // Set at every opening: closing gives the focus back to the editor.
    dateWidget()->setFocusProxy(m_calendar);
    editor->setFocusProxy(m_calendar);
    frameButton()->setDown(true);
    {
        // The editor follows the selection once the popup shows.
        QSignalBlocker const blocker(m_calendar);
        m_calendar->setInitialDate(getDateFromField());
    }
    QString const firstDay = styleAttribute(QStringLiteral("firstDayOfWeek"));
    if (!firstDay.isEmpty())
        m_calendar->setFirstDayOfWeek(WCalendar::stringToDayOfWeek(firstDay));
    m_calendar->applyDaysOff(styleAttribute(QStringLiteral("daysOff")));
    m_savedText = editor->text();
    m_popup->move(WCalendar::popupPosition(dateWidget(), frameButton(), m_popup->sizeHint()));
    m_popup->show();
    m_calendar->setFocus(Qt::ShortcutFocusReason);
    calendarSelectionChanged();
    frameButton()->setDown(true);
}

void FDateEdit::showDate(QDate const& date)
{
    WLineEdit* const editor = getEditor();
    if (!editor)
        return;
    editor->setText(DateTextRules::date2String(date, m_rules.getDateFormat()));
    editor->selectAll();
}

void FDateEdit::restoreSavedText()
{
    if (WLineEdit* const editor = getEditor()) {
        editor->setText(m_savedText);
        editor->selectAll();
    }
}

// The calendar keeps the user's moves on allowed days; the day it opened on
// may be one that is not allowed, which the editor then does not take.
void FDateEdit::calendarSelectionChanged()
{
    QDate const selected = m_calendar->selectedDate();
    if (m_allowedDates.isAllowed(selected))
        showDate(selected);
}

void FDateEdit::calendarActivated(QDate const& date)
{
    if (m_calendar->isCancelled() && !m_allowedDates.isEmpty() && !m_allowedDates.isAllowed(date)) {
        restoreSavedText();
    } else {
        // A double click on a dimmed day chooses the allowed day the
        // selection moved to instead.
        QDate const chosen = m_allowedDates.isAllowed(date) ? date : m_calendar->selectedDate();
        QString const text = DateTextRules::date2String(chosen, m_rules.getDateFormat());
        WLineEdit* const editor = getEditor();
        if (editor && text != m_savedText) {
            editor->setText(text);
            editor->selectAll();
        }
    }
    internalCalendarClosed();
}

void FDateEdit::calendarClosed()
{
    if (m_calendar->isCancelled())
        restoreSavedText();
    internalCalendarClosed();
}

void FDateEdit::internalCalendarClosed()
{
    if (m_popup) {
        QSignalBlocker const blocker(m_calendar);
        m_popup->hide();
    }
    WLineEdit* const editor = getEditor();
    if (!editor)
        return;
    if (dateWidget())
        dateWidget()->setFocusProxy(editor);
    editor->setFocusProxy(nullptr);
    bool const changed = editor->text() != m_savedText;
    m_savedText = editor->text();
    editor->setFocus(Qt::PopupFocusReason);
    if (frameButton())
        frameButton()->setDown(false);
    m_armed = false;
    if (m_rearmTimer)
        killSessionTimer(m_rearmTimer, __FILE__, __LINE__);
    m_rearmTimer = startSessionTimer(this, 10, __FILE__, __LINE__);
    if (!m_rearmTimer)
        m_armed = true;
    if (changed)
        doOnChange();
}

void FDateEdit::timerEvent(QTimerEvent* event)
{
    if (!m_rearmTimer || event->timerId() != m_rearmTimer) {
        FWidget::timerEvent(event);
        return;
    }
    killSessionTimer(m_rearmTimer, __FILE__, __LINE__);
    m_armed = true;
}

// ---- Events ------------------------------------------------------------------------------

bool FDateEdit::filterMousePress(QObject* watched, QMouseEvent* event)
{
    Shared<FormElement> const& holder = getFormElement();
    WLineEdit* const editor = getEditor();
    // Another row of a screen array asks for its row first, as an active
    // field does, though it takes no input until it is current.
    bool const asks = getActiveState() == Active || isScreenArrayRow();
    if (holder && editor && asks && !isCurrentField()) {
        bool const kept = keepPastePress(watched, event);
        if (watched == frameButton() && event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton
            && getView())
            keepPress(event, frameButton()).setOpensPopup(true);
        checkSendFocusRequest(editor->cursorPositionAt(editor->mapFromGlobal(event->globalPos())));
        return kept || FWidget::eventFilter(watched, event);
    }
    bool const debugHook = holder && holder->checkCtrlRightClick(holder->getMainWidget(), event);
    if (watched == m_popup && m_calendar && m_calendar->isVisible() && !m_popup->rect().contains(event->pos())) {
        if (debugHook)
            return true;
        if (m_calendar->isCancelled())
            restoreSavedText();
        internalCalendarClosed();
        return true;
    }
    if (watched == frameButton() && event->button() == Qt::LeftButton && frameButton()->isEnabled() && m_armed) {
        if (!debugHook)
            clicked();
        return true;
    }
    return debugHook || FWidget::eventFilter(watched, event);
}

bool FDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Hide:
        if (watched == m_popup)
            return true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return filterMousePress(watched, static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        // Where a kept press's release lay; the button takes it too, since
        // it saw the press. (The base filter keeps a middle release from
        // pasting into a field that is not current.)
        releaseKeptPress(static_cast<QMouseEvent*>(event));
        break;
    case QEvent::KeyPress:
        if (isButtonKey(event)) {
            clicked();
            return true;
        }
        break;
    default:
        break;
    }
    return FWidget::eventFilter(watched, event);
}

#include "moc_fdateedit.cpp"
