#ifndef ZEL_NCANVASSHAPES_H
#define ZEL_NCANVASSHAPES_H

#include "view/tree/schema/auicanvas.h"
#include "view/widget/wgraphicsitems.h"

#include <QLineF>
#include <QPolygonF>
#include <QRectF>

class QAbstractGraphicsShapeItem;

// The node classes of the canvas shapes. Geometry in scene units: canvas
// x as it is, scene y = 1001 - canvas y.

// What the shapes with an outline (arc, circle, oval, polygon, rectangle)
// share: "fillColor" and the style's background fill them, and a "border"
// style that is no-like draws the outline in the fill colour.
template <class Schema>
class OutlinedShape : public Schema {
public:
    using Schema::Schema;

    void updateAttribute(char const* name, QString const& value) override;
    void applyColor(WColor const& text, WColor const& background) override;
    void applyBackgroundGradient(QGradient const& gradient) override;
    void applyBackground(QPixmap const& image, bool flag) override;

protected:
    void updateBorder(int* state) override;
    QAbstractGraphicsShapeItem* shapeItem() const;
};

// A shape drawn in a rectangle of the scene: an ellipse item (arc,
// circle, oval) or a rectangle item. With `Corners` the rectangle lies
// between (startX, startY) and (endX, endY), else it is the square of side
// "diameter" whose top-left corner is (startX, startY). With `Glides` and
// the style's "animation", a move glides to the new rectangle over 750 ms.
template <class Schema, class Item, bool Corners, bool Glides>
class RectShape : public OutlinedShape<Schema> {
public:
    using OutlinedShape<Schema>::OutlinedShape;
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    QRectF getRect() const;

protected:
    void applyGeometry() override;
    void internalSetupAnimation() override;
    void internalStartAnimation() override;
};

// "startDegrees" and "extentDegrees" give the arc's start and span.
class NCanvasArc : public RectShape<AuiCanvasArc, WGraphicsEllipseItem, false, false> {
public:
    NCanvasArc(View* view, Shared<Node> const& parent, int id);
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
};

class NCanvasCircle : public RectShape<AuiCanvasCircle, WGraphicsEllipseItem, false, true> {
public:
    using RectShape::RectShape;
};

class NCanvasOval : public RectShape<AuiCanvasOval, WGraphicsEllipseItem, true, true> {
public:
    using RectShape::RectShape;
};

class NCanvasRectangle : public RectShape<AuiCanvasRectangle, WGraphicsRectItem, true, true> {
public:
    using RectShape::RectShape;
};

// "xyList" holds pairs "y x" of canvas units; the polygon follows every
// change at once.
class NCanvasPolygon : public OutlinedShape<AuiCanvasPolygon> {
public:
    NCanvasPolygon(View* view, Shared<Node> const& parent, int id);
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    QPolygonF getPolygon() const;
    // Empty for an odd or empty number of values.
    static QPolygonF polygonOf(QString const& xyList);
};

// "fillColor" colours the line; "width" is its pen width in scene units,
// one pixel for 1 or less.
class NCanvasLine : public AuiCanvasLine {
public:
    NCanvasLine(View* view, Shared<Node> const& parent, int id);
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    QLineF getLine() const;

protected:
    void applyGeometry() override;
};

// A text that keeps its font's pixel size whatever the canvas's size; its
// "anchor" ("nw", "n", ... "se") names the point of the text that lies at
// (startX, startY).
class NCanvasText : public AuiCanvasText {
public:
    NCanvasText(View* view, Shared<Node> const& parent, int id);
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    void updateSize(int width, int height) override;

protected:
    void applyGeometry() override;
};

#endif
