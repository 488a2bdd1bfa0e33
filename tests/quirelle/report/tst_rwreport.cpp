/*
 * Follows a report from the bytes of its stream to its signals, pages, titles, remote exceptions
 * and print jobs. Tests either send a stream over a loopback connection with LoadedReport or call
 * a report's methods directly on an idle device. SignalLog turns signals into lines, so one
 * comparison covers both which signals came and their order. Loading, printing and deferred
 * deletion advance in the event loop, so the tests wait for them with QTRY macros and watch
 * objects that delete themselves through QPointer.
 */
#include "tests/support/hostilesvg.h"
#include "tests/support/rasterworkdevice.h"
#include "tests/support/reportstreamgenerator.h"
#include "tests/common/messagecapture.h"
#include "tests/common/testutil.h"
#include "quirelle/svg/qtsvgdrawingwork_p.h"
#include "tests/quirelle/report/reporttestsupport.h"
#include "quirelle/report/rwremoteexception.h"
#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportprintjob.h"
#include "tests/common/testrunner.h"

#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace rwreport {
// Writes every signal of a report as one line.
struct SignalLog {
    QStringList lines;
    // Taken from the abort signal and not owned here. It is null before an abort and also after an
    // abort that came without an exception.
    RWRemoteException* exception = nullptr;
    QObject context; // ends the connections with the log

    // Signals sent before this constructor runs are lost, so the log has to be attached before
    // startLoading.
    explicit SignalLog(RWReport* report)
    {
        QObject::connect(report, &RWReport::loadedPage, &context, [this](int i) { lines << QStringLiteral("loaded %1").arg(i); });
        // The flag is written as 0 or 1: "printable 1 0" is page 1 with the flag false.
        QObject::connect(report, &RWReport::loadedPrintablePage,
                         [this](int i, bool u) { lines << QStringLiteral("printable %1 %2").arg(i).arg(u); });
        QObject::connect(report, &RWReport::completedLoading, &context, [this] { lines << QStringLiteral("completed"); });
        QObject::connect(report, &RWReport::canceledLoading, &context, [this] { lines << QStringLiteral("canceled"); });
        // An abort adds one line, or two when it carries an exception; the message comes first.
        QObject::connect(report, &RWReport::abortedLoading, &context, [this](const QString& text, RWRemoteException* e) {
            lines << QStringLiteral("aborted ") + text;
            exception = e;
            if (e)
                lines << QStringLiteral("exception ") + e->toString();
        });
        QObject::connect(report, &RWReport::deleting, &context, [this] { lines << QStringLiteral("deleting"); });
        // The job is left out of the line, so the lines of several jobs on one report could not be
        // told apart.
        QObject::connect(report, &RWReport::printedPage, &context, [this](RWReportPrintJob*, int i) { lines << QStringLiteral("printed %1").arg(i); });
        QObject::connect(report, &RWReport::completedPrinting, &context, [this](RWReportPrintJob*) { lines << QStringLiteral("completedPrinting"); });
        QObject::connect(report, &RWReport::canceledPrinting, &context, [this](RWReportPrintJob*) { lines << QStringLiteral("canceledPrinting"); });
    }
};

// The font setting is fixed, so two streams made here differ in page count and page numbering
// alone.
ReportStreams::Options pages(int n, bool pageNumbers)
{
    ReportStreams::Options o;
    o.pages = n;
    o.pageNumbers = pageNumbers;
    o.glyphsPerFont = 3;
    return o;
}

// A report whose whole stream has arrived through a real connection.
struct LoadedReport {
    Loopback link;
    // Becomes null when the report deletes itself, which several tests wait for.
    QPointer<RWReport> report;
    std::unique_ptr<SignalLog> log;

    // Sends the stream and leaves the connection open.
    bool start(const QByteArray& stream)
    {
        if (!link.open())
            return false;
        // The log goes between construction and startLoading so that it sees the signals from the
        // first one on.
        report = new RWReport(link.accepted, QString());
        log.reset(new SignalLog(report));
        report->startLoading();
        link.send(stream);
        return true;
    }
    // Sends the whole stream, closes the connection and waits for the end.
    bool load(const QByteArray& stream)
    {
        // True means that loading has ended, not that it succeeded: an aborted report also stops
        // loading. Tests look at the log to tell the two apart.
        if (!start(stream))
            return false;
        // The socket still sends what it has queued before it closes, so the report gets the whole
        // stream.
        link.client.disconnectFromHost();
        return QTest::qWaitFor([&] { return !report->isLoading(); }, 5000);
    }
    // This body runs before the members are destroyed, so the log and the connection still exist
    // while the report goes. If the report has already deleted itself the pointer is null and the
    // delete does nothing.
    ~LoadedReport() { delete report.data(); }
};

// Counts the page objects by their text in the PDF. The newline in the pattern keeps the page
// tree's "/Type /Pages" out of the count. A file that cannot be opened gives 0.
int pdfPageCount(const QString& fileName)
{
    QFile pdf(fileName);
    pdf.open(QIODevice::ReadOnly);
    return pdf.readAll().count("/Type /Page\n");
}

class TestRWReport : public QObject {
    Q_OBJECT
private slots:
    // Without page numbers a page becomes printable right after it is loaded. With them the
    // printable signals are held back until the end of the stream, when the page count is known,
    // and their flag is 1.
    void signalsInOrder_data()
    {
        QTest::addColumn<bool>("pageNumbers");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("pages print at their end")
            << false << QStringList{"loaded 0", "printable 0 0", "loaded 1", "printable 1 0", "completed"};
        QTest::newRow("pages wait for the page count")
            << true << QStringList{"loaded 0", "loaded 1", "printable 0 1", "printable 1 1", "completed"};
    }
    void signalsInOrder()
    {
        QFETCH(bool, pageNumbers);
        QFETCH(QStringList, lines);
        LoadedReport r;
        QVERIFY(r.load(ReportStreams::generate(pages(2, pageNumbers))));
        QCOMPARE(r.log->lines, lines);
        QCOMPARE(r.report->getCurrentNumberOfPages(), 2);
        QCOMPARE(r.report->getPrintablePageCount(), 2);
        QCOMPARE(r.report->getTitle(), QStringLiteral("Synthetic report"));
    }

    void prematureEndCarriesTheRemoteException()
    {
        QByteArray stream = ReportStreams::generate(pages(2, false));
        // Cuts just before the second page, so one page is complete and the document is never
        // closed.
        stream.truncate(stream.indexOf("<page><g id=\"page1\""));
        // The instructions mix double and single quotes and hold an escaped quote, so the expected
        // text also shows that both forms are read and that &quot; is decoded.
        stream += "<?Exception className='db.Error' message=\"no &quot;table&quot;\" stackTrace='at a'?>"
                  "<?WrappedException className='io.Error' message='disk' stackTrace='at b'?>";
        LoadedReport r;
        QVERIFY(r.load(stream));
        // Each exception in the chain is written as class, colon, message, newline, stack trace,
        // newline, with the wrapped one following its owner.
        QCOMPARE(r.log->lines, (QStringList{"loaded 0", "printable 0 0", "aborted Premature end of file",
                                            "exception db.Error:no \"table\"\nat a\nio.Error:disk\nat b\n"}));
        QVERIFY(r.report->getTitle().endsWith("Synthetic report(Error)"));
        QCOMPARE(r.report->getRemoteException(), r.log->exception);
    }

    // An XML error aborts once, with the reader's message and no exception;
    // the end of the connection that follows adds nothing.
    void malformedStreamAbortsOnce()
    {
        QByteArray stream = ReportStreams::generate(pages(2, false));
        // The exception instruction stands before the broken tag, so it has been read when the
        // error comes. The null exception checked below shows that an XML error does not pass it
        // on.
        stream.insert(stream.indexOf("<page><g id=\"page1\""), "<?Exception className='x'?><g/ >");
        LoadedReport r;
        QVERIFY(r.start(stream));
        // The connection is still open here, so it is the XML error that ends loading and not the
        // end of the stream.
        QTRY_VERIFY(!r.report->isLoading());
        QCOMPARE(r.log->lines, (QStringList{"loaded 0", "printable 0 0",
                                            "aborted expected '>' to follow '/' at the end of element tag but got ' '"}));
        QCOMPARE(r.log->exception, nullptr);
        // The report answers its source with "CLOSE" and a newline, six bytes in all.
        QTRY_COMPARE(r.link.client.bytesAvailable(), qint64(6));
        QCOMPARE(r.link.client.readAll(), QByteArray("CLOSE\n"));
        r.link.client.disconnectFromHost();
        // Gives the closed connection time to reach the report, so that a second abort would show
        // up in the log.
        QTest::qWait(50);
        QCOMPARE(r.log->lines.size(), 3);
        QCOMPARE(r.report->getTitle(), QStringLiteral("Synthetic report(Error)"));
    }

    void titles()
    {
        FeedDevice* d1 = new FeedDevice;
        FeedDevice* d2 = new FeedDevice;
        FeedDevice* d3 = new FeedDevice;
        RWReport a(d1, QString());
        RWReport b(d2, QString());
        RWReport c(d3, QStringLiteral("/x/y.svg"));
        // The number comes from a count that goes on from report to report, so its start depends
        // on what ran before. The test reads the number of the first report and expects the next
        // one for the second.
        QRegularExpression pattern("^Report (\\d+)$");
        int na = pattern.match(a.getTitle()).captured(1).toInt();
        // toInt gives 0 when the pattern does not match, so this also checks the form of the
        // title.
        QVERIFY(na > 0);
        QCOMPARE(b.getTitle(), QStringLiteral("Report %1").arg(na + 1));
        QCOMPARE(c.getTitle(), QStringLiteral("/x/y.svg"));
        QCOMPARE(a.getSystemIdOrTitle(), a.getTitle());
        QCOMPARE(c.getSystemIdOrTitle(), QStringLiteral("/x/y.svg"));
        // The second call, with an empty title, leaves the first title in place.
        c.setReportTitle(QString(), QStringLiteral("y"));
        c.setReportTitle(QString(), QString());
        QCOMPARE(c.getTitle(), QStringLiteral("y"));
        // Both calls append "(Error)" without looking for an earlier mark, so the title ends up
        // with two.
        c.unexpectedEOF(QString());
        c.reportHasErrors(QString(), QStringLiteral("x"));
        QCOMPARE(c.getTitle(), QStringLiteral("y(Error)(Error)"));
    }

    // When a list is malformed, the attributes read before the error are kept. In a='1'b='2' the
    // first attribute ends at index 4, so the error names index 5 and a=1 stays in the result.
    void attributeLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("attributes");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << QStringList() << QString();
        QTest::newRow("blanks around") << " a='1'  b=\"2\" " << QStringList{"a=1", "b=2"} << QString();
        QTest::newRow("blanks around equals") << "a = '1'" << QStringList{"a=1"} << QString();
        QTest::newRow("empty value") << "a=''" << QStringList{"a="} << QString();
        QTest::newRow("other quote inside") << "a=\"it's\" b='say \"x\"'" << QStringList{"a=it's", "b=say \"x\""} << QString();
        QTest::newRow("references") << "a='&lt;&#65;'" << QStringList{"a=<A"} << QString();
        // A repeated name is not an error: both entries are kept in their order.
        QTest::newRow("name twice") << "a='1' a='2'" << QStringList{"a=1", "a=2"} << QString();
        QTest::newRow("no blank between")
            << "a='1'b='2'" << QStringList{"a=1"} << "Unexpected character 'b' at position 5 in attribute list 'a='1'b='2'\"";
        QTest::newRow("unterminated value") << "a='x" << QStringList() << "Unexpected end of attribute list 'a='x\" (4)";
        QTest::newRow("name ends the list") << "ab" << QStringList() << "Unexpected end of attribute list 'ab\" (1)";
        QTest::newRow("digit first")
            << "1a='x'" << QStringList() << "Unexpected character '1' at position 0 in attribute list \"1a='x'\"";
        // Names may not contain a hyphen; the five letters of "paper" are read and the error is at
        // index 5.
        QTest::newRow("hyphen in name")
            << "paper-source='x'" << QStringList() << "Unexpected character '-' at position 5 in attribute list \"paper-source='x'\"";
        // The "%1" in the list has to come out unchanged, both in the value and in the error
        // message, where it must not be taken for a placeholder of QString::arg.
        QTest::newRow("percent in the list")
            << "a='%1' %" << QStringList{"a=%1"} << "Unexpected character '%' at position 7 in attribute list \"a='%1' %\"";
    }
    void attributeLists()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, attributes);
        QFETCH(QString, error);
        QXmlAttributes parsed;
        // Starts as false, so the rows without an error pass only if the call sets it.
        bool ok = false;
        QString text;
        RWReport::appendAttributes(parsed, list, ok, &text);
        QCOMPARE(ok, error.isEmpty());
        QCOMPARE(text, error);
        QStringList got;
        // The attributes are compared in the failing rows too, since those before the error stay
        // in the list.
        for (int i = 0; i < parsed.count(); ++i)
            got << parsed.qName(i) + "=" + parsed.value(i);
        QCOMPARE(got, attributes);
    }

    void processingInstructions()
    {
        // No stream is involved: the instructions are handed to the report as the parser would do
        // it.
        RWReport report(new FeedDevice, QString());
        QVERIFY(!report.shouldPrintSilently());
        report.processingInstruction(QString(), "Configure", " copies='2' fromPage='3'");
        // Target names are case-sensitive. This one is ignored, so its copies='7' does not show up
        // in the attributes below.
        report.processingInstruction(QString(), "configure", " copies='7'");
        QVERIFY(!report.shouldPrintSilently());
        report.processingInstruction(QString(), "ShowPrintDialog", QString());
        QVERIFY(report.shouldPrintSilently());
        QVERIFY(report.shouldDisplayPrintDialog());
        // The latest print instruction decides about the dialog; printing silently stays on.
        report.processingInstruction(QString(), "PrintOnDefaultPrinter", QString());
        QVERIFY(report.shouldPrintSilently());
        QVERIFY(!report.shouldDisplayPrintDialog());
        // Turns the dialog on again, so that the next instruction can be seen to turn it off.
        report.processingInstruction(QString(), "ShowPrintDialog", QString());
        // Has to be set before the call that logs the message. The test fails if the message does
        // not come.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^ERROR: RWPageView::processingInstruction\\(\\), error= \"Unexpected"));
        // The stray x at the end makes the list malformed, but the instruction still takes effect
        // and the two attributes before it are kept.
        report.processingInstruction(QString(), "PrintOnNamedPrinter", " printerName='P1' copies='3' x");
        QVERIFY(report.shouldPrintSilently());
        QVERIFY(!report.shouldDisplayPrintDialog());
        const QXmlAttributes* attributes = report.getPrintingAttributes();
        // Two attributes come from Configure and two from PrintOnNamedPrinter. Later ones are
        // appended, not merged, so copies is in the list twice and value() finds the first, which
        // is 2.
        QCOMPARE(attributes->count(), 4);
        QCOMPARE(attributes->value("copies"), QStringLiteral("2"));
        QCOMPARE(attributes->value("printerName"), QStringLiteral("P1"));
    }

    void remoteExceptionChain()
    {
        RWReport report(new FeedDevice, QString());
        // A wrapped exception with nothing to wrap it becomes the head of the chain.
        report.processingInstruction(QString(), "WrappedException", " className='A' message='first'");
        QCOMPARE(report.getRemoteException()->getClassName(), QStringLiteral("A"));
        // An Exception instruction starts a new chain, so A is no longer the head afterwards.
        report.processingInstruction(QString(), "Exception", " className='H' message='m' stackTrace='t0'");
        report.processingInstruction(QString(), "WrappedException", " className='W1' stackTrace='t1'");
        report.processingInstruction(QString(), "WrappedException", " className='W2' stackTrace='t2'");
        // The value has no quotes, so the list cannot be read and no link is added: the chain
        // still ends at W2.
        report.processingInstruction(QString(), "WrappedException", " className=broken");
        RWRemoteException* head = report.getRemoteException();
        QCOMPARE(head->getClassName(), QStringLiteral("H"));
        QCOMPARE(head->getWrappedException()->getClassName(), QStringLiteral("W1"));
        QCOMPARE(head->getWrappedException()->getWrappedException()->getClassName(), QStringLiteral("W2"));
        QCOMPARE(head->getWrappedException()->getWrappedException()->getWrappedException(), nullptr);
        // With true the traces of the whole chain are joined by newlines; with false only the
        // head's own trace is given.
        QCOMPARE(head->getStackTrace(true), QStringLiteral("t0\nt1\nt2"));
        QCOMPARE(head->getStackTrace(false), QStringLiteral("t0"));
        QCOMPARE(head->toString(), QStringLiteral("H:m\nt0\nW1:\nt1\nW2:\nt2\n"));
    }

    void remoteExceptionTexts()
    {
        RWRemoteException lone(QString(), QStringLiteral("msg"), QString());
        // Empty parts keep their separators: no class, the colon, the message, a newline, an empty
        // trace and a newline.
        QCOMPARE(lone.toString(), QStringLiteral(":msg\n\n"));
        QCOMPARE(lone.getStackTrace(true), lone.getStackTrace(false));
        RWRemoteException head("h", "", "a");
        RWRemoteException second("s", "", "b");
        RWRemoteException third("t", "", "c");
        RWRemoteException fourth("f", "", "d");
        // Each call on the head adds to the end of the chain and replaces nothing, which gives
        // head, second, third, fourth.
        head.setWrappedException(&second);
        head.setWrappedException(&third);
        head.setWrappedException(&fourth);
        QCOMPARE(head.getWrappedException(), &second);
        QCOMPARE(third.getWrappedException(), &fourth);
        QCOMPARE(head.getStackTrace(true), QStringLiteral("a\nb\nc\nd"));
    }

    void undisplayedReportEndsItsSource()
    {
        LoadedReport r;
        // The stream is cut off and the connection stays open, so the report is still loading when
        // it is hidden.
        QVERIFY(r.start(ReportStreams::generate(pages(3, false)).left(600)));
        // Nothing has come back to the source yet, so the bytes read below are the answer to the
        // report being hidden.
        QVERIFY(!r.link.client.waitForReadyRead(50));
        r.report->setDisplayed(true);
        r.report->setDisplayed(false);
        QTRY_COMPARE(r.link.client.bytesAvailable(), qint64(6));
        QCOMPARE(r.link.client.readAll(), QByteArray("CLOSE\n"));
        // The report deletes itself later from the event loop, so the test has to wait. The log
        // belongs to LoadedReport and can still be read afterwards.
        QTRY_VERIFY(r.report.isNull());
        QCOMPARE(r.log->lines.last(), QStringLiteral("deleting"));
    }

    void cancelWithoutJobs()
    {
        RWReport report(new FeedDevice, QString());
        SignalLog log(&report);
        report.cancel();
        QCOMPARE(log.lines, QStringList{"canceled"});
        // A report counts as loading from its construction on, even without startLoading, and
        // cancel only sends the signal without changing that.
        QVERIFY(report.isLoading());
    }

    // Before the first page the getters answer with null, -1 or an empty rectangle, and callers
    // have to expect that.
    void pagesBeforeTheyArrive()
    {
        RWReport report(new FeedDevice, QString());
        report.startLoading();
        QCOMPARE(report.getPageSVG(0), nullptr);
        QCOMPARE(report.getSize(), QSizeF(-1, -1));
        QCOMPARE(report.indexOfPageContainingId("x"), -1);
        QCOMPARE(report.screenBoundingRect("x"), QRectF());
    }

    void rendersAPage()
    {
        LoadedReport r;
        QVERIFY(r.load(ReportStreams::generate(pages(2, true))));
        QSizeF size = r.report->getSize();
        QVERIFY(size.width() > 500 && size.height() > 700);
        // The size of an A4 page at one pixel per point.
        QImage image(595, 842, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        r.report->render(&painter, 1);
        painter.end();
        int dark = 0; // the page's frame at x = 10
        // The frame line may fall between pixels, so five columns are searched and one dark pixel
        // is enough. Each comparison adds 0 or 1.
        for (int x = 8; x <= 12; ++x)
            dark += qGray(image.pixel(x, 400)) < 128;
        QVERIFY(dark > 0);
        QCOMPARE(image.pixelColor(300, 400), QColor(Qt::white));
        // The caller owns the returned device, hence the unique_ptr.
        std::unique_ptr<QIODevice> svg(r.report->getPageSVG(1));
        // Both pages are in, so the total in the page's text reads 2.
        QVERIFY(svg->readAll().contains("<text id=\"pageNoTOTAL\">2</text>"));
        QCOMPARE(r.report->indexOfPageContainingId("t1"), 1);
    }

    // Small compressed streams whose page would cost far more than its size.
    void hostilePagesDrawWithinBounds_data()
    {
        using namespace HostileSvg;
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("warning");
        QTest::newRow("groups nested 100,000 deep")
            << nestedGroups(100000, "<rect width='100' height='50' fill='red'/>")
            << "elements nested deeper than 1000 levels ignored";
        QTest::newRow("text of 120,000 characters")
            << "<text y='20'>" + QByteArray(120000, 'x') + "</text>" << "text beyond 100000 characters ignored";
        QTest::newRow("uses of a long path")
            << "<defs>" + tenfoldUses(longPath(20000, "g0"), 3) + "</defs><use xlink:href='#g3'/>"
            << "the document's uses would draw more than 1000000 nodes";
    }
    // The limits act when a page is drawn. The stream loads to its end, and then rendering gives a
    // warning and leaves out what is beyond the limit.
    void hostilePagesDrawWithinBounds()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, warning);
        // The body with uses refers to them by xlink:href, so the prefix has to be declared on the
        // root element.
        const QByteArray stream = ReportStreams::compress(
            reportWithPages({body}).replace("<svg ", "<svg xmlns:xlink=\"http://www.w3.org/1999/xlink\" "), 9);
        QVERIFY(stream.size() < 64 * 1024);
        LoadedReport r;
        QVERIFY(r.load(stream));
        QCOMPARE(r.log->lines.last(), QStringLiteral("completed"));
        // Set after loading, so the warning has to come from the rendering below. The text is
        // escaped because it is meant literally.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QImage image(100, 50, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        r.report->render(&painter, 0);
        painter.end();
        // The red rectangle in the nested groups would cover this point, so white shows that it
        // was left out.
        QCOMPARE(image.pixelColor(50, 25), QColor(Qt::white));
    }

    // A stream of 1,281 bytes found by fuzzing: a path of 356 segments, each
    // crossing thousands of scanlines, drawn a thousand times through uses of
    // groups of uses. Its page is drawn until the page's budget is spent,
    // counted on a device that draws nothing.
    void findingOfUsesDrawsWithinItsBudget()
    {
        QFile finding(TestUtil::fixture(QStringLiteral("fuzz/reportstream/regression-use-chain-slow")));
        QVERIFY(finding.open(QIODevice::ReadOnly));
        const QByteArray stream = finding.readAll().mid(3); // after the fuzz target's own header
        LoadedReport r;
        // Its deflated data ends with a wrong check sum, after the page.
        QVERIFY(r.load(stream));
        // Only the arrival of the page is checked, not how the stream ended, because of the wrong
        // check sum.
        QVERIFY(r.log->lines.contains(QStringLiteral("loaded 0")));
        RWReport* report = r.report;
        QVERIFY(report->getCurrentNumberOfPages() >= 1);
        RasterWorkDevice device(QSize(64, 64));
        // Capturing begins after loading, so the count below holds warnings from drawing alone.
        MessageCapture warnings(QtWarningMsg);
        QPainter painter(&device);
        report->render(&painter, 0);
        painter.end();
        // A fixed part plus a part for each of the device's 4096 pixels; the size has to match the
        // device above.
        const double budget = QtSvgDrawingWork::BaseBudget + QtSvgDrawingWork::BudgetPerPixel * 64 * 64;
        QVERIFY2(device.engine().work <= budget, qPrintable(QString::number(device.engine().work, 'f', 0)));
        // Without this the test would also pass if nothing had been drawn at all.
        QVERIFY(device.engine().outlines > 0);
        QCOMPARE(warnings.lines().filter(QStringLiteral("page drawn in part")).size(), 1);
    }

    // Prints pages 1 to 3 of five: three sheets, every page offered.
    void printJobPrintsItsRange()
    {
        LoadedReport r;
        QVERIFY(r.load(ReportStreams::generate(pages(5, true))));
        // Keeps the report alive after its last job, which the end of the test relies on.
        r.report->setDisplayed(true);
        QTemporaryDir dir;
        auto printer = new QPrinter(QPrinter::ScreenResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir.filePath("out.pdf"));
        // Page numbers start at 0 and the range includes both ends, so 1 to 3 gives three sheets.
        // The pointer is guarded because the job deletes itself when it is done.
        QPointer<RWReportPrintJob> job = r.report->createPrintJob(printer, 1, 3);
        // The report counts as printing from the creation of the job, before startPrinting.
        QVERIFY(r.report->isPrinting());
        job->startPrinting();
        QTRY_VERIFY(r.log->lines.contains("completedPrinting"));
        // The signal comes five times, once for each page of the report, although only three are
        // in the range.
        QCOMPARE(r.log->lines.filter("printed").size(), 5);
        QCOMPARE(r.log->lines.filter("printed 1").size(), 1);
        QVERIFY(!r.report->isPrinting());
        QTRY_VERIFY(job.isNull());
        QCOMPARE(pdfPageCount(dir.filePath("out.pdf")), 3);
        QVERIFY(!r.report.isNull());
    }

    // A report that is not displayed lives while it prints and ends after.
    void printingKeepsTheReport()
    {
        const QByteArray stream = ReportStreams::generate(pages(3, false));
        const int cut = stream.indexOf("<page><g id=\"page1\"");
        LoadedReport r;
        // One page is complete and the rest is held back, so the job catches up with the stream
        // and has to wait for more.
        QVERIFY(r.start(stream.left(cut)));
        QTRY_VERIFY(r.log->lines.contains("printable 0 0"));
        QTemporaryDir dir;
        auto printer = new QPrinter(QPrinter::ScreenResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir.filePath("out.pdf"));
        // INT_MAX stands for the last page, whose number is not known while the report is loading.
        RWReportPrintJob* job = r.report->createPrintJob(printer, 0, INT_MAX);
        job->startPrinting();
        // Without a running job this would end the report.
        r.report->setDisplayed(false);
        QTRY_VERIFY(r.log->lines.contains("printed 1"));
        QVERIFY(!r.report.isNull());
        QCOMPARE(r.report->getRunningPrintJobs(), QList<RWReportPrintJob*>{job});
        // The rest of the stream lets loading and the job finish, and then the report is free to
        // delete itself.
        r.link.send(stream.mid(cut));
        QTRY_VERIFY(r.report.isNull());
        // Keeps the lines about printing and the end of loading, and drops "loaded" and
        // "deleting". The order shows that the job completes before the report says that it has.
        QStringList printing = r.log->lines.filter(QRegularExpression("print|completed"));
        QCOMPARE(printing, (QStringList{"printable 0 0", "printed 1", "printed 0", "printable 1 0", "printed 0",
                                        "printable 2 0", "completedPrinting", "completed"}));
        QCOMPARE(pdfPageCount(dir.filePath("out.pdf")), 3);
    }

    void jobOfADeletedReportIsCancelled()
    {
        LoadedReport r;
        QVERIFY(r.load(ReportStreams::generate(pages(2, false))));
        QTemporaryDir dir;
        auto printer = new QPrinter(QPrinter::ScreenResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir.filePath("out.pdf"));
        QPointer<RWReportPrintJob> job = r.report->createPrintJob(printer, 0, INT_MAX);
        // The spy listens to the job itself, because connections to the report end with its
        // deletion.
        QSignalSpy canceled(job.data(), &RWReportPrintJob::canceledPrinting);
        job->startPrinting(); // posts the pages
        // The event loop has not run since startPrinting, so the posted pages are still waiting.
        // The job has to cancel inside this delete, which is why the next check does not wait.
        delete r.report.data();
        QCOMPARE(canceled.size(), 1);
        QTRY_VERIFY(job.isNull());
    }

    void failedStreamCancelsPrinting()
    {
        const QByteArray stream = ReportStreams::generate(pages(3, false));
        LoadedReport r;
        QVERIFY(r.start(stream.left(stream.indexOf("<page><g id=\"page1\""))));
        QTRY_VERIFY(r.log->lines.contains("printable 0 0"));
        // Keeps the report after the job is canceled, so that it can still be asked whether it is
        // printing.
        r.report->setDisplayed(true);
        QTemporaryDir dir;
        auto printer = new QPrinter(QPrinter::ScreenResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(dir.filePath("out.pdf"));
        r.report->createPrintJob(printer, 0, INT_MAX)->startPrinting();
        // Ends the stream in the middle of the document. Loading aborts, and the job, which still
        // waits for pages, is canceled and not completed.
        r.link.client.disconnectFromHost();
        QTRY_VERIFY(r.log->lines.contains("canceledPrinting"));
        QVERIFY(!r.log->lines.contains("completedPrinting"));
        QVERIFY(!r.report->isPrinting());
    }
};

ZEL_TEST(TestRWReport);

} // namespace rwreport

#include "tst_rwreport.moc"
