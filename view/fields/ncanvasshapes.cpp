/*
 * Turns canvas nodes into graphics items and keeps the items in step with the attributes. Canvas y
 * grows upwards and scene y downwards, so positions pass through sceneY(). createWidget() builds
 * the item from the current attributes and registers it before the base class continues. Later,
 * updateAttribute() changes colours, pens, angles and polygon points directly, while the other
 * geometry goes through flagGeometry() and is set on the item by applyGeometry(). Text also
 * depends on the widget's pixel size and is placed again when that changes.
 */
#include "view/fields/ncanvasshapes.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/widget/wcanvasview.h"
#include "view/widget/wcolor.h"

#include <QFontMetrics>
#include <QPen>
#include <QPropertyAnimation>
#include <QStringList>

namespace {

int sceneY(int canvasY)
{
    // With Units at 1001, canvas y 0 lies at scene y 1001, the bottom edge, and canvas y 1001 at
    // 0, the top.
    return WCanvasView::Units - canvasY;
}

// The rectangle between two corners given in canvas units.
QRectF spanned(int startX, int startY, int endX, int endY)
{
    // The larger canvas y becomes the top edge after the flip. The corners may come in any order:
    // (300, 200) and (100, 500) give left 100, top 1001 - 500 = 501, width 200 and height 300.
    return QRectF(qMin(startX, endX), sceneY(qMax(startY, endY)), qAbs(endX - startX), qAbs(endY - startY));
}

// The square whose top-left corner lies at (x, y) in canvas units.
QRectF square(int x, int y, int diameter)
{
    // The square extends downwards from y: y 700 with diameter 200 covers scene y 301 to 501,
    // which is canvas y 700 to 500.
    return QRectF(x, sceneY(y), diameter, diameter);
}

} // namespace

// ---- Outlined shapes ---------------------------------------------------------

template <class Schema>
QAbstractGraphicsShapeItem* OutlinedShape<Schema>::shapeItem() const
{
    // Null before the item is made, so callers test the result.
    return dynamic_cast<QAbstractGraphicsShapeItem*>(this->graphicsItem());
}

template <class Schema>
void OutlinedShape<Schema>::updateAttribute(char const* name, QString const& value)
{
    // Names are compared as pointers, so callers must pass the NAttr constant itself, not a string
    // with the same text.
    if (name != NAttr::FillColor) {
        Schema::updateAttribute(name, value);
        return;
    }
    if (QAbstractGraphicsShapeItem* item = shapeItem())
        item->setBrush(QBrush(WColor(value)));
    // The outline of a borderless shape takes the new colour too.
    this->setAttributeIntern(NAttr::FillColor, value);
    // Must follow the storing of the value, because the pen colour is read back through
    // getAUIFillColor().
    updateBorder(nullptr);
}

template <class Schema>
void OutlinedShape<Schema>::applyColor(WColor const&, WColor const& background)
{
    if (!background.isValid()) {
        this->initializeAUIFillColor();
        return;
    }
    if (QAbstractGraphicsShapeItem* item = shapeItem())
        item->setBrush(QBrush(background));
}

template <class Schema>
void OutlinedShape<Schema>::applyBackgroundGradient(QGradient const& gradient)
{
    if (QAbstractGraphicsShapeItem* item = shapeItem())
        item->setBrush(QBrush(gradient));
}

template <class Schema>
void OutlinedShape<Schema>::applyBackground(QPixmap const&, bool)
{
}

template <class Schema>
void OutlinedShape<Schema>::updateBorder(int* state)
{
    QAbstractGraphicsShapeItem* item = shapeItem();
    if (!item)
        return;
    // A borderless shape still gets a pen, in its fill colour, so it covers the same area with or
    // without a border.
    bool const borderless = Utilities::isSANoLike(this->getStyleProperty(SA_border, state));
    // Width 0: a one-pixel pen at any scale.
    QPen pen(borderless ? QColor(WColor(this->getAUIFillColor())) : QColor(Qt::black));
    pen.setWidth(0);
    item->setPen(pen);
}

// ---- Shapes in a rectangle -------------------------------------------------------

template <class Schema, class Item, bool Corners, bool Glides>
void RectShape<Schema, Item, Corners, Glides>::createWidget()
{
    auto* item = new Item(getRect());
    // The item is registered in two roles: as a graphics item for drawing, and as an object whose
    // properties can be set and animated.
    this->setGraphicsItem(item, item);
    CanvasItem::createWidget();
}

template <class Schema, class Item, bool Corners, bool Glides>
void RectShape<Schema, Item, Corners, Glides>::updateAttribute(char const* name, QString const& value)
{
    bool geometry;
    if constexpr (Corners)
        geometry = this->flagGeometry(name, {NAttr::StartX, NAttr::StartY, NAttr::EndX, NAttr::EndY});
    else
        geometry = this->flagGeometry(name, {NAttr::Diameter, NAttr::StartX, NAttr::StartY});
    if (!geometry)
        OutlinedShape<Schema>::updateAttribute(name, value);
}

template <class Schema, class Item, bool Corners, bool Glides>
QRectF RectShape<Schema, Item, Corners, Glides>::getRect() const
{
    // The schemas differ in their getters, so the choice is made at compile time and the unused
    // branch is never instantiated.
    if constexpr (Corners)
        return spanned(this->getAUIStartX(), this->getAUIStartY(), this->getAUIEndX(), this->getAUIEndY());
    else
        return square(this->getAUIStartX(), this->getAUIStartY(), this->getAUIDiameter());
}

template <class Schema, class Item, bool Corners, bool Glides>
void RectShape<Schema, Item, Corners, Glides>::applyGeometry()
{
    // The item class must declare a "rect" property; with an unknown name setProperty() would only
    // add a dynamic property and the shape would not move.
    if (QObject* item = this->itemObject())
        item->setProperty("rect", getRect());
}

template <class Schema, class Item, bool Corners, bool Glides>
void RectShape<Schema, Item, Corners, Glides>::internalSetupAnimation()
{
    // Glides is false for the arc alone, so no animation is created for it.
    if (Glides && this->itemObject())
        this->createBasicAnimation(this->itemObject(), "rect");
}

template <class Schema, class Item, bool Corners, bool Glides>
void RectShape<Schema, Item, Corners, Glides>::internalStartAnimation()
{
    this->setBasicAnimationEndValue(getRect());
}

// The template bodies are in this source file, so each combination used elsewhere must be
// instantiated here. The first flag selects two corners or a square with a diameter, the second
// the animation.
template class RectShape<AuiCanvasArc, WGraphicsEllipseItem, false, false>;
template class RectShape<AuiCanvasCircle, WGraphicsEllipseItem, false, true>;
template class RectShape<AuiCanvasOval, WGraphicsEllipseItem, true, true>;
template class RectShape<AuiCanvasRectangle, WGraphicsRectItem, true, true>;

NCanvasArc::NCanvasArc(View* view, Shared<Node> const& parent, int id)
    : RectShape(view, parent, id)
{
}

void NCanvasArc::createWidget()
{
    RectShape::createWidget();
    if (auto* arc = dynamic_cast<QGraphicsEllipseItem*>(graphicsItem())) {
        // Qt counts these angles in sixteenths of a degree, so 90 degrees become 1440. The item
        // exists only after the base createWidget() has run.
        arc->setStartAngle(getAUIStartDegrees() * 16);
        arc->setSpanAngle(getAUIExtentDegrees() * 16);
    }
}

void NCanvasArc::updateAttribute(char const* name, QString const& value)
{
    auto* arc = dynamic_cast<QGraphicsEllipseItem*>(graphicsItem());
    if (name == NAttr::StartDegrees) {
        if (arc)
            arc->setStartAngle(value.toInt() * 16);
    } else if (name == NAttr::ExtentDegrees) {
        if (arc)
            arc->setSpanAngle(value.toInt() * 16);
    } else {
        RectShape::updateAttribute(name, value);
    }
}

// ---- Polygon -------------------------------------------------------------------

NCanvasPolygon::NCanvasPolygon(View* view, Shared<Node> const& parent, int id)
    : OutlinedShape(view, parent, id)
{
}

QPolygonF NCanvasPolygon::polygonOf(QString const& xyList)
{
    QStringList const parts = xyList.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QPolygonF polygon;
    // An empty list or an odd count of numbers gives an empty polygon, which draws nothing.
    if (parts.isEmpty() || parts.size() % 2 != 0)
        return polygon;
    // Each pair holds y first, then x: "200 100" becomes the scene point (100, 801) with Units at
    // 1001.
    for (int i = 0; i < parts.size(); i += 2)
        polygon << QPointF(parts.at(i + 1).toInt(), sceneY(parts.at(i).toInt()));
    return polygon;
}

QPolygonF NCanvasPolygon::getPolygon() const
{
    return polygonOf(getAUIXyList());
}

void NCanvasPolygon::createWidget()
{
    auto* item = new WGraphicsPolygonItem(getPolygon());
    setGraphicsItem(item, item);
    CanvasItem::createWidget();
}

void NCanvasPolygon::updateAttribute(char const* name, QString const& value)
{
    if (name != NAttr::XyList) {
        OutlinedShape::updateAttribute(name, value);
        return;
    }
    // The points come from the value passed in, not from the stored attribute that getPolygon()
    // reads.
    if (auto* item = dynamic_cast<QGraphicsPolygonItem*>(graphicsItem()))
        item->setPolygon(polygonOf(value));
    updateBorder(nullptr);
    attributeChanged();
}

// ---- Line ------------------------------------------------------------------------

NCanvasLine::NCanvasLine(View* view, Shared<Node> const& parent, int id)
    : AuiCanvasLine(view, parent, id)
{
}

QLineF NCanvasLine::getLine() const
{
    return QLineF(getAUIStartX(), sceneY(getAUIStartY()), getAUIEndX(), sceneY(getAUIEndY()));
}

void NCanvasLine::createWidget()
{
    auto* item = new WGraphicsLineItem(getLine());
    setGraphicsItem(item, item);
    CanvasItem::createWidget();
    // Comes after the item is registered, because updateAttribute() ignores a width while there is
    // no line.
    initializeAUIWidth();
}

void NCanvasLine::updateAttribute(char const* name, QString const& value)
{
    auto* line = dynamic_cast<QGraphicsLineItem*>(graphicsItem());
    if (name == NAttr::FillColor || name == NAttr::Width) {
        if (!line)
            return;
        QPen pen = line->pen();
        if (name == NAttr::FillColor) {
            pen.setColor(WColor(value));
        } else {
            // Zero, negative and non-numeric widths count as 1. Width 1 becomes pen width 0, which
            // stays one pixel at any scale; a width of 3 is kept and stretches with the view.
            int const width = qMax(1, value.toInt());
            pen.setWidth(width == 1 ? 0 : width);
        }
        line->setPen(pen);
        return;
    }
    if (!flagGeometry(name, {NAttr::StartX, NAttr::StartY, NAttr::EndX, NAttr::EndY}))
        AuiCanvasLine::updateAttribute(name, value);
}

void NCanvasLine::applyGeometry()
{
    if (auto* line = dynamic_cast<QGraphicsLineItem*>(graphicsItem()))
        line->setLine(getLine());
}

// ---- Text ------------------------------------------------------------------------

NCanvasText::NCanvasText(View* view, Shared<Node> const& parent, int id)
    : AuiCanvasText(view, parent, id)
{
}

void NCanvasText::createWidget()
{
    auto* item = new WGraphicsSimpleTextItem(getAUIText());
    // updateSize() measures with the same computed font; the two must agree or the anchor offsets
    // go wrong.
    if (QWidget* canvas = canvasWidget())
        item->setFont(computeFont(canvas->font(), -1));
    setGraphicsItem(item, item);
    CanvasItem::createWidget();
    // While the canvas is hidden the placing is left to a later updateSize(), such as the one the
    // canvas host sends on a resize.
    if (QWidget* canvas = canvasWidget(); canvas && canvas->isVisible())
        updateSize(canvas->width(), canvas->height());
}

void NCanvasText::updateAttribute(char const* name, QString const& value)
{
    auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(graphicsItem());
    if (name == NAttr::FillColor) {
        if (text)
            text->setBrush(QBrush(WColor(value)));
        return;
    }
    if (name == NAttr::Text && text)
        text->setText(value);
    // Text counts as geometry too, since a new text has a new width and its anchor offset must be
    // computed again.
    if (!flagGeometry(name, {NAttr::Text, NAttr::StartX, NAttr::StartY, NAttr::Anchor}))
        AuiCanvasText::updateAttribute(name, value);
}

void NCanvasText::applyGeometry()
{
    if (QWidget* canvas = canvasWidget())
        updateSize(canvas->width(), canvas->height());
}

// Keeps the text at its normal pixel size while the view stretches the scene: it measures in
// pixels, converts to scene units, and scales the item against the view's stretch.
void NCanvasText::updateSize(int width, int height)
{
    auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(graphicsItem());
    QWidget* canvas = canvasWidget();
    // A size below 1 would lead to a division by zero in the scales below.
    if (!text || !canvas || width < 1 || height < 1)
        return;
    // Scene units per pixel: on a canvas 500 pixels wide sx is 1001 / 500 = 2.002, so a text of
    // 100 pixels covers 200 units.
    double const sx = double(WCanvasView::Units) / width;
    double const sy = double(WCanvasView::Units) / height;
    QFontMetrics const metrics(computeFont(canvas->font(), -1));
    int const tw = int(metrics.horizontalAdvance(text->text()) * sx);
    int const th = int(metrics.height() * sy);
    int const x = getAUIStartX();
    int const y = sceneY(getAUIStartY());
    QString const& anchor = getAUIAnchor();
    // The anchor names the point of the text that lies on (x, y). With x 500 and tw 200, "n"
    // starts at 400, "e" at 300, and "w" or an unknown anchor at 500.
    int left = x;
    if (anchor == QLatin1String("n") || anchor == QLatin1String("s"))
        left = x - tw / 2;
    else if (anchor == QLatin1String("ne") || anchor == QLatin1String("e") || anchor == QLatin1String("se"))
        left = x - tw;
    // By default the text stands on y. The north anchors hang it below y, and "w" and "e" centre
    // it: y 400 with th 41 gives 400 - 41 + 20 = 379.
    int top = y - th;
    if (anchor == QLatin1String("nw") || anchor == QLatin1String("n") || anchor == QLatin1String("ne"))
        top = y;
    else if (anchor == QLatin1String("w") || anchor == QLatin1String("e"))
        top = y - th + th / 2;
    text->setPos(left, top);
    text->resetTransform();
    // The scale acts around the item's own origin, so the corner stays where setPos() put it.
    text->setTransform(QTransform::fromScale(sx, sy));
}
