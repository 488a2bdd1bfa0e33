/*
 * Draws an SVG document, or one element of it, either straight onto the scene's painter or through
 * a pixmap held in QPixmapCache. The renderer gives the size of the bounding rectangle, and
 * paint() maps that rectangle to device pixels to choose between the two ways. Setters that change
 * the picture or the caching mark the pixmap dirty and ask for a repaint; the next paint() that
 * goes through the cache redraws it and clears the mark.
 */
#include "quirelle/svg/qtgraphicssvgitem.h"

#include "quirelle/svg/qtsvgrenderer.h"
#include "quirelle/report/rwlogging.h"

#include <QPainter>
#include <QPixmapCache>

QtGraphicsSvgItem::QtGraphicsSvgItem(QGraphicsItem* parent)
    : QGraphicsObject(parent), m_renderer(new QtSvgRenderer(this))
{
    // Animation ticks repaint the item; they do not redraw the cached pixmap.
    connect(m_renderer, &QtSvgRenderer::repaintNeeded, this, [this] { update(); });
}

QtGraphicsSvgItem::QtGraphicsSvgItem(const QString& fileName, QGraphicsItem* parent)
    : QtGraphicsSvgItem(parent)
{
    m_renderer->load(fileName);
    updateDefaultSize();
}

QtGraphicsSvgItem::~QtGraphicsSvgItem() = default;

void QtGraphicsSvgItem::updateDefaultSize()
{
    const QSizeF size = m_elemId.isEmpty() ? m_renderer->defaultSize()
                                           : m_renderer->boundsOnElement(m_elemId).size();
    if (m_boundingRect.size() != size) {
        // Must run before the rectangle changes, because the scene still files the item under the
        // old one.
        prepareGeometryChange();
        m_boundingRect.setSize(size);
    }
}

void QtGraphicsSvgItem::setSharedRenderer(QtSvgRenderer* renderer)
{
    // The constructor's renderer has no use once replaced, so it goes here; one set by an earlier
    // call is left to its owner.
    if (!m_shared)
        delete m_renderer;
    m_renderer = renderer;
    m_shared = true;
    m_dirty = true;
    updateDefaultSize();
    update();
}

void QtGraphicsSvgItem::setElementId(const QString& id)
{
    m_elemId = id;
    m_dirty = true;
    updateDefaultSize();
    update();
}

void QtGraphicsSvgItem::setMaximumCacheSize(const QSize& size)
{
    if (size.width() < 1 || size.height() < 1) {
        qCWarning(lcSvg, "Can't set the size of a QtGraphicsSvgItem cache to an empty rectangle");
        return;
    }
    m_maximumCacheSize = size;
    m_dirty = true;
    update();
}

void QtGraphicsSvgItem::setCachingEnabled(bool caching)
{
    m_caching = caching;
    m_dirty = true;
    update();
}

QRectF QtGraphicsSvgItem::boundingRect() const
{
    return m_boundingRect;
}

void QtGraphicsSvgItem::renderInto(QPainter* p)
{
    if (m_elemId.isEmpty())
        m_renderer->render(p, m_boundingRect);
    else
        m_renderer->render(p, m_elemId, m_boundingRect);
}

void QtGraphicsSvgItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_renderer->isValid())
        return;

    const QTransform m = painter->worldTransform();
    const QRectF deviceRect = m.mapRect(m_boundingRect);
    const QRect deviceRectI = deviceRect.toRect();

    if (!m_caching || deviceRectI.width() > m_maximumCacheSize.width()
        || deviceRectI.height() > m_maximumCacheSize.height()) {
        renderInto(painter);
        return;
    }

    // The key holds the linear part of the transform but not its translation, so moving the item
    // finds the same pixmap while zooming or rotating looks up another.
    const QString key = QStringLiteral("%1_%2_%3_%4_%5")
                            .arg(quintptr(this))
                            .arg(m.m11(), 0, 'g', -1)
                            .arg(m.m12(), 0, 'g', -1)
                            .arg(m.m21(), 0, 'g', -1)
                            .arg(m.m22(), 0, 'g', -1);
    QPixmap pix;
    if (!QPixmapCache::find(key, &pix)) {
        pix = QPixmap(deviceRectI.size());
        // A pixmap just made has undefined content, so it must be drawn whatever the mark said.
        m_dirty = true;
    }

    const QPointF viewPoint = m.map(QPointF(0, 0));
    if (m_dirty) {
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.translate(viewPoint.x() - deviceRect.x(), viewPoint.y() - deviceRect.y());
        p.setWorldTransform(m, true);
        // Adding the point that m maps to (0, 0) cancels the translation in m. With scale 2 and
        // translation (10, 20) it is (-5, -10), so local (3, 4) lands on (6, 8), relative to the
        // rectangle's corner.
        const QPointF origin = m.inverted().map(QPointF(0, 0));
        p.translate(origin);
        renderInto(&p);
        p.end();
        QPixmapCache::insert(key, pix);
        m_dirty = false;
    }

    // The pixmap is already in device pixels, so the painter must not transform it a second time.
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(deviceRect.topLeft(), pix);
}

#include "moc_qtgraphicssvgitem.cpp"
