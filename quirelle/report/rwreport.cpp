/*
 * Connects a report's stream pipeline with its print jobs and listeners. The pipeline calls the
 * listener methods as data arrives; printable pages and the end of the stream go to the running
 * jobs first and are then emitted as signals. Jobs signal back, and the report emits their signals
 * again with the job as an argument. When the report is hidden or a job ends, endIfUnused decides
 * whether the report may go. The attribute lists inside processing instructions are read by a
 * small state machine at the end.
 */
#include "quirelle/report/rwreport.h"

#include "quirelle/report/rwremoteexception.h"
#include "quirelle/report/rwreportprintjob.h"
#include "quirelle/report/rwxmlfastreader.h"
#include "quirelle/report/rwlogging.h"

#include <QDebug>
#include <QIODevice>

// The pipeline receives this before the members declared after it exist, so it must not call the
// listener methods from its constructor.
RWReport::RWReport(QIODevice* device, const QString& systemId)
    : m_pipeline(device, this, systemId)
    , m_title(systemId)
{
    // Counts only reports without a system id, across the whole process: the first gets number 1,
    // the next number 2.
    static int reportCounter = 0;
    if (systemId.isEmpty())
        m_title = tr("Report %1").arg(++reportCounter);
}

RWReport::~RWReport()
{
    m_pipeline.stopLoading();
    // Emitted while the object is still an RWReport, so receivers can cast the sender and use its
    // methods.
    emit deleting();
    // Jobs cannot print a report that is gone.
    for (RWReportPrintJob* job : getRunningPrintJobs()) {
        // Without this, a signal sent by the job during cancel would run the report's slots, and
        // through them endIfUnused, in the middle of destruction.
        job->disconnect(this);
        job->cancel();
    }
    // Released after the signal above, so its receivers can still read the exception chain.
    qDeleteAll(m_exceptions);
}

void RWReport::startLoading()
{
    m_pipeline.startLoading();
}

QString RWReport::getSystemIdOrTitle() const
{
    QString id = getSystemId();
    return id.isEmpty() ? m_title : id;
}

void RWReport::setDisplayed(bool displayed)
{
    m_displayed = displayed;
    endIfUnused();
}

// Called whenever a use of the report may have ended. The flag lets the steps below run once;
// showing the report after that does not take the deletion back.
void RWReport::endIfUnused()
{
    if (m_displayed || isPrinting() || m_deletionScheduled)
        return;
    m_deletionScheduled = true;
    m_pipeline.stopLoading();
    // Deferred, because callers such as the print job slots are still running inside this object.
    deleteLater();
}

bool RWReport::isPrinting() const
{
    return !getRunningPrintJobs().isEmpty();
}

QList<RWReportPrintJob*> RWReport::getRunningPrintJobs() const
{
    // The result is a separate list, so loops over it are not disturbed when a job ends meanwhile
    // and printJobEnded changes m_printJobs. Entries whose job was destroyed have become null and
    // are left out.
    QList<RWReportPrintJob*> jobs;
    for (const QPointer<RWReportPrintJob>& job : m_printJobs) {
        if (job)
            jobs.append(job);
    }
    return jobs;
}

QSizeF RWReport::getSize()
{
    return m_pipeline.defaultSize();
}

void RWReport::render(QPainter* painter, int index)
{
    m_pipeline.render(painter, index);
}

void RWReport::reload(int index)
{
    m_pipeline.load(index, true);
}

QIODevice* RWReport::getPageSVG(int index)
{
    return m_pipeline.getPageSVG(index);
}

QRectF RWReport::screenBoundingRect(const QString& id)
{
    return m_pipeline.screenBoundingRect(id);
}

QString RWReport::hyperlinkAtLocation(const QPointF& point) const
{
    return m_pipeline.hyperlinkAtLocation(point);
}

int RWReport::indexOfPageContainingId(const QString& id) const
{
    return m_pipeline.indexOfPageContainingId(id);
}

RWReportPrintJob* RWReport::createPrintJob(QPrinter* printer, int fromPage, int toPage)
{
    auto job = new RWReportPrintJob(this, printer, fromPage, toPage);
    // From here on the job counts as printing and keeps a report alive that is not displayed.
    m_printJobs.append(job);
    connect(job, &RWReportPrintJob::printedPage, this, &RWReport::onPrintJobPrintedPage);
    connect(job, &RWReportPrintJob::completedPrinting, this, &RWReport::onPrintJobCompletedPrinting);
    connect(job, &RWReportPrintJob::canceledPrinting, this, &RWReport::onPrintJobCanceledPrinting);
    connect(job, &RWReportPrintJob::abortedPrinting, this, &RWReport::onPrintJobAbortedPrinting);
    // A job destroyed without signalling its end no longer counts.
    connect(job, &QObject::destroyed, this, [this] { endIfUnused(); }, Qt::QueuedConnection);
    return job;
}

void RWReport::cancel()
{
    for (RWReportPrintJob* job : getRunningPrintJobs())
        job->cancel();
    emit canceledLoading();
}

// Runs after the end signal was emitted, so its receivers still find the job in the list and the
// job still holds off the deletion.
void RWReport::printJobEnded(RWReportPrintJob* job)
{
    m_printJobs.removeAll(job);
    endIfUnused();
}

void RWReport::onPrintJobPrintedPage(int index)
{
    // The job's signals do not carry the job itself, so this slot and the three below recover it
    // from sender().
    emit printedPage(qobject_cast<RWReportPrintJob*>(sender()), index);
}

void RWReport::onPrintJobCompletedPrinting()
{
    auto job = qobject_cast<RWReportPrintJob*>(sender());
    emit completedPrinting(job);
    printJobEnded(job);
}

void RWReport::onPrintJobCanceledPrinting()
{
    auto job = qobject_cast<RWReportPrintJob*>(sender());
    emit canceledPrinting(job);
    printJobEnded(job);
}

void RWReport::onPrintJobAbortedPrinting(const QString& errorString)
{
    auto job = qobject_cast<RWReportPrintJob*>(sender());
    emit abortedPrinting(job, errorString);
    printJobEnded(job);
}

// ---------------------------------------------------------------------------
// Progress of the stream

void RWReport::processingInstruction(const QString&, const QString& target, const QString& data)
{
    bool ok = true;
    QString error;
    if (target == QLatin1String("Configure")) {
        // Attributes accumulate over all instructions of the stream, and pairs read before a
        // syntax error stay in the list.
        appendAttributes(data, ok, &error);
        if (!ok)
            qCDebug(lcReport) << "ERROR: RWPageView::processingInstruction(), error=" << error;
    } else if (target == QLatin1String("ShowPrintDialog")) {
        // Here both flags are set, while the two branches below clear the dialog flag, so the last
        // print instruction in the stream decides.
        m_printSilently = true;
        m_displayPrintDialog = true;
    } else if (target == QLatin1String("PrintOnDefaultPrinter")) {
        m_printSilently = true;
        m_displayPrintDialog = false;
    } else if (target == QLatin1String("PrintOnNamedPrinter")) {
        m_printSilently = true;
        m_displayPrintDialog = false;
        appendAttributes(data, ok, &error);
        if (!ok)
            qCDebug(lcReport) << "ERROR: RWPageView::processingInstruction(), error=" << error;
    } else if (target == QLatin1String("Exception")) {
        // Malformed data leaves the current head in place. A second Exception replaces the head,
        // but the old one stays in m_exceptions and is released with the report.
        if (RWRemoteException* e = makeException(data))
            m_remoteException = e;
    } else if (target == QLatin1String("WrappedException")) {
        if (RWRemoteException* e = makeException(data)) {
            // Added at the tail, so stream order becomes chain order. A wrapped exception with
            // none before it becomes the head itself.
            if (m_remoteException)
                m_remoteException->setWrappedException(e);
            else
                m_remoteException = e;
        }
    }
}

// Returns null when the list cannot be parsed. Attributes that are absent give empty strings, so
// empty data still makes an exception.
RWRemoteException* RWReport::makeException(const QString& data)
{
    QXmlAttributes attributes;
    bool ok = true;
    appendAttributes(attributes, data, ok, nullptr);
    if (!ok)
        return nullptr;
    auto e = new RWRemoteException(attributes.value(QStringLiteral("className")), attributes.value(QStringLiteral("message")),
                                   attributes.value(QStringLiteral("stackTrace")));
    m_exceptions.append(e);
    return e;
}

void RWReport::newReport(const QString&)
{
}

void RWReport::setReportTitle(const QString&, const QString& title)
{
    // An empty title is ignored, so the title set before, at first the one from the constructor,
    // remains.
    if (!title.isEmpty())
        m_title = title;
}

void RWReport::newPage(const QString&, int index)
{
    ++m_pageCount;
    emit loadedPage(index);
}

void RWReport::newPrintablePage(const QString& systemId, int index, bool containsUpdates)
{
    ++m_printablePageCount;
    for (RWReportPrintJob* job : getRunningPrintJobs())
        job->newPrintablePage(systemId, index, containsUpdates);
    emit loadedPrintablePage(index, containsUpdates);
}

void RWReport::reportCompleted(const QString& systemId)
{
    // Set before the jobs are told, so isLoading is already false when they react.
    m_completed = true;
    for (RWReportPrintJob* job : getRunningPrintJobs())
        job->reportCompleted(systemId);
    emit completedLoading();
}

void RWReport::unexpectedEOF(const QString& systemId)
{
    m_title += tr("(Error)");
    const QString message = tr("Premature end of file");
    for (RWReportPrintJob* job : getRunningPrintJobs())
        job->reportHasErrors(systemId, message);
    // Failure ends the loading too; otherwise isLoading would stay true and the manager would go
    // on listing the report as loading.
    m_completed = true;
    emit abortedLoading(message, m_remoteException);
}

void RWReport::reportHasErrors(const QString& systemId, const QString& message)
{
    m_title += tr("(Error)");
    for (RWReportPrintJob* job : getRunningPrintJobs())
        job->reportHasErrors(systemId, message);
    m_completed = true;
    emit abortedLoading(m_pipeline.errorString(), nullptr);
}

// ---------------------------------------------------------------------------
// Attribute lists

void RWReport::appendAttributes(const QString& list, bool& ok, QString* errorString)
{
    appendAttributes(m_printingAttributes, list, ok, errorString);
}

// Reads pairs of a name, an equals sign and a quoted value, one character at a time. The states
// are: 0 before a name, 1 in the name, 2 in the space after it, 3 behind the equals sign, 4 in the
// value, 5 just behind the closing quote.
void RWReport::appendAttributes(QXmlAttributes& attributes, const QString& list, bool& ok, QString* errorString)
{
    ok = true;
    int state = 0;
    int nameStart = 0;
    int nameEnd = 0;
    int valueStart = 0;
    QChar quote;
    auto unexpected = [&](int i) {
        ok = false;
        if (errorString) {
            *errorString = QObject::tr("Unexpected character '%1' at position %2 in attribute list \"%3\"")
                               .arg(QString(list.at(i)), QString::number(i), list);
        }
    };
    for (int i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        switch (state) {
        case 0:
            // A name begins with a letter and goes on with letters or numbers; a hyphen or
            // underscore is an error.
            if (c.isLetter()) {
                nameStart = i;
                state = 1;
            } else if (!c.isSpace()) {
                unexpected(i);
                return;
            }
            break;
        case 1:
            if (c.isSpace()) {
                nameEnd = i - 1;
                state = 2;
            } else if (c == QLatin1Char('=')) {
                nameEnd = i - 1;
                state = 3;
            } else if (!c.isLetterOrNumber()) {
                unexpected(i);
                return;
            }
            break;
        case 2:
            if (c == QLatin1Char('=')) {
                state = 3;
            } else if (!c.isSpace()) {
                unexpected(i);
                return;
            }
            break;
        case 3:
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                // Only the same kind of quote ends the value, so the other kind may appear inside
                // it.
                quote = c;
                valueStart = i + 1;
                state = 4;
            } else if (!c.isSpace()) {
                unexpected(i);
                return;
            }
            break;
        case 4:
            if (c == quote) {
                // nameEnd is the index of the last character, hence the + 1. For size="A4" the
                // name spans 0 to 3 and the value starts at 6; the closing quote at 8 gives mid(0,
                // 4) and mid(6, 2).
                const QString name = list.mid(nameStart, nameEnd - nameStart + 1);
                // The closing quote is sought in the raw text, so a quote that only decoding
                // produces cannot end the value early.
                const QString value = RWXmlContentHandler::decodeCharacterReferences(list.mid(valueStart, i - valueStart));
                attributes.append(name, QString(), name, value);
                state = 5;
            }
            break;
        case 5:
            // Pairs need a space between them: a='1'b='2' fails at position 5.
            if (c.isSpace()) {
                state = 0;
            } else {
                ok = false;
                if (errorString) {
                    *errorString = QObject::tr("Unexpected character '%1' at position %2 in attribute list '%3\"")
                                       .arg(QString(c), QString::number(i), list);
                }
                return;
            }
            break;
        }
    }
    // States 0 and 5 are proper ends, so an empty list and trailing spaces pass. A list that stops
    // after the equals sign ends in state 3 and fails.
    if (state >= 1 && state <= 4) {
        ok = false;
        if (errorString)
            *errorString = QObject::tr("Unexpected end of attribute list '%1\" (%2)").arg(list, QString::number(state));
    }
}

#include "moc_rwreport.cpp"
