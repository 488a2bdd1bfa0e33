/*
 * Checks the single-page view against small reports that are either loaded whole from a file or
 * streamed in pieces: its size at a scale, paging, painting, links, reloads and its hold on the
 * report. A test makes the report first and the view on it second, then reads the outcome from the
 * view's state, from a grabbed image or from the events that reach it. Many pages consist of two
 * coloured halves, so a pixel at a quarter and one at three quarters of the height tell which page
 * is shown. The report manager is shared state and is deleted after each test.
 */
#include "quirelle/widgets/rwpageview.h"
#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportmanager.h"
#include "tests/common/testrunner.h"
#include "tests/support/widgettestutil.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTest>

using namespace WidgetTest;

namespace pageview {
// Counts the queued calls (reloads) that reach a widget.
class MetaCallCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A queued call is posted to its receiver as a MetaCall event, so counting these events
        // counts the reloads without touching the view.
        if (event->type() == QEvent::MetaCall)
            ++count;
        // Returning false passes the event on, so the view still carries out the call that was
        // counted.
        return false;
    }
};

class TestPageView : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    // Top and bottom colours are red and white on page 0, green and white on page 1, white and
    // blue on page 2; the first and last page therefore differ in both halves.
    RWReport* threePages()
    {
        const QString path = writeFile(m_dir, "three.svg",
                                       Stream().whole({halves("#ff0000", "#ffffff"), halves("#00ff00", "#ffffff"),
                                                       halves("#ffffff", "#0000ff")}));
        return loadSync(path);
    }

private slots:
    // QTest runs this after each test function and each data row, when the view local to the test
    // has already been destroyed.
    void cleanup() { RWReportManager::deleteInstance(); }

    void sizeFollowsPageAndScale_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSize>("hint");
        QTest::addColumn<QSize>("scaled");
        // The hint rounds while the scaled size drops the fraction: 595 * 1.25 = 743.75 becomes
        // 743 and 842 * 1.25 = 1052.5 becomes 1052. In the next row 595.5 gives a hint of 596 but
        // a scaled width of 595.
        QTest::newRow("A4 points at 1.25") << 595.0 << 842.0 << 1.25 << QSize(595, 842) << QSize(743, 1052);
        QTest::newRow("halves round up") << 595.5 << 841.49 << 1.0 << QSize(596, 841) << QSize(595, 841);
        QTest::newRow("small zoom truncates") << 200.0 << 100.0 << 0.1 << QSize(200, 100) << QSize(20, 10);
    }
    void sizeFollowsPageAndScale()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, scale);
        QFETCH(QSize, hint);
        QFETCH(QSize, scaled);
        Stream s;
        s.width = width;
        s.height = height;
        RWReport* report = loadSync(writeFile(m_dir, "size.svg", s.whole({halves("#ff0000", "#0000ff", width, height)})));
        QVERIFY(report);
        RWPageView view(nullptr, report);
        QCOMPARE(view.sizeHint(), hint);
        view.scale(scale);
        QCOMPARE(view.size(), scaled);
    }

    void pagingStaysWithinAnnouncedPages()
    {
        RWReport* report = threePages();
        RWPageView view(nullptr, report);
        QVERIFY(!view.previousPage());
        QCOMPARE(view.getCurrentPageIndex(), 0);
        view.lastPage();
        QCOMPARE(view.getCurrentPageIndex(), 2);
        QVERIFY(!view.nextPage());
        QCOMPARE(view.getCurrentPageIndex(), 2);
        // An index outside the pages is ignored, not clamped: after -1 the view is still on page
        // 2, where clamping would have led to page 0.
        view.setCurrentPageIndex(3);
        QCOMPARE(view.getCurrentPageIndex(), 2);
        view.setCurrentPageIndex(-1);
        QCOMPARE(view.getCurrentPageIndex(), 2);
        QVERIFY(view.previousPage());
        QCOMPARE(view.getCurrentPageIndex(), 1);
        view.firstPage();
        QCOMPARE(view.getCurrentPageIndex(), 0);
    }

    void nextPageReachesPagesAsTheyArrive()
    {
        Stream s;
        Streamer streamer;
        // The closing tail is not sent, so the report stays open for more pages after these three.
        streamer.send(s.head() + Stream::page(0, halves("#ff0000", "#ffffff")) + Stream::page(1, "")
                      + Stream::page(2, ""));
        RWReport* report = streamer.waitForPages(3);
        QVERIFY(report);
        RWPageView view(nullptr, report);
        view.setCurrentPageIndex(2);
        // Page 2 is the last one that has arrived, so the step is refused although the stream may
        // still grow.
        QVERIFY(!view.nextPage());
        streamer.send(Stream::page(3, halves("#00ff00", "#ffffff")));
        QVERIFY(streamer.waitForPages(4));
        // The same view now gets to page 3, so the upper bound must not be fixed when the view is
        // made.
        QVERIFY(view.nextPage());
        QCOMPARE(view.getCurrentPageIndex(), 3);
    }

    void paintsTheCurrentPage()
    {
        RWReport* report = threePages();
        RWPageView view(nullptr, report);
        // At its hinted size the page fills the widget, so fractions of the image are also
        // fractions of the page.
        view.resize(view.sizeHint());
        QImage image = view.grab().toImage();
        QVERIFY(near(pixel(image, 0.5, 0.25), Qt::red));
        QVERIFY(near(pixel(image, 0.5, 0.75), Qt::white));
        view.lastPage();
        image = view.grab().toImage();
        QVERIFY(near(pixel(image, 0.5, 0.25), Qt::white));
        QVERIFY(near(pixel(image, 0.5, 0.75), Qt::blue));
    }

    void convertsBetweenPixelsAndPageCoordinates()
    {
        const QByteArray link = "<a xlink:href=\"#target\"><rect x=\"100\" y=\"200\" width=\"20\" height=\"20\" fill=\"#0000ff\"/></a>";
        const QByteArray target = "<rect id=\"target\" x=\"10\" y=\"20\" width=\"30\" height=\"40\" fill=\"#000000\"/>";
        RWReport* report = loadSync(writeFile(m_dir, "links.svg", Stream().whole({link, target})));
        RWPageView view(nullptr, report);
        view.scale(2);
        // At scale 2 the pixel (210, 410) is the page point (105, 205), inside the link. The pixel
        // (105, 205) is the point (52.5, 102.5), outside it, which would only match if the scale
        // were left out.
        QCOMPARE(view.hyperlinkAtLocation(QPointF(210, 410)), QStringLiteral("#target"));
        QCOMPARE(view.hyperlinkAtLocation(QPointF(105, 205)), QString());
        QCOMPARE(view.indexOfPageContainingId("target"), 1);
        // The element is on page 1 while page 0 is current; its box (10, 20, 30 x 40) still comes
        // back multiplied by the scale of 2.
        const QRectF r = view.screenBoundingRect("target");
        QCOMPARE(r, QRectF(20, 40, 60, 80));
    }

    void pointingHandOverLinks()
    {
        const QByteArray link = "<a xlink:href=\"http://example.com/\"><rect x=\"100\" y=\"200\" width=\"50\" height=\"50\" fill=\"#0000ff\"/></a>";
        RWReport* report = loadSync(writeFile(m_dir, "cursor.svg", Stream().whole({link})));
        QWidget parent;
        parent.resize(700, 900);
        RWPageView view(&parent, report);
        view.resize(view.sizeHint());
        parent.show();
        // The simulated mouse moves need a window that is really on screen, so the test waits for
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QTest::mouseMove(&view, QPoint(120, 220));
        // Qt sets this attribute in setCursor() and clears it in unsetCursor(). It tells a cursor
        // of the view's own from one inherited from the parent, which the shape alone cannot.
        QVERIFY(view.testAttribute(Qt::WA_SetCursor));
        QCOMPARE(view.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(&view, QPoint(20, 20));
        // Unset: the parent's cursor shows again.
        QVERIFY(!view.testAttribute(Qt::WA_SetCursor));
    }

    void updatesOfTheCurrentPageReloadOnce_data()
    {
        QTest::addColumn<QList<int>>("pages");
        QTest::addColumn<QList<bool>>("updates");
        QTest::addColumn<int>("reloads");
        // Five updates in a row have to collapse into one queued reload, since the first is still
        // pending when the others come in.
        QTest::newRow("five updates of the current page") << QList<int>{0, 0, 0, 0, 0}
                                                          << QList<bool>{true, true, true, true, true} << 1;
        QTest::newRow("update of another page") << QList<int>{1} << QList<bool>{true} << 0;
        QTest::newRow("printable without update") << QList<int>{0} << QList<bool>{false} << 0;
    }
    void updatesOfTheCurrentPageReloadOnce()
    {
        QFETCH(QList<int>, pages);
        QFETCH(QList<bool>, updates);
        QFETCH(int, reloads);
        RWReport* report = threePages();
        RWPageView view(nullptr, report);
        MetaCallCounter counter;
        // Calls still queued from construction would be counted too, so the rows that expect 0
        // also show that none is pending.
        view.installEventFilter(&counter);
        for (int i = 0; i < pages.size(); ++i)
            view.onReportLoadedPrintablePage(pages.at(i), updates.at(i));
        // The slot calls above only queue the reload; it runs, and is counted, when the events are
        // processed here.
        QCoreApplication::processEvents();
        QCOMPARE(counter.count, reloads);
        // A later update of the same page is taken again.
        view.onReportLoadedPrintablePage(0, true);
        QCoreApplication::processEvents();
        QCOMPARE(counter.count, reloads + 1);
    }

    void showsThePageNumberValueThatArrivesLater()
    {
        Stream s;
        s.width = 200;
        s.height = 100;
        Streamer streamer;
        // The page shows its own placeholder (red) until the value (green)
        // arrives outside the pages.
        streamer.send(s.head()
                      + Stream::page(0, "<rect id=\"pageNoTOTAL\" x=\"0\" y=\"0\" width=\"200\" height=\"100\" fill=\"#ff0000\"/>"
                                        "<use xlink:href=\"#pageNoTOTAL\"/>"));
        RWReport* report = streamer.waitForPages(1);
        QVERIFY(report);
        RWPageView view(nullptr, report);
        view.resize(200, 100);
        // Seeing red first proves that the placeholder was painted, so the later green can only
        // come from a reload.
        QVERIFY(near(pixel(view.grab().toImage(), 0.5, 0.5), Qt::red));
        // The spy has to be in place before the rest is sent, or the signal could be missed.
        QSignalSpy printable(report, &RWReport::loadedPrintablePage);
        streamer.send("<rect id=\"pageNoTOTAL\" x=\"0\" y=\"0\" width=\"200\" height=\"100\" fill=\"#00ff00\"/>" + Stream::tail());
        QTRY_COMPARE(printable.count(), 1);
        QCOMPARE(printable.first().at(1).toBool(), true);
        // The repaint with the new value may need further turns of the event loop, hence the
        // retries.
        QTRY_VERIFY(near(pixel(view.grab().toImage(), 0.5, 0.5), Qt::green));
    }

    void displayedWhileShown()
    {
        RWReport* report = threePages();
        QPointer<RWReport> guard(report);
        QVERIFY(!report->isDisplayed());
        auto* view = new RWPageView(nullptr, report);
        // The view is never made visible: constructing it is enough to mark the report as
        // displayed.
        QVERIFY(report->isDisplayed());
        delete view;
        // Nobody shows or prints it any more: the report ends itself.
        QTRY_VERIFY(guard.isNull());
    }
};

ZEL_TEST(TestPageView);

} // namespace pageview

#include "tst_pageview.moc"
