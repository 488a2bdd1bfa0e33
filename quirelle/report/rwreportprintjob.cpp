/*
 * Draws report pages onto a printer from event-driven calls, one page per call to
 * newPrintablePage. startPrinting queues the pages that already exist, and reportCompleted or
 * abort ends the job. Both ends share m_ended, which turns any call still waiting in the event
 * queue into a no-op.
 */
#include "quirelle/report/rwreportprintjob.h"

#include "quirelle/report/rwreport.h"

#include <QPrinter>

RWReport* RWReportPrintJob::getReport() const
{
    return m_report;
}

RWReportPrintJob::RWReportPrintJob(RWReport* report, QPrinter* printer, int fromPage, int toPage)
    : m_report(report)
    , m_printer(printer)
    , m_firstPage(fromPage)
    , m_lastPage(toPage)
    , m_painter(printer)
{
}

RWReportPrintJob::~RWReportPrintJob()
{
    // The painter draws on the printer, so it has to end before the printer is deleted; the member
    // itself would be destroyed only after this body.
    if (m_painter.isActive())
        m_painter.end();
    delete m_printer;
}

void RWReportPrintJob::startPrinting()
{
    if (!m_report) {
        abort();
        return;
    }
    const QString systemId = m_report->getSystemId();
    // Queued calls run in the order they were posted, so the pages come out ascending and the
    // completion posted below follows them.
    for (int i = 0; i < m_report->getPrintablePageCount(); ++i) {
        QMetaObject::invokeMethod(this, [this, systemId, i] { newPrintablePage(systemId, i, true); },
                                  Qt::QueuedConnection);
    }
    if (!m_report->isLoading())
        QMetaObject::invokeMethod(this, [this, systemId] { reportCompleted(systemId); }, Qt::QueuedConnection);
}

namespace {
double calibration(const char* name, const char* fallback)
{
    const QByteArray value = qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray(fallback);
    return QString::fromLocal8Bit(value).toDouble();
}
}

void RWReportPrintJob::newPrintablePage(const QString&, int index, bool containsUpdates)
{
    if (m_ended)
        return;
    if (!m_report) {
        abort();
        return;
    }
    // The painter has already opened the first sheet, so a range of 2 to 4 calls newPage() for 3
    // and 4 only.
    if (index >= m_firstPage && index <= m_lastPage) {
        if (index > m_firstPage)
            m_printer->newPage();
        // Saved and restored around each page, or the scale and offset would add up from page to
        // page.
        m_painter.save();
        if (m_printer->pageLayout().pageSize().id() == QPageSize::Custom) {
            m_painter.scale(calibration("JUV_SCALE_X", "4.45"), calibration("JUV_SCALE_Y", "4.465"));
            m_painter.translate(calibration("JUV_TRANSLATE_X", "0"), calibration("JUV_TRANSLATE_Y", "50"));
        }
        if (containsUpdates)
            m_report->reload(index);
        m_report->render(&m_painter, index);
        m_painter.restore();
    }
    emit printedPage(index == m_firstPage ? 1 : 0);
}

void RWReportPrintJob::reportCompleted(const QString&)
{
    if (m_ended)
        return;
    // Set before the signal, so that a cancel() from a connected slot does nothing.
    m_ended = true;
    m_painter.end();
    emit completedPrinting();
    deleteLater();
}

void RWReportPrintJob::reportHasErrors(const QString&, const QString&)
{
    abort();
}

void RWReportPrintJob::cancel()
{
    abort();
}

void RWReportPrintJob::abort()
{
    if (m_ended)
        return;
    m_ended = true;
    m_printer->abort();
    emit canceledPrinting();
    // Deferred, because callers further up the stack may still be using this job.
    deleteLater();
}

#include "moc_rwreportprintjob.cpp"
