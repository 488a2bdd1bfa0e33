#include "view/widget/wspinedit.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalBlocker>

WSpinEdit::WSpinEdit(QWidget* parent, QString const& name, FieldHost* host)
    : QSpinBox(parent)
    , m_host(host)
{
    setObjectName(name);
    if (host) {
        for (QWidget* child : findChildren<QWidget*>())
            child->installEventFilter(host->hostObject());
    }
    auto* const editor = new WLineEdit(this, name + QStringLiteral("_Editor"), host);
    // The spin box's own validator stays in charge of the text.
    editor->setNoLengthValidator(true);
    setLineEdit(editor);
    // The spin box turns its line edit's menu off; the field's editor
    // shows the field's menu.
    editor->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_editor = editor;
}

QString WSpinEdit::formatValue(QString const& format, int value)
{
    QString const digits = QString::number(qAbs(qint64(value)));
    QChar const plusSign = value >= 0 ? QLatin1Char('+') : QLatin1Char('-');
    QChar const minusSign = value >= 0 ? QLatin1Char(' ') : QLatin1Char('-');
    int next = digits.size() - 1;
    bool signPlaced = false;
    QString text = format;
    for (int i = format.size() - 1; i >= 0; --i) {
        QChar const c = format.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('&')) {
            if (signPlaced)
                return QString();
            if (next >= 0)
                text[i] = digits.at(next--);
            else
                text[i] = c == QLatin1Char('#') ? QLatin1Char(' ') : QLatin1Char('0');
        } else if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            if (signPlaced)
                return QString();
            signPlaced = true;
            text[i] = c == QLatin1Char('+') ? plusSign : minusSign;
        }
    }
    return text;
}

QString WSpinEdit::textFromValue(int value) const
{
    // An empty format would hide every value: it counts as none.
    QString const format = m_host ? m_host->numberFormat() : QString();
    if (format.isEmpty())
        return QSpinBox::textFromValue(value);
    QString const text = formatValue(format, value);
    return text.isNull() ? QSpinBox::textFromValue(value) : text;
}

QSize WSpinEdit::sizeHint() const
{
    if (!m_host)
        return QSpinBox::sizeHint();
    int height = QAbstractSpinBox::sizeHint().height();
    if (!hasFrame())
        height -= 2 * m_host->frameWidth();
    return QSize(m_host->pixelWidth(), height);
}

// A typed number is the value at once, without a signal per key: the
// change is signalled once, when Return or Enter finishes the editing.
// Read as the spin box reads its text, so a formatted text ("  57") keeps
// its number.
void WSpinEdit::keyPressEvent(QKeyEvent* event)
{
    int const before = value();
    QAbstractSpinBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The spin box signalled itself when Return changed the value.
        bool const changed = m_typing && value() == before && value() != m_valueBeforeTyping;
        m_typing = false;
        if (changed)
            emit valueChanged(value());
        return;
    }
    QString text = lineEdit()->displayText();
    int pos = lineEdit()->cursorPosition();
    if (event->text().isEmpty() || validate(text, pos) != QValidator::Acceptable)
        return;
    if (!m_typing) {
        m_typing = true;
        m_valueBeforeTyping = before;
    }
    QSignalBlocker const blocker(this);
    setValue(valueFromText(text));
    interpretText();
}

// The runtime asks for the value when the focus moves, so a typed number
// needs no signal of its own then.
void WSpinEdit::focusOutEvent(QFocusEvent* event)
{
    m_typing = false;
    QSpinBox::focusOutEvent(event);
}

void WSpinEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier || !m_editor)
        return;
    QContextMenuEvent forwarded(event->reason(), m_editor->mapFromGlobal(event->globalPos()), event->globalPos(),
                                event->modifiers());
    QCoreApplication::sendEvent(m_editor, &forwarded);
}

#include "moc_wspinedit.cpp"
