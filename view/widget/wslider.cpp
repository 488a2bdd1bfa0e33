#include "view/widget/wslider.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/widgetmenu.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace {

// The field's menu, unless Control is held or the field's table shows it.
void showFieldMenu(FieldHostPointer const& host, QWidget* widget, QContextMenuEvent* event)
{
    if (!host || (event->modifiers() & Qt::ControlModifier))
        return;
    QMenu* menu = host->createContextMenu(widget);
    if (!menu || host->doContextMenuInTable(event, menu))
        return;
    execAndDeleteMenu(menu, event->globalPos());
}

} // namespace

WSlider::WSlider(QWidget* parent, QString const& name, FieldHost* host, QString const& orientation)
    : QSlider(parent)
    , m_host(host)
{
    setObjectName(name);
    setOrientation(orientation == QLatin1String("vertical") ? Qt::Vertical : Qt::Horizontal);
    setTickPosition(QSlider::TicksBelow);
}

QSize WSlider::sizeHint() const
{
    QSize const base = QSlider::sizeHint();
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
    showFieldMenu(m_host, this, event);
}

WProgressBar::WProgressBar(QWidget* parent, QString const& name, FieldHost* host, QString const& percentageVisible)
    : QProgressBar(parent)
    , m_host(host)
{
    setObjectName(name);
    QString const& shown = percentageVisible;
    if (shown == QLatin1String("center")) {
        setTextVisible(true);
        setAlignment(Qt::AlignCenter);
        m_indicatorFollowsStyle = false;
    } else if (shown.isEmpty() || Utilities::isSANoLike(shown)) {
        setTextVisible(false);
        m_indicatorFollowsStyle = false;
    }
}

QSize WProgressBar::sizeHint() const
{
    QSize const base = QProgressBar::sizeHint();
    return m_host ? QSize(m_host->pixelWidth(), base.height()) : base;
}

void WProgressBar::contextMenuEvent(QContextMenuEvent* event)
{
    showFieldMenu(m_host, this, event);
}
