/*
 * Takes a report through one print run: it prepares a printer, lets either a dialog or the given
 * attributes adjust it, works out the page range and starts a print job. The job answers through
 * signals, which advance the progress dialog and finally lead to end. Exits taken before the job
 * exists call end directly. Because end schedules the object's own deletion, an instance must live
 * on the heap and serves one call of start.
 */
#include "quirelle/widgets/rwreportprinter.h"

#include "quirelle/widgets/rwpapersource.h"
#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwreportprintjob.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QVector>
#include <QXmlAttributes>

#include <climits>

namespace {
// A paper with its width and height in millimetres. Ledger is the one row that is wider than high.
struct PaperRow {
    QPrinter::PaperSize size;
    double width;
    double height;
};

const QVector<PaperRow>& paperTable()
{
    static const QVector<PaperRow> table = {
        {QPrinter::A0, 841, 1189},        {QPrinter::A1, 594, 841},         {QPrinter::A2, 420, 594},
        {QPrinter::A3, 297, 420},         {QPrinter::A4, 210, 297},         {QPrinter::A5, 148, 210},
        {QPrinter::A6, 105, 148},         {QPrinter::A7, 74, 105},          {QPrinter::A8, 52, 74},
        {QPrinter::A9, 37, 52},           {QPrinter::B0, 1000, 1414},       {QPrinter::B1, 707, 1000},
        {QPrinter::B2, 500, 707},         {QPrinter::B3, 353, 500},         {QPrinter::B4, 250, 353},
        {QPrinter::B5, 176, 250},         {QPrinter::B6, 125, 176},         {QPrinter::B7, 88, 125},
        {QPrinter::B8, 62, 88},           {QPrinter::B9, 33, 62},           {QPrinter::B10, 31, 44},
        {QPrinter::C5E, 163, 229},        {QPrinter::Comm10E, 105, 241},    {QPrinter::DLE, 110, 220},
        {QPrinter::Executive, 190.5, 254}, {QPrinter::Folio, 210, 330},     {QPrinter::Ledger, 431.8, 279.4},
        {QPrinter::Legal, 215.9, 355.6},  {QPrinter::Letter, 215.9, 279.4}, {QPrinter::Tabloid, 279.4, 431.8},
    };
    return table;
}

QSizeF pointsToMillimetres(const QSizeF& points)
{
    // There are 72 points and 25.4 millimetres to the inch: 595 by 842 points give about 209.9 by
    // 297.0 mm.
    return QSizeF(points.width() / 72.0 * 25.4, points.height() / 72.0 * 25.4);
}

// Paper-source names accepted from the stream, in the order they are tried.
const struct {
    // Compared exactly, upper and lower case included.
    const char* name;
    QPrinter::PaperSource source;
} namedSources[] = {
    {"Auto", QPrinter::Auto},
    {"Cassette", QPrinter::Cassette},
    {"Envelope", QPrinter::Envelope},
    {"EnvelopeManual", QPrinter::EnvelopeManual},
    {"FormSource", QPrinter::FormSource},
    {"LargeCapacity", QPrinter::LargeCapacity},
    {"LargeFormat", QPrinter::LargeFormat},
    {"Lower", QPrinter::Lower},
    {"Middle", QPrinter::Middle},
    {"Manual", QPrinter::Manual},
    {"OnlyOne", QPrinter::OnlyOne},
    {"Tractor", QPrinter::Tractor},
    {"SmallFormat", QPrinter::SmallFormat},
};

// Missing, malformed or overflowing text gives 0, which the page range treats as not given.
int toIntOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}
}

RWReportPrinter::RWReportPrinter(RWReport* report, QWidget* parent)
    : m_report(report)
    , m_parent(parent)
{
    // With minimum and maximum both 0 the dialog starts as a busy bar; start sets the real range
    // once it is known.
    m_progressDialog = new QProgressDialog(tr("Printing...%1").arg(report ? report->getTitle() : QString()),
                                           tr("&Cancel"), 0, 0, parent);
    m_progressDialog->setWindowTitle(tr("Printing..."));
}

RWReportPrinter::~RWReportPrinter()
{
    delete m_progressDialog;
}

RWReportPrintJob* RWReportPrinter::getPrintJob() const
{
    return m_printJob;
}

QProgressDialog* RWReportPrinter::getProgressDialog() const
{
    return m_progressDialog;
}

QPrinter* RWReportPrinter::createPrinter()
{
    // The caller owns the new printer.
    return new QPrinter(QPrinter::HighResolution);
}

QPrinter::PaperSize RWReportPrinter::getClosestPaperSize(const QSizeF& size)
{
    const PaperRow* best = nullptr;
    double bestDistance = 0;
    for (const PaperRow& row : paperTable()) {
        const double dw = size.width() - row.width;
        const double dh = size.height() - row.height;
        const double d = dw * dw + dh * dh;
        // The first row is taken unconditionally; after that the strict comparison lets the
        // earlier row win a tie.
        if (!best || d < bestDistance) {
            best = &row;
            bestDistance = d;
        }
    }
    // The distance is squared, so 9 means less than 3 mm off in total. A page of 209.9 by 297.0 mm
    // is A4, while 200 by 297 mm is 100 away from A4, its closest row, and counts as custom.
    return best && bestDistance < 9 ? best->size : QPrinter::Custom;
}

void RWReportPrinter::setPaperSizeAndOrientation(QPrinter* printer, const QSizeF& size,
                                                 QPrinter::Orientation orientation)
{
    printer->setPageOrientation(orientation == QPrinter::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The size arrives in points, but the paper table is in millimetres.
    const QPrinter::PaperSize paper = getClosestPaperSize(pointsToMillimetres(size));
    // A custom size must stay exactly as given: Qt would otherwise snap it to
    // a nearby standard paper.
    if (paper == QPrinter::Custom)
        printer->setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
    else
        printer->setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
}

// Returns false only when there is no printer to print on, and the caller then gives up. Unusable
// values in the other attributes leave the printer's settings as they are.
bool RWReportPrinter::applyAttributes(QPrinter* printer, const QXmlAttributes& attributes, const QSizeF& size,
                                      QPrinter::Orientation orientation)
{
    const int fromPage = toIntOrZero(attributes.value(QStringLiteral("fromPage")));
    const int toPage = toIntOrZero(attributes.value(QStringLiteral("toPage")));
    // With neither page given the printer keeps its empty range, which start reads as the whole
    // report.
    if (fromPage != 0 || toPage != 0)
        printer->setFromTo(fromPage, toPage);

    const QString printerName = attributes.value(QStringLiteral("printerName"));
    if (!printerName.isEmpty()) {
        printer->setPrinterName(printerName);
        // Repeated after the change of printer, so that paper and orientation hold for the named
        // one as well.
        setPaperSizeAndOrientation(printer, size, orientation);
    } else if (printer->outputFileName().isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
        // Reached only with no printer named, no output file set and no default printer; printing
        // to a file needs no device.
        QMessageBox::critical(m_parent, tr("Printing Error"),
                              tr("Cannot print to default printer: No default printer found."), QMessageBox::Ok);
        return false;
    }

    const QString paperSource = attributes.value(QStringLiteral("paperSource"));
    if (!paperSource.isEmpty()) {
        bool chosen = false;
        // Three readings are tried in turn: a known name, a number within the enum, then a source
        // special to the printer. "Lower" matches at once, "3" is taken as a number, and "Tray 2"
        // goes on to the last lookup.
        for (const auto& named : namedSources) {
            if (paperSource == QLatin1String(named.name)) {
                printer->setPaperSource(named.source);
                chosen = true;
                break;
            }
        }
        bool isNumber = false;
        // A matched name skips the parsing, and isNumber stays false.
        const int number = chosen ? 0 : paperSource.toInt(&isNumber, 10);
        if (!chosen && isNumber && number >= 0 && number <= int(QPrinter::LastPaperSource)) {
            printer->setPaperSource(QPrinter::PaperSource(number));
            chosen = true;
        }
        if (!chosen) {
            const int source = RWPaperSource::getNonStandardSource(printerName, paperSource);
            // For an unknown source the printer keeps the one it has.
            if (source != -1)
                printer->setPaperSource(QPrinter::PaperSource(source));
        }
    }

    // Any other text, or none, keeps the printer's own setting.
    const QString collate = attributes.value(QStringLiteral("sheetCollate"));
    if (collate == QLatin1String("collated"))
        printer->setCollateCopies(true);
    else if (collate == QLatin1String("uncollated"))
        printer->setCollateCopies(false);

    bool copiesOk = false;
    const int copies = attributes.value(QStringLiteral("copies")).toInt(&copiesOk, 10);
    if (copiesOk)
        printer->setCopyCount(copies);
    return true;
}

void RWReportPrinter::start(bool showDialog, const QXmlAttributes* attributes)
{
    if (!m_report) {
        // The object must still be released, even though nothing was printed.
        end();
        return;
    }
    // Each exit before createPrintJob has to delete this printer itself.
    QPrinter* printer = createPrinter();

    QSizeF size = m_report->getSize();
    QPrinter::Orientation orientation = size.width() > size.height() ? QPrinter::Landscape : QPrinter::Portrait;
    bool swap = size.width() > size.height();
    if (attributes) {
        // An explicit request overrides the orientation derived from the page's shape; other
        // values leave it alone.
        const QString requested = attributes->value(QStringLiteral("orientationRequested"));
        if (requested == QLatin1String("landscape")) {
            orientation = QPrinter::Landscape;
            swap = true;
        } else if (requested == QLatin1String("portrait")) {
            orientation = QPrinter::Portrait;
            swap = false;
        }
    }
    // Paper sizes are listed upright and the orientation does the turning: a page of 842 by 595
    // points is passed on as 595 by 842 with Landscape, and so is recognised as A4.
    if (swap)
        size.transpose();
    setPaperSizeAndOrientation(printer, size, orientation);
    // Puts the origin at the corner of the paper, so the printer's margins do not shift the page.
    printer->setFullPage(true);

    // The print dialog needs its parent's native window, even when the
    // window is never shown.
    if (m_parent && m_parent->isWindow() && !m_parent->testAttribute(Qt::WA_WState_Created))
        m_parent->winId();

    // The dialog and the attributes exclude each other: when the dialog is shown, only
    // orientationRequested has had an effect.
    if (showDialog) {
        QPrintDialog dialog(printer, m_parent);
        // While the report is loading its final page count is unknown, so the dialog gets no real
        // upper limit.
        dialog.setMinMax(1, m_report->isLoading() ? INT_MAX : m_report->getPrintablePageCount());
        // Closing the dialog may close the last visible window, and Qt would then quit the
        // application before anything is printed.
        QApplication::setQuitOnLastWindowClosed(false);
        const int result = dialog.exec();
        QApplication::setQuitOnLastWindowClosed(true);
        // The dialog runs its own event loop, in which the report may have been destroyed, so the
        // pointer is tested again.
        if (result != QDialog::Accepted || !m_report) {
            delete printer;
            end();
            return;
        }
    } else if (attributes && !applyAttributes(printer, *attributes, size, orientation)) {
        delete printer;
        end();
        return;
    }

    // The printer counts pages from 1 and uses 0 for not set, while the job takes indexes from 0.
    // Pages 3 to 5 become indexes 2 to 4; an unset first page gives -1, raised to 0.
    m_firstPageIndex = qMax(printer->fromPage() - 1, 0);
    // Without a range the last index is that of the last page, or INT_MAX while the report is
    // loading, when the end is still open.
    const bool rangeGiven = printer->toPage() >= 1;
    if (rangeGiven)
        m_lastPageIndex = printer->toPage() - 1;
    else
        m_lastPageIndex = m_report->isLoading() ? INT_MAX : m_report->getCurrentNumberOfPages() - 1;

    if (m_progressDialog) {
        // The job offers pages from index 0 on, in order, one printedPage
        // each: the bar is full once the last page of the range was offered.
        // An open range shows a busy bar.
        m_progressDialog->setRange(0, m_lastPageIndex == INT_MAX ? 0 : m_lastPageIndex + 1);
    }

    printer->setDocName(QObject::tr("Solmar Report Writer - %1").arg(m_report->getTitle()));
    m_printJob = m_report->createPrintJob(printer, m_firstPageIndex, m_lastPageIndex);
    // The connections come before startPrinting, so that no signal sent from there on is missed.
    connect(m_printJob, &RWReportPrintJob::printedPage, this, &RWReportPrinter::onJobPrintedPage);
    connect(m_printJob, &RWReportPrintJob::completedPrinting, this, &RWReportPrinter::onJobCompletedPrintingOrCanceled);
    connect(m_printJob, &RWReportPrintJob::canceledPrinting, this, &RWReportPrinter::onJobCompletedPrintingOrCanceled);
    // Completing, canceling and aborting all end in the same slot, as the cleanup is the same.
    connect(m_printJob, &RWReportPrintJob::abortedPrinting, this, &RWReportPrinter::onJobCompletedPrintingOrCanceled);
    // The job began the print document on the printer. A printer that
    // refused it would swallow every page and still complete: end the job
    // unprinted and say so.
    if (printer->printerState() == QPrinter::Error) {
        // The text is built before cancel, so the message does not depend on the report once the
        // job has ended.
        const QString text = tr("Cannot print \"%1\": the printer refused the document.").arg(m_report->getTitle());
        m_printJob->cancel();
        QMessageBox::critical(m_parent, tr("Printing Error"), text, QMessageBox::Ok);
        return;
    }
    m_printJob->startPrinting();
}

void RWReportPrinter::onJobPrintedPage(int)
{
    // The Cancel button is noticed here, when the job next offers a page, and not at the moment of
    // the click.
    if (m_progressDialog && m_progressDialog->wasCanceled()) {
        if (m_printJob)
            m_printJob->cancel();
        return;
    }
    // Counts the signals instead of using the page index that comes with them.
    ++m_printedCount;
    // A maximum of 0 is the busy bar of an open range and has no progress to set. Otherwise the
    // count is capped at the maximum.
    if (m_progressDialog && m_progressDialog->maximum() > 0)
        m_progressDialog->setValue(qMin(m_printedCount, m_progressDialog->maximum()));
}

void RWReportPrinter::onJobCompletedPrintingOrCanceled()
{
    end();
}

void RWReportPrinter::end()
{
    if (m_progressDialog) {
        m_progressDialog->reset();
        m_progressDialog->hide();
    }
    // Deletion is deferred because end runs inside start or a slot called by the job, and the
    // object must outlive those calls. The destructor then removes the dialog.
    deleteLater();
}

#include "moc_rwreportprinter.cpp"
