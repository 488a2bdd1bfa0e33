/*
 * Places a line edit and a button side by side and ties the editor to the adapter. No layout
 * object is involved: sizeHint adds up the parts' hints and resizeEvent sets their geometry by
 * hand. The editor's width comes from the adapter's cache, which changeEvent drops, and a fitting
 * button takes its height from the editor. A subclass has to call setParts before the frame is
 * measured or resized, because both use the parts without a null test.
 */
#include "view/widget/wbuttonframe.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionToolButton>

// ---- Editor ------------------------------------------------------------------------------

WButtonFrameEditor::WButtonFrameEditor(QWidget* parent, QString const& name, ButtonFrameHost* host)
    : WLineEdit(parent, name, host ? host->fieldHost() : nullptr),
      m_host(host),
      m_guard(host ? host->fieldHost() : nullptr)
{
}

ButtonFrameHost* WButtonFrameEditor::host() const
{
    // m_host is a plain pointer, so it is handed out only while the guard still holds the field
    // host.
    return m_guard ? m_host : nullptr;
}

QSize WButtonFrameEditor::sizeHint() const
{
    int const height = QLineEdit::sizeHint().height();
    ButtonFrameHost* const frameHost = host();
    return QSize(frameHost ? frameHost->getCachedEditorPixelWidth() : QLineEdit::sizeHint().width(), height);
}

void WButtonFrameEditor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The width is dropped before the base class handles the event, so that one asked for
        // meanwhile is computed afresh.
        if (ButtonFrameHost* const frameHost = host())
            frameHost->forgetEditorPixelWidth();
    }
    WLineEdit::changeEvent(event);
}

// ---- Button ------------------------------------------------------------------------------

WButtonFrameButton::WButtonFrameButton(QWidget* parent, QString const& name, bool fitToEditor)
    : WToolButton(parent, name), m_fitToEditor(fitToEditor)
{
}

int WButtonFrameButton::editorHeight() const
{
    // The result is 0, which turns fitting off, when the parent is no button frame or setParts has
    // not run yet.
    auto const* const frame = qobject_cast<WButtonFrame const*>(parentWidget());
    return frame && frame->editor() ? frame->editor()->sizeHint().height() : 0;
}

QSize WButtonFrameButton::minimumSizeHint() const
{
    QSize size;
    if (icon().isNull()) {
        QStyleOptionToolButton option;
        option.initFrom(this);
        size = style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(16, 10), this)
                   .expandedTo(QApplication::globalStrut());
    } else {
        // This class's sizeHint calls this method, so the base version is named to avoid endless
        // recursion.
        size = QToolButton::sizeHint();
    }
    size = size.expandedTo(QSize(16, 16));
    int const height = m_fitToEditor ? editorHeight() : 0;
    // The height decides and the width follows: 24 by 24 beside an editor 20 high becomes 20 by
    // 20. This comes after the floor of 16, so a lower editor can take the button below it.
    if (height > 0)
        size.scale(32768, height, Qt::KeepAspectRatio);
    return size;
}

bool WButtonFrameButton::outgrows(QPixmap const& pixmap) const
{
    QSize const hint = sizeHint();
    return pixmap.width() > hint.width() || pixmap.height() > hint.height();
}

void WButtonFrameButton::showPixmap(QPixmap const& pixmap)
{
    // The frame's hint includes the button's, so a picture of another size, or the first one,
    // makes the frame's hint out of date.
    if ((icon().isNull() || iconSize() != pixmap.size()) && parentWidget())
        parentWidget()->updateGeometry();
    WToolButton::setPixmap(pixmap);
}

// ---- Frame -------------------------------------------------------------------------------

WButtonFrame::WButtonFrame(QWidget* parent, QString const& name, ButtonFrameHost* host)
    : QFrame(parent), m_host(host ? host->fieldHost() : nullptr)
{
    setObjectName(name);
}

void WButtonFrame::setParts(WButtonFrameEditor* editor, WButtonFrameButton* button, ButtonFrameHost* host)
{
    m_editor = editor;
    m_button = button;
    if (host)
        host->setEditor(editor);
    setFocusProxy(editor);
    editor->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // The fixed vertical policy holds the frame at the height of its hint, that of the higher
    // part.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    editor->setFrame(true);
}

QSize WButtonFrame::sizeHint() const
{
    QSize const button = m_button->sizeHint();
    QSize const editor = m_editor->sizeHint();
    return QSize(button.width() + editor.width(), qMax(button.height(), editor.height()));
}

// One pixel column between editor and button, and the frame's last column
// stays free.
void WButtonFrame::resizeEvent(QResizeEvent* event)
{
    int const w = event->size().width();
    int const h = event->size().height();
    int const bw = m_button->sizeHint().width();
    // With w = 100 and a button hint of 21, the button covers columns 79 to 98 and the editor 0 to
    // 77, which leaves 78 and 99 free.
    m_button->setGeometry(w - bw, 0, bw - 1, h);
    m_editor->setGeometry(0, 0, w - bw - 1, h);
    QFrame::resizeEvent(event);
}

// A right click on the editor reaches the editor; one on the frame matters
// only in a table cell, where the editor's menu handling takes it.
void WButtonFrame::contextMenuEvent(QContextMenuEvent* event)
{
    FieldHost* const host = m_host.get();
    if (!host || !host->isInTableView())
        return;
    // An event's position is relative to its receiver, so it is mapped to the editor; the global
    // one holds for both.
    QContextMenuEvent forwarded(event->reason(), m_editor->mapFrom(this, event->pos()), event->globalPos(),
                                event->modifiers());
    QCoreApplication::sendEvent(m_editor, &forwarded);
}

Qt::Alignment WButtonFrame::alignment() const
{
    return m_editor ? m_editor->alignment() : Qt::Alignment(Qt::AlignLeft);
}

QString WButtonFrame::text() const
{
    return m_editor ? m_editor->text() : QString();
}

QString WButtonFrame::paletteColorName(QPalette::ColorRole role) const
{
    if (!m_editor)
        return QString();
    return palette().brush(palette().currentColorGroup(), role).color().name();
}

#include "moc_wbuttonframe.cpp"
