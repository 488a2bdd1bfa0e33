/*
 * Checks where a focus frame is placed around a widget and when it may be seen. clippingParent()
 * picks the widget that the frame becomes a child of, and the frame covers the watched widget's
 * rectangle there, grown by the style's focus margins. updateSize() is called directly and answers
 * through its result, while doUpdateLater() takes effect from the event loop, so checks after it
 * wait with the QTRY macros. Each test builds its own window.
 */
#include "tests/common/testrunner.h"
#include "view/widget/wfocusframe.h"

#include <QListWidget>
#include <QPaintEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

// The tables' view, known to the frame by its class name.
class WTableView : public QTableView {
    Q_OBJECT
};

namespace wfocusframe {

// Asks the style in use instead of fixing numbers, so the expected geometry holds under whatever
// style the test runs with.
QMargins margins(QWidget const* frame)
{
    int const h = frame->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, frame);
    int const v = frame->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, frame);
    return QMargins(h, v, h, v);
}

// Collects what the watched widget repaints.
class PaintWatcher : public QObject {
public:
    // The union over the paint events seen, in the watched widget's coordinates, so an area
    // repainted in several pieces adds up.
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

class TestWFocusFrame : public QObject {
    Q_OBJECT
private slots:
    void clippingParentIsTheNearestScrollAreasContent()
    {
        QWidget window;
        auto* plain = new QWidget(&window);
        auto* scrollArea = new QScrollArea(&window);
        auto* content = new QWidget;
        auto* inScrollArea = new QWidget(new QWidget(content));
        scrollArea->setWidget(content);
        auto* list = new QListWidget(&window);
        auto* inList = new QWidget(list->viewport());
        auto* table = new WTableView;
        table->setParent(&window);
        // For the table the answer is the widget's own parent: cellParent here, and the viewport
        // itself for an editor placed directly in it.
        auto* cellParent = new QWidget(table->viewport());
        auto* inTable = new QWidget(cellParent);

        QCOMPARE(clippingParent(plain), &window);
        QCOMPARE(clippingParent(inScrollArea), content);
        QCOMPARE(clippingParent(inList), list);
        QCOMPARE(clippingParent(inTable), cellParent);
        QCOMPARE(clippingParent(&window), &window);
    }

    // The frame sits in the clipping parent around the widget, grown by the
    // style's focus margins, and follows the widget's moves late.
    void followsTheWidget()
    {
        QWidget window;
        auto* scrollArea = new QScrollArea(&window);
        auto* content = new QWidget;
        content->resize(400, 400);
        auto* field = new QWidget(content);
        field->setGeometry(30, 40, 100, 20);
        scrollArea->setWidget(content);
        scrollArea->resize(300, 300);
        window.resize(320, 320);
        window.show();

        // Must be declared after the window: the frame becomes a child of content, and a window
        // destroyed first would delete this stack object.
        WFocusFrame frame(field, false);
        QCOMPARE(frame.widget(), field);
        frame.setHidden(false);
        QCOMPARE(frame.parentWidget(), content);
        QCOMPARE(frame.geometry(), QRect(30, 40, 100, 20).marginsAdded(margins(&frame)));
        QVERIFY(frame.isVisible());

        field->move(60, 90);
        // Two requests in a row are allowed; neither moves the frame before the event loop runs,
        // so it still stands at the old place, offset from (30, 40) by the margins.
        frame.doUpdateLater();
        frame.doUpdateLater();
        QCOMPARE(frame.geometry().topLeft(), QPoint(30, 40) - QPoint(margins(&frame).left(), margins(&frame).top()));
        QTRY_COMPARE(frame.geometry(), QRect(60, 90, 100, 20).marginsAdded(margins(&frame)));

        frame.setHidden(true);
        QVERIFY(!frame.isVisible());
        field->move(10, 10);
        // The result says that the frame could be shown here, not that it is: the hidden state set
        // above survives the update.
        QVERIFY(frame.updateSize());
        QVERIFY(!frame.isVisible());
    }

    // With the tab check, the frame shows only while the widget's page is
    // the current one of every tab widget above it.
    void hiddenBehindOtherTabs()
    {
        QWidget window;
        auto* outer = new QTabWidget(&window);
        auto* outerPage = new QWidget;
        auto* inner = new QTabWidget(outerPage);
        auto* first = new QWidget;
        auto* second = new QWidget;
        auto* field = new QWidget(second);
        field->setGeometry(5, 5, 50, 20);
        inner->addTab(first, QStringLiteral("First"));
        inner->addTab(second, QStringLiteral("Second"));
        // The first page added to a tab widget becomes current, so outer starts on Other and inner
        // on First: the field is hidden twice over.
        outer->addTab(new QWidget, QStringLiteral("Other"));
        outer->addTab(outerPage, QStringLiteral("Fields"));
        window.resize(400, 300);
        outer->resize(400, 300);
        inner->resize(300, 200);
        window.show();

        WFocusFrame checked(field, true);
        WFocusFrame unchecked(field, false);
        checked.setHidden(false);
        unchecked.setHidden(false);
        QVERIFY(!checked.updateSize());
        QVERIFY(!checked.isVisible());
        QVERIFY(unchecked.updateSize());

        outer->setCurrentWidget(outerPage);
        QVERIFY(!checked.updateSize());
        inner->setCurrentWidget(second);
        // The setHidden(false) from above still counts: once both pages are current, an update
        // alone brings the frame up.
        checked.doUpdateLater();
        QTRY_VERIFY(checked.isVisible());
        QCOMPARE(checked.parentWidget(), &window);
    }

    // Hiding the frame of a table cell repaints the cell's area of the view,
    // where a frame drawn by the view itself may still show.
    void tableCellAreaRepaintedWhenHidden()
    {
        QWidget window;
        auto& table = *new WTableView;
        table.setParent(&window);
        table.resize(300, 200);
        auto* editor = new QWidget(table.viewport());
        editor->setGeometry(40, 30, 80, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        WFocusFrame frame(editor, false);
        QCOMPARE(clippingParent(editor), table.viewport());
        // Delivers the paints still pending from showing the window, so that they don't count as
        // the repaint under test.
        QApplication::processEvents();

        PaintWatcher watcher;
        table.viewport()->installEventFilter(&watcher);
        frame.setHidden(true);
        QRect const cell = QRect(40, 30, 80, 20).marginsAdded(margins(&frame));
        QTRY_VERIFY(watcher.painted.contains(cell));
    }
};

ZEL_TEST(TestWFocusFrame);

} // namespace wfocusframe

#include "tst_wfocusframe.moc"
