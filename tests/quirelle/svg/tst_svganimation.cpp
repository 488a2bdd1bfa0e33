// Animated transforms and colours at known times of the document clock.

#include "quirelle/svg/qtsvgtinydocument_p.h"
#include "tests/quirelle/svg/svgtestutil.h"
#include "tests/common/testrunner.h"

#include <QSignalSpy>
#include <QTest>

using namespace SvgTest;

namespace svganimation {

// Copies of the painter's values, so they stay readable after the painter and its image are gone.
struct Applied {
    QTransform transform;
    QPen pen;
    QBrush brush;
};

// The painter state while the node with id "n" is drawn at the given time.
Applied stateAt(QtSvgTinyDocument* document, int ms)
{
    // At 1000 frames a second one frame lasts one millisecond, so the time can be passed as the
    // frame number: frame 2000 is two seconds.
    document->setFramesPerSecond(1000);
    document->setCurrentFrame(ms);
    // The document must contain the id "n", as the ones built by animated() do; the node is used
    // without a null test.
    QtSvgNode* node = document->scopeNode(QStringLiteral("n"));
    QImage image(2, 2, QImage::Format_ARGB32);
    QPainter p(&image);
    // A known black start lets a test tell an animated colour from an untouched one:
    // colorAnimation() relies on the brush staying black.
    p.setPen(QPen(Qt::black));
    p.setBrush(Qt::black);
    node->applyStyle(&p);
    // Read between applyStyle() and revertStyle(), the only moment at which the node's style is on
    // the painter. The painter is new, so its transform starts as the identity and holds what the
    // node added.
    Applied a{p.worldTransform(), p.pen(), p.brush()};
    node->revertStyle(&p);
    return a;
}

// The caller owns the returned document; the tests put it into a QScopedPointer and check it for
// null.
QtSvgTinyDocument* animated(const QByteArray& animation)
{
    return QtSvgTinyDocument::load(doc("<rect id='n' width='10' height='10'>" + animation + "</rect>"), nullptr);
}

// Each axis may be off by less than half a unit, so a result of 50.4 passes for 50 and 50.5 fails.
bool close(const QPointF& a, const QPointF& b)
{
    return qAbs(a.x() - b.x()) < 0.5 && qAbs(a.y() - b.y()) < 0.5;
}

// Most slots set the document clock directly and need no waiting; the renderer's timer is tested
// separately in real time.
class TestSvgAnimation : public QObject {
    Q_OBJECT
private slots:
    // Each row maps the point "in" through the node's transform at "ms" and expects "out".
    void transforms_data()
    {
        QTest::addColumn<QByteArray>("animation");
        QTest::addColumn<int>("ms");
        QTest::addColumn<QPointF>("in");
        QTest::addColumn<QPointF>("out");
        // Runs from 1 s to 3 s. At 2000 ms the progress is (2000 - 1000) / 2000 = 0.5, which gives
        // (50, 25); 500 ms lies before the start and 3500 ms after the end.
        const QByteArray translate = "<animateTransform attributeName='transform' type='translate' from='0 0' "
                                     "to='100 50' begin='1s' dur='2s'/>";
        QTest::newRow("before begin: unchanged") << translate << 500 << QPointF(1, 1) << QPointF(1, 1);
        QTest::newRow("halfway") << translate << 2000 << QPointF(0, 0) << QPointF(50, 25);
        QTest::newRow("finished, not frozen") << translate << 3500 << QPointF(0, 0) << QPointF(0, 0);
        // With fill='freeze' the last value stays: 5000 ms is well past the 2 s duration and the
        // offset is still the full (100, 50).
        QTest::newRow("finished, frozen")
            << QByteArray("<animateTransform type='translate' from='0 0' to='100 50' dur='2s' fill='freeze'/>")
            << 5000 << QPointF(0, 0) << QPointF(100, 50);
        // Three values put the keys at 0, 2 and 4 s. At 1000 ms the offset is halfway from 0 to
        // 10, so 5; at 3000 ms halfway from 10 to 20, so 15. With endless repeats 9000 ms is 1000
        // ms into the third round, so 5 again. A missing second number leaves y at 0.
        const QByteArray keys = "<animateTransform type='translate' values='0;10;20' dur='4s' "
                                "repeatCount='indefinite'/>";
        QTest::newRow("keys at a quarter") << keys << 1000 << QPointF(0, 0) << QPointF(5, 0);
        QTest::newRow("keys at three quarters") << keys << 3000 << QPointF(0, 0) << QPointF(15, 0);
        QTest::newRow("indefinite repeat wraps") << keys << 9000 << QPointF(0, 0) << QPointF(5, 0);
        QTest::newRow("rotate starts at from")
            << QByteArray("<animateTransform type='rotate' from='90' to='180' dur='10s'/>") << 0
            << QPointF(1, 0) << QPointF(0, 1);
        // Halfway through the 2 s the factor between 1 and 3 is 2, and the single number applies
        // to x and y alike.
        QTest::newRow("scale one number per key scales both axes")
            << QByteArray("<animateTransform type='scale' values='1;3' dur='2s'/>") << 1000 << QPointF(1, 1)
            << QPointF(2, 2);
        // A number without a unit counts as seconds: (1500 - 500) / 2000 = 0.5, half of 20.
        QTest::newRow("milliseconds and bare seconds")
            << QByteArray("<animateTransform type='translate' from='0' to='20' begin='500ms' dur='2'/>") << 1500
            << QPointF(0, 0) << QPointF(10, 0);
        // Equal ends keep the offset at 10 for the whole run, so the chosen time does not matter.
        QTest::newRow("adds to the element's transform")
            << QByteArray("<animateTransform type='translate' from='10' to='10' dur='2s'/>") << 100
            << QPointF(0, 0) << QPointF(10, 0);
        // This row has no "dur", which is why transforms() lets its document report that it is not
        // animated.
        QTest::newRow("zero duration has no effect")
            << QByteArray("<animateTransform type='translate' from='0' to='10'/>") << 0 << QPointF(3, 3)
            << QPointF(3, 3);
        // The two rounds cover 0 to 2 s; 1500 ms is halfway through the second, so the offset is
        // 5.
        QTest::newRow("two repeats then finished")
            << QByteArray("<animateTransform type='translate' from='0' to='10' dur='1s' repeatCount='2'/>") << 1500
            << QPointF(0, 0) << QPointF(5, 0);
    }
    void transforms()
    {
        QFETCH(QByteArray, animation);
        QFETCH(int, ms);
        QFETCH(QPointF, in);
        QFETCH(QPointF, out);
        QScopedPointer<QtSvgTinyDocument> document(animated(animation));
        QVERIFY(document);
        QVERIFY(document->animated() || !animation.contains("dur"));
        const QPointF result = stateAt(document.data(), ms).transform.map(in);
        QVERIFY2(close(result, out), qPrintable(QStringLiteral("(%1, %2)").arg(result.x()).arg(result.y())));
    }

    // Only the stroke is animated, so the brush must keep the black set in stateAt(). Halfway
    // between red and blue each channel is 127.5, hence the allowance of 1 for rounding either
    // way.
    void colorAnimation()
    {
        QScopedPointer<QtSvgTinyDocument> document(
            animated("<animateColor attributeName='stroke' values='red;blue' dur='2s' fill='freeze'/>"));
        QVERIFY(document);
        const Applied half = stateAt(document.data(), 1000);
        QVERIFY2(qAbs(half.pen.color().red() - 127) <= 1 && half.pen.color().green() == 0
                     && qAbs(half.pen.color().blue() - 128) <= 1 && half.pen.color().alpha() == 255,
                 qPrintable(half.pen.color().name()));
        QCOMPARE(half.brush.color(), QColor(Qt::black));
        QCOMPARE(stateAt(document.data(), 9000).pen.color(), QColor(Qt::blue));
    }

    // Both animations start at 5 s and the clock stands at 100 ms. stateAt() is not used because
    // the test needs start colours other than black and must look at the painter after
    // revertStyle() too.
    void colorAnimationBeforeStartChangesNothing()
    {
        QScopedPointer<QtSvgTinyDocument> document(animated(
            "<animateColor attributeName='fill' from='red' to='blue' begin='5s' dur='1s'/>"
            "<animateColor attributeName='stroke' from='red' to='blue' begin='5s' dur='1s'/>"));
        QVERIFY(document);
        document->setFramesPerSecond(1000);
        document->setCurrentFrame(100);
        QtSvgNode* node = document->scopeNode(QStringLiteral("n"));
        QImage image(2, 2, QImage::Format_ARGB32);
        QPainter p(&image);
        p.setPen(QPen(QColor(1, 2, 3)));
        p.setBrush(QColor(4, 5, 6));
        node->applyStyle(&p);
        QCOMPARE(p.brush().color(), QColor(4, 5, 6));
        node->revertStyle(&p);
        QCOMPARE(p.pen().color(), QColor(1, 2, 3));
        QCOMPARE(p.brush().color(), QColor(4, 5, 6));
    }

    void unknownTypeIsRejected()
    {
        // Registered before loading, because the message is printed while the document is parsed;
        // the test also fails if it never comes.
        QTest::ignoreMessage(QtWarningMsg, "Problem parsing animateTransform");
        QScopedPointer<QtSvgTinyDocument> document(
            animated("<animateTransform type='skewZ' from='0' to='10' dur='1s'/>"));
        // A bad animation costs only itself: the document still loads and its element remains,
        // without a transform animation.
        QVERIFY(document);
        QVERIFY(!document->animated());
        QVERIFY(document->scopeNode(QStringLiteral("n"))->style().animateTransforms.isEmpty());
    }

    void rendererRunsTimerForAnimatedDocuments()
    {
        QtSvgRenderer renderer;
        renderer.setFramesPerSecond(100);
        QVERIFY(renderer.load(doc("<rect width='10' height='10'><animateTransform type='translate' from='0' "
                                  "to='10' begin='500ms' dur='2'/></rect>")));
        QVERIFY(renderer.animated());
        // The duration runs to the end of the animation, start delay included: 500 ms + 2 s = 2500
        // ms.
        QCOMPARE(renderer.animationDuration(), 2500);
        QSignalSpy spy(&renderer, &QtSvgRenderer::repaintNeeded);
        QVERIFY(spy.wait(1000));
        // A document that is not animated stops the timer.
        QVERIFY(renderer.load(doc("<rect width='10' height='10'/>")));
        // At the 100 frames a second set above, a timer still running would have time for about
        // ten signals in the 100 ms waited next.
        spy.clear();
        QVERIFY(!spy.wait(100));
    }
};

ZEL_TEST(TestSvgAnimation);

} // namespace svganimation

#include "tst_svganimation.moc"
