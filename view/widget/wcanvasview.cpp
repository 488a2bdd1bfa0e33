/*
 * Scales a scene onto whatever viewport the view gets, and turns mouse releases on shapes into
 * calls to the host. On a resize the host places its shapes first, then the transform is computed
 * anew. Releases pass through the view to the scene, which looks up the shapes under the pointer
 * and asks the host about them one by one. The view owns the host and the scene reaches it through
 * the view; without a host, clicks do nothing and Qt's size hint is used.
 */
#include "view/widget/wcanvasview.h"

#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsSceneHelpEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolTip>

#include <utility>

WCanvasView::WCanvasView(QGraphicsScene* scene, QWidget* parent, QString const& name,
                         std::unique_ptr<CanvasHost> host)
    : QGraphicsView(scene, parent)
    , m_host(std::move(host))
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view filters its own events; eventFilter() tells them apart by watched == this.
    installEventFilter(this);
}

WCanvasView::~WCanvasView() = default;

QSize WCanvasView::sizeHint() const
{
    return m_host ? m_host->sizeHint(fontMetrics()) : QGraphicsView::sizeHint();
}

QSize WCanvasView::minimumSizeHint() const
{
    return sizeHint();
}

void WCanvasView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    updateItems();
    fit();
}

void WCanvasView::updateItems()
{
    if (m_host)
        m_host->resized(width(), height());
}

void WCanvasView::fit()
{
    // The viewport is measured with no scale in force. With the previous scale left in place, each
    // resize would build on the one before.
    resetTransform();
    if (!scene())
        return;
    QRectF const shown = mapToScene(viewport()->rect()).boundingRect();
    scene()->invalidate();
    updateSceneRect(scene()->sceneRect());
    // Whole pixels: the bounding rectangle of the mapped corners may lose
    // the last one.
    qreal const w = qMax(shown.width(), qreal(viewport()->width()));
    qreal const h = qMax(shown.height(), qreal(viewport()->height()));
    // A viewport of 500 by 300 gives factors of about 0.4995 and 0.2997, so the two axes scale
    // independently.
    setTransform(QTransform::fromScale(w / Units, h / Units));
}

bool WCanvasView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != this)
        return QGraphicsView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress:
        if (m_host)
            m_host->checkCtrlRightClick(this, static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        // A scroll area drops mouse events sent to itself instead of its viewport, so the handler
        // is called by hand.
        mouseReleaseEvent(static_cast<QMouseEvent*>(event));
        return false;
    default:
        return false;
    }
}

WGraphicsScene::WGraphicsScene(WCanvasView* view)
    : QGraphicsScene(view)
    , m_view(view)
{
}

QList<QGraphicsItem*> WGraphicsScene::shapesAt(QPointF const& position) const
{
    QList<QGraphicsItem*> found = items(position, Qt::IntersectsItemShape, Qt::DescendingOrder);
    // The size test also keeps the divisions below from dividing by zero.
    if (!found.isEmpty() || m_view->width() < 1 || m_view->height() < 1)
        return found;
    // Five pixels of the view widget, in scene units.
    int const t = int(qMax(sceneRect().width() / m_view->width(), sceneRect().height() / m_view->height()) * 5.0);
    // The coarser axis sets the margin for both. A scene 1001 units square in a view of 500 by 250
    // gives int(1001 / 250 * 5) = 20, so a square of 40 units around the point is searched.
    return items(QRectF(position.x() - t, position.y() - t, 2 * t, 2 * t), Qt::IntersectsItemShape,
                 Qt::DescendingOrder);
}

void WGraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    Qt::MouseButton const button = event->button();
    if (CanvasHost* host = m_view->host(); host && (button == Qt::LeftButton || button == Qt::RightButton)) {
        for (QGraphicsItem* item : shapesAt(event->scenePos())) {
            // Data slot 0 of an item carries the number the host knows the shape by. Any result
            // other than KeySent and Stopped passes the click on to the next shape below.
            CanvasHost::Click const click = host->shapeClicked(item->data(0).toInt(), button);
            if (click == CanvasHost::KeySent || click == CanvasHost::Stopped)
                break;
        }
    }
    QGraphicsScene::mouseReleaseEvent(event);
}

void WGraphicsScene::helpEvent(QGraphicsSceneHelpEvent* event)
{
    for (QGraphicsItem* item : shapesAt(event->scenePos())) {
        QString const text = item->toolTip();
        if (!text.isEmpty()) {
            QToolTip::showText(event->screenPos(), text);
            event->setAccepted(true);
            return;
        }
    }
    // An empty text takes down a tooltip that is still showing from another shape.
    QToolTip::showText(QPoint(0, 0), QString());
    event->setAccepted(false);
}

#include "moc_wcanvasview.cpp"
