/*
 * Sets up a slider with tick marks below it, as wide as its field and as high as Qt suggests, and
 * opens the field's context menu.
 */
#include "view/widget/wslider.h"

#include "view/widget/fieldcontextmenu.h"

#include <QContextMenuEvent>

WSlider::WSlider(QWidget* parent, QString const& name, FieldHost* host, QString const& orientation)
    : QSlider(parent)
    , m_host(host)
{
    setObjectName(name);
    // Only the exact word "vertical" turns the slider; an empty or unknown value leaves it
    // horizontal.
    setOrientation(orientation == QLatin1String("vertical") ? Qt::Vertical : Qt::Horizontal);
    setTickPosition(QSlider::TicksBelow);
}

QSize WSlider::sizeHint() const
{
    QSize const base = QSlider::sizeHint();
    // Without a host Qt's hint is used whole.
    return m_host ? QSize(m_host->pixelWidth(), base.height()) : base;
}

QString WSlider::paletteForegroundColor() const
{
    return palette().color(foregroundRole()).name();
}

QString WSlider::paletteBackgroundColor() const
{
    return palette().color(backgroundRole()).name();
}

void WSlider::contextMenuEvent(QContextMenuEvent* event)
{
    showFieldContextMenu(m_host.get(), this, event, false);
}

#include "moc_wslider.cpp"
