/*
 * Turns a line edit and the button beside it into one field adapter: setFrame attaches both and
 * filters their events, and the width methods measure them together, with the editor's part cached
 * until an update ends.
 */
#include "view/fields/fbuttonframe.h"

#include "controller/session/view.h"

#include <QKeyEvent>

// The base starts without a widget, because the subclass makes the frame with this adapter as its
// host and then passes it to setFrame.
FButtonFrame::FButtonFrame(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration)
    : FWidget(view, holder, decoration, nullptr, QString())
{
}

void FButtonFrame::setFrame(WButtonFrame* frame)
{
    m_frame = frame;
    m_button = frame->button();
    setWidget(frame);
    setAccessibleProperties();
    // Must follow the assignment of m_frame, since setWidgetFrame does nothing while it is null.
    if (getFormElement() && getFormElement()->isInWTableView())
        setWidgetFrame(false);
    frame->editor()->installEventFilter(this);
    m_button->installEventFilter(this);
}

bool FButtonFrame::isButtonKey(QEvent const* event) const
{
    if (event->type() != QEvent::KeyPress || !m_button || !m_button->isEnabled())
        return false;
    auto const* const key = static_cast<QKeyEvent const*>(event);
    return (key->modifiers() & Qt::AltModifier) && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down);
}

void FButtonFrame::setEditor(WLineEdit* editor)
{
    if (getEditor() != editor)
        FWidget::setEditor(editor);
}

int FButtonFrame::getCachedEditorPixelWidth()
{
    // Minus one marks a width not measured yet.
    if (m_cachedEditorWidth == -1)
        m_cachedEditorWidth = getEditorPixelWidth();
    return m_cachedEditorWidth;
}

// Measures the editor afresh instead of using the cache. For a ButtonEdit with a field width of 80
// and a button hint of 20 this gives 80 + 4 + 20 = 104.
int FButtonFrame::getPixelWidth() const
{
    return getEditorPixelWidth() + (m_button ? m_button->sizeHint().width() : 0);
}

void FButtonFrame::setWidgetFrame(bool on)
{
    if (m_frame)
        m_frame->setFrameStyle(on ? QFrame::Box : QFrame::NoFrame);
}

void FButtonFrame::afterUpdateDone()
{
    FWidget::afterUpdateDone();
    m_cachedEditorWidth = -1;
}

void FButtonFrame::setAccessiblePropertiesImplementation(QString const& name, QString const& description)
{
    FWidget::setAccessiblePropertiesImplementation(name, description);
    if (m_button) {
        m_button->setAccessibleName(name.isEmpty() ? QStringLiteral(" ") : name);
        m_button->setAccessibleDescription(description.isEmpty() ? QStringLiteral(" ") : description);
    }
}

#include "moc_fbuttonframe.cpp"
