#include "quirelle/svg/qtsvgdrawingwork_p.h"

#include "quirelle/report/rwlogging.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

void QtSvgDrawingWork::start(const QPainter* p)
{
    const QPaintDevice* device = p->device();
    const qint64 pixels = device ? qint64(device->width()) * device->height() : 0;
    m_budget = BaseBudget + BudgetPerPixel * pixels;
    m_spent = 0;
    m_exhausted = false;
}

bool QtSvgDrawingWork::admitOutline(const QPainter* p, qint64 segments, const QSizeF& travel)
{
    // The y of a device point is m12 x + m22 y: a bound on the scanlines crossed.
    const QTransform t = p->combinedTransform();
    double scanlines = std::abs(t.m12()) * travel.width() + std::abs(t.m22()) * travel.height();
    // Qt clips outlines that reach beyond its raster coordinates before it
    // scans them: no edge crosses more scanlines than that.
    const double most = double(qMax<qint64>(segments, 1)) * 2 * RasterCoordinateLimit;
    if (!(scanlines <= most))
        scanlines = most;
    const int passes = (p->brush().style() != Qt::NoBrush ? 1 : 0) + (p->pen().style() != Qt::NoPen ? 2 : 0);
    return admit(double(qMax<qint64>(segments, 1)) + passes * scanlines);
}

bool QtSvgDrawingWork::admitImage(const QPainter* p, const QRectF& rect)
{
    const QPaintDevice* device = p->device();
    QRectF covered = p->combinedTransform().mapRect(rect);
    if (device)
        covered &= QRectF(0, 0, device->width(), device->height());
    return admit(1.0 + covered.width() * covered.height() / PixelsPerUnit);
}

bool QtSvgDrawingWork::admit(double work)
{
    if (m_exhausted)
        return false;
    // A negative extent (down to minus infinity) draws nothing; NaN or a
    // huge figure from a degenerate transform counts as everything.
    if (work < 0)
        work = 0;
    if (!(work <= double(m_budget - m_spent))) {
        m_exhausted = true;
        m_spent = m_budget;
        qCWarning(lcSvg, "QtSvgRenderer: page drawn in part: drawing it whole would take more than %lld units of work",
                  m_budget);
        return false;
    }
    m_spent += qint64(std::ceil(work));
    return true;
}

QSizeF QtSvgDrawingWork::travel(const QPainterPath& path)
{
    double x = 0, y = 0;
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type != QPainterPath::MoveToElement) {
            x += std::abs(e.x - last.x());
            y += std::abs(e.y - last.y());
        }
        last = QPointF(e.x, e.y);
    }
    return QSizeF(x, y);
}

QSizeF QtSvgDrawingWork::travel(const QPolygonF& polygon, bool closed)
{
    double x = 0, y = 0;
    for (int i = 1; i < polygon.size(); ++i) {
        x += std::abs(polygon[i].x() - polygon[i - 1].x());
        y += std::abs(polygon[i].y() - polygon[i - 1].y());
    }
    if (closed && polygon.size() > 2) {
        x += std::abs(polygon.first().x() - polygon.last().x());
        y += std::abs(polygon.first().y() - polygon.last().y());
    }
    return QSizeF(x, y);
}
