/*
 * Drives the tabbed report viewer through its public calls, with reports loaded from SVG files
 * written on the spot. Tests make their own tab widget, put reports in with displayReport, then
 * compare the getters with what the changedReport, changedPage and changedZoom spies recorded.
 * QPointer guards follow the lifetime of reports and viewers, because closing a tab can also end
 * the report behind it. A running print job changes that: it keeps a report alive without a tab
 * and makes closing ask a question first.
 */
#include "quirelle/widgets/rwplainreportsvgwidget.h"
#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportmanager.h"
#include "quirelle/report/rwreportprintjob.h"
#include "quirelle/widgets/rwtabbedreportsvgwidget.h"
#include "tests/common/testrunner.h"
#include "tests/support/widgettestutil.h"

#include <QPrinter>
#include <QTest>

using namespace WidgetTest;


class TestTabbedReportSvgWidget : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Shared by the SVG and PDF names and never reset between tests, so no name in m_dir is used
    // twice: after r1.svg and r2.svg the next print job writes job3.pdf.
    int m_files = 0;

    RWReport* report(int pages, const QByteArray& title)
    {
        Stream s;
        s.title = title;
        QList<QByteArray> bodies;
        for (int i = 0; i < pages; ++i)
            bodies.append(halves("#ff0000", "#0000ff"));
        return loadSync(writeFile(m_dir, QStringLiteral("r%1.svg").arg(++m_files), s.whole(bodies)));
    }

    // A print job that keeps running until it is told otherwise.
    RWReportPrintJob* runningJob(RWReport* r)
    {
        auto* printer = new QPrinter(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_dir.filePath(QStringLiteral("job%1.pdf").arg(++m_files)));
        return r->createPrintJob(printer, 0, INT_MAX);
    }

private slots:
    // Signal spies keep arguments as QVariants, so the pointer type that changedReport carries
    // must be registered before the first spy records it.
    void initTestCase() { qRegisterMetaType<RWReport*>(); }
    // Runs after every test and every data row, when the tab widgets local to the test are already
    // destroyed.
    void cleanup() { RWReportManager::deleteInstance(); }

    void emptyWidgetAnswersNeutrally()
    {
        RWTabbedReportSvgWidget tabs(nullptr);
        // With no tab both limits hold at once, so neither zoom direction counts as available.
        QVERIFY(tabs.isZoomAtMax());
        QVERIFY(tabs.isZoomAtMin());
        QCOMPARE(tabs.getPageCount(), 0);
        QCOMPARE(tabs.getCurrentPageIndex(), 0);
        QVERIFY(!tabs.getCurrentReport());
        QVERIFY(!tabs.getCurrentReportSvgWidget());
        // Nothing is compared after these three calls: they only have to return without a current
        // tab to work on.
        tabs.nextPage();
        tabs.zoomIn();
        tabs.closeCurrentTab();
    }

    void firstTabShowsTheWidgetAndLastCloseHidesIt()
    {
        QWidget parent;
        parent.setAutoFillBackground(true);
        auto* tabs = new RWTabbedReportSvgWidget(&parent);
        // An explicit hide survives parent.show(), which would otherwise show the child too. The
        // visibility check below therefore depends on displayReport alone.
        tabs->hide();
        parent.show();
        QSignalSpy changed(tabs, &RWTabbedReportSvgWidget::changedReport);
        RWReport* r = report(3, "First");

        tabs->displayReport(r);
        QVERIFY(tabs->isVisible());
        QVERIFY(!parent.autoFillBackground());
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("First"));
        QCOMPARE(tabs->tabToolTip(0), r->getSystemId());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last(), (QList<QVariant>{QVariant::fromValue(r), 3, 0}));

        tabs->closeReport();
        QCOMPARE(tabs->count(), 0);
        QVERIFY(!tabs->isVisible());
        QVERIFY(parent.autoFillBackground());
        // Closing the last tab is still announced, with a null report and zeros for page count and
        // index.
        QCOMPARE(changed.last(), (QList<QVariant>{QVariant::fromValue<RWReport*>(nullptr), 0, 0}));
    }

    void frontTabAnswersAndRelaysSignals()
    {
        RWTabbedReportSvgWidget tabs(nullptr);
        RWReport* a = report(2, "A");
        RWReport* b = report(4, "B");
        tabs.displayReport(a);
        tabs.displayReport(b);
        QCOMPARE(tabs.getCurrentReport(), b);
        QCOMPARE(tabs.getPageCount(), 4);
        QSignalSpy paged(&tabs, &RWTabbedReportSvgWidget::changedPage);
        QSignalSpy zoomed(&tabs, &RWTabbedReportSvgWidget::changedZoom);
        tabs.lastPage();
        QCOMPARE(tabs.getCurrentPageIndex(), 3);
        QCOMPARE(paged.last().first().toInt(), 3);
        tabs.zoomIn();
        QCOMPARE(zoomed.count(), 1);
        // Only the front tab was zoomed; the one behind it stays at 1.0. The cast relies on the
        // tab pages being plain report widgets.
        QCOMPARE(static_cast<RWPlainReportSvgWidget*>(tabs.widget(0))->getZoom(), 1.0);
    }

    void closingTheMiddleTabBringsAnotherToTheFront()
    {
        RWTabbedReportSvgWidget tabs(nullptr);
        RWReport* a = report(1, "A");
        RWReport* b = report(2, "B");
        RWReport* c = report(3, "C");
        tabs.displayReport(a);
        tabs.displayReport(b);
        tabs.displayReport(c);
        // C is left on its third page before B comes to the front, so a later return to C must
        // announce index 2, not 0.
        tabs.setCurrentIndex(2);
        tabs.setCurrentPageIndex(2);
        tabs.setCurrentIndex(1);
        QSignalSpy changed(&tabs, &RWTabbedReportSvgWidget::changedReport);
        QPointer<RWReport> guard(b);
        tabs.closeCurrentTab();
        QCOMPARE(tabs.count(), 2);
        RWReport* front = tabs.getCurrentReport();
        // Either neighbour may take over. The checks below follow whichever did: index 2 for C, 0
        // for A with its single page.
        QVERIFY(front == a || front == c);
        QCOMPARE(changed.last().at(0).value<RWReport*>(), front);
        QCOMPARE(changed.last().at(1).toInt(), front->getCurrentNumberOfPages());
        QCOMPARE(changed.last().at(2).toInt(), front == c ? 2 : 0);
        // The closed report was shown nowhere else: it ends itself.
        QTRY_VERIFY(guard.isNull());
    }

    void closingABackgroundTabDeletesItsViewer()
    {
        RWTabbedReportSvgWidget tabs(nullptr);
        RWReport* a = report(1, "A");
        RWReport* b = report(1, "B");
        tabs.displayReport(a);
        tabs.displayReport(b);
        QPointer<QWidget> viewer = tabs.widget(0);
        QPointer<RWReport> guard(a);
        tabs.closeTab(0);
        QCOMPARE(tabs.count(), 1);
        // No events run between closeTab and this check, so the viewer must be gone when the call
        // returns. The report may take longer and is polled for.
        QVERIFY(viewer.isNull());
        QCOMPARE(tabs.getCurrentReport(), b);
        QTRY_VERIFY(guard.isNull());
    }

    void closeReportTabsClosesEveryTabOfTheReport()
    {
        RWTabbedReportSvgWidget tabs(nullptr);
        RWReport* a = report(1, "A");
        RWReport* b = report(1, "B");
        tabs.displayReport(a);
        tabs.displayReport(b);
        tabs.displayReport(a);
        // The job keeps A alive once its tabs are closed; without it the checks on the raw pointer
        // below could touch a deleted report.
        runningJob(a);
        tabs.closeReportTabs(a);
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(tabs.getCurrentReport(), b);
        // It still prints, so it outlives its viewers.
        QVERIFY(!a->isDisplayed());
        QVERIFY(a->isPrinting());
        a->cancel();
    }

    void closingAPrintingReportAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("tabStays");
        QTest::addColumn<bool>("stillPrinting");
        QTest::newRow("cancel") << "Cancel" << true << true;
        QTest::newRow("finish printing") << "Finish Printing" << false << true;
        QTest::newRow("abort printing") << "Abort Printing" << false << false;
    }
    void closingAPrintingReportAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, tabStays);
        QFETCH(bool, stillPrinting);
        RWTabbedReportSvgWidget tabs(nullptr);
        RWReport* r = report(2, "Printing");
        QPointer<RWReport> guard(r);
        tabs.displayReport(r);
        RWReportPrintJob* job = runningJob(r);
        QSignalSpy canceled(job, &RWReportPrintJob::canceledPrinting);

        // Has to exist before the close, which does not return until its question is answered.
        ModalAnswerer answerer(answer);
        tabs.closeCurrentTab();
        QVERIFY(answerer.asked);
        QCOMPARE(answerer.askedText, QStringLiteral("Report is still printing:\nWhat do you want to do?"));
        QCOMPARE(tabs.count(), tabStays ? 1 : 0);
        QCOMPARE(canceled.count(), stillPrinting ? 0 : 1);
        QCoreApplication::processEvents();
        // The report must outlast the close even in the abort row, since the next line reads it;
        // its end is awaited only further down.
        QVERIFY(guard);
        QCOMPARE(guard->isPrinting(), stillPrinting);
        if (stillPrinting)
            guard->cancel();
        // In the cancel row the tab still shows the report, so waiting for its end here would time
        // out.
        if (!tabStays)
            QTRY_VERIFY(guard.isNull());
    }

    void closingAReportThatDoesNotPrintAsksNothing()
    {
        RWTabbedReportSvgWidget tabs(nullptr);
        tabs.displayReport(report(1, "Quiet"));
        // If the question did appear, this answer would keep the tab, and the count check would
        // fail as well.
        ModalAnswerer answerer("Cancel");
        tabs.closeCurrentTab();
        QCOMPARE(tabs.count(), 0);
        QVERIFY(!answerer.asked);
    }
};

ZEL_TEST(TestTabbedReportSvgWidget);
#include "tst_tabbedreportsvgwidget.moc"
