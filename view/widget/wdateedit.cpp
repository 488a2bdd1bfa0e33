#include "view/widget/wdateedit.h"

#include "view/widget/wcalendar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionToolButton>

// ---- Editor ------------------------------------------------------------------------------

WDateEditEditor::WDateEditEditor(QWidget* parent, QString const& name, DateEditHost* host)
    : WLineEdit(parent, name, host ? host->fieldHost() : nullptr),
      m_host(host),
      m_guard(host ? host->fieldHost() : nullptr)
{
}

DateEditHost* WDateEditEditor::host() const
{
    return m_guard ? m_host : nullptr;
}

QSize WDateEditEditor::sizeHint() const
{
    int const height = QLineEdit::sizeHint().height();
    DateEditHost* const dateHost = host();
    return QSize(dateHost ? dateHost->editorPixelWidth() : QLineEdit::sizeHint().width(), height);
}

void WDateEditEditor::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        if (DateEditHost* const dateHost = host())
            dateHost->forgetEditorPixelWidth();
    }
    WLineEdit::changeEvent(event);
}

// ---- Button ------------------------------------------------------------------------------

WDateEditButton::WDateEditButton(QWidget* parent, QString const& name) : WToolButton(parent, name) {}

QSize WDateEditButton::minimumSizeHint() const
{
    QSize size;
    if (icon().isNull()) {
        QStyleOptionToolButton option;
        option.initFrom(this);
        size = style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(16, 10), this)
                   .expandedTo(QApplication::globalStrut());
    } else {
        size = QToolButton::sizeHint();
    }
    if (size.width() < 17)
        size.setWidth(16);
    if (size.height() < 17)
        size.setHeight(16);
    // As high as the editor beside it.
    auto const* const frame = qobject_cast<WDateEdit const*>(parentWidget());
    if (frame && frame->editor())
        size.scale(1000, frame->editor()->sizeHint().height(), Qt::KeepAspectRatio);
    return size;
}

void WDateEditButton::setPixmap(QPixmap const& pixmap)
{
    QSize const hint = sizeHint();
    if (pixmap.width() <= hint.width() && pixmap.height() <= hint.height())
        WToolButton::setPixmap(pixmap);
    else
        WToolButton::setPixmap(pixmap.scaledToHeight(hint.height(), Qt::SmoothTransformation));
}

// ---- Frame -------------------------------------------------------------------------------

WDateEdit::WDateEdit(QWidget* parent, QString const& name, DateEditHost* host)
    : QFrame(parent), m_host(host ? host->fieldHost() : nullptr)
{
    setObjectName(name);
    m_editor = new WDateEditEditor(this, name + QStringLiteral("_FIELD"), host);
    if (host)
        host->setEditor(m_editor);
    setFocusProxy(m_editor);
    m_button = new WDateEditButton(this, name + QStringLiteral("_BUTTON"));
    m_button->setPixmap(WCalendar::buttonPicture());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_editor->setFrame(true);
}

QSize WDateEdit::sizeHint() const
{
    QSize const button = m_button->sizeHint();
    QSize const editor = m_editor->sizeHint();
    return QSize(button.width() + editor.width(), qMax(button.height(), editor.height()));
}

// One pixel column between editor and button, and the frame's last column
// stays free.
void WDateEdit::resizeEvent(QResizeEvent* event)
{
    int const w = event->size().width();
    int const h = event->size().height();
    int const bw = m_button->sizeHint().width();
    m_button->setGeometry(w - bw, 0, bw - 1, h);
    m_editor->setGeometry(0, 0, w - bw - 1, h);
    QFrame::resizeEvent(event);
}

// A right click on the editor reaches the editor; one on the frame matters
// only in a table cell, where the editor's menu handling takes it.
void WDateEdit::contextMenuEvent(QContextMenuEvent* event)
{
    FieldHost* const host = m_host.get();
    if (!host || !host->isInTableView())
        return;
    QContextMenuEvent forwarded(event->reason(), m_editor->mapFrom(this, event->pos()), event->globalPos(),
                                event->modifiers());
    QCoreApplication::sendEvent(m_editor, &forwarded);
}

QString WDateEdit::paletteBackgroundColor() const
{
    if (!m_editor)
        return QString();
    return palette().brush(palette().currentColorGroup(), m_editor->backgroundRole()).color().name();
}
