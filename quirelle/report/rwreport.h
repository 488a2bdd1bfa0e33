/*
 * Declares the object through which viewers, print jobs and the manager share one incoming report.
 * Its creator connects to the signals and then calls startLoading; from then on the pipeline
 * drives the listener methods, and the counts, flags and attributes change as the stream is read.
 * Viewers announce their use through setDisplayed. Since the end of a use can schedule the
 * deletion, holders should watch the deleting signal or keep a QPointer.
 */
#ifndef RWREPORT_H
#define RWREPORT_H

#include "quirelle/quirelle_global.h"
#include "quirelle/report/rwiabstractreportprogresslistener.h"
#include "quirelle/report/rwremoteexception.h"
#include "quirelle/report/rwreportprintjob.h"
#include "quirelle/report/rwsvgrenderer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QXmlAttributes>

class QIODevice;
class QPainter;
class QPrinter;

// One report being received: owns the stream pipeline of its source, turns
// the pipeline's progress into signals, obeys the stream's processing
// instructions and feeds its print jobs. It deletes itself once it is neither
// displayed nor printing.
class QUIRELLE_EXPORT RWReport : public QObject, public RWIAbstractReportProgressListener {
    Q_OBJECT
public:
    // The report owns the device, which must be open for reading.
    RWReport(QIODevice* device, const QString& systemId);
    ~RWReport() override;

    // Connect to the signals first, or those emitted during this call are missed.
    void startLoading();
    QString getSystemId() const { return m_pipeline.getSystemId(); }
    QString getTitle() const { return m_title; }
    QString getSystemIdOrTitle() const;

    // Passing false with no job running schedules the deletion. A new report also counts as not
    // displayed, but stays until the first such check.
    void setDisplayed(bool displayed);
    bool isDisplayed() const { return m_displayed; }
    bool isPrinting() const;
    // False after a failure as well as after success; the signals tell the two apart.
    bool isLoading() const { return !m_completed; }
    // This and the dialog flag are false until a print instruction has been read.
    bool shouldPrintSilently() const { return m_printSilently; }
    bool shouldDisplayPrintDialog() const { return m_displayPrintDialog; }
    // Points into the report, so it must not be used after the report is gone.
    const QXmlAttributes* getPrintingAttributes() const { return &m_printingAttributes; }
    int getCurrentNumberOfPages() const { return m_pageCount; }
    int getPrintablePageCount() const { return m_printablePageCount; }
    // The head of the chain of exceptions the stream reported, or null.
    RWRemoteException* getRemoteException() const { return m_remoteException; }

    QSizeF getSize();
    void render(QPainter* painter, int index);
    void reload(int index);
    QIODevice* getPageSVG(int index);
    QRectF screenBoundingRect(const QString& id);
    QString hyperlinkAtLocation(const QPointF& point) const;
    int indexOfPageContainingId(const QString& id) const;

    RWReportPrintJob* createPrintJob(QPrinter* printer, int fromPage, int toPage);
    QList<RWReportPrintJob*> getRunningPrintJobs() const;
    void cancel();

    // On a syntax error ok is false and the pairs read before it remain in attributes. errorString
    // may be null.
    static void appendAttributes(QXmlAttributes& attributes, const QString& list, bool& ok, QString* errorString);
    void appendAttributes(const QString& list, bool& ok, QString* errorString);

    // RWIAbstractReportProgressListener
    void processingInstruction(const QString& systemId, const QString& target, const QString& data) override;
    void newReport(const QString& systemId) override;
    void setReportTitle(const QString& systemId, const QString& title) override;
    void newPage(const QString& systemId, int index) override;
    void newPrintablePage(const QString& systemId, int index, bool containsUpdates) override;
    void reportCompleted(const QString& systemId) override;
    void unexpectedEOF(const QString& systemId) override;
    void reportHasErrors(const QString& systemId, const QString& message) override;

signals:
    void loadedPage(int index);
    void loadedPrintablePage(int index, bool containsUpdates);
    void completedLoading();
    void canceledLoading();
    // The exception is null if none was passed on. It belongs to the report, so receivers must not
    // delete it.
    void abortedLoading(const QString& errorString, RWRemoteException* exception);
    void deleting();
    void printedPage(RWReportPrintJob* printJob, int index);
    void completedPrinting(RWReportPrintJob* printJob);
    void canceledPrinting(RWReportPrintJob* printJob);
    void abortedPrinting(RWReportPrintJob* printJob, const QString& errorString);

private slots:
    void onPrintJobPrintedPage(int index);
    void onPrintJobCompletedPrinting();
    void onPrintJobCanceledPrinting();
    void onPrintJobAbortedPrinting(const QString& errorString);

private:
    RWRemoteException* makeException(const QString& data);
    void printJobEnded(RWReportPrintJob* job);
    void endIfUnused();

    // Declared first, so it is constructed before the other members and destroyed after them.
    RWSvgRenderer m_pipeline;
    int m_pageCount = 0;
    int m_printablePageCount = 0;
    bool m_completed = false;
    bool m_displayed = false;
    QList<QPointer<RWReportPrintJob>> m_printJobs; // those still running
    QString m_title;
    bool m_printSilently = false;
    bool m_displayPrintDialog = false;
    QXmlAttributes m_printingAttributes;
    // Points to an entry of m_exceptions and is not deleted through this pointer.
    RWRemoteException* m_remoteException = nullptr;
    QList<RWRemoteException*> m_exceptions; // every exception made, owned
    // Stays true once set.
    bool m_deletionScheduled = false;
};

#endif
