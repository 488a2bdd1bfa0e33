// Small documents drawn to images and checked at known pixels.

#include "tests/quirelle/svg/svgtestutil.h"
#include "tests/common/testrunner.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace SvgTest;

namespace svgrendering {

// The first pixel near a colour, or (-1, -1).
QPoint findPixel(const QImage& image, const QColor& colour)
{
    // Rows are scanned from the top and each from the left, so the result is the topmost match and
    // then the leftmost. An empty image gives (-1, -1) too.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (near(image.pixel(x, y), colour))
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

// "x,y,colour" probes separated by ";"; "nowhere,colour" says that no pixel
// has that colour.
void checkProbes(const QImage& image, const QString& probes)
{
    // Empty pieces are dropped, so a trailing ";" does no harm, but an empty probe text checks
    // nothing and passes.
    for (const QString& probe : probes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = probe.trimmed().split(QLatin1Char(','));
        if (parts.size() == 2 && parts[0] == QLatin1String("nowhere")) {
            const QPoint found = findPixel(image, QColor(parts[1]));
            // A failing check returns from this helper only. It marks the test as failed and the
            // remaining probes are not looked at, but the caller goes on.
            QVERIFY2(found == QPoint(-1, -1), qPrintable(QStringLiteral("pixel (%1,%2) is %3")
                                                             .arg(found.x())
                                                             .arg(found.y())
                                                             .arg(parts[1])));
            continue;
        }
        QCOMPARE(parts.size(), 3);
        const int x = parts[0].toInt();
        const int y = parts[1].toInt();
        const QColor expected(parts[2]);
        VERIFY_PIXEL(image, x, y, expected);
    }
}

// Drawing is checked through pixels, while sizes, bounds, matrices and links are asked from a
// QtSvgRenderer directly. The slots share no members, so each builds its own document.
class TestSvgRendering : public QObject {
    Q_OBJECT
private slots:
    // Each row is a document, the size of the image it is drawn to, and probes for checkProbes.
    // The second argument of doc, where given, supplies the root element's attributes and so the
    // view box. Some rows hold behaviour that differs from the SVG standard, so a change towards
    // the standard fails them.
    void pixels_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("probes");

        QTest::newRow("unstyled shape filled black, not stroked")
            << doc("<rect x='10' y='10' width='30' height='30'/>") << QSize(100, 100)
            << "20,20,black; 50,50,white; 10,25,black";
        QTest::newRow("fill inherited from group, none on child")
            << doc("<g fill='red'><rect x='0' y='0' width='40' height='40'/>"
                   "<rect x='50' y='0' width='40' height='40' fill='none'/></g>")
            << QSize(100, 100) << "20,20,red; 70,20,white";
        QTest::newRow("fill trimmed and inherit keeps group fill")
            << doc("<g fill='blue'><rect width='40' height='40' fill='  red '/>"
                   "<rect x='50' width='40' height='40' fill='inherit'/></g>")
            << QSize(100, 100) << "20,20,red; 70,20,blue";
        // CSS ranks the style attribute above the presentation attribute. Here it is the other way
        // round, and the style counts where no attribute sets the property.
        QTest::newRow("presentation attribute beats style attribute")
            << doc("<rect width='100' height='100' fill='red' style='fill:blue'/>") << QSize(100, 100)
            << "50,50,red";
        QTest::newRow("style attribute used without attribute")
            << doc("<rect width='100' height='100' style='fill: #00f'/>") << QSize(100, 100) << "50,50,blue";
        // The child sets only the colour and keeps the group's width of 10, so the line at y = 50
        // covers y from 45 to 55.
        QTest::newRow("stroke starts from group pen")
            << doc("<g stroke-width='10'><line x1='10' y1='50' x2='90' y2='50' stroke='red'/></g>")
            << QSize(100, 100) << "50,46,red; 50,54,red; 50,40,white";
        // In QPainter a pen of width 0 is a one-pixel cosmetic pen, so passing the width straight
        // on would draw a red outline. The group's blue stroke must not return either.
        QTest::newRow("stroke width 0 draws no stroke")
            << doc("<g stroke='blue' stroke-width='10'><rect x='20' y='20' width='60' height='60' fill='none' "
                   "stroke='red' stroke-width='0'/></g>")
            << QSize(100, 100) << "20,50,white; 50,50,white";
        // The scale is 400/200 = 2 across and 300/100 = 3 down. The shapes meet at (200,150), so
        // the last two probes lie close to either side of that corner.
        QTest::newRow("view box stretched without keeping aspect")
            << doc("<rect x='0' y='0' width='100' height='50' fill='red'/>"
                   "<rect x='100' y='50' width='100' height='50' fill='blue'/>",
                   "viewBox='0 0 200 100'")
            << QSize(400, 300) << "100,75,red; 300,225,blue; 199,149,red; 201,151,blue";
        QTest::newRow("no view box: content bounds fill the target")
            << doc("<rect x='50' y='50' width='10' height='10' fill='red'/>"
                   "<rect x='60' y='60' width='10' height='10' fill='blue'/>",
                   "")
            << QSize(100, 100) << "25,25,red; 75,75,blue; 75,25,white";
        QTest::newRow("size in millimetres gives the view box")
            << doc("<rect x='0' y='0' width='10mm' height='10mm' fill='red'/>", "width='20mm' height='20mm'")
            << QSize(100, 100) << "25,25,red; 75,75,white";
        // Both rings run in the same direction, so nonzero would fill the middle with winding
        // number 2. The hole shows that the attribute has no effect on a polygon.
        QTest::newRow("polygon always even-odd")
            << doc("<polygon points='0,0 100,0 100,100 0,100 0,0 20,20 80,20 80,80 20,80 20,20' fill='red' "
                   "fill-rule='nonzero'/>")
            << QSize(100, 100) << "10,10,red; 50,50,white";
        QTest::newRow("path honours its fill rule")
            << doc("<path d='M0 0H100V100H0Z M20 20H80V80H20Z' fill='red' fill-rule='evenodd'/>"
                   "<path d='M0 0H40V40H0Z M10 10H30V30H10Z' fill='blue'/>")
            << QSize(100, 100) << "50,50,white; 90,90,red; 20,20,blue";
        QTest::newRow("polyline filled as if closed")
            << doc("<polyline points='10,10 90,10 90,90' fill='red'/>") << QSize(100, 100)
            << "80,20,red; 20,80,white";
        // The rightmost transform acts on the points first: 0..10 is scaled to 0..20, then moved
        // to 50..70. The other order would put the rectangle at 100..120, out of the image.
        QTest::newRow("group transform and translate order")
            << doc("<g transform='translate(50,0) scale(2)'><rect width='10' height='10' fill='red'/></g>")
            << QSize(100, 100) << "60,10,red; 45,10,white; 72,10,white";
        QTest::newRow("use folds its position into its transform")
            << doc("<defs><rect id='r' width='10' height='10' fill='red'/></defs>"
                   "<g transform='scale(2)'><use xlink:href='#r' x='10'/></g>")
            << QSize(100, 100) << "25,5,red; 5,5,white";
        QTest::newRow("use after the element, fill inherited from use")
            << doc("<defs><rect id='r' width='20' height='20'/></defs><use xlink:href='#r' fill='blue' x='50' "
                   "y='50'/>")
            << QSize(100, 100) << "60,60,blue; 10,10,white";
        // Half black over white is 127.5, about #80. Multiplying the two opacities would give 0.25
        // and a much lighter grey near #bf.
        QTest::newRow("opacity replaces, not multiplies")
            << doc("<g opacity='0.5'><g opacity='0.5'><rect width='100' height='100' fill='black'/></g></g>")
            << QSize(100, 100) << "50,50,#808080";
        QTest::newRow("linear gradient in bounding box units")
            << doc("<defs><linearGradient id='g' x2='1' y2='0'><stop offset='0' stop-color='red'/>"
                   "<stop offset='1' stop-color='blue'/></linearGradient></defs>"
                   "<rect x='0' y='0' width='100' height='100' fill='url(#g)'/>")
            << QSize(100, 100) << "1,50,red; 98,50,blue; 50,50,#800080";
        QTest::newRow("radial gradient default centre")
            << doc("<defs><radialGradient id='g'><stop offset='0' stop-color='white'/>"
                   "<stop offset='1' stop-color='black'/></radialGradient></defs>"
                   "<rect width='100' height='100' fill='url(#g)'/>")
            << QSize(100, 100) << "50,50,white; 50,1,black";
        // When the first gradient is read, the one it links to does not exist yet, so the link can
        // only be followed later. Without the borrowed stops there would be no lime to paint.
        QTest::newRow("gradient stops linked to a later gradient")
            << doc("<defs><linearGradient id='a' xlink:href='#b' x2='1' y2='0'/>"
                   "<linearGradient id='b'><stop offset='0' stop-color='lime'/><stop offset='1' "
                   "stop-color='lime'/></linearGradient></defs>"
                   "<rect width='100' height='100' fill='url(#a)'/>")
            << QSize(100, 100) << "50,50,lime";
        // The standard's default stop colour is black. Here the missing colour comes from the
        // group around the painted shape, which follows the gradient in the document, so it cannot
        // be settled while the stop is read.
        QTest::newRow("stop without colour takes the fill in force")
            << doc("<defs><linearGradient id='g' x2='1' y2='0'><stop offset='0'/>"
                   "<stop offset='1' stop-color='blue'/></linearGradient></defs>"
                   "<g fill='red'><rect width='100' height='100' fill='url(#g)'/></g>")
            << QSize(100, 100) << "1,50,red; 98,50,blue";
        // Adding the second shape must not cut the clip down to the overlap, which is empty here.
        // (95,95) is about 28 from the circle's centre, beyond its radius of 20.
        QTest::newRow("clip path of two shapes clips to their union")
            << doc("<defs><clipPath id='c'><rect x='0' y='0' width='30' height='30'/>"
                   "<circle cx='75' cy='75' r='20'/></clipPath></defs>"
                   "<rect width='100' height='100' fill='red' clip-path='url(#c)'/>")
            << QSize(100, 100) << "15,15,red; 75,75,red; 50,50,white; 95,95,white";
        // The 10 unit clip is scaled with its node and covers 50 pixels. The blue square lies
        // outside it and shows that the clip ends with the node.
        QTest::newRow("clip in the node's transformed coordinates")
            << doc("<defs><clipPath id='c'><rect x='0' y='0' width='10' height='10'/></clipPath></defs>"
                   "<rect width='100' height='100' fill='red' transform='scale(5)' clip-path='url(#c)'/>"
                   "<rect x='60' y='60' width='40' height='40' fill='blue'/>")
            << QSize(100, 100) << "40,40,red; 55,55,white; 80,80,blue";
        // A clip path is left out for content wholly inside it, and content
        // wholly outside it is not drawn: what reaches into it must still show.
        QTest::newRow("content outside a clip path draws nothing, the next element draws")
            << doc("<defs><clipPath id='c'><circle cx='50' cy='50' r='20'/></clipPath></defs>"
                   "<g clip-path='url(#c)'><rect width='20' height='20' fill='red'/></g>"
                   "<rect x='80' y='80' width='20' height='20' fill='blue'/>")
            << QSize(100, 100) << "10,10,white; 50,50,white; 90,90,blue";
        // The stroke reaches 22 to each side of x = 20, so up to 42, while the circle starts at
        // 30. The filled area ends at 20, so bounds without the stroke would leave the child out.
        // (60,50) is in the circle but beyond the stroke.
        QTest::newRow("a child's wide stroke reaches into the clip path")
            << doc("<defs><clipPath id='c'><circle cx='50' cy='50' r='20'/></clipPath></defs>"
                   "<g clip-path='url(#c)'><rect width='20' height='100' fill='none' stroke='red' "
                   "stroke-width='44'/></g>")
            << QSize(100, 100) << "35,50,red; 10,50,white; 60,50,white";
        QTest::newRow("a child's transform moves it into the clip path")
            << doc("<defs><clipPath id='c'><circle cx='50' cy='50' r='20'/></clipPath></defs>"
                   "<g clip-path='url(#c)'><rect width='100' height='100' fill='red' "
                   "transform='translate(40,40)'/></g>")
            << QSize(100, 100) << "50,50,red; 30,30,white; 75,75,white";
        // The red square's corners are about 21 from the centre, well within the radius of 40, so
        // they stay sharp. The blue square sticks out and is still cut: (50,12) is 38 out, (2,2)
        // about 68.
        QTest::newRow("content inside a clip path draws whole")
            << doc("<defs><clipPath id='c'><circle cx='50' cy='50' r='40'/></clipPath></defs>"
                   "<rect x='0' y='0' width='100' height='100' fill='blue' clip-path='url(#c)'/>"
                   "<rect x='35' y='35' width='30' height='30' fill='red' clip-path='url(#c)'/>")
            << QSize(100, 100) << "36,36,red; 64,64,red; 50,12,blue; 2,2,white";
        // Only rx is given. With ry left at 0 the corners would stay square, so ry has to follow
        // rx.
        QTest::newRow("rounded rect leaves corners")
            << doc("<rect width='100' height='100' rx='30' fill='red'/>") << QSize(100, 100)
            << "1,1,white; 50,50,red; 50,1,red";
        QTest::newRow("visibility hidden group, child taking it")
            << doc("<g visibility='hidden'><rect width='50' height='50' fill='red'/></g>"
                   "<rect x='50' y='50' width='50' height='50' fill='blue' visibility='hidden'/>")
            << QSize(100, 100) << "25,25,white; 75,75,white";
        // Text drawn with a system font takes its parent's visibility from
        // the style-sheet pass, which runs whether or not a rule matches.
        QTest::newRow("system-font text keeps a hidden group's state when a later child shows the group")
            << doc("<g visibility='hidden'><text x='5' y='80' font-size='60' fill='red'>HH</text>"
                   "<rect width='10' height='10' fill='blue' visibility='visible'/></g>")
            << QSize(100, 100) << "nowhere,red; 5,5,blue";
        // Glyph shapes and positions depend on the installed font, so no single pixel can be named
        // and the whole image is searched for red.
        QTest::newRow("system-font text of a hidden group drawn through use stays hidden")
            << doc("<g id='g' visibility='hidden'><text x='5' y='80' font-size='60' fill='red'>HH</text></g>"
                   "<use xlink:href='#g'/>")
            << QSize(100, 100) << "nowhere,red";
        // The standard never draws a symbol by itself; here its content is drawn where it stands.
        QTest::newRow("unknown element is skipped, its children kept")
            << doc("<symbol><rect width='50' height='50' fill='red'/></symbol>") << QSize(100, 100)
            << "25,25,red";
        // Only the first child that passes its conditions is drawn. Blue passes without any, so
        // lime, which would cover it, must not follow.
        QTest::newRow("switch skips a child requiring an extension")
            << doc("<switch><rect width='100' height='100' fill='red' requiredExtensions='http://x'/>"
                   "<rect width='100' height='100' fill='blue'/><rect width='100' height='100' "
                   "fill='lime'/></switch>")
            << QSize(100, 100) << "50,50,blue";
        QTest::newRow("current colour")
            << doc("<g color='blue'><rect width='50' height='100' fill='currentColor'/></g>"
                   "<rect x='50' width='50' height='100' fill='currentColor'/>")
            << QSize(100, 100) << "25,50,blue; 75,50,black";
        QTest::newRow("solid colour referenced as fill")
            << doc("<defs><solidColor id='s' solid-color='lime'/></defs>"
                   "<rect width='100' height='100' fill='red'/><g fill='url(#s)'><rect x='20' y='20' width='60' "
                   "height='60'/></g>")
            << QSize(100, 100) << "50,50,lime; 10,10,red";
        QTest::newRow("rgb colours")
            << doc("<rect width='50' height='100' fill='rgb(255, 0, 0)'/>"
                   "<rect x='50' width='50' height='100' fill='rgb(50%,50%,50%)'/>")
            << QSize(100, 100) << "25,50,red; 75,50,#7f7f7f";
    }
    void pixels()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QSize, size);
        QFETCH(QString, probes);
        checkProbes(render(svg, size), probes);
    }

    void imageDataUriIsDrawnScaled()
    {
        // A 2 by 2 PNG of one colour, stretched over 40 by 40.
        QImage src(2, 2, QImage::Format_RGB32);
        src.fill(QColor(0, 0, 255));
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            src.save(&buffer, "PNG");
        }
        const QImage image = render(doc("<image x='10' y='10' width='40' height='40' xlink:href='data:image/png;base64,"
                                        + png.toBase64() + "'/>"));
        VERIFY_PIXEL(image, 30, 30, Qt::blue);
        VERIFY_PIXEL(image, 5, 5, Qt::white);
        VERIFY_PIXEL(image, 55, 55, Qt::white);
    }

    void renderIntoTargetAndElement()
    {
        QtSvgRenderer renderer(doc("<rect id='a' x='0' y='0' width='50' height='50' fill='red'/>"
                                   "<g fill='blue'><rect id='b' x='50' y='50' width='50' height='50'/></g>"));
        QVERIFY(renderer.isValid());
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // The 100 unit page is halved into the top left quarter: red takes 0..25 and blue 25..50.
        // Pixels outside the target keep the white from before.
        renderer.render(&p, QRectF(0, 0, 50, 50));
        // The painter has to let go of the image before its pixels are read and before the next
        // fill.
        p.end();
        VERIFY_PIXEL(image, 10, 10, Qt::red);
        VERIFY_PIXEL(image, 40, 40, Qt::blue);
        VERIFY_PIXEL(image, 75, 75, Qt::white);

        // One element fills the target, with the fill of its ancestors.
        image.fill(Qt::white);
        p.begin(&image);
        // The 50 by 50 element is stretched to the whole target, so both corners are blue. The
        // colour comes from the group, whose state has to be applied although the group itself is
        // not what is asked for.
        renderer.render(&p, QStringLiteral("b"), QRectF(0, 0, 100, 100));
        p.end();
        VERIFY_PIXEL(image, 10, 10, Qt::blue);
        VERIFY_PIXEL(image, 90, 90, Qt::blue);
    }

    // A fill and a gradient on one node both change the brush; afterwards
    // the brush from before the node must be back for its siblings.
    void twoBrushPropertiesOnOneNodeRestoreTheBrush()
    {
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                               "<style type='text/css'>#r { fill: red }</style>"
                               "<defs><linearGradient id='g'><stop offset='0' stop-color='lime'/>"
                               "<stop offset='1' stop-color='lime'/></linearGradient></defs>"
                               "<rect id='r' width='50' height='100' fill='url(#g)'/>"
                               "<rect x='50' width='50' height='100'/></svg>";
        const QImage image = render(svg);
        // The gradient wins over the style sheet's red. Qt::green is #00ff00, which SVG calls
        // lime, not SVG's darker green.
        VERIFY_PIXEL(image, 25, 50, Qt::green);
        // Black is the default fill. Red or lime here would mean that one of the node's two brush
        // changes was not undone.
        VERIFY_PIXEL(image, 75, 50, Qt::black);
    }

    // One gradient applied by a group and again by its child.
    void sharedPropertyAppliedTwiceRestoresState()
    {
        // If a property kept the old brush in a single slot, the child's use would overwrite what
        // the group had saved. The blue third stripe shows that the group still finds the brush
        // from before it.
        const QByteArray svg = doc("<defs><linearGradient id='g'><stop offset='0' stop-color='lime'/>"
                                   "<stop offset='1' stop-color='lime'/></linearGradient></defs>"
                                   "<g fill='blue'><g fill='url(#g)'><rect width='30' height='100' fill='url(#g)'/>"
                                   "<rect x='30' width='30' height='100' fill='red'/></g>"
                                   "<rect x='60' width='40' height='100'/></g>");
        const QImage image = render(svg);
        VERIFY_PIXEL(image, 15, 50, Qt::green);
        VERIFY_PIXEL(image, 45, 50, Qt::red);
        VERIFY_PIXEL(image, 80, 50, Qt::blue);
    }

    // The system language is read when a switch is built.
    void switchOnSystemLanguage()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QStringLiteral("de_CH")));
        // de_CH matches the bare language "de" in the second place of a list. "DE" is passed over,
        // so letter case counts, and "fr" is a plain mismatch.
        const QImage image = render(doc("<switch><rect width='100' height='100' fill='red' systemLanguage='fr'/>"
                                        "<rect width='100' height='100' fill='red' systemLanguage='DE'/>"
                                        "<rect width='100' height='100' fill='blue' systemLanguage='xx,de'/>"
                                        "</switch>"));
        // Put back before the pixel check, so that a failure there cannot leave later tests with
        // the German locale.
        QLocale::setDefault(saved);
        VERIFY_PIXEL(image, 50, 50, Qt::blue);
    }

    void rendererWithoutDocument()
    {
        // The queries below have to answer without a loaded document, with an invalid size, empty
        // bounds, an identity matrix or no link. render must return without touching the image.
        QtSvgRenderer renderer;
        QVERIFY(!renderer.isValid());
        QCOMPARE(renderer.defaultSize(), QSizeF(-1, -1));
        QCOMPARE(renderer.boundsOnElement(QStringLiteral("x")), QRectF(0, 0, 0, 0));
        QVERIFY(renderer.matrixForElement(QStringLiteral("x")).isIdentity());
        QVERIFY(renderer.hyperlinkAtLocation(QPointF(1, 1)).isEmpty());
        QCOMPARE(renderer.currentFrame(), 0);
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        renderer.render(&p);
        p.end();
        VERIFY_PIXEL(image, 5, 5, Qt::white);
    }

    void failedLoadDropsPreviousDocument()
    {
        QtSvgRenderer renderer;
        QSignalSpy spy(&renderer, &QtSvgRenderer::repaintNeeded);
        QVERIFY(renderer.load(doc("<rect width='10' height='10'/>")));
        QVERIFY(renderer.isValid());
        // The expected warning has to be announced before the load. If it does not come, the test
        // fails.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fatal error on line"));
        QVERIFY(!renderer.load(QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><rect></svg>")));
        QVERIFY(!renderer.isValid());
        // One signal for each load, the failed one included: the old picture is gone, so whatever
        // shows it has to repaint.
        QCOMPARE(spy.count(), 2);
    }

    void negativeFrameRateRefused()
    {
        QtSvgRenderer renderer;
        QTest::ignoreMessage(QtWarningMsg, "QtSvgRenderer::setFramesPerSecond: Cannot set negative value -3");
        renderer.setFramesPerSecond(-3);
        QCOMPARE(renderer.framesPerSecond(), 30);
    }

    void sizesAndViewBoxes_data()
    {
        QTest::addColumn<QByteArray>("rootAttributes");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("viewBox");
        // Lengths in mm are converted at 90 units per inch: 210 / 25.4 * 90 = 744.094.
        QTest::newRow("millimetres") << QByteArray("width='210mm' height='297mm'") << QSizeF(744.09447, 1052.362179)
                                     << QRectF(0, 0, 744.09447, 1052.362179);
        // Points on the root keep their number. Elsewhere they are converted at 1.25 units each,
        // as a use with y='2pt' shows; with that factor the width would be 743.75.
        QTest::newRow("points kept as written") << QByteArray("width='595pt' height='842pt'") << QSizeF(595, 842)
                                                << QRectF(0, 0, 595, 842);
        QTest::newRow("spaces") << QByteArray("viewBox='0 0 100 50'") << QSizeF(-1, -1) << QRectF(0, 0, 100, 50);
        QTest::newRow("commas") << QByteArray("viewBox='0,0,100,50'") << QSizeF(-1, -1) << QRectF(0, 0, 100, 50);
        QTest::newRow("comma and space") << QByteArray("viewBox='0, 0, 100, 50'") << QSizeF(-1, -1)
                                         << QRectF(0, 0, 100, 50);
        QTest::newRow("units ignored") << QByteArray("viewBox='0 0 100px 50px'") << QSizeF(-1, -1)
                                       << QRectF(0, 0, 100, 50);
        // Three numbers are not enough, so the view box is built from width and height instead, as
        // in the rows without one.
        QTest::newRow("fewer than four numbers: as if absent")
            << QByteArray("width='30' height='40' viewBox='0 0 100'") << QSizeF(30, 40) << QRectF(0, 0, 30, 40);
    }
    void sizesAndViewBoxes()
    {
        QFETCH(QByteArray, rootAttributes);
        QFETCH(QSizeF, size);
        QFETCH(QRectF, viewBox);
        // The quotes in the search keep '0 0 100 50' from matching. Only the short view box warns,
        // and an announced warning that never comes would fail the other rows. It has to be
        // announced before the constructor, which loads the document.
        if (rootAttributes.contains("'0 0 100'"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("viewBox .* does not hold four numbers"));
        QtSvgRenderer renderer(doc("<rect width='1' height='1'/>", rootAttributes));
        QVERIFY(renderer.isValid());
        QVERIFY(qAbs(renderer.defaultSize().width() - size.width()) < 1e-4);
        QVERIFY(qAbs(renderer.defaultSize().height() - size.height()) < 1e-4);
        const QRectF vb = renderer.viewBoxF();
        QVERIFY2(qAbs(vb.width() - viewBox.width()) < 1e-4 && qAbs(vb.height() - viewBox.height()) < 1e-4
                     && vb.topLeft() == viewBox.topLeft(),
                 qPrintable(QStringLiteral("%1 %2").arg(vb.width()).arg(vb.height())));
    }

    void boundsAndMatrices()
    {
        QtSvgRenderer renderer(doc("<g transform='translate(10,20)'>"
                                   "<rect id='r' x='5' y='5' width='10' height='10' transform='scale(2)'/>"
                                   "<defs><circle id='hidden' cx='200' cy='200' r='10'/></defs></g>"));
        // The element's own transform is in its bounds, 5..15 doubled to 10..30, but the group's
        // is not.
        QCOMPARE(renderer.boundsOnElement(QStringLiteral("r")), QRectF(10, 10, 20, 20));
        // The matrix holds the element's own transform and its ancestors': (5,5) goes to (10,10)
        // and then to (20,30). Mapping the bounds from above through it would therefore apply the
        // scale twice.
        const QTransform m = renderer.transformForElement(QStringLiteral("r"));
        QCOMPARE(m.map(QPointF(5, 5)), QPointF(20, 30));
        QCOMPARE(renderer.matrixForElement(QStringLiteral("r")).map(QPointF(5, 5)), QPointF(20, 30));
        // Content of defs counts in the bounds although it is not drawn.
        const QRectF all = renderer.boundsOnElement(QStringLiteral("no-such-id"));
        // An unknown id gives the bounds of the whole document. The rectangle reaches from (20,30)
        // to (40,50) and the circle from (200,210) to (220,230), so together they span 200 by 200.
        QCOMPARE(all, QRectF(20, 30, 200, 200));
        QVERIFY(renderer.elementExists(QStringLiteral("hidden")));
        QVERIFY(!renderer.elementExists(QStringLiteral("nope")));
    }

    void usePositions_data()
    {
        QTest::addColumn<QByteArray>("use");
        QTest::addColumn<QRectF>("bounds");
        QTest::newRow("no position: no offset") << QByteArray("<use id='u' xlink:href='#a'/>") << QRectF(0, 0, 10, 10);
        // An inch is 90 units and a point 90 / 72 = 1.25, so the next row's 2pt gives 2.5.
        QTest::newRow("inches converted") << QByteArray("<use id='u' xlink:href='#a' x='1in'/>") << QRectF(90, 0, 10, 10);
        QTest::newRow("y only") << QByteArray("<use id='u' xlink:href='#a' y='2pt'/>") << QRectF(0, 2.5, 10, 10);
        QTest::newRow("inside an anchor") << QByteArray("<a><use id='u' xlink:href='#a' x='5'/></a>")
                                          << QRectF(5, 0, 10, 10);
    }
    void usePositions()
    {
        QFETCH(QByteArray, use);
        QFETCH(QRectF, bounds);
        QtSvgRenderer renderer(doc("<defs><rect id='a' width='10' height='10'/></defs>" + use));
        QCOMPARE(renderer.boundsOnElement(QStringLiteral("u")), bounds);
    }

    void hyperlinks_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<QString>("url");
        const QByteArray twoAnchors = doc("<a xlink:href='first'><rect width='60' height='60'/></a>"
                                          "<a xlink:href='second'><rect x='40' y='40' width='60' height='60'/></a>");
        QTest::newRow("only first") << twoAnchors << QPointF(10, 10) << "first";
        QTest::newRow("overlap: drawn last wins") << twoAnchors << QPointF(50, 50) << "second";
        QTest::newRow("outside") << twoAnchors << QPointF(90, 10) << "";
        // The plain square is painted over the link, yet the search goes on past it to what lies
        // under it.
        QTest::newRow("shape without anchor does not hide link")
            << doc("<a xlink:href='under'><rect width='100' height='100'/></a><rect width='50' height='50'/>")
            << QPointF(25, 25) << "under";
        // The point lies in the middle of a stroke 20 wide, but the painted width of a line does
        // not count as a target.
        QTest::newRow("lines never hit")
            << doc("<a xlink:href='l'><line x1='0' y1='50' x2='100' y2='50' stroke='black' stroke-width='20'/></a>")
            << QPointF(50, 50) << "";
        // (15,15) is inside the circle's bounding square but about 49 from the centre, beyond the
        // radius of 40.
        QTest::newRow("circle is round")
            << doc("<a xlink:href='c'><circle cx='50' cy='50' r='40'/></a>") << QPointF(15, 15) << "";
        QTest::newRow("through a transform")
            << doc("<g transform='translate(50,50)'><a xlink:href='t'><rect width='10' height='10'/></a></g>")
            << QPointF(55, 55) << "t";
        QTest::newRow("nested anchors: innermost")
            << doc("<a xlink:href='outer'><a xlink:href='inner'><rect width='10' height='10'/></a></a>")
            << QPointF(5, 5) << "inner";
    }
    void hyperlinks()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QPointF, point);
        QFETCH(QString, url);
        QtSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.hyperlinkAtLocation(point), url);
    }
};

ZEL_TEST(TestSvgRendering);

} // namespace svgrendering

#include "tst_svgrendering.moc"
