/*
 * Checks the built-in and the WebKit renderer adapter against one small page with known geometry,
 * and checks that a pipeline keeps the adapter selected when it was constructed. The tests load
 * the rebuilt page through a buffer and compare bounding boxes, links, sizes and pixels. The
 * factory's WebKit switch and RWPageSet::reportFonts are shared by the whole process, so the
 * switch is put back after each test function and the order of the feeds matters.
 */
#include "tests/support/reportstreamgenerator.h"
#include "tests/quirelle/report/reporttestsupport.h"
#include "quirelle/report/rwpageset.h"
#include "quirelle/report/rwqtrendereradapter.h"
#include "quirelle/report/rwrendererfactory.h"
#include "quirelle/report/rwsvgrenderer.h"
#include "quirelle/report/rwwebkitrendereradapter.h"
#include "tests/common/testrunner.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTest>

namespace rwrenderers {
// The translation moves the box from (10,20) to (20,25), which is the rectangle the tests expect.
// The link covers x 100 to 150 and y 0 to 50, so (120,10) hits it and (5,90) misses.
const QByteArray page =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"200pt\" height=\"100pt\" "
    "viewBox=\"0 0 200 100\"><pageSet><p><g id=\"pg\"><g transform=\"translate(10,5)\"><rect id=\"box\" x=\"10\" y=\"20\" "
    "width=\"30\" height=\"40\"/></g><a xlink:href=\"http://example.com/\"><rect id=\"link\" x=\"100\" y=\"0\" width=\"50\" "
    "height=\"50\"/></a></g></p></pageSet></svg>";

// The page as the page reader rebuilds it.
QByteArray standalone()
{
    QByteArray svg = page;
    svg.replace("<pageSet><p>", "<defs></defs>");
    svg.replace("</p></pageSet>", "");
    return svg;
}

bool loadInto(RWAbstractSvgRenderer& renderer, const QByteArray& svg)
{
    // QBuffer needs a non-const array that outlives it, hence the local copy declared before the
    // buffer.
    QByteArray bytes = svg;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return renderer.load(&buffer);
}

class TestRWRenderers : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function, even a failed one, so a switch to WebKit cannot
    // reach the next test.
    void cleanup() { RWRendererFactory::getInstance()->setUseWebkit(false); }

    // The back end is chosen when a pipeline is built; it decides whether
    // rebuilt pages carry their fonts.
    void pipelinesKeepTheirBackEnd()
    {
        auto early = new FeedDevice;
        RWSvgRenderer builtIn(early, nullptr, QString());
        RWRendererFactory::getInstance()->setUseWebkit(true);
        auto late = new FeedDevice;
        RWSvgRenderer webkit(late, nullptr, QString());
        // Both pipelines start after the switch has changed. A back end looked up at this point
        // instead of in the constructor would be WebKit for both.
        builtIn.startLoading();
        webkit.startLoading();
        // Each feed sets the shared reportFonts for its own pipeline, so the value is compared
        // before the other one is fed.
        late->feed(page);
        QCOMPARE(RWPageSet::reportFonts, ReportFontsAlways);
        early->feed(page);
        QCOMPARE(RWPageSet::reportFonts, ReportFontsNever);
        QCOMPARE(webkit.screenBoundingRect("box"), QRectF());
        QCOMPARE(builtIn.screenBoundingRect("box"), QRectF(20, 25, 30, 40));
    }

    void builtInRenderer()
    {
        RWQtRendererAdapter renderer;
        QVERIFY(!renderer.isValid());
        QCOMPARE(renderer.defaultSize(), QSizeF(-1, -1));
        QVERIFY(renderer.cachesFonts());
        QVERIFY(loadInto(renderer, standalone()));
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.screenBoundingRect("box"), QRectF(20, 25, 30, 40));
        QCOMPARE(renderer.hyperlinkAtLocation(QPointF(120, 10)), QStringLiteral("http://example.com/"));
        QCOMPARE(renderer.hyperlinkAtLocation(QPointF(5, 90)), QString());
        QVERIFY(!loadInto(renderer, "<svg><unclosed"));
    }

    void webkitRenderer()
    {
        RWWebkitRendererAdapter renderer;
        QVERIFY(!renderer.cachesFonts());
        QVERIFY(loadInto(renderer, standalone()));
        QCOMPARE(renderer.defaultSize(), QSizeF(200, 100));
        QCOMPARE(renderer.screenBoundingRect("box"), QRectF());
        QCOMPARE(renderer.hyperlinkAtLocation(QPointF(120, 10)), QString());
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        // The box is painted at x 20 to 50 and y 25 to 65, so this is its centre. It is black
        // because SVG fills shapes black by default.
        QCOMPARE(image.pixelColor(35, 45), QColor(Qt::black));
        QVERIFY(qGray(image.pixel(80, 90)) > 200); // the view's background
    }

    void webkitDefaultSizeWithoutDimensions()
    {
        RWWebkitRendererAdapter renderer;
        QVERIFY(loadInto(renderer, "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>"));
        // The size found for a page without width and height depends on the decimal separator of
        // the system locale, so the expectation follows the machine.
        const QSizeF expected = QLocale::system().decimalPoint() == QLatin1Char(',') ? QSizeF(595.44, 841.68) : QSizeF(0, 0);
        QCOMPARE(renderer.defaultSize(), expected);
    }
};

ZEL_TEST(TestRWRenderers);

} // namespace rwrenderers

#include "tst_rwrenderers.moc"
