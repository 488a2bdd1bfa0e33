/*
 * Drives a canvas view with synthetic mouse and help events and reads the outcome from a scripted
 * host, the painted pixels and the tooltip. Canvas builds the shown view and hands it a
 * FakeCanvasHost, keeping a plain pointer through which tests set answers and read what was asked.
 * Shapes carry their number in data slot 0, and the same numbers are expected in the host's
 * record. A test has to check ok before it relies on pixel positions, and set its answers before
 * it clicks.
 */
#include "tests/common/testrunner.h"
#include "view/widget/wcanvasview.h"
#include "view/widget/wgraphicsitems.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMap>
#include <QMouseEvent>
#include <QPen>
#include <QTest>
#include <QToolTip>

namespace wcanvasview {

struct Asked {
    int id;
    Qt::MouseButton button;
    bool operator==(Asked const& other) const { return id == other.id && button == other.button; }
};

// A canvas node that answers each shape's click as the test tells it and
// records what it was asked.
class FakeCanvasHost : public CanvasHost {
public:
    QSize sizeHint(QFontMetrics const&) const override { return QSize(120, 80); }
    void resized(int width, int height) override { lastSize = QSize(width, height); }
    bool checkCtrlRightClick(QWidget*, QMouseEvent*) override
    {
        ++pressesOffered;
        return false;
    }
    // A shape without an entry in answers stops the click. With PassedThrough set for shape 1
    // alone, a walk over 1 and 2 therefore records both and ends at 2.
    Click shapeClicked(int shapeId, Qt::MouseButton button) override
    {
        asked.append(Asked{shapeId, button});
        return answers.value(shapeId, Stopped);
    }

    QMap<int, Click> answers;
    QList<Asked> asked;
    QSize lastSize;
    int pressesOffered = 0;
};

// A shown canvas view whose viewport has the given size, with its scene.
struct Canvas {
    explicit Canvas(QSize const& viewportSize)
    {
        // The view takes ownership of the host, so the plain pointer is read before the move and
        // is valid only until the view is deleted.
        auto owned = std::make_unique<FakeCanvasHost>();
        host = owned.get();
        view = new WCanvasView(nullptr, nullptr, QStringLiteral("c"), std::move(owned));
        scene = new WGraphicsScene(view);
        scene->setSceneRect(0, 0, WCanvasView::Units, WCanvasView::Units);
        scene->setBackgroundBrush(Qt::white);
        view->setScene(scene);
        // The viewport is the view less its frame on both sides: with a frame of 1 pixel, a
        // viewport of 400 needs a view of 402.
        int const frame = 2 * view->frameWidth();
        view->resize(viewportSize + QSize(frame, frame));
        view->show();
        // A failed QVERIFY would only leave the constructor, so the result is kept for the test to
        // check. The size is part of it because the expected pixel positions are worked out from
        // it.
        ok = QTest::qWaitForWindowExposed(view) && view->viewport()->size() == viewportSize;
    }
    ~Canvas() { delete view; }

    // Later items lie above earlier ones, so the order of the calls sets the stacking. Without a
    // pen the painted area is just the given shape. The scene owns the item; the returned pointer
    // is for further settings.
    template <class Item, class Shape>
    Item* add(int id, Shape const& shape, QColor const& fill = Qt::red)
    {
        auto* item = new Item(shape);
        item->setBrush(fill);
        item->setPen(Qt::NoPen);
        item->setData(0, id);
        scene->addItem(item);
        return item;
    }
    void click(QPointF const& at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Uses the view's own mapping: in a viewport of 400 pixels, unit 400 falls at 400 * 400 /
        // 1001, which is pixel 160.
        QTest::mouseClick(view->viewport(), button, Qt::NoModifier, view->mapFromScene(at));
    }
    // The box of the pixels of a colour in the viewport.
    QRect inkOf(QColor const& colour) const
    {
        // Only exact matches count, so blended edge pixels stay outside the box. Without a match
        // the result is a null rectangle.
        QImage const image = view->viewport()->grab().toImage();
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    WCanvasView* view = nullptr;
    WGraphicsScene* scene = nullptr;
    FakeCanvasHost* host = nullptr;
    bool ok = false;
};

// Allows each edge one pixel either way, for rounding and for edge pixels that inkOf leaves out.
bool near(QRect const& actual, QRect const& expected)
{
    return qAbs(actual.left() - expected.left()) <= 1 && qAbs(actual.top() - expected.top()) <= 1
        && qAbs(actual.right() - expected.right()) <= 1 && qAbs(actual.bottom() - expected.bottom()) <= 1;
}

class TestWCanvasView : public QObject {
    Q_OBJECT
private slots:
    // The square of 1001 units fills the viewport, stretched on each axis
    // alone: a circle shows as an ellipse on a wide view.
    void theCanvasSquareFillsTheViewport_data()
    {
        QTest::addColumn<QSize>("viewport");
        QTest::newRow("one unit per pixel") << QSize(1001, 1001);
        QTest::newRow("twice as wide as high") << QSize(1002, 501);
        QTest::newRow("narrow and high") << QSize(300, 700);
    }
    void theCanvasSquareFillsTheViewport()
    {
        QFETCH(QSize, viewport);
        Canvas canvas(viewport);
        QVERIFY(canvas.ok);
        canvas.add<WGraphicsEllipseItem>(1, QRectF(100, 200, 400, 400));
        double const sx = viewport.width() / 1001.0;
        double const sy = viewport.height() / 1001.0;
        QCOMPARE(canvas.view->transform(), QTransform::fromScale(sx, sy));
        QRect const ink = canvas.inkOf(Qt::red);
        // On the 300 by 700 viewport the scales are about 0.2997 and 0.6993, so the circle becomes
        // an ellipse of 120 by 280 pixels at 30, 140.
        QRect const expected(qRound(100 * sx), qRound(200 * sy), qRound(400 * sx), qRound(400 * sy));
        QVERIFY2(near(ink, expected), qPrintable(QStringLiteral("ink %1,%2 %3x%4").arg(ink.x()).arg(ink.y())
                                                     .arg(ink.width()).arg(ink.height())));
        // The host is told the size of the whole view, frame included, not that of the viewport.
        QCOMPARE(canvas.host->lastSize, canvas.view->size());
        QCOMPARE(canvas.view->minimumSizeHint(), QSize(120, 80));
    }

    // A release walks the shapes under the pointer from the top down until
    // one sent its key or stopped the click; only the left and right
    // buttons ask.
    void aClickWalksTheShapesFromTheTop_data()
    {
        QTest::addColumn<int>("topAnswer");
        QTest::addColumn<int>("button");
        QTest::addColumn<QList<int>>("askedIds");
        QTest::newRow("top sends its key") << int(CanvasHost::KeySent) << int(Qt::LeftButton) << QList<int>{1};
        QTest::newRow("top stops") << int(CanvasHost::Stopped) << int(Qt::LeftButton) << QList<int>{1};
        QTest::newRow("top lets it through") << int(CanvasHost::PassedThrough) << int(Qt::LeftButton)
                                             << QList<int>{1, 2};
        QTest::newRow("top names no node") << int(CanvasHost::NoShape) << int(Qt::RightButton) << QList<int>{1, 2};
        QTest::newRow("middle button") << int(CanvasHost::PassedThrough) << int(Qt::MiddleButton) << QList<int>{};
    }
    void aClickWalksTheShapesFromTheTop()
    {
        QFETCH(int, topAnswer);
        QFETCH(int, button);
        QFETCH(QList<int>, askedIds);
        Canvas canvas(QSize(400, 400));
        QVERIFY(canvas.ok);
        // The square is added after the circle and so lies on top of it, and both contain 400,
        // 400. Shape 3 lies apart and is in no expected list.
        canvas.add<WGraphicsEllipseItem>(2, QRectF(100, 100, 600, 600));
        canvas.add<WGraphicsRectItem>(1, QRectF(300, 300, 200, 200));
        canvas.add<WGraphicsRectItem>(3, QRectF(800, 800, 100, 100));
        canvas.host->answers.insert(1, CanvasHost::Click(topAnswer));
        canvas.click(QPointF(400, 400), Qt::MouseButton(button));
        QList<Asked> expected;
        for (int id : askedIds)
            expected.append(Asked{id, Qt::MouseButton(button)});
        QCOMPARE(canvas.host->asked, expected);
    }

    // Where nothing lies under the pointer, shapes within five pixels of
    // the view count; a shape directly under it is taken alone.
    void aNearMissReachesAThinLine_data()
    {
        // The viewport of 1001 pixels makes one unit one pixel, so distances from the line at y
        // 500 can be read off: 503 is 3 away, 509 is 9 away. The box starts at x 600 and y 502, so
        // it covers 700, 503 but is far from the clicks at x 300.
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QList<int>>("askedIds");
        QTest::newRow("3 px below the line") << QPointF(300, 503) << QList<int>{1};
        QTest::newRow("3 px above the line") << QPointF(300, 497) << QList<int>{1};
        QTest::newRow("9 px below the line") << QPointF(300, 509) << QList<int>{};
        QTest::newRow("on the box beside the line") << QPointF(700, 503) << QList<int>{2};
    }
    void aNearMissReachesAThinLine()
    {
        QFETCH(QPointF, at);
        QFETCH(QList<int>, askedIds);
        Canvas canvas(QSize(1001, 1001));
        QVERIFY(canvas.ok);
        auto* line = new WGraphicsLineItem(QLineF(100, 500, 900, 500));
        // A pen of width 0 is cosmetic: one pixel wide at any scale.
        line->setPen(QPen(Qt::black, 0));
        line->setData(0, 1);
        canvas.scene->addItem(line);
        canvas.add<WGraphicsRectItem>(2, QRectF(600, 502, 200, 100));
        canvas.click(at);
        QList<int> asked;
        for (Asked const& a : canvas.host->asked)
            asked.append(a.id);
        QCOMPARE(asked, askedIds);
    }

    // The tip is the topmost shape's that has one; elsewhere none shows.
    void tooltipsComeFromTheTopmostShapeWithOne()
    {
        Canvas canvas(QSize(400, 400));
        QVERIFY(canvas.ok);
        // The square on top has no tip, so at 400, 400 the search has to go on to the circle
        // beneath.
        canvas.add<WGraphicsEllipseItem>(2, QRectF(100, 100, 600, 600))->setToolTip(QStringLiteral("circle"));
        canvas.add<WGraphicsRectItem>(1, QRectF(300, 300, 200, 200));
        auto help = [&](QPointF const& at) {
            QPoint const local = canvas.view->mapFromScene(at);
            QHelpEvent event(QEvent::ToolTip, local, canvas.view->viewport()->mapToGlobal(local));
            QApplication::sendEvent(canvas.view->viewport(), &event);
        };
        help(QPointF(400, 400));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("circle"));
        // Comes second so that there is a tip to take down. Qt may hide it after a short delay,
        // hence the polling.
        help(QPointF(950, 950));
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // Presses on the view's own frame go to the inspector hook and no
    // further.
    void framePressesGoToTheInspectorHook()
    {
        Canvas canvas(QSize(200, 200));
        QVERIFY(canvas.ok);
        // Goes to the view itself, not to its viewport as the clicks on the canvas do, since the
        // frame belongs to the view.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), Qt::RightButton, Qt::RightButton,
                          Qt::ControlModifier);
        QVERIFY(QApplication::sendEvent(canvas.view, &press));
        QCOMPARE(canvas.host->pressesOffered, 1);
        QVERIFY(canvas.host->asked.isEmpty());
    }
};

ZEL_TEST(TestWCanvasView);

} // namespace wcanvasview

#include "tst_wcanvasview.moc"
