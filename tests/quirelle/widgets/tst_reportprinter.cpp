/*
 * Checks printing from the choice of paper to the finished sheets, mostly by printing to a PDF
 * file and turning that back into images. start() applies the print attributes to a printer and
 * then either begins a job or gives up with a message; the job runs on in the event loop until the
 * report manager signals completed or canceled printing. Set-up objects are created with new and
 * end themselves after the run, so tests that look at them later hold them in a QPointer. Coloured
 * page halves show which page landed on which sheet. Temporary files share one directory and are
 * numbered to stay apart.
 */
#include "quirelle/widgets/rwpapersource.h"
#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportmanager.h"
#include "quirelle/widgets/rwreportprinter.h"
#include "quirelle/report/rwreportprintjob.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/support/widgettestutil.h"

#include <QDir>
#include <QPageSize>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTest>
#include <QXmlAttributes>

using namespace WidgetTest;

namespace reportprinter {
// Print set-up whose printer writes a PDF file.
class PdfReportPrinter : public RWReportPrinter {
public:
    PdfReportPrinter(RWReport* report, QWidget* parent, const QString& file)
        : RWReportPrinter(report, parent)
        , m_file(file)
    {
    }
    // Lets the tests read the settings that start() made. It is null until createPrinter() has
    // run, and this class never deletes the printer through it.
    QPrinter* printer = nullptr;

protected:
    // Supplies the printer for the run, which makes a silent start() independent of any default
    // printer on the system.
    QPrinter* createPrinter() override
    {
        printer = new QPrinter(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(m_file);
        return printer;
    }

private:
    QString m_file;
};

// Builds an attribute list as a SAX parser would deliver it for names without a namespace: the
// qualified and the local name are the same and the namespace URI is empty.
QXmlAttributes attributes(const QList<QPair<QString, QString>>& pairs)
{
    QXmlAttributes a;
    for (const auto& p : pairs)
        a.append(p.first, QString(), p.first, p.second);
    return a;
}

using Attributes = QList<QPair<QString, QString>>;

// The pages of a PDF file as images, through pdftoppm.
QList<QImage> pdfPages(const QString& pdf, const QString& workDir)
{
    QList<QImage> pages;
    const QString prefix = QDir(workDir).filePath(QStringLiteral("page"));
    // The call waits for the program to finish. At 20 dots per inch an A4 page becomes about 165 x
    // 234 pixels, small but ample for sampling large areas of colour.
    QProcess::execute(QStringLiteral("pdftoppm"), {"-r", "20", "-png", pdf, prefix});
    // pdftoppm pads the page numbers in its file names to equal length, so sorting by name gives
    // the order of the pages. If it wrote nothing, the list is empty and the callers' page counts
    // fail.
    QStringList files = QDir(workDir).entryList({"page-*.png"}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        pages.append(QImage(QDir(workDir).filePath(f)));
        // The next call uses the same directory and prefix, and would otherwise pick up these
        // pages as its own.
        QFile::remove(QDir(workDir).filePath(f));
    }
    return pages;
}

class TestReportPrinter : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    int m_files = 0;

    // The counter rises with each call, giving f1.svg, f2.pdf and so on, so reports and PDF files
    // of different tests do not overwrite each other.
    QString nextFile(const QString& suffix) { return m_dir.filePath(QStringLiteral("f%1.%2").arg(++m_files).arg(suffix)); }

    RWReport* report(double w, double h, const QList<QByteArray>& bodies, const QByteArray& prolog = QByteArray())
    {
        Stream s;
        s.width = w;
        s.height = h;
        s.prolog = prolog;
        // The title comes back in the document name of the printer and in the label of the
        // progress dialog.
        s.title = "Printed";
        QFile f(nextFile("svg"));
        f.open(QIODevice::WriteOnly);
        f.write(s.whole(bodies));
        // Closing writes out what is still buffered; the report has to be complete on disk before
        // it is loaded.
        f.close();
        return loadSync(f.fileName());
    }

    RWReport* threePages()
    {
        return report(595, 842, {halves("#ff0000", "#ffffff"), halves("#00ff00", "#ffffff"), halves("#ffffff", "#0000ff")});
    }

private slots:
    // QTest runs this once, before the first test. The colour checks depend on the program named
    // here to read the PDF files.
    void initTestCase()
    {
        REQUIRE_PROGRAMS(QStringLiteral("pdftoppm"));
    }
    void cleanup() { RWReportManager::deleteInstance(); }

    void closestPaperSize_data()
    {
        QTest::addColumn<QSizeF>("millimetres");
        QTest::addColumn<int>("paper");
        QTest::newRow("A4") << QSizeF(210.0, 297.0) << int(QPrinter::A4);
        // A5 measures 148 x 210 mm. Sides that are 2 mm off still match, while the next row is 2.5
        // mm off on both sides and falls back to Custom.
        QTest::newRow("A5 two mm off") << QSizeF(150, 212) << int(QPrinter::A5);
        QTest::newRow("A5 two and a half mm off") << QSizeF(150.5, 212.5) << int(QPrinter::Custom);
        QTest::newRow("A6") << QSizeF(105, 148) << int(QPrinter::A6);
        // Ledger and Tabloid have the same two sides in opposite order, so width and height must
        // be compared as given. For the same reason A4 on its side, in the last row, finds no
        // match.
        QTest::newRow("Ledger lies wide") << QSizeF(431.8, 279.4) << int(QPrinter::Ledger);
        QTest::newRow("Tabloid") << QSizeF(279.4, 431.8) << int(QPrinter::Tabloid);
        QTest::newRow("Letter") << QSizeF(215.9, 279.4) << int(QPrinter::Letter);
        QTest::newRow("A4 landscape is no table size") << QSizeF(297, 210) << int(QPrinter::Custom);
    }
    void closestPaperSize()
    {
        QFETCH(QSizeF, millimetres);
        QFETCH(int, paper);
        QCOMPARE(int(RWReportPrinter::getClosestPaperSize(millimetres)), paper);
    }

    void paperSourceNames()
    {
        QCOMPARE(RWPaperSource::getPaperSourceDescription(QPrinter::OnlyOne), QStringLiteral("OnlyOne"));
        QCOMPARE(RWPaperSource::getPaperSourceDescription(QPrinter::Tractor), QStringLiteral("Tractor"));
        QCOMPARE(RWPaperSource::getPaperSourceDescription(QPrinter::PaperSource(13)), QStringLiteral("MaxPageSource"));
        // A value without a name of its own comes back as its number in text form.
        QCOMPARE(RWPaperSource::getPaperSourceDescription(QPrinter::PaperSource(14)), QStringLiteral("14"));
        // The platform lists no sources of its own.
        QList<QPrinter::PaperSource> sources;
        QList<QString> names;
        // Empty lists still count as success; the return value does not tell whether a source was
        // found.
        QVERIFY(RWPaperSource::getSources(QStringLiteral("any"), sources, names));
        QVERIFY(sources.isEmpty() && names.isEmpty());
        // An unknown source name is reported as -1.
        QCOMPARE(RWPaperSource::getNonStandardSource(QStringLiteral("any"), QStringLiteral("Tray 1")), -1);
    }

    void paperSizeAndOrientation_data()
    {
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("pageSize");
        QTest::newRow("A4 portrait") << QSizeF(595.3, 841.9) << int(QPrinter::Portrait) << int(QPageSize::A4);
        // The size is looked up as it is passed: 841.9 x 595.3 points are 297 x 210 mm, which is
        // no table entry, even with the orientation set to landscape.
        QTest::newRow("wide A4 stays custom") << QSizeF(841.9, 595.3) << int(QPrinter::Landscape) << int(QPageSize::Custom);
        // Close to JIS B5, a size Qt knows but the table does not.
        QTest::newRow("custom near a Qt size") << QSizeF(517.3, 729.4) << int(QPrinter::Portrait) << int(QPageSize::Custom);
    }
    void paperSizeAndOrientation()
    {
        QFETCH(QSizeF, points);
        QFETCH(int, orientation);
        QFETCH(int, pageSize);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        RWReportPrinter::setPaperSizeAndOrientation(&printer, points, QPrinter::Orientation(orientation));
        const QPageLayout layout = printer.pageLayout();
        QCOMPARE(int(layout.orientation()), orientation);
        QCOMPARE(int(layout.pageSize().id()), pageSize);
        if (pageSize == QPageSize::Custom) {
            // pageSize() gives the paper before the orientation is applied, so it can be compared
            // with the points as passed, in landscape too. Snapping to a similar standard size
            // would shift the sides by more than the 0.01 points allowed.
            const QSizeF size = layout.pageSize().size(QPageSize::Point);
            QVERIFY2(qAbs(size.width() - points.width()) < 0.01 && qAbs(size.height() - points.height()) < 0.01,
                     qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
        }
    }

    void startSetsUpThePrinter_data()
    {
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<Attributes>("attrs");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("fromPage");
        QTest::addColumn<int>("toPage");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("paperSource");
        QTest::addColumn<int>("collate");

        // Marks the rows without a collation attribute; for them the printer's own setting is not
        // checked.
        const int defaultCollate = -1;
        const int source = int(QPrinter::Auto);
        QTest::newRow("A4 page") << QSizeF(595, 842) << Attributes{} << int(QPrinter::Portrait) << int(QPageSize::A4)
                                 << 0 << 0 << 1 << source << defaultCollate;
        // Without an attribute the shape of the page decides. Unlike a direct call of
        // setPaperSizeAndOrientation() with the wide size, start() still arrives at A4 here, with
        // landscape as the orientation.
        QTest::newRow("wide page turns landscape") << QSizeF(842, 595) << Attributes{} << int(QPrinter::Landscape)
                                                   << int(QPageSize::A4) << 0 << 0 << 1 << source << defaultCollate;
        // Landscape asked for on an upright page is taken over as the orientation, but the paper
        // then ends up as Custom, not as A4.
        QTest::newRow("landscape requested") << QSizeF(595.3, 841.9)
                                             << Attributes{{"orientationRequested", "landscape"}} << int(QPrinter::Landscape)
                                             << int(QPageSize::Custom) << 0 << 0 << 1 << source << defaultCollate;
        QTest::newRow("page range") << QSizeF(595, 842) << Attributes{{"fromPage", "2"}, {"toPage", "3"}}
                                    << int(QPrinter::Portrait) << int(QPageSize::A4) << 2 << 3 << 1 << source
                                    << defaultCollate;
        // A missing start of the range leaves fromPage at 0, which in QPrinter means that it is
        // not set.
        QTest::newRow("end of range alone") << QSizeF(595, 842) << Attributes{{"toPage", "3"}} << int(QPrinter::Portrait)
                                            << int(QPageSize::A4) << 0 << 3 << 1 << source << defaultCollate;
        QTest::newRow("copies and collation") << QSizeF(595, 842)
                                              << Attributes{{"copies", "3"}, {"sheetCollate", "uncollated"}}
                                              << int(QPrinter::Portrait) << int(QPageSize::A4) << 0 << 0 << 3 << source
                                              << 0;
        // The unreadable number falls back to one copy, and the collation next to it is still
        // applied.
        QTest::newRow("copies not a number") << QSizeF(595, 842) << Attributes{{"copies", "x"}, {"sheetCollate", "collated"}}
                                             << int(QPrinter::Portrait) << int(QPageSize::A4) << 0 << 0 << 1 << source
                                             << 1;
        // The attribute may hold the number of a QPrinter::PaperSource value or, as in the next
        // row, its name. A name that is not known leaves the source at Auto.
        QTest::newRow("paper source by number") << QSizeF(595, 842) << Attributes{{"paperSource", "7"}}
                                                << int(QPrinter::Portrait) << int(QPageSize::A4) << 0 << 0 << 1
                                                << int(QPrinter::Tractor) << defaultCollate;
        QTest::newRow("paper source by name") << QSizeF(595, 842) << Attributes{{"paperSource", "Cassette"}}
                                              << int(QPrinter::Portrait) << int(QPageSize::A4) << 0 << 0 << 1
                                              << int(QPrinter::Cassette) << defaultCollate;
        QTest::newRow("unknown paper source") << QSizeF(595, 842) << Attributes{{"paperSource", "Drawer 9"}}
                                              << int(QPrinter::Portrait) << int(QPageSize::A4) << 0 << 0 << 1 << source
                                              << defaultCollate;
    }
    void startSetsUpThePrinter()
    {
        QFETCH(QSizeF, page);
        QFETCH(Attributes, attrs);
        QFETCH(int, orientation);
        QFETCH(int, pageSize);
        QFETCH(int, fromPage);
        QFETCH(int, toPage);
        QFETCH(int, copies);
        QFETCH(int, paperSource);
        QFETCH(int, collate);
        RWReport* r = report(page.width(), page.height(), {halves("#ff0000", "#0000ff", page.width(), page.height()),
                                                           halves("#ff0000", "#0000ff", page.width(), page.height()),
                                                           halves("#ff0000", "#0000ff", page.width(), page.height())});
        auto* setup = new PdfReportPrinter(r, nullptr, nextFile("pdf"));
        const QXmlAttributes a = attributes(attrs);
        // The first argument is false for printing without the print dialog. The attributes are
        // passed by pointer, so they are kept in a local variable that outlives the call.
        setup->start(false, &a);
        QVERIFY(setup->getPrintJob());
        QPrinter* printer = setup->printer;
        QCOMPARE(int(printer->pageLayout().orientation()), orientation);
        QCOMPARE(int(printer->pageLayout().pageSize().id()), pageSize);
        // With full page on, the origin is the corner of the sheet and not that of the printable
        // area inside the margins.
        QVERIFY(printer->fullPage());
        QCOMPARE(printer->fromPage(), fromPage);
        QCOMPARE(printer->toPage(), toPage);
        QCOMPARE(printer->copyCount(), copies);
        QCOMPARE(int(printer->paperSource()), paperSource);
        if (collate >= 0)
            QCOMPARE(printer->collateCopies(), collate == 1);
        QCOMPARE(printer->docName(), QStringLiteral("Solmar Report Writer - Printed"));
        // The spy can be made after start() because the job completes only once the event loop
        // runs.
        QSignalSpy completed(RWReportManager::getInstance(), &RWReportManager::completedPrinting);
        // Waiting for the end keeps cleanup() from deleting the manager while the job is still at
        // work.
        QTRY_COMPARE(completed.count(), 1);
    }

    void printsTheRangeToPdf_data()
    {
        QTest::addColumn<Attributes>("attrs");
        // Per printed sheet: the colour at the top and at the bottom.
        QTest::addColumn<QList<QColor>>("colours");
        const QColor red(Qt::red), green(Qt::green), blue(Qt::blue), white(Qt::white);
        // The colours come in pairs, one pair per sheet: three pages take six entries, and sheet i
        // is checked against entries 2 * i and 2 * i + 1.
        QTest::newRow("whole report") << Attributes{} << QList<QColor>{red, white, green, white, white, blue};
        QTest::newRow("pages 2 to 3") << Attributes{{"fromPage", "2"}, {"toPage", "3"}} << QList<QColor>{green, white, white, blue};
        // The end of the range works alone: printing starts at the first page although fromPage is
        // not set.
        QTest::newRow("up to page 1") << Attributes{{"toPage", "1"}} << QList<QColor>{red, white};
    }
    void printsTheRangeToPdf()
    {
        QFETCH(Attributes, attrs);
        QFETCH(QList<QColor>, colours);
        RWReport* r = threePages();
        // The QPointer turns null when the report is deleted, which is how its end is observed
        // below.
        QPointer<RWReport> guard(r);
        const QString pdf = nextFile("pdf");
        auto* setup = new PdfReportPrinter(r, nullptr, pdf);
        QSignalSpy completed(RWReportManager::getInstance(), &RWReportManager::completedPrinting);
        QSignalSpy printed(RWReportManager::getInstance(), &RWReportManager::printedPage);
        const QXmlAttributes a = attributes(attrs);
        setup->start(false, &a);
        QTRY_COMPARE(completed.count(), 1);
        // Every page is offered to the job, inside the range or not.
        QCOMPARE(printed.count(), 3);
        const QList<QImage> pages = pdfPages(pdf, m_dir.path());
        // Comparing the number of sheets also catches a blank sheet or one from outside the range,
        // which the colours alone would not show.
        QCOMPARE(pages.size(), colours.size() / 2);
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY2(near(pixel(pages.at(i), 0.5, 0.25), colours.at(2 * i)), qPrintable(QString::number(i)));
            QVERIFY2(near(pixel(pages.at(i), 0.5, 0.75), colours.at(2 * i + 1)), qPrintable(QString::number(i)));
        }
        // Printed and shown nowhere: the report ends itself.
        QTRY_VERIFY(guard.isNull());
    }

    void customPaperIsCalibrated_data()
    {
        QTest::addColumn<QByteArrayList>("environment");
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<QColor>("bottomRight");
        QTest::addColumn<QColor>("topEdge");
        // Identity calibration: the page as drawn.
        QTest::newRow("identity") << QByteArrayList{"1", "1", "0", "0"} << QColor(Qt::red) << QColor(Qt::blue)
                                  << QColor(Qt::red);
        // Default calibration: four and a half times larger, shifted down.
        QTest::newRow("defaults") << QByteArrayList{} << QColor(Qt::red) << QColor(Qt::red) << QColor(Qt::white);
    }
    void customPaperIsCalibrated()
    {
        QFETCH(QByteArrayList, environment);
        QFETCH(QColor, topLeft);
        QFETCH(QColor, bottomRight);
        QFETCH(QColor, topEdge);
        const char* names[] = {"JUV_SCALE_X", "JUV_SCALE_Y", "JUV_TRANSLATE_X", "JUV_TRANSLATE_Y"};
        for (int i = 0; i < 4; ++i) {
            // An empty list stands for the defaults, so values inherited from the surrounding
            // process have to be removed as well.
            if (environment.isEmpty())
                qunsetenv(names[i]);
            else
                qputenv(names[i], environment.at(i));
        }
        // 300 x 200 points lies wide: printed landscape on a custom paper.
        RWReport* r = report(300, 200, {"<rect x=\"0\" y=\"0\" width=\"300\" height=\"200\" fill=\"#0000ff\"/>"
                                        "<rect x=\"0\" y=\"0\" width=\"150\" height=\"100\" fill=\"#ff0000\"/>"});
        const QString pdf = nextFile("pdf");
        auto* setup = new PdfReportPrinter(r, nullptr, pdf);
        QSignalSpy completed(RWReportManager::getInstance(), &RWReportManager::completedPrinting);
        // No attributes at all are accepted too; the landscape orientation then follows from the
        // shape of the page.
        setup->start(false, nullptr);
        QCOMPARE(int(setup->printer->pageLayout().pageSize().id()), int(QPageSize::Custom));
        QTRY_COMPARE(completed.count(), 1);
        // The variables belong to the whole process. They stay set until the job has completed and
        // are removed so that later tests print with the defaults.
        for (const char* name : names)
            qunsetenv(name);
        const QList<QImage> pages = pdfPages(pdf, m_dir.path());
        QCOMPARE(pages.size(), 1);
        const QImage& page = pages.first();
        // The wide page has to come out as a wide sheet, not turned upright.
        QVERIFY(page.width() > page.height());
        QVERIFY(near(pixel(page, 0.25, 0.25), topLeft));
        QVERIFY(near(pixel(page, 0.75, 0.75), bottomRight));
        QVERIFY(near(pixel(page, 0.5, 0.01), topEdge));
    }

    void refusedDocumentIsAFailure()
    {
        RWReport* r = threePages();
        QPointer<RWReport> guard(r);
        QSignalSpy completed(RWReportManager::getInstance(), &RWReportManager::completedPrinting);
        QSignalSpy canceled(RWReportManager::getInstance(), &RWReportManager::canceledPrinting);
        // The directories in this path do not exist, so the PDF file cannot be created and the
        // printer cannot begin the document.
        QPointer<RWReportPrinter> setup = new PdfReportPrinter(r, nullptr, m_dir.filePath("missing/dir/out.pdf"));
        // The message box is modal and holds up start() until it is answered, so the answerer has
        // to exist before the call.
        ModalAnswerer answerer;
        setup->start(false, nullptr);
        QVERIFY(answerer.asked);
        QCOMPARE(answerer.askedTitle, QStringLiteral("Printing Error"));
        QVERIFY(answerer.askedText.contains(QStringLiteral("refused")));
        QTRY_VERIFY(setup.isNull());
        // A document that could not be started is reported to the manager as canceled, once, and
        // not as completed.
        QCOMPARE(canceled.count(), 1);
        QCOMPARE(completed.count(), 0);
        // After a failure the report also ends itself, just as it does after a successful run.
        QTRY_VERIFY(guard.isNull());
    }

    void silentPrintingNeedsADefaultPrinter()
    {
        // With a default printer present, the silent start below would really print on it, so the
        // test is left out there.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this system has a default printer");
        RWReport* r = threePages();
        // The plain class is used here, not the PDF variant, because the search for the default
        // printer is what is under test.
        QPointer<RWReportPrinter> setup = new RWReportPrinter(r, nullptr);
        ModalAnswerer answerer;
        const QXmlAttributes a = attributes({{"copies", "2"}});
        setup->start(false, &a);
        QVERIFY(answerer.asked);
        QCOMPARE(answerer.askedTitle, QStringLiteral("Printing Error"));
        QCOMPARE(answerer.askedText, QStringLiteral("Cannot print to default printer: No default printer found."));
        // The run ends before a job is made, so neither the set-up nor the manager may hold one.
        QVERIFY(!setup->getPrintJob());
        QVERIFY(RWReportManager::getInstance()->getRunningPrintJobs().isEmpty());
        QTRY_VERIFY(setup.isNull());
    }

    void rejectedPrintDialogPrintsNothing()
    {
        RWReport* r = threePages();
        QPointer<RWReportPrinter> setup = new PdfReportPrinter(r, nullptr, nextFile("pdf"));
        ModalAnswerer answerer;
        // Here the first argument is true, which brings up the print dialog; the attributes are
        // those of the report itself.
        setup->start(true, r->getPrintingAttributes());
        QVERIFY(answerer.asked);
        QCOMPARE(answerer.dialogClass, QStringLiteral("QPrintDialog"));
        QVERIFY(!setup->getPrintJob());
        // This setting holds for the whole application, so it has to be on again by the time
        // start() returns.
        QVERIFY(QApplication::quitOnLastWindowClosed());
        QTRY_VERIFY(setup.isNull());
        // The report is still there after the set-up has gone, and it must not be left marked as
        // printing.
        QVERIFY(!r->isPrinting());
    }

    void progressDialogOutlivesNeitherOwner()
    {
        RWReport* r = threePages();
        QSignalSpy completed(RWReportManager::getInstance(), &RWReportManager::completedPrinting);

        // The window goes first: its child dialog goes with it, once.
        auto* window = new QWidget;
        // The window becomes the parent of the progress dialog, so Qt deletes the dialog along
        // with it.
        QPointer<RWReportPrinter> setup = new PdfReportPrinter(r, window, nextFile("pdf"));
        QPointer<QProgressDialog> dialog = setup->getProgressDialog();
        QCOMPARE(dialog->labelText(), QStringLiteral("Printing...Printed"));
        setup->start(false, nullptr);
        // The job has begun but the event loop has not run yet, so the dialog disappears in the
        // middle of a run. Printing has to finish without it, and the set-up must not delete it a
        // second time.
        delete window;
        QVERIFY(dialog.isNull());
        QTRY_COMPARE(completed.count(), 1);
        QTRY_VERIFY(setup.isNull());

        // The print run ends first: the dialog goes, the window stays.
        QWidget stays;
        // A second report is loaded because the first one may end itself once its printing is
        // over.
        setup = new PdfReportPrinter(threePages(), &stays, nextFile("pdf"));
        dialog = setup->getProgressDialog();
        setup->start(false, nullptr);
        // The spy has been counting since the first run, so the second completion brings the count
        // to 2.
        QTRY_COMPARE(completed.count(), 2);
        QTRY_VERIFY(dialog.isNull());
    }

    void cancelInTheProgressDialogStopsTheJob()
    {
        RWReport* r = threePages();
        QSignalSpy canceled(RWReportManager::getInstance(), &RWReportManager::canceledPrinting);
        QSignalSpy completed(RWReportManager::getInstance(), &RWReportManager::completedPrinting);
        auto* setup = new PdfReportPrinter(r, nullptr, nextFile("pdf"));
        setup->start(false, nullptr);
        // QProgressDialog::cancel() makes wasCanceled() true but does not emit canceled(), so the
        // job can learn of it only from that flag. The call comes before the event loop has run,
        // which leaves the job no chance to complete first.
        setup->getProgressDialog()->cancel();
        QTRY_COMPARE(canceled.count(), 1);
        QCOMPARE(completed.count(), 0);
    }
};

ZEL_TEST(TestReportPrinter);

} // namespace reportprinter

#include "tst_reportprinter.moc"
