/*
 * A QPainter on the device draws through the engine from paintEngine(), which keeps the latest
 * transform, pen and brush from updateState and prices the draw calls that follow by them.
 * Polygons are turned into paths, so that all outlines share one formula, while images are priced
 * by area. Beginning to paint again does not reset the sums, so a device used twice reports both
 * paintings together through engine().
 */
#ifndef RASTERWORKDEVICE_H
#define RASTERWORKDEVICE_H

// A paint device that rasterizes nothing and counts what a raster engine
// would spend on what it is asked to draw: for each outline its segments
// plus the scanlines its edges cross on the device (once for a fill, twice
// for a stroke's outline), one unit per 16 pixels of an image. So a test can
// bound a renderer's drawing work without timing it.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>

#include <cmath>

class RasterWorkEngine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating some of them itself, which would change
    // the outlines that arrive here.
    RasterWorkEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    double work = 0;
    int outlines = 0;

    bool begin(QPaintDevice* device) override
    {
        m_area = QRectF(0, 0, device->width(), device->height());
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
    }
    // Without a transform, a 10 by 20 rectangle has 5 elements and two edges of 20 scanlines;
    // filled and stroked it costs 5 + 3 * 40 = 125. Control points of curves are measured like
    // corners.
    void drawPath(const QPainterPath& path) override
    {
        ++outlines;
        double scanlines = 0;
        QPointF last;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPointF point = m_transform.map(QPointF(path.elementAt(i)));
            // The jump to a new subpath draws nothing, so it adds no scanlines.
            if (!path.elementAt(i).isMoveTo())
                scanlines += std::abs(point.y() - last.y());
            last = point;
        }
        const int passes = (m_brush.style() != Qt::NoBrush ? 1 : 0) + (m_pen.style() != Qt::NoPen ? 2 : 0);
        work += path.elementCount() + passes * scanlines;
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QVector<QPointF>(points, points + count)));
        if (mode != PolylineMode)
            path.closeSubpath();
        // The brush is put back after the path, because updateState brings it again only when it
        // changes.
        const QBrush brush = m_brush;
        if (mode == PolylineMode)
            m_brush = Qt::NoBrush;
        drawPath(path);
        m_brush = brush;
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { drawArea(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { drawArea(r); }

private:
    // Only the part on the device counts: a 32 by 32 area inside it gives 1 + 1024 / 16 = 65, one
    // wholly outside gives 1.
    void drawArea(const QRectF& r)
    {
        const QRectF covered = m_transform.mapRect(r) & m_area;
        work += 1 + covered.width() * covered.height() / 16;
    }

    QRectF m_area;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
};

class RasterWorkDevice : public QPaintDevice {
public:
    explicit RasterWorkDevice(const QSize& size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const RasterWorkEngine& engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    mutable RasterWorkEngine m_engine;
};

#endif
