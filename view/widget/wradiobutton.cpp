/*
 * Paints one radio button with a palette taken from its surroundings and asks the host for a size
 * fix when it is shown unmeasured. Once a size is recorded, sizeHint() uses its width.
 */
#include "view/widget/wradiobutton.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/fieldcontextmenu.h"

#include <QMouseEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

WRadioButton::WRadioButton(QString const& text, QWidget* parent, QString const& name, FieldHost* host)
    : QRadioButton(text, parent), SizeFixable(this), m_host(host)
{
    setObjectName(name);
    // Keeps Tab and clicks from moving the focus here; a direct setFocus() call still works.
    setFocusPolicy(Qt::NoFocus);
}

QSize WRadioButton::sizeHint() const
{
    QSize size = QRadioButton::sizeHint();
    if (hasFixedSize())
        size.setWidth(getFixedSize().width());
    return size;
}

QString WRadioButton::paletteForegroundColor() const
{
    return palette().color(foregroundRole()).name();
}

QString WRadioButton::paletteBackgroundColor() const
{
    // A button without a parent falls back to its own palette.
    QWidget const* frame = parentWidget() ? parentWidget() : this;
    return frame->palette().color(frame->backgroundRole()).name();
}

void WRadioButton::mouseReleaseEvent(QMouseEvent* event)
{
    QRadioButton::mouseReleaseEvent(event);
    // Taken here, so that a release never reaches the frame's filter twice.
    event->accept();
}

void WRadioButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the palette in the paint option is replaced; the widget's own palette stays as it was.
    option.palette = Utilities::framesPalette(this);
    painter.drawControl(QStyle::CE_RadioButton, option);
}

void WRadioButton::contextMenuEvent(QContextMenuEvent* event)
{
    showFieldContextMenu(m_host.get(), this, event);
}

void WRadioButton::showEvent(QShowEvent* event)
{
    QRadioButton::showEvent(event);
    FieldHost* host = m_host.get();
    // A button in a table view or with a recorded size is not measured again, so repeated shows
    // schedule nothing.
    if (!host || host->isInTableView() || hasFixedSize())
        return;
    if (host->sizePolicy() == QLatin1String("initial"))
        host->scheduleSizeFix(this);
}

#include "moc_wradiobutton.cpp"
