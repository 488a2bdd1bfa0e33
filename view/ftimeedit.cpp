/*
 * Connects a time editor with its form element: attribute values are put into the editor, and its
 * text goes out through sendValue. Signals are blocked while updateAttribute works, so a value set
 * there does not come back through doOnChange as if a person had typed it. The event filter sees
 * mouse and key events before the editor does and can keep them from it.
 */
#include "view/ftimeedit.h"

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
    if (holder && holder->isInWTableView())
        setWidgetFrame(false);
    connect(time, &QDateTimeEdit::dateTimeChanged, this, &FWidget::doOnChange);
}

void FTimeEdit::updateAttribute(char const* name, QString const& value)
{
    WTimeEdit* const time = m_timeEdit;
    if (!time || (name != NAttr::Active && name != NAttr::Value)) {
        FWidget::updateAttribute(name, value);
        return;
    }
    QSignalBlocker const blocker(time);
    if (name == NAttr::Active) {
        time->setEnabled(value == QLatin1String("1"));
        return;
    }
    QTime shown = QTime::fromString(value, QStringLiteral("hh:mm:ss"));
    // Text that is no time, an empty value included, is shown as midnight: "25:00:00" becomes
    // 00:00:00.
    if (!shown.isValid())
        shown = QTime(0, 0);
    time->setTime(shown);
}

QString FTimeEdit::timeText() const
{
    // Qt::TextDate writes hours, minutes and seconds, the form updateAttribute reads, so five past
    // nine goes out as 09:05:00.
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
    // The base returns 0, so the result is 4 plus the down button's width, taken for the size hint
    // and not the present size.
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
        // Returning true keeps the key from the editor, which therefore never sees Alt pressed.
        if (offerKey(key) || key->key() == Qt::Key_Alt)
            return true;
        return FWidget::eventFilter(watched, event);
    }
    default:
        return FWidget::eventFilter(watched, event);
    }
}
