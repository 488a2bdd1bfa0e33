#include "controller/session/cfeaui.h"
#include "tests/common/testrunner.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"
#include "view/widget/wcanvasview.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QTest>

namespace canvasendtoend {

// A window whose form holds a canvas (14): a circle (21) with keys for
// both buttons, a rectangle (22) without keys lying on it, a text (23)
// without keys on it, and a thin line (24) with a left key; the window's
// dialog holds the given actions.
QByteArray program(QByteArray const& actions = {})
{
    return "om 1{{an -1 UserInterface 0{{name \"draw\"}{text \"Draw\"}{currentWindow \"10\"}"
           "{runtimeStatus \"interactive\"}}{"
           "{Window 10{{name \"w\"}{text \"Canvas window\"}}{"
           "{Form 11{{name \"f\"}}{{Grid 12{}{"
           "{Canvas 14{{name \"c1\"}{width \"40\"}{height \"16\"}}{"
           "{CanvasCircle 21{{startX \"100\"}{startY \"900\"}{diameter \"400\"}{fillColor \"red\"}"
           "{acceleratorKey1 \"F5\"}{acceleratorKey3 \"F6\"}}{}}"
           "{CanvasRectangle 22{{startX \"200\"}{startY \"800\"}{endX \"300\"}{endY \"700\"}{fillColor \"blue\"}}{}}"
           "{CanvasText 23{{text \"Text\"}{startX \"300\"}{startY \"600\"}{anchor \"nw\"}}{}}"
           "{CanvasLine 24{{startX \"600\"}{startY \"200\"}{endX \"900\"}{endY \"200\"}{acceleratorKey1 \"F\\\"7\"}}{}}"
           "}}}}}}"
           "{Dialog 40{{active \"1\"}}{"
        + actions + "}}}}}}}\n";
}

QString key(int id, QString const& name)
{
    return QStringLiteral("{KeyEvent 0{{idRef \"%1\"}{keyName \"%2\"}}{}}").arg(id).arg(name);
}

// A runtime on 127.0.0.1 draws a canvas in the whole client; clicks on its
// shapes reach the runtime as the shapes' keys, naming the shape.
class TestCanvasEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void clicksSendTheShapesKeys_data()
    {
        QTest::addColumn<QPointF>("at");      // scene units
        QTest::addColumn<QPoint>("offset");   // pixels beside that point
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("topmost");     // the shape under the pointer, 0 for none
        QTest::addColumn<QString>("events");
        QTest::newRow("left on the circle") << QPointF(150, 300) << QPoint() << int(Qt::LeftButton) << 21 << key(21, "F5");
        QTest::newRow("right on the circle") << QPointF(150, 300) << QPoint() << int(Qt::RightButton) << 21 << key(21, "F6");
        QTest::newRow("middle on the circle") << QPointF(150, 300) << QPoint() << int(Qt::MiddleButton) << 21 << QString();
        QTest::newRow("a rectangle without key stops the click")
            << QPointF(250, 250) << QPoint() << int(Qt::LeftButton) << 22 << QString();
        QTest::newRow("a text without key lets it through")
            << QPointF(305, 405) << QPoint(3, 3) << int(Qt::LeftButton) << 23 << key(21, "F5");
        QTest::newRow("3 pixels below the line") << QPointF(750, 801) << QPoint(0, 3) << int(Qt::LeftButton)
                                                 << 0 << key(24, "F\\\"7");
        QTest::newRow("nothing there") << QPointF(950, 100) << QPoint() << int(Qt::LeftButton) << 0 << QString();
    }
    void clicksSendTheShapesKeys()
    {
        QFETCH(QPointF, at);
        QFETCH(QPoint, offset);
        QFETCH(int, button);
        QFETCH(int, topmost);
        QFETCH(QString, events);
        EndToEnd::RuntimeSession s;
        QWidget* window = s.start(program(), QStringLiteral("Canvas window"));
        QVERIFY(window);
        auto* view = window->findChild<WCanvasView*>();
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible() && view->viewport()->width() > 100 && view->viewport()->height() > 100);
        QCOMPARE(view->scene()->items().size(), 4);
        QPoint const point = view->mapFromScene(at) + offset;
        QGraphicsItem* const under = view->itemAt(point);
        QCOMPARE(under ? under->data(0).toInt() : 0, topmost);
        QTest::mouseClick(view->viewport(), Qt::MouseButton(button), Qt::NoModifier, point);
        QCOMPARE(s.events(events.isEmpty() ? 500 : 5000), events);
    }

    // A shape's key bound to an active action of the window goes out as
    // that action's event, whatever the spelling of either; an unbound key
    // and a key of an inactive action stay keys.
    void shapeKeysBoundToActions_data()
    {
        QTest::addColumn<QByteArray>("actions");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("events");
        QByteArray const grow("{Action 41{{name \"grow\"}{acceleratorName \"f6\"}{active \"1\"}}{}}");
        QTest::newRow("bound") << grow << int(Qt::RightButton)
                               << QStringLiteral("{ActionEvent 0{{idRef \"41\"}}{}}");
        QTest::newRow("another key") << grow << int(Qt::LeftButton) << key(21, "F5");
        QTest::newRow("inactive action")
            << QByteArray("{Action 41{{name \"grow\"}{acceleratorName \"F6\"}{active \"0\"}}{}}")
            << int(Qt::RightButton) << key(21, "F6");
    }
    void shapeKeysBoundToActions()
    {
        QFETCH(QByteArray, actions);
        QFETCH(int, button);
        QFETCH(QString, events);
        EndToEnd::RuntimeSession s;
        QWidget* window = s.start(program(actions), QStringLiteral("Canvas window"));
        QVERIFY(window);
        auto* view = window->findChild<WCanvasView*>();
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible() && view->viewport()->width() > 100 && view->viewport()->height() > 100);
        QTest::mouseClick(view->viewport(), Qt::MouseButton(button), Qt::NoModifier,
                          view->mapFromScene(QPointF(150, 300)));
        QCOMPARE(s.events(), events);
    }
};

ZEL_TEST(TestCanvasEndToEnd);

} // namespace canvasendtoend

#include "tst_canvasendtoend.moc"
