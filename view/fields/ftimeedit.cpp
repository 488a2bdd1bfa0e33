/*
 * Adapts a WTimeEdit to a form field, turning the runtime's eight-character time strings into a
 * QTime and back. Values from the runtime enter through updateAttribute and readTime with the
 * widget's signals blocked; the user's changes leave through dateTimeChanged to doOnChange, and
 * timeText supplies the text for validation and the clipboard. The widget is held by a guarded
 * pointer, so the methods that use it directly test it first and do nothing once it is gone.
 */
#include "view/fields/ftimeedit.h"

#include "view/widget/spinboxmetrics.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

FTimeEdit::FTimeEdit(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration,
                     QWidget* parent)
    : FWidget(view, holder, decoration, nullptr, QString())
{
    QString const name = holder ? holder->getExplicitName() : QString();
    auto* const time = new WTimeEdit(parent, name, this);
    m_timeEdit = time;
    time->installEventFilter(this);
    setWidget(time);
    setAccessibleProperties();
    if (QLineEdit* const line = time->findChild<QLineEdit*>())
        line->setObjectName(name + QStringLiteral("_FIELD"));
    // Must come after m_timeEdit is set, since setWidgetFrame does nothing while that pointer is
    // null.
    if (holder && holder->isInWTableView())
        setWidgetFrame(false);
    connect(time, &QDateTimeEdit::dateTimeChanged, this, &FWidget::doOnChange);
    connect(time, &WTimeEdit::autoNextReached, this, &FWidget::moveToNextField);
}

void FTimeEdit::updateAttribute(char const* name, QString const& value)
{
    WTimeEdit* const time = m_timeEdit;
    if (!time || (name != NAttr::Active && name != NAttr::Value)) {
        FWidget::updateAttribute(name, value);
        return;
    }
    // setTime would otherwise emit dateTimeChanged and run doOnChange, reporting the runtime's own
    // value as an edit by the user.
    QSignalBlocker const blocker(time);
    if (name == NAttr::Active) {
        time->setEnabled(value == QLatin1String("1"));
        return;
    }
    time->setTime(readTime(value));
}

// "hh:mm:ss", two digits each, else midnight. Read by hand: the format
// parser of QTime costs more than the whole update of the field.
QTime FTimeEdit::readTime(QString const& value)
{
    auto twoDigits = [&value](int at) {
        QChar const high = value.at(at);
        QChar const low = value.at(at + 1);
        bool const digits = high >= QLatin1Char('0') && high <= QLatin1Char('9') && low >= QLatin1Char('0')
            && low <= QLatin1Char('9');
        // The -1 for a non-digit makes the QTime built below invalid, so "09:3x:00" ends as
        // midnight.
        return digits ? (high.unicode() - '0') * 10 + (low.unicode() - '0') : -1;
    };
    // The length test comes first: it keeps every at() here and in twoDigits within the string.
    if (value.size() != 8 || value.at(2) != QLatin1Char(':') || value.at(5) != QLatin1Char(':'))
        return QTime(0, 0);
    // "17:05:30" gives 17, 5 and 30; "24:00:00" has the right form but is out of range, so isValid
    // turns it into midnight.
    QTime const time(twoDigits(0), twoDigits(3), twoDigits(6));
    return time.isValid() ? time : QTime(0, 0);
}

QString FTimeEdit::timeText() const
{
    return m_timeEdit ? m_timeEdit->time().toString(Qt::TextDate) : QString();
}

void FTimeEdit::askForValueValidation(bool)
{
    if (m_timeEdit)
        sendValue(timeText());
}

void FTimeEdit::copyToClipboard() const
{
    if (m_timeEdit && !isPasswordField())
        QApplication::clipboard()->setText(timeText());
}

void FTimeEdit::setWidgetFrame(bool on)
{
    if (m_timeEdit)
        m_timeEdit->setFrame(on);
}

int FTimeEdit::getFrameWidth() const
{
    return SpinBoxMetrics::frameWidth(m_timeEdit);
}

int FTimeEdit::getPixelWidth() const
{
    int width = FWidget::getPixelWidth() + 4;
    if (WTimeEdit const* const time = m_timeEdit)
        width += SpinBoxMetrics::downButtonWidth(time, time->sizeHint());
    return width;
}

bool FTimeEdit::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return filterFieldClick(event);
    case QEvent::KeyPress: {
        auto* const key = static_cast<QKeyEvent*>(event);
        // Returning true keeps the key from the widget: this happens when offerKey takes it, and
        // for Alt in any case.
        if (offerKey(key) || key->key() == Qt::Key_Alt)
            return true;
        return FWidget::eventFilter(watched, event);
    }
    default:
        return FWidget::eventFilter(watched, event);
    }
}

#include "moc_ftimeedit.cpp"
