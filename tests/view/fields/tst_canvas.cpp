/*
 * Drives a canvas node and its shapes through a real form session and checks the graphics items
 * that come of it. Each test builds a CanvasProgram, which wraps shape text from shapeNode() into
 * a form with the canvas as node 4, then looks up items by node id. Tests that change something
 * send an order through update(), which parses it and then runs the render pass, before reading
 * the items again. Geometry is compared as text from geometryOf(), and painted results by counting
 * or reading pixels of the image that drawn() returns. The data-driven slots take their rows from
 * the slot of the same name ending in _data.
 */
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/fields/ncanvas.h"
#include "view/fields/ncanvasshapes.h"
#include "view/widget/wcanvasview.h"
#include "view/widget/wcolor.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPropertyAnimation>
#include <QTest>

namespace canvas {

// A canvas (node 4, named as the attributes say) on a grid of a form in
// window "w", holding the shapes given.
struct CanvasProgram {
    // Shape ids in the text must avoid 2, 3 and 4, which the form, grid and canvas take here. Both
    // texts go into one arg() call, so a percent mark inside the first is not taken for the second
    // placeholder. Passing attributes of your own replaces the default name, while width 20 and
    // height 10 stay.
    explicit CanvasProgram(QString const& shapes, QString const& canvasAttributes = QStringLiteral("{name \"c1\"}"),
                           QString const& styles = QString())
        : program(QStringLiteral("{Form 2 {{name \"f\"}} {{Grid 3 {} {{Canvas 4 {%1{width \"20\"}{height \"10\"}} "
                                 "{%2}}}}}}")
                      .arg(canvasAttributes, shapes),
                  QString(), styles)
    {
    }

    // Looked up anew on each call rather than kept, so a test that removes the node does not go on
    // holding a pointer through this object.
    NCanvas* canvas() const { return program.as<NCanvas>(4); }
    // Null when there is no canvas or its main widget is of another type, so tests that depend on
    // the view can check it first.
    WCanvasView* view() const { return canvas() ? qobject_cast<WCanvasView*>(canvas()->getMainWidget()) : nullptr; }
    CanvasItem* shape(int id) const { return program.as<CanvasItem>(id); }
    // Goes through shape(), so an id without a canvas shape gives null instead of a crash, and a
    // test can verify the item before using it.
    QGraphicsItem* item(int id) const { return shape(id) ? shape(id)->graphicsItem() : nullptr; }
    // Works for a text item as well, since QGraphicsSimpleTextItem is also an abstract shape item
    // with pen and brush. A QGraphicsLineItem is not, so for a line this gives null and the tests
    // cast to the line type themselves.
    QAbstractGraphicsShapeItem* outlined(int id) const { return dynamic_cast<QAbstractGraphicsShapeItem*>(item(id)); }
    // An order, then the render pass of what it added.
    bool update(QString const& orders)
    {
        // The result is kept aside because the render pass runs even after a failed parse; the
        // caller learns of the failure only from the returned value.
        bool const ok = program.session.parse(orders);
        program.session.view.updateGraphicalView();
        return ok;
    }
    // The view widget takes that size, as a layout would give it.
    void resize(QSize const& size)
    {
        // Needs an existing view. Qt puts off the resize event of a widget that is not visible, so
        // setting the size alone may not reach the code that scales the text; the next call
        // delivers the events at once.
        view()->resize(size);
        Utilities::sendResizeEvents(view(), true);
    }
    // The scene drawn into an image of that size, stretched as the view
    // stretches it.
    QImage drawn(QSize const& size) const
    {
        QImage image(size, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so without this fill the colour counts could pick up
        // leftovers.
        image.fill(Qt::white);
        QPainter painter(&image);
        // The whole scene rectangle is mapped to the whole image, each axis scaled on its own. At
        // 1001 by 1001 one scene unit is one pixel; at 2002 by 1001 a unit is two pixels wide and
        // one high.
        canvas()->scene()->render(&painter, QRectF(QPointF(0, 0), size), canvas()->scene()->sceneRect(),
                                  Qt::IgnoreAspectRatio);
        return image;
    }

    // Public because tests also read its parse result and look up nodes directly. The accessors
    // above all find their objects through it, so what they return should not be used after this
    // object is gone.
    FormProgram program;
};

// Builds one node without children in the order syntax, for instance {CanvasLine 6 {{endX "10"}}
// {}}. The attributes go in last, so a percent mark in them is left as it is. Several results can
// be joined with + to give the canvas more shapes.
QString shapeNode(QString const& tag, int id, QString const& attributes)
{
    return QStringLiteral("{%1 %2 {%3} {}}").arg(tag).arg(id).arg(attributes);
}

// The item's geometry in scene units, as text.
QString geometryOf(QGraphicsItem* item)
{
    // Coordinates are printed by QString's default number format, so whole values come out without
    // decimals, as in "50,701".
    auto point = [](QPointF const& p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); };
    auto rect = [&](QRectF const& r) { return QStringLiteral("%1 %2x%3").arg(point(r.topLeft())).arg(r.width()).arg(r.height()); };
    // The item classes tested here do not derive from one another, so the order of the casts does
    // not matter. A null item fails every cast and ends as "none", as does a text item.
    if (auto* ellipse = dynamic_cast<QGraphicsEllipseItem*>(item)) {
        QString text = QStringLiteral("ellipse ") + rect(ellipse->rect());
        // Qt counts these angles in sixteenths of a degree, so a full turn is 5760 and is left out
        // of the text. A quarter arc adds "from 0 over 1440", as 90 times 16 is 1440.
        if (ellipse->spanAngle() != 360 * 16)
            text += QStringLiteral(" from %1 over %2").arg(ellipse->startAngle()).arg(ellipse->spanAngle());
        return text;
    }
    if (auto* box = dynamic_cast<QGraphicsRectItem*>(item))
        return QStringLiteral("rect ") + rect(box->rect());
    if (auto* line = dynamic_cast<QGraphicsLineItem*>(item))
        return QStringLiteral("line %1 %2").arg(point(line->line().p1()), point(line->line().p2()));
    // A polygon without points gives the bare word "polygon", which tells an empty shape from a
    // missing one.
    if (auto* polygon = dynamic_cast<QGraphicsPolygonItem*>(item)) {
        QStringList points;
        for (QPointF const& p : polygon->polygon())
            points << point(p);
        return (QStringList(QStringLiteral("polygon")) + points).join(QLatin1Char(' '));
    }
    return QStringLiteral("none");
}

// Counts exact matches only, so a pixel blended with its neighbour does not count. The region must
// lie within the image.
int countColour(QImage const& image, QRect const& region, QColor const& colour)
{
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence the <=. QRect(310,
    // 111, 180, 180) covers columns 310 to 489 and rows 111 to 290.
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// Tags of the shapes tested for both an outline and a fill; line and text are not among them. A
// tag added here gets its two test rows by itself, but it needs attributes from someArea() that
// give it a visible area.
QString const kOutlined[] = {QStringLiteral("CanvasArc"), QStringLiteral("CanvasCircle"), QStringLiteral("CanvasOval"),
                             QStringLiteral("CanvasPolygon"), QStringLiteral("CanvasRectangle")};

// Attributes that give each outlined shape some area.
QString someArea(QString const& tag)
{
    // The list holds y before x, so these are the points (100,100), (100,500) and (500,500), a
    // triangle.
    if (tag == QLatin1String("CanvasPolygon"))
        return QStringLiteral("{xyList \"100 100 500 100 500 500\"}");
    // The extent of 360 degrees closes the arc into a full ellipse, so that its fill and outline
    // can be seen like those of the circle.
    if (tag == QLatin1String("CanvasArc") || tag == QLatin1String("CanvasCircle"))
        return QStringLiteral("{startX \"100\"}{startY \"900\"}{diameter \"300\"}{extentDegrees \"360\"}");
    // Every other tag is taken to be described by two opposite corners, which suits the oval and
    // the rectangle.
    return QStringLiteral("{startX \"100\"}{startY \"100\"}{endX \"500\"}{endY \"500\"}");
}

// The canvas node and its shapes on a real View: geometry in canvas units,
// colours, styles, moves, and the 4GL export.
class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    void geometry_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<QString>("geometry");
        // Canvas y grows upwards and scene y downwards, so scene y is 1001 minus canvas y. The
        // higher corner, y 300, becomes the top at 701; the smaller x, 50, becomes the left edge,
        // and the differences give 50 by 100.
        QTest::newRow("rectangle") << shapeNode("CanvasRectangle", 5, "{startX \"100\"}{startY \"200\"}{endX \"50\"}{endY \"300\"}")
                                   << "rect 50,701 50x100";
        // The same two corners in the other order must give the same rectangle, never a negative
        // width or height.
        QTest::newRow("rectangle, corners swapped")
            << shapeNode("CanvasRectangle", 5, "{startX \"50\"}{startY \"300\"}{endX \"100\"}{endY \"200\"}")
            << "rect 50,701 50x100";
        QTest::newRow("oval") << shapeNode("CanvasOval", 5, "{startX \"10\"}{startY \"20\"}{endX \"30\"}{endY \"60\"}")
                              << "ellipse 10,941 20x40";
        // The start y of 900 becomes scene y 101, and the circle extends 200 units right and down
        // from there.
        QTest::newRow("circle: start is the top-left corner")
            << shapeNode("CanvasCircle", 5, "{startX \"100\"}{startY \"900\"}{diameter \"200\"}")
            << "ellipse 100,101 200x200";
        QTest::newRow("arc: a quarter from three o'clock")
            << shapeNode("CanvasArc", 5, "{startX \"100\"}{startY \"900\"}{diameter \"200\"}{startDegrees \"0\"}{extentDegrees \"90\"}")
            << "ellipse 100,101 200x200 from 0 over 1440";
        QTest::newRow("line; its diameter draws nothing")
            << shapeNode("CanvasLine", 5, "{startX \"10\"}{startY \"20\"}{endX \"30\"}{endY \"40\"}{diameter \"99\"}")
            << "line 10,981 30,961";
        // Each pair is y first: "10 20" becomes x 20 and y 1001 - 10 = 991. The startX and startY
        // given as well must not shift the points.
        QTest::newRow("polygon: pairs of y and x")
            << shapeNode("CanvasPolygon", 5, "{xyList \"10 20 30 40 50 60\"}{startX \"7\"}{startY \"7\"}")
            << "polygon 20,991 40,971 60,951";
        QTest::newRow("polygon: blanks in a row are one") << shapeNode("CanvasPolygon", 5, "{xyList \"10  20\"}")
                                                          << "polygon 20,991";
        // One number without a partner empties the whole polygon; the complete pair before it is
        // not drawn either.
        QTest::newRow("polygon: an odd count draws nothing") << shapeNode("CanvasPolygon", 5, "{xyList \"10 20 30\"}")
                                                             << "polygon";
        // The "a" is read as y 0, which lands on scene y 1001, and the pair still counts.
        QTest::newRow("polygon: not a number is 0") << shapeNode("CanvasPolygon", 5, "{xyList \"a 20\"}")
                                                    << "polygon 20,1001";
    }
    void geometry()
    {
        QFETCH(QString, shape);
        QFETCH(QString, geometry);
        CanvasProgram c(shape);
        QVERIFY(c.program.ok);
        QVERIFY(c.item(5));
        QCOMPARE(geometryOf(c.item(5)), geometry);
        // The item has to be in this canvas's own scene, and its data slot 0 has to hold the node
        // id, which leads from a scene item back to its node.
        QCOMPARE(c.item(5)->scene(), c.canvas()->scene());
        QCOMPARE(c.item(5)->data(0).toInt(), 5);
    }

    // The arc's quarter shows from three o'clock to twelve o'clock: the
    // top right of its square, nothing of the other three quarters.
    void arcDrawsItsQuarter()
    {
        // The arc's square runs from x 100 to 500 and from scene y 101 to 501, so its centre is at
        // (300, 301).
        CanvasProgram c(shapeNode("CanvasArc", 5, "{startX \"100\"}{startY \"900\"}{diameter \"400\"}"
                                                  "{startDegrees \"0\"}{extentDegrees \"90\"}{fillColor \"red\"}"));
        QImage const image = c.drawn(QSize(1001, 1001));
        QColor const red(Qt::red);
        // Each of the four test squares keeps about ten pixels away from the centre lines, so edge
        // pixels of the quarter cannot spill into another one. This square has 32400 pixels; the
        // round edge cuts off its far corner, hence a lower bound instead of an exact count.
        QVERIFY(countColour(image, QRect(310, 111, 180, 180), red) > 20000);
        QCOMPARE(countColour(image, QRect(110, 111, 180, 180), red), 0);
        QCOMPARE(countColour(image, QRect(110, 310, 180, 180), red), 0);
        QCOMPARE(countColour(image, QRect(310, 310, 180, 180), red), 0);
    }

    // Later shapes are drawn above earlier ones.
    void laterShapesLieAbove()
    {
        // The red rectangle covers nearly the whole scene. The blue circle spans x 400 to 600 and
        // scene y 401 to 601, so the pixel at (500, 500) lies in both shapes and shows which is on
        // top.
        CanvasProgram c(shapeNode("CanvasRectangle", 5, "{startX \"0\"}{startY \"1000\"}{endX \"1000\"}{endY \"0\"}{fillColor \"red\"}")
                        + shapeNode("CanvasCircle", 6, "{startX \"400\"}{startY \"600\"}{diameter \"200\"}{fillColor \"blue\"}"));
        QImage const image = c.drawn(QSize(1001, 1001));
        QCOMPARE(image.pixelColor(500, 500), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(100, 100), QColor(Qt::red));
    }

    // A move waits for the end of the order; a new point list applies at
    // once.
    void updatesMoveTheShapes()
    {
        CanvasProgram c(shapeNode("CanvasRectangle", 5, "{startX \"10\"}{startY \"20\"}{endX \"30\"}{endY \"40\"}")
                        + shapeNode("CanvasPolygon", 6, "{xyList \"10 20 30 40\"}")
                        + shapeNode("CanvasLine", 7, "{startX \"1\"}{startY \"2\"}{endX \"3\"}{endY \"4\"}"));
        // One order changes three shapes, and the attributes it does not name must keep their
        // values. The rectangle moves two opposite corners at once, which makes its old end corner
        // the left one.
        QVERIFY(c.update(QStringLiteral("{un 5 {{startX \"110\"}{endY \"140\"}}}{un 6 {{xyList \"1 2 3 4 5 6\"}}}"
                                        "{un 7 {{endX \"300\"}}}")));
        // The corners are now (110, 20) and (30, 140): left 30, width 80, top 1001 - 140 = 861,
        // height 120.
        QCOMPARE(geometryOf(c.item(5)), QStringLiteral("rect 30,861 80x120"));
        QCOMPARE(geometryOf(c.item(6)), QStringLiteral("polygon 2,1000 4,998 6,996"));
        QCOMPARE(geometryOf(c.item(7)), QStringLiteral("line 1,999 300,997"));
    }

    // The canvas's style gradient fills the scene from edge to edge.
    void gradientFillsTheScene()
    {
        CanvasProgram c(QString(), QStringLiteral("{name \"c1\"}"),
                        styleList({{"Canvas", "backgroundColor", "yellow"},
                                   {"Canvas", "backgroundGradientType", "linear|top|bottom"},
                                   {"Canvas", "backgroundGradientColor", "blue"}}));
        // A plain colour brush has no gradient and returns null here, so this tells the gradient
        // from the style's yellow background alone.
        QVERIFY(c.canvas()->scene()->backgroundBrush().gradient());
        QImage const image = c.drawn(QSize(200, 200));
        // Row 1 and row 198 lie just inside the edges, where the blend has already moved by about
        // one part in a hundred. The limits of 240 and 20 leave room for that, but not for a
        // gradient that stops short of an edge or runs the other way.
        QColor const top = image.pixelColor(100, 1);
        QColor const bottom = image.pixelColor(100, 198);
        QVERIFY2(top.red() > 240 && top.green() > 240 && top.blue() < 20, qPrintable(top.name()));
        QVERIFY2(bottom.red() < 20 && bottom.green() < 20 && bottom.blue() > 240, qPrintable(bottom.name()));
    }

    // With the style's "animation", circles, ovals and rectangles glide to
    // their new place over 750 ms; an arc jumps.
    void animatedShapesGlide_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("geometry");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<bool>("glides");
        QTest::newRow("circle") << "CanvasCircle" << "{startX \"10\"}{startY \"500\"}{diameter \"100\"}"
                                << "{startX \"700\"}" << true;
        // Shapes with two corners must move both, or the shape would grow instead of move; the
        // circle and arc keep their size through the diameter.
        QTest::newRow("oval") << "CanvasOval" << "{startX \"10\"}{startY \"500\"}{endX \"110\"}{endY \"400\"}"
                              << "{startX \"700\"}{endX \"800\"}" << true;
        QTest::newRow("rectangle") << "CanvasRectangle" << "{startX \"10\"}{startY \"500\"}{endX \"110\"}{endY \"400\"}"
                                   << "{startX \"700\"}{endX \"800\"}" << true;
        QTest::newRow("arc") << "CanvasArc" << "{startX \"10\"}{startY \"500\"}{diameter \"100\"}"
                             << "{startX \"700\"}" << false;
    }
    void animatedShapesGlide()
    {
        QFETCH(QString, tag);
        QFETCH(QString, geometry);
        QFETCH(QString, moved);
        QFETCH(bool, glides);
        CanvasProgram c(shapeNode(tag, 5, geometry), QStringLiteral("{name \"c1\"}"),
                        styleList({{tag, "animation", "yes"}}));
        auto* item = dynamic_cast<QAbstractGraphicsShapeItem*>(c.item(5));
        QVERIFY(item);
        QVERIFY(c.update(QStringLiteral("{un 5 {%1}}").arg(moved)));
        // Read right after the order, before any event loop runs: a jumping shape is already at
        // its new place, a gliding one still near its start.
        QRectF const target = item->boundingRect();
        // The presence of an animation object is what separates the two kinds; the arc must have
        // none even though its style asks for animation.
        QCOMPARE(c.shape(5)->animation() != nullptr, glides);
        if (!glides) {
            QVERIFY(target.left() >= 699);
            return;
        }
        QCOMPARE(c.shape(5)->animation()->state(), QAbstractAnimation::Running);
        QVERIFY(target.left() < 100);
        // On its way it passes places between the two: looked at half-way
        // through, not by sampling the clock, which a loaded machine can
        // stall past the whole glide.
        QAbstractAnimation* const glide = c.shape(5)->animation();
        // The glide goes from x 10 to 700. The limits of 20 and 690 only ask for a place between
        // the two, so the test does not depend on how the speed varies on the way.
        glide->setCurrentTime(glide->duration() / 2);
        double const halfWay = item->boundingRect().left();
        QVERIFY2(halfWay > 20 && halfWay < 690, qPrintable(QString::number(halfWay)));
        // The glide runs on from the half-way point, and this waits with the event loop running
        // until it ends. The state and the item are read afterwards, so the animation object must
        // still exist once it has stopped.
        QTRY_COMPARE(glide->state(), QAbstractAnimation::Stopped);
        QVERIFY(item->boundingRect().left() >= 699);
    }

    // The line's width: one pixel for 1 or less, scene units above; its
    // fillColor colours the pen and keeps the width.
    void lineWidth_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<int>("pen");
        // A pen of width 0 is Qt's cosmetic pen, drawn one pixel wide whatever the scale, so 0, 1
        // and negative widths all end there. A width of 3 stays 3 and scales with the scene.
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 0;
        QTest::newRow("-3") << "-3" << 0;
        QTest::newRow("3") << "3" << 3;
    }
    void lineWidth()
    {
        QFETCH(QString, width);
        QFETCH(int, pen);
        CanvasProgram c(shapeNode("CanvasLine", 5, QStringLiteral("{width \"%1\"}{endX \"500\"}").arg(width)));
        auto* line = dynamic_cast<QGraphicsLineItem*>(c.item(5));
        QVERIFY(line);
        QCOMPARE(line->pen().width(), pen);
        // A new colour means a new or changed pen, so the width is compared again afterwards to
        // show that it was not reset.
        QVERIFY(c.update(QStringLiteral("{un 5 {{fillColor \"blue\"}}}")));
        QCOMPARE(line->pen().color(), QColor(Qt::blue));
        QCOMPARE(line->pen().width(), pen);
    }

    // "shadow" is yes-like only in lower case; "opacity" that is no number
    // hides the shape.
    void shadowAndOpacityFromTheStyle_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<double>("opacity");
        QTest::newRow("shadow true") << "shadow" << "true" << true << 1.0;
        // The upper-case value must leave the shape without a shadow; it is not treated as an
        // error and the opacity stays 1.
        QTest::newRow("shadow TRUE") << "shadow" << "TRUE" << false << 1.0;
        QTest::newRow("opacity 0.5") << "opacity" << "0.5" << false << 0.5;
        QTest::newRow("opacity not a number") << "opacity" << "half" << false << 0.0;
    }
    void shadowAndOpacityFromTheStyle()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QFETCH(bool, shadow);
        QFETCH(double, opacity);
        CanvasProgram c(shapeNode("CanvasCircle", 5, "{diameter \"100\"}{startY \"500\"}"), QStringLiteral("{name \"c1\"}"),
                        styleList({{"CanvasCircle", attribute, value}}));
        QVERIFY(c.item(5));
        QCOMPARE(qobject_cast<QGraphicsDropShadowEffect*>(c.item(5)->graphicsEffect()) != nullptr, shadow);
        QCOMPARE(c.item(5)->opacity(), opacity);
    }

    // Outlined shapes: black one-pixel outline; with the border style
    // "none" the outline follows the fill colour, also when it changes.
    void outlineFollowsTheFillWithoutBorder_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("borderless");
        // Two rows for each tag, one with the border style and one without, so the default black
        // outline is checked on the same shapes.
        for (QString const& tag : kOutlined) {
            QTest::newRow(qPrintable(tag + QStringLiteral(", border none"))) << tag << true;
            QTest::newRow(qPrintable(tag)) << tag << false;
        }
    }
    void outlineFollowsTheFillWithoutBorder()
    {
        QFETCH(QString, tag);
        QFETCH(bool, borderless);
        QString const styles = borderless ? styleList({{tag, "border", "none"}}) : QString();
        CanvasProgram c(shapeNode(tag, 5, someArea(tag) + QStringLiteral("{fillColor \"red\"}")),
                        QStringLiteral("{name \"c1\"}"), styles);
        QAbstractGraphicsShapeItem* item = c.outlined(5);
        QVERIFY(item);
        QCOMPARE(item->brush().color(), QColor(Qt::red));
        QCOMPARE(item->pen().color(), borderless ? QColor(Qt::red) : QColor(Qt::black));
        // Width 0 is the one-pixel cosmetic pen, expected with and without the border style.
        QCOMPARE(item->pen().width(), 0);
        QVERIFY(c.update(QStringLiteral("{un 5 {{fillColor \"blue\"}}}")));
        QCOMPARE(item->brush().color(), QColor(Qt::blue));
        QCOMPARE(item->pen().color(), borderless ? QColor(Qt::blue) : QColor(Qt::black));
        QImage const image = c.drawn(QSize(1001, 1001));
        QColor const black(Qt::black);
        // Red, blue and white are the only other colours expected here, so a black pixel can come
        // only from an outline. The borderless shape must have none, and the bordered one at least
        // one.
        QCOMPARE(countColour(image, image.rect(), black) == 0, borderless);
    }

    // The style's background colour fills the outlined shapes; line and
    // text take none.
    void styleBackgroundFillsOutlinedShapes()
    {
        CanvasProgram c(shapeNode("CanvasRectangle", 5, someArea("CanvasRectangle") + "{fillColor \"red\"}")
                            + shapeNode("CanvasText", 6, "{text \"x\"}{fillColor \"red\"}"),
                        QStringLiteral("{name \"c1\"}"),
                        styleList({{"CanvasRectangle", "backgroundColor", "green"},
                                   {"CanvasText", "backgroundColor", "green"},
                                   {"Canvas", "backgroundColor", "yellow"}}));
        // The style's green wins over the red of the node's fillColor. It is compared through
        // WColor because a colour name there need not mean the same shade as Qt::green.
        QCOMPARE(c.outlined(5)->brush().color(), QColor(WColor(QStringLiteral("green"))));
        // The text has a background style too, yet its brush, which paints the letters, keeps the
        // node's fillColor.
        QCOMPARE(c.outlined(6)->brush().color(), QColor(Qt::red));
        QCOMPARE(c.canvas()->scene()->backgroundBrush().color(), QColor(Qt::yellow));
        // Without a colour (the style lost it) the scene keeps the last one.
        c.canvas()->applyColor(WColor(), WColor());
        QCOMPARE(c.canvas()->scene()->backgroundBrush().color(), QColor(Qt::yellow));
    }

    // The text keeps its font's pixel size whatever the view's size; its
    // anchor names the point of the text at (startX, startY).
    void textAnchors_data()
    {
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<int>("widths");  // halves of the text's width left of x
        QTest::addColumn<int>("heights"); // 0 top at y, 1 centred, 2 bottom at y
        QTest::newRow("nw") << "nw" << 0 << 0;
        QTest::newRow("n") << "n" << 1 << 0;
        QTest::newRow("ne") << "ne" << 2 << 0;
        QTest::newRow("w") << "w" << 0 << 1;
        QTest::newRow("e") << "e" << 2 << 1;
        QTest::newRow("sw") << "sw" << 0 << 2;
        QTest::newRow("s") << "s" << 1 << 2;
        QTest::newRow("se") << "se" << 2 << 2;
        QTest::newRow("center counts as sw") << "center" << 0 << 2;
    }
    void textAnchors()
    {
        QFETCH(QString, anchor);
        QFETCH(int, widths);
        QFETCH(int, heights);
        CanvasProgram c(shapeNode("CanvasText", 5, QStringLiteral("{text \"Hello canvas\"}{startX \"500\"}{startY \"400\"}"
                                                                 "{anchor \"%1\"}").arg(anchor)));
        // At this size the view has two pixels to a scene unit across and one down, so a text that
        // keeps its pixel size needs a horizontal scale of 0.5 and a vertical one of 1.
        c.resize(QSize(2002, 1001));
        auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(c.item(5));
        QVERIFY(text);
        QFontMetrics const metrics(text->font());
        // The width in scene units is half the pixel advance, cut to a whole number: 71 pixels
        // give 35 units.
        int const tw = int(metrics.horizontalAdvance(QStringLiteral("Hello canvas")) * 0.5);
        int const th = metrics.height();
        // With a width of 35, "n" moves the text left by 35 / 2 = 17 to 483, and "ne" by the full
        // 35 to 465. Anchors on the west side leave it at 500.
        int const left = 500 - (widths == 1 ? tw / 2 : widths == 2 ? tw : 0);
        // Canvas y 400 is scene y 601. The centred case rounds the shift up: a height of 17 gives
        // 17 - 8 = 9 and a top of 592, while a bottom anchor gives 584.
        int const top = 601 - (heights == 1 ? th - th / 2 : heights == 2 ? th : 0);
        QCOMPARE(text->pos(), QPointF(left, top));
        QCOMPARE(text->transform(), QTransform::fromScale(0.5, 1.0));

        // A new text is placed again at the end of the order.
        QVERIFY(c.update(QStringLiteral("{un 5 {{text \"Hi\"}}}")));
        int const shorter = int(metrics.horizontalAdvance(QStringLiteral("Hi")) * 0.5);
        // The shift has to be worked out from the new, shorter width; a text keeping its old
        // position would fail for every anchor but the western ones.
        QCOMPARE(text->pos().x(), qreal(500 - (widths == 1 ? shorter / 2 : widths == 2 ? shorter : 0)));
    }

    // Scene units of the canvas, pixels of the text: drawn on a view of
    // 2002 by 1001 pixels the text is as high as its font, not stretched.
    void textKeepsItsPixelSize()
    {
        CanvasProgram c(shapeNode("CanvasText", 5, "{text \"MMMM\"}{startX \"100\"}{startY \"900\"}{anchor \"nw\"}"
                                                   "{fillColor \"black\"}"));
        c.resize(QSize(2002, 1001));
        auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(c.item(5));
        QVERIFY(text);
        QImage const image = c.drawn(QSize(2002, 1001));
        // Starts as a null rectangle, and uniting that with the first dark pixel gives just that
        // pixel. It then grows to the box around all dark pixels.
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        QFontMetrics const metrics(text->font());
        int const advance = metrics.horizontalAdvance(QStringLiteral("MMMM"));
        // Were the text stretched with the scene, its ink would be about twice the advance; were
        // it shrunk by half, it would miss the lower limit of three quarters.
        QVERIFY2(ink.width() <= advance && ink.width() * 4 > advance * 3,
                 qPrintable(QStringLiteral("%1 vs %2").arg(ink.width()).arg(advance)));
        QVERIFY(ink.height() <= metrics.height());
        // The text starts at canvas x 100, which is pixel 200 at two pixels a unit. The few pixels
        // of room allow for the blank space beside the first letter.
        QVERIFY(ink.left() >= 199 && ink.left() <= 203);
    }

    // Accessible name and description: text and comment, one blank when
    // neither is set.
    void accessibleNames_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        // This row also leaves the canvas without a name, as it replaces the default attributes
        // with nothing.
        QTest::newRow("neither") << "" << " " << " ";
        // The comment stands in for a missing text as the name; once both are set, the text is the
        // name and the comment only the description.
        QTest::newRow("comment only") << "{comment \"Plan\"}" << "Plan" << "Plan";
        QTest::newRow("both") << "{comment \"Plan\"}{text \"Floor\"}" << "Floor" << "Plan";
    }
    void accessibleNames()
    {
        QFETCH(QString, attributes);
        QFETCH(QString, name);
        QFETCH(QString, description);
        CanvasProgram c(QString(), attributes);
        QVERIFY(c.view());
        QCOMPARE(c.view()->accessibleName(), name);
        QCOMPARE(c.view()->accessibleDescription(), description);
        QCOMPARE(c.view()->objectName(), c.canvas()->getExplicitName());
    }

    // A removed shape takes its item; a removed canvas takes its scene and
    // every item with it.
    void removalTakesTheItems()
    {
        CanvasProgram c(shapeNode("CanvasCircle", 5, "{diameter \"10\"}") + shapeNode("CanvasLine", 6, "{endX \"10\"}"));
        // A QPointer turns null when its object is destroyed, so the check after the canvas is
        // removed does not touch a dangling pointer.
        QPointer<WGraphicsScene> scene = c.canvas()->scene();
        QCOMPARE(scene->items().size(), 2);
        QVERIFY(c.update(QStringLiteral("{rn 5}")));
        QCOMPARE(scene->items().size(), 1);
        QVERIFY(c.update(QStringLiteral("{rn 4}")));
        QVERIFY(!scene);
        // The line was never removed by an order of its own; its node has to go with the canvas
        // that held it.
        QVERIFY(!c.program.node(6));
    }

    void export4GL_data()
    {
        QTest::addColumn<QString>("canvasAttributes");
        QTest::addColumn<QString>("shapes");
        QTest::addColumn<QString>("program");
        // The part every export starts with, whatever the canvas holds. The variable s is declared
        // even when there is no shape to assign to it.
        QString const header = QStringLiteral("DEFINE w ui.Window\nDEFINE c, s om.DomNode\nLET w = ui.Window.getCurrent()\n");
        QTest::newRow("attributes in schema order, not arrival order")
            << "{name \"c1\"}"
            << shapeNode("CanvasRectangle", 5, "{startY \"20\"}{endY \"40\"}{startX \"10\"}{endX \"30\"}")
            << header + "LET c = w.findNode(\"Canvas\",\"c1\")\n"
                        "LET s = c.createChild(\"CanvasRectangle\")\n"
                        "CALL s.setAttribute( \"endX\", \"30\")\n"
                        "CALL s.setAttribute( \"endY\", \"40\")\n"
                        "CALL s.setAttribute( \"startX\", \"10\")\n"
                        "CALL s.setAttribute( \"startY\", \"20\")\n";
        QTest::newRow("no shapes") << "{name \"c1\"}" << QString()
                                   << header + "LET c = w.findNode(\"Canvas\",\"c1\")\n";
        // Without a name the script still looks up the canvas, with an empty string as the name.
        QTest::newRow("no name") << QString() << QString() << header + "LET c = w.findNode(\"Canvas\",\"\")\n";
        // Quotes, backslashes and line breaks must come out escaped, in the canvas's name as well
        // as in attribute values. It also shows that each shape reuses s, and that the attributes
        // of one shape are written before the next shape is created.
        QTest::newRow("two lines, a quote and a backslash")
            << "{name \"c\\\"1\"}"
            << shapeNode("CanvasText", 5, "{comment \"one\\ntwo\"}{text \"say \\\"hi\\\" \\\\ bye\"}")
                   + shapeNode("CanvasLine", 6, "{width \"2\"}{fillColor \"red\"}")
            << header + "LET c = w.findNode(\"Canvas\",\"c\\\"1\")\n"
                        "LET s = c.createChild(\"CanvasText\")\n"
                        "CALL s.setAttribute( \"text\", \"say \\\"hi\\\" \\\\ bye\")\n"
                        "CALL s.setAttribute( \"comment\", \"one\\ntwo\")\n"
                        "LET s = c.createChild(\"CanvasLine\")\n"
                        "CALL s.setAttribute( \"width\", \"2\")\n"
                        "CALL s.setAttribute( \"fillColor\", \"red\")\n";
    }
    void export4GL()
    {
        QFETCH(QString, canvasAttributes);
        QFETCH(QString, shapes);
        QFETCH(QString, program);
        CanvasProgram c(shapes, canvasAttributes);
        QVERIFY(c.canvas());
        // The whole script is compared as one text, so a change in spacing, line order or the
        // final line break fails the test.
        QCOMPARE(c.canvas()->create4GL(), program);
    }
};

ZEL_TEST(TestCanvas);

} // namespace canvas

#include "tst_canvas.moc"
