#ifndef ZEL_NCANVASSHAPES_H
#define ZEL_NCANVASSHAPES_H

#include "view/schema/auicanvas.h"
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
// circle, oval) or a rectangle item. With `Glides` and the style's
// "animation", a move glides to the new rectangle over 750 ms.
template <class Schema, class Item, bool Glides>
class RectShape : public OutlinedShape<Schema> {
public:
    using OutlinedShape<Schema>::OutlinedShape;
    void createWidget() override;
    virtual QRectF getRect() const = 0;

protected:
    void applyGeometry() override;
    void internalSetupAnimation() override;
    void internalStartAnimation() override;
};

class NCanvasArc : public RectShape<AuiCanvasArc, WGraphicsEllipseItem, false> {
public:
    NCanvasArc(View* view, Shared<Node> const& parent, int id);
    void createWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    QRectF getRect() const override;
};

class NCanvasCircle : public RectShape<AuiCanvasCircle, WGraphicsEllipseItem, true> {
public:
    NCanvasCircle(View* view, Shared<Node> const& parent, int id);
    void updateAttribute(char const* name, QString const& value) override;
    QRectF getRect() const override;
};

class NCanvasOval : public RectShape<AuiCanvasOval, WGraphicsEllipseItem, true> {
public:
    NCanvasOval(View* view, Shared<Node> const& parent, int id);
    void updateAttribute(char const* name, QString const& value) override;
    QRectF getRect() const override;
};

class NCanvasRectangle : public RectShape<AuiCanvasRectangle, WGraphicsRectItem, true> {
public:
    NCanvasRectangle(View* view, Shared<Node> const& parent, int id);
    void updateAttribute(char const* name, QString const& value) override;
    QRectF getRect() const override;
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
