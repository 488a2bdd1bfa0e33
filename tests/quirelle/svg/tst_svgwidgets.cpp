// The ready-made views: the widget and the graphics item with its cache.

#include "quirelle/svg/qtgraphicssvgitem.h"
#include "quirelle/svg/qtsvgwidget.h"
#include "tests/quirelle/svg/svgtestutil.h"
#include "tests/common/testrunner.h"

#include <QGraphicsScene>
#include <QPixmapCache>
#include <QTest>

using namespace SvgTest;

namespace svgwidgets {

// The item drawn by a painter under the given transform.
QImage paintItem(QtGraphicsSvgItem* item, const QTransform& transform, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so this fill is what gives the later checks for
    // untouched white corners a meaning.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setTransform(transform);
    item->paint(&p, nullptr, nullptr);
    p.end();
    return image;
}

class TestSvgWidgets : public QObject {
    Q_OBJECT
private slots:
    void widgetSizeHintAndPaint()
    {
        QtSvgWidget widget;
        QCOMPARE(widget.sizeHint(), QSize(128, 64));
        widget.load(doc("<rect width='100' height='50' fill='red'/><rect y='50' width='100' height='50' fill='blue'/>",
                        "width='200.4' height='99.5' viewBox='0 0 100 100'"));
        // The declared 200.4 x 99.5 is rounded to the nearest whole pixels; truncation would give
        // 200 x 99.
        QCOMPARE(widget.sizeHint(), QSize(200, 100));
        // The square viewBox is stretched to 40 x 80 without keeping its proportions, so red ends
        // at y = 40 and row 60 shows document row 75, which is blue. A picture kept square would
        // already end at y = 60.
        widget.resize(40, 80);
        const QImage image = widget.grab().toImage();
        VERIFY_PIXEL(image, 20, 20, Qt::red);
        VERIFY_PIXEL(image, 20, 60, Qt::blue);
    }

    void itemSizesFromDocumentOrElement()
    {
        QtGraphicsSvgItem item;
        QtSvgRenderer* renderer = new QtSvgRenderer(doc("<rect id='r' x='10' y='10' width='30' height='20'/><rect x='60' y='60' width='10' height='10'/>"),
                                                   &item);
        item.setSharedRenderer(renderer);
        QCOMPARE(item.boundingRect(), QRectF(0, 0, 100, 100));
        item.setElementId(QStringLiteral("r"));
        // Only the size of the element counts; its position (10, 10) is dropped.
        QCOMPARE(item.boundingRect(), QRectF(0, 0, 30, 20));
        // An unknown id: the bounds of everything drawn.
        item.setElementId(QStringLiteral("missing"));
        // Together the two rectangles span (10, 10) to (70, 70), which makes 60 x 60 moved to the
        // origin.
        QCOMPARE(item.boundingRect(), QRectF(0, 0, 60, 60));
        QCOMPARE(item.type(), 13);
    }

    void cacheSizeRefusesEmpty()
    {
        QtGraphicsSvgItem item;
        // The expectation has to be set before the call; QTest fails the test if the message does
        // not arrive.
        QTest::ignoreMessage(QtWarningMsg, "Can't set the size of a QtGraphicsSvgItem cache to an empty rectangle");
        item.setMaximumCacheSize(QSize(0, 10));
        QCOMPARE(item.maximumCacheSize(), QSize(1024, 768));
        item.setMaximumCacheSize(QSize(10, 10));
        QCOMPARE(item.maximumCacheSize(), QSize(10, 10));
    }

    // Through the cache, directly, and directly because the device size
    // exceeds the cache limit: the same picture.
    void cachedAndDirectPaintingAgree()
    {
        const QByteArray svg = doc("<rect width='50' height='50' fill='red'/><circle cx='75' cy='75' r='20' fill='blue'/>");
        QTransform transform;
        transform.translate(10, 20);
        transform.scale(2, 2);

        QtGraphicsSvgItem item;
        QtSvgRenderer* renderer = new QtSvgRenderer(svg, &item);
        item.setSharedRenderer(renderer);
        // QPixmapCache is shared by the whole application; emptying it makes the first painting
        // render the picture anew.
        QPixmapCache::clear();
        const QImage cached = paintItem(&item, transform, QSize(220, 220));
        item.setCachingEnabled(false);
        const QImage direct = paintItem(&item, transform, QSize(220, 220));
        item.setCachingEnabled(true);
        // At scale 2 the 100 x 100 item covers 200 x 200 device pixels, more than this limit.
        item.setMaximumCacheSize(QSize(100, 100));
        const QImage tooLarge = paintItem(&item, transform, QSize(220, 220));

        for (const QImage& image : {cached, direct, tooLarge}) {
            // A document point lands at twice its value plus (10, 20): (15, 25) comes from (2.5,
            // 2.5) and (105, 115) from (47.5, 47.5), both red, and (160, 170) from the centre of
            // the circle. The last two points lie outside the picture, which ends at x = 210.
            VERIFY_PIXEL(image, 15, 25, Qt::red);
            VERIFY_PIXEL(image, 105, 115, Qt::red);
            VERIFY_PIXEL(image, 160, 170, Qt::blue);
            VERIFY_PIXEL(image, 5, 5, Qt::white);
            VERIFY_PIXEL(image, 215, 215, Qt::white);
        }
    }
};

ZEL_TEST(TestSvgWidgets);

} // namespace svgwidgets

#include "tst_svgwidgets.moc"
