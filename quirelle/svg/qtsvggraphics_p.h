/*
 * Declares the drawable leaf nodes of the SVG tree and the node that repeats another one. The
 * geometry is fixed at construction, apart from text, which grows while its element is being read,
 * and the offset of a use, which moves into its transform on first need. Outline nodes with
 * variable geometry keep their edge travel, so that draw can charge the work budget without
 * walking the points again. drawingCost gives the parser a size for each node before anything is
 * painted, which it adds up to limit repeated content.
 */
#ifndef QTSVGGRAPHICS_P_H
#define QTSVGGRAPHICS_P_H

#include "quirelle/svg/qtsvgdrawingwork_p.h"
#include "quirelle/svg/qtsvgnode_p.h"

#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QPolygonF>
#include <QStack>
#include <QTextCharFormat>
#include <QTextLayout>

// Holds a place in the tree; drawing it only logs a warning and charges nothing.
class QUIRELLE_AUTOTEST_EXPORT QtSvgAnimation : public QtSvgNode {
public:
    explicit QtSvgAnimation(QtSvgNode* parent) : QtSvgNode(parent) {}
    void draw(QPainter* p) override;
    Type type() const override { return ANIMATION; }
};

// Draws like QtSvgPath, but computes its bounds at construction instead of on demand.
class QUIRELLE_AUTOTEST_EXPORT QtSvgArc : public QtSvgNode {
public:
    QtSvgArc(QtSvgNode* parent, const QPainterPath& path);
    void draw(QPainter* p) override;
    Type type() const override { return ARC; }
    // At least 1, so that an empty path still counts as a node when the parser adds up what a use
    // would draw.
    qint64 drawingCost() const override { return qMax(1, m_path.elementCount()); }
    QRectF bounds() const override { return m_cachedBounds; }
    bool contains(const QPointF& point) const override { return m_path.contains(point); }

private:
    QPainterPath m_path;
    QRectF m_cachedBounds;
    QSizeF m_travel;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgEllipse : public QtSvgNode {
public:
    QtSvgEllipse(QtSvgNode* parent, const QRectF& rect) : QtSvgNode(parent), m_bounds(rect) {}
    void draw(QPainter* p) override;
    Type type() const override { return ELLIPSE; }
    QRectF bounds() const override { return m_bounds; }
    bool contains(const QPointF& point) const override;

private:
    QRectF m_bounds;
};

// Differs from an ellipse in its type alone: nothing here makes the rectangle square, so the
// caller must pass one.
class QUIRELLE_AUTOTEST_EXPORT QtSvgCircle : public QtSvgEllipse {
public:
    QtSvgCircle(QtSvgNode* parent, const QRectF& rect) : QtSvgEllipse(parent, rect) {}
    Type type() const override { return CIRCLE; }
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgImage : public QtSvgNode {
public:
    QtSvgImage(QtSvgNode* parent, const QImage& image, const QRect& bounds);
    void draw(QPainter* p) override;
    Type type() const override { return IMAGE; }
    QRectF bounds() const override { return QRectF(m_bounds); }

private:
    QImage m_image;
    // After construction a zero width or height has been replaced by the image's own.
    QRect m_bounds;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgLine : public QtSvgNode {
public:
    QtSvgLine(QtSvgNode* parent, const QLineF& line) : QtSvgNode(parent), m_line(line) {}
    void draw(QPainter* p) override;
    Type type() const override { return LINE; }
    QRectF bounds() const override;
    // A line encloses no area, so no point is inside it.
    bool contains(const QPointF&) const override { return false; }

private:
    QLineF m_line;
};

// A path element, whose bounds wait until they are asked for, since drawing does not need them.
class QUIRELLE_AUTOTEST_EXPORT QtSvgPath : public QtSvgNode {
public:
    QtSvgPath(QtSvgNode* parent, const QPainterPath& path);
    void draw(QPainter* p) override;
    Type type() const override { return PATH; }
    qint64 drawingCost() const override { return qMax(1, m_path.elementCount()); }
    QRectF bounds() const override;
    bool contains(const QPointF& point) const override { return m_path.contains(point); }

private:
    QPainterPath m_path;
    // Computed once, when first asked for.
    mutable QRectF m_cachedBounds;
    mutable bool m_boundsKnown = false;
    // Horizontal and vertical edge travel in user units, which admitOutline turns into scanlines
    // with the painter's transform.
    QSizeF m_travel;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgPolygon : public QtSvgNode {
public:
    // Travel includes the edge from the last point back to the first, which both fill and stroke
    // draw.
    QtSvgPolygon(QtSvgNode* parent, const QPolygonF& poly)
        : QtSvgNode(parent), m_poly(poly), m_travel(QtSvgDrawingWork::travel(poly, true))
    {
    }
    void draw(QPainter* p) override;
    Type type() const override { return POLYGON; }
    qint64 drawingCost() const override { return qMax(1, m_poly.size()); }
    QRectF bounds() const override { return m_poly.boundingRect(); }
    bool contains(const QPointF& point) const override { return m_poly.containsPoint(point, Qt::OddEvenFill); }

private:
    QPolygonF m_poly;
    QSizeF m_travel;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgPolyline : public QtSvgNode {
public:
    // Travel is taken as closed because the fill closes the shape. For (0, 0), (10, 0), (10, 10)
    // that is 20 in x and 20 in y instead of 10 and 10, so an open stroke is charged slightly too
    // much rather than too little.
    QtSvgPolyline(QtSvgNode* parent, const QPolygonF& poly)
        : QtSvgNode(parent), m_poly(poly), m_travel(QtSvgDrawingWork::travel(poly, true))
    {
    }
    void draw(QPainter* p) override;
    Type type() const override { return POLYLINE; }
    qint64 drawingCost() const override { return qMax(1, m_poly.size()); }
    QRectF bounds() const override { return m_poly.boundingRect(); }
    bool contains(const QPointF&) const override { return false; }

private:
    QPolygonF m_poly;
    QSizeF m_travel;
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgRect : public QtSvgNode {
public:
    // The radii are passed to Qt as relative sizes, percentages of half the width and height, not
    // as user units. The corners are square only if both are 0.
    QtSvgRect(QtSvgNode* parent, const QRectF& rect, int rx = 0, int ry = 0)
        : QtSvgNode(parent), m_rect(rect), m_rx(rx), m_ry(ry)
    {
    }
    void draw(QPainter* p) override;
    Type type() const override { return RECT; }
    QRectF bounds() const override { return m_rect; }

private:
    QRectF m_rect;
    int m_rx;
    int m_ry;
};

// One text element with its nested formats. The parser sets the white space mode first, then calls
// insertFormat, insertText and popFormat as content arrives; draw and bounds work on the paragraph
// collected.
class QUIRELLE_AUTOTEST_EXPORT QtSvgText : public QtSvgNode {
public:
    enum WhitespaceMode { Default, Preserve };
    // Characters laid out per text element; the rest is dropped with a
    // warning, before layout (Qt's layout fails on hundreds of millions).
    static constexpr int MaximumLength = 100000;

    QtSvgText(QtSvgNode* parent, const QPointF& coord);
    void draw(QPainter* p) override;
    Type type() const override { return TEXT; }
    // Grows with the paragraph, so it is final only once the element has ended.
    qint64 drawingCost() const override { return qMax(1, m_paragraph.size()); }
    QRectF bounds() const override;

    // May be called many times for one element; each call appends to the paragraph, up to
    // MaximumLength in total.
    void insertText(const QString& text);
    void insertFormat(const QTextCharFormat& format);
    void popFormat();
    // The reference points into the format stack, so it must not be kept across insertFormat or
    // popFormat.
    const QTextCharFormat& topFormat() const;
    bool hasFormat() const { return !m_formats.isEmpty(); }
    void setTextAlignment(const Qt::Alignment& alignment) { m_textAlignment = alignment; }
    void setWhitespaceMode(WhitespaceMode mode) { m_mode = mode; }
    QString paragraph() const { return m_paragraph; }
    QPointF position() const { return m_coord; }

private:
    // The node's font property when it carries an SVG font.
    QtSvgFontStyle* svgFontStyle() const;

    QPointF m_coord;
    QString m_paragraph;
    QStack<QTextCharFormat> m_formats;
    Qt::Alignment m_textAlignment = Qt::AlignLeft;
    // Positions index m_paragraph, which is only ever appended to, so earlier ranges stay valid.
    QVector<QTextLayout::FormatRange> m_formatRanges;
    WhitespaceMode m_mode = Default;
    // Limits the length warning to one per text element.
    bool m_truncated = false;
};

// Draws another node of the tree at its own place and with its own style. The link is not deleted
// here and must be non-null and outlive the use.
class QUIRELLE_AUTOTEST_EXPORT QtSvgUse : public QtSvgNode {
public:
    QtSvgUse(const QPointF& start, QtSvgNode* parent, QtSvgNode* link);
    void draw(QPainter* p) override;
    Type type() const override { return USE; }
    QRectF bounds() const override;
    QRectF transformedBounds(const QTransform& transform) const override;
    QtSvgNode* link() const { return m_link; }

private:
    void initialize() const;

    QtSvgNode* m_link;
    // Zero once initialize has moved it into the transform style; mutable because const bounds
    // calls may trigger that.
    mutable QPointF m_start;
    // The link's bounds, without this node's transform; transformedBounds is the call that takes
    // it into account.
    mutable QRectF m_bounds;
    mutable bool m_initialized = false;
};

// Recognised but paints nothing, and leaves the work budget untouched.
class QUIRELLE_AUTOTEST_EXPORT QtSvgVideo : public QtSvgNode {
public:
    explicit QtSvgVideo(QtSvgNode* parent) : QtSvgNode(parent) {}
    void draw(QPainter*) override {}
    Type type() const override { return VIDEO; }
};

class QUIRELLE_AUTOTEST_EXPORT QtSvgTextArea : public QtSvgNode {
public:
    explicit QtSvgTextArea(QtSvgNode* parent) : QtSvgNode(parent) {}
    void draw(QPainter*) override {}
    Type type() const override { return TEXTAREA; }
};

#endif
