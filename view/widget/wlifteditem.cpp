/*
 * Lets a layout position a widget that lives higher up in the widget tree than the layout's own
 * widget. setGeometry stores the cell in host coordinates and place() shifts it by the host's
 * offset; geometry() undoes the shift. The event filter calls place() again on Move events, since
 * those change the offset while the layout's cell stays the same.
 */
#include "view/widget/wlifteditem.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

WLiftedItem::WLiftedItem(QWidget* widget, QWidget* host)
    : QWidgetItem(widget)
    , m_host(host)
{
    QWidget* const parent = widget->parentWidget();
    for (QWidget* w = host; w && w != parent; w = w->parentWidget())
        w->installEventFilter(this);
    connect(widget, &QObject::destroyed, this, [this] {
        if (m_host && m_host->layout())
            m_host->layout()->removeItem(this);
        // Out of the layout, nothing reads the dead widget any more.
        wid = nullptr;
        // Deferred, because this runs inside a slot call on the item itself.
        deleteLater();
    });
}

bool WLiftedItem::hostOffset(QPoint& offset) const
{
    offset = QPoint();
    QWidget* const parent = wid ? wid->parentWidget() : nullptr;
    QWidget* w = m_host;
    for (; w && w != parent; w = w->parentWidget())
        offset += w->pos();
    return w && w == parent;
}

void WLiftedItem::setGeometry(QRect const& rect)
{
    m_cell = rect;
    place();
}

void WLiftedItem::place()
{
    QPoint offset;
    if (m_cell.isValid() && hostOffset(offset))
        QWidgetItem::setGeometry(m_cell.translated(offset));
}

QRect WLiftedItem::geometry() const
{
    QPoint offset;
    if (!wid || !hostOffset(offset))
        return m_cell;
    return QWidgetItem::geometry().translated(-offset);
}

bool WLiftedItem::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Move)
        place();
    return false;
}
