#ifndef QTSVGDRAWINGWORK_P_H
#define QTSVGDRAWINGWORK_P_H

#include "quirelle/quirelle_global.h"

#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

class QPainter;
class QPainterPath;

// The work budget of one draw of a page. Each node is charged before it
// draws, at what the raster engine will spend on it: its segments, plus the
// scanlines its outline crosses on the target (fills cross them once, a
// stroke's outline twice), or the target pixels an image covers. Once the
// budget is spent the rest of the page is left out, with one warning per
// draw, so no page, whatever its uses repeat, draws for long.
class QUIRELLE_AUTOTEST_EXPORT QtSvgDrawingWork {
public:
    // Every page may spend this much, and this much more per target pixel.
    static constexpr qint64 BaseBudget = 2000000;
    static constexpr qint64 BudgetPerPixel = 2;
    // An image is charged one unit per this many target pixels it covers.
    static constexpr qint64 PixelsPerUnit = 16;
    // Device coordinates beyond which Qt's raster engine clips an outline
    // to the target before scanning it.
    static constexpr qint64 RasterCoordinateLimit = 16384;
    // Qt draws text up to this size in device pixels from its glyph cache,
    // larger text as outlines.
    static constexpr qreal LargestCachedGlyph = 64;

    // Starts a draw onto the painter's device with a fresh budget.
    void start(const QPainter* p);
    // Charges an outline of that many segments whose edges travel that far
    // in x and in y (user units), drawn with the painter's pen and brush.
    bool admitOutline(const QPainter* p, qint64 segments, const QSizeF& travel);
    // Charges an image drawn over that rectangle (user units).
    bool admitImage(const QPainter* p, const QRectF& rect);
    // Charges a node that draws nothing itself (a group, a use).
    bool admitNode() { return admit(1); }

    qint64 spent() const { return m_spent; }
    qint64 budget() const { return m_budget; }

    // Distance the edges travel in x and in y.
    static QSizeF travel(const QPainterPath& path);
    static QSizeF travel(const QPolygonF& polygon, bool closed);

private:
    bool admit(double work);

    qint64 m_spent = 0;
    qint64 m_budget = BaseBudget;
    bool m_exhausted = false;
};

#endif
