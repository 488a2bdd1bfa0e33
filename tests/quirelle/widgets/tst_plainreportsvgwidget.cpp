/*
 * Drives the scrolling report widget through its methods and through simulated input, and checks
 * zoom limits, paging, links and panning. Wheel and drag events go to the viewport, while clicks
 * on links go to the page view inside it and use page view coordinates. The outcome is read from
 * the scroll bars, the page index and the changedPage and changedZoom signals. The tests share one
 * report of three A4 pages, and the click positions are points inside its link rectangles at zoom
 * 1. Tests that send input show the widget first and wait until it is exposed.
 */
#include "quirelle/widgets/rwpageview.h"
#include "quirelle/widgets/rwplainreportsvgwidget.h"
#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportmanager.h"
#include "tests/common/testrunner.h"
#include "tests/support/widgettestutil.h"

#include <QDesktopServices>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

using namespace WidgetTest;

namespace plainreportsvgwidget {
// Takes the place of the desktop for the URL schemes it is registered for. QDesktopServices calls
// the slot by its name, so the name has to match the string given to setUrlHandler().
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void handle(const QUrl& url) { urls.append(url); }
};

// The event goes straight to the viewport, whatever child lies under the point, and has been
// handled when this returns. The argument button is the one that caused the event and buttons are
// those held afterwards: a move has none and left, a release has left and none.
void sendMouse(QWidget* viewport, QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

void sendWheel(QWidget* viewport, int delta, Qt::KeyboardModifiers modifiers)
{
    const QPoint pos(50, 50);
    // The pixel delta is left empty, so only the angle delta carries the movement; 120 units are
    // one notch of a common wheel.
    QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

class TestPlainReportSvgWidget : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Page 0 links to an element of page 2, to a web address and to a local
    // program; page 2 to an id that no page holds.
    RWReport* linkedReport()
    {
        // The links lie at y = 500 to 650, so a viewport 300 high has to be scrolled before they
        // come into view.
        const QByteArray page0 = halves("#ff0000", "#ffffff")
            + "<a xlink:href=\"#target\"><rect x=\"100\" y=\"500\" width=\"100\" height=\"50\" fill=\"#0000ff\"/></a>"
              "<a xlink:href=\"http://example.com/doc\"><rect x=\"300\" y=\"500\" width=\"100\" height=\"50\" fill=\"#00ff00\"/></a>"
              "<a xlink:href=\"file:///bin/sh\"><rect x=\"300\" y=\"600\" width=\"100\" height=\"50\" fill=\"#00ff00\"/></a>";
        const QByteArray page2 = halves("#ffffff", "#0000ff")
            + "<rect id=\"target\" x=\"10\" y=\"700\" width=\"30\" height=\"40\" fill=\"#000000\"/>"
              "<a xlink:href=\"#missing\"><rect x=\"100\" y=\"500\" width=\"100\" height=\"50\" fill=\"#0000ff\"/></a>";
        return loadSync(writeFile(m_dir, "links.svg", Stream().whole({page0, halves("#00ff00", "#ffffff"), page2})));
    }

private slots:
    void cleanup() { RWReportManager::deleteInstance(); }

    void zoomIsClampedToItsLimits()
    {
        RWPlainReportSvgWidget widget(linkedReport());
        QCOMPARE(widget.getZoom(), 1.0);
        QVERIFY(!widget.isZoomAtMax());
        QVERIFY(!widget.isZoomAtMin());
        QSignalSpy zoomed(&widget, &RWPlainReportSvgWidget::changedZoom);

        widget.zoomIn();
        // One step is a factor of 1.25, and the page view drops the fractions of 743.75 x 1052.5.
        QCOMPARE(widget.getPageView()->size(), QSize(743, 1052));
        for (int i = 0; i < 9; ++i)
            widget.zoomIn();
        // Ten steps give about 9.31, still under the limit. The next would give about 11.64 and is
        // cut to exactly 10.0. The tolerance absorbs the rounding of repeated multiplication.
        QVERIFY(qAbs(widget.getZoom() - std::pow(1.25, 10)) < 1e-9);
        QVERIFY(!widget.isZoomAtMax());
        widget.zoomIn();
        QCOMPARE(widget.getZoom(), 10.0);
        QVERIFY(widget.isZoomAtMax());
        // The signal carries whether the zoom is at its maximum and then whether it is at its
        // minimum.
        QCOMPARE(zoomed.last(), (QList<QVariant>{true, false}));
        QCOMPARE(widget.getPageView()->size(), QSize(5950, 8420));

        // Taken as a factor, 0.01 leads from 10.0 down to 0.1 in one call, so the two steps out
        // that follow start at the lower limit and have to stay there.
        widget.zoomBy(0.01);
        for (int i = 0; i < 2; ++i) {
            widget.zoomOut();
            QCOMPARE(widget.getZoom(), 0.1);
            QCOMPARE(zoomed.last(), (QList<QVariant>{false, true}));
        }
        // Eleven steps in, one zoomBy() and two steps out make 14: the signal also comes when the
        // zoom is already at its limit.
        QCOMPARE(zoomed.count(), 14);
    }

    void elevenStepsOutReachTheMinimumExactly()
    {
        RWPlainReportSvgWidget widget(linkedReport());
        for (int i = 0; i < 10; ++i)
            widget.zoomOut();
        // Ten steps out give 0.8 to the power of 10, about 0.107, just above the limit of 0.1. The
        // eleventh would give about 0.086 and is raised to the limit, which isZoomAtMin() must
        // then recognise.
        QVERIFY(!widget.isZoomAtMin());
        QVERIFY(widget.getZoom() < 0.11);
        widget.zoomOut();
        QVERIFY(widget.isZoomAtMin());
    }

    void controlWheelZooms_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<double>("zoom");
        // One notch with Control multiplies the zoom by the fourth root of two, about 1.189.
        // Control has to be the only modifier; with Shift added the wheel leaves the zoom alone.
        QTest::newRow("control") << int(Qt::ControlModifier) << std::pow(2.0, 0.25);
        QTest::newRow("shift scrolls") << int(Qt::ShiftModifier) << 1.0;
        QTest::newRow("control and shift scroll") << int(Qt::ControlModifier | Qt::ShiftModifier) << 1.0;
        QTest::newRow("no modifier scrolls") << int(Qt::NoModifier) << 1.0;
    }
    void controlWheelZooms()
    {
        QFETCH(int, modifiers);
        QFETCH(double, zoom);
        RWPlainReportSvgWidget widget(linkedReport());
        widget.resize(300, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        sendWheel(widget.viewport(), 120, Qt::KeyboardModifiers(modifiers));
        QVERIFY(qAbs(widget.getZoom() - zoom) < 1e-9);
    }

    void pageDownAndUpWalkThroughScreenfulsAndPages()
    {
        RWPlainReportSvgWidget widget(linkedReport());
        widget.resize(300, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QScrollBar* v = widget.verticalScrollBar();
        // Without a scroll range the loop below would not run at all, and the walk down the page
        // would go untested.
        QVERIFY(v->maximum() > 0);
        QSignalSpy paged(&widget, &RWPlainReportSvgWidget::changedPage);

        while (v->value() < v->maximum())
            widget.pageDown();
        // Scrolling within a page does not count as a page change, however many screenfuls it
        // takes.
        QCOMPARE(paged.count(), 0);
        widget.pageDown();
        QCOMPARE(widget.getCurrentPageIndex(), 1);
        QCOMPARE(v->value(), 0);
        QCOMPARE(paged.last().first().toInt(), 1);

        widget.setCurrentPageIndex(2);
        QCOMPARE(v->value(), 0);
        // From the top of page 2, going up leads to the bottom of page 1, so that reading
        // backwards is as continuous as reading forwards.
        widget.pageUp();
        QCOMPARE(widget.getCurrentPageIndex(), 1);
        QCOMPARE(v->value(), v->maximum());
        QCOMPARE(paged.last().first().toInt(), 1);

        widget.lastPage();
        v->setValue(v->maximum());
        // The count is taken after lastPage(), which may signal by itself; only the refused
        // pageDown() is to be measured.
        const int before = paged.count();
        widget.pageDown();
        QCOMPARE(widget.getCurrentPageIndex(), 2);
        QCOMPARE(paged.count(), before);
    }

    void setCurrentPageIndexSignalsEvenWhenRefused()
    {
        RWPlainReportSvgWidget widget(linkedReport());
        QSignalSpy paged(&widget, &RWPlainReportSvgWidget::changedPage);
        widget.setCurrentPageIndex(7);
        QCOMPARE(paged.count(), 1);
        // The signal carries the page that is still shown, not the index 7 that was asked for.
        QCOMPARE(paged.last().first().toInt(), 0);
        widget.nextPage();
        widget.previousPage();
        widget.previousPage();
        // One signal comes from the refused index and one each from the steps to page 1 and back
        // to page 0. The second previousPage() is refused silently, unlike setCurrentPageIndex().
        QCOMPARE(paged.count(), 3);
    }

    void internalLinkShowsItsTarget()
    {
        RWPlainReportSvgWidget widget(linkedReport());
        widget.resize(300, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QSignalSpy paged(&widget, &RWPlainReportSvgWidget::changedPage);
        widget.verticalScrollBar()->setValue(400);
        QTest::mouseClick(widget.getPageView(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 525));
        QCOMPARE(widget.getCurrentPageIndex(), 2);
        QCOMPARE(paged.last().first().toInt(), 2);
        // The target (10, 700, 30 x 40) is in view with room around it.
        const QRect visible(QPoint(widget.horizontalScrollBar()->value(), widget.verticalScrollBar()->value()),
                            widget.viewport()->size());
        QVERIFY(visible.contains(QPoint(10, 700)));
        // The target ends at y = 740, and 50 pixels of margin below it have to be in view; the
        // last row of that margin is 789.
        QVERIFY(visible.contains(QPoint(10, 700 + 40 + 50 - 1)));
    }

    // An id that no page holds stands for the first page: the link shows
    // page 0 from its top-left corner.
    void linkToAMissingIdShowsTheFirstPage()
    {
        RWPlainReportSvgWidget widget(linkedReport());
        widget.resize(300, 300);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        widget.setCurrentPageIndex(2);
        // Links are looked up on the page painted last.
        widget.getPageView()->repaint();
        // Made after the move to page 2, so that only the jump caused by the link is counted.
        QSignalSpy paged(&widget, &RWPlainReportSvgWidget::changedPage);
        widget.verticalScrollBar()->setValue(400);
        QTest::mouseClick(widget.getPageView(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 525));
        QCOMPARE(widget.getCurrentPageIndex(), 0);
        QCOMPARE(paged.count(), 1);
        QCOMPARE(paged.last().first().toInt(), 0);
        QCOMPARE(widget.verticalScrollBar()->value(), 0);
        QCOMPARE(widget.horizontalScrollBar()->value(), 0);
    }

    void outsideLinksGoToTheDesktopOnlyForWebAddresses()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler("http", &catcher, "handle");
        // The file scheme is caught as well: a local link that was handed over would show up in
        // the list and not start anything.
        QDesktopServices::setUrlHandler("file", &catcher, "handle");
        RWPlainReportSvgWidget widget(linkedReport());
        widget.resize(700, 900);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::mouseClick(widget.getPageView(), Qt::LeftButton, Qt::NoModifier, QPoint(350, 525));
        // This click hits the link to the local program at y = 600 to 650; it must neither reach
        // the handler nor change the page.
        QTest::mouseClick(widget.getPageView(), Qt::LeftButton, Qt::NoModifier, QPoint(350, 625));
        // The handlers are process-wide and point to a local object, so they are removed before
        // the comparisons, which leave the function when they fail.
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl("http://example.com/doc")});
        QCOMPARE(widget.getCurrentPageIndex(), 0);
    }

    void dragPansOnlyInPanMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("scrolled");
        // The pointer goes up by 100 pixels, the page follows it, and the scroll bar moves from
        // 200 to 300.
        QTest::newRow("pan") << int(RWPageView::PanSelection) << 100;
        QTest::newRow("no pan") << int(RWPageView::NoPanSelection) << 0;
    }
    void dragPansOnlyInPanMode()
    {
        QFETCH(int, mode);
        QFETCH(int, scrolled);
        RWPlainReportSvgWidget widget(linkedReport());
        widget.resize(300, 300);
        widget.setSelectionMode(RWPageView::SelectionMode(mode));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QWidget* viewport = widget.viewport();
        QScrollBar* v = widget.verticalScrollBar();
        v->setValue(200);
        sendMouse(viewport, QEvent::MouseButtonPress, QPoint(100, 200), Qt::LeftButton, Qt::LeftButton);
        if (mode == RWPageView::PanSelection)
            QCOMPARE(viewport->cursor().shape(), Qt::ClosedHandCursor);
        sendMouse(viewport, QEvent::MouseMove, QPoint(100, 150), Qt::NoButton, Qt::LeftButton);
        // The drag comes in two moves of 50 so that the steps have to add up correctly: adding the
        // distance from the press each time would scroll by 50 + 100 = 150.
        sendMouse(viewport, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(100, 100), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(v->value(), 200 + scrolled);
        // The open hand is expected after the release in both modes; the closed hand is checked
        // only while panning.
        QCOMPARE(viewport->cursor().shape(), Qt::OpenHandCursor);
    }

    void linksAreFollowedWithoutPanning()
    {
        RWPlainReportSvgWidget widget(linkedReport());
        widget.resize(700, 900);
        widget.setSelectionMode(RWPageView::NoPanSelection);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTest::mouseClick(widget.getPageView(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 525));
        QCOMPARE(widget.getCurrentPageIndex(), 2);
    }
};

ZEL_TEST(TestPlainReportSvgWidget);

} // namespace plainreportsvgwidget

#include "tst_plainreportsvgwidget.moc"
