#ifndef RWREPORTPRINTJOB_H
#define RWREPORTPRINTJOB_H

#include "quirelle/quirelle_global.h"

#include <QObject>
#include <QPainter>
#include <QPointer>

class QPrinter;
class RWReport;

// Prints a range of pages of one report, in page order, as they become
// printable; ends when the report completes, fails or the job is cancelled,
// then deletes itself. Created by RWReport::createPrintJob; a job whose
// report goes away is cancelled.
class QUIRELLE_EXPORT RWReportPrintJob : public QObject {
    Q_OBJECT
public:
    // Owns the printer; the print document begins at once.
    RWReportPrintJob(RWReport* report, QPrinter* printer, int fromPage, int toPage);
    ~RWReportPrintJob() override;

    // Replays the pages already printable through the event queue.
    void startPrinting();
    void cancel();
    RWReport* getReport() const;
    virtual void reportHasErrors(const QString& systemId, const QString& message);

public slots:
    virtual void newPrintablePage(const QString& systemId, int index, bool containsUpdates);
    virtual void reportCompleted(const QString& systemId);

signals:
    void printedPage(int index);
    void completedPrinting();
    void canceledPrinting();
    void abortedPrinting(QString errorString);

private:
    void abort();

    QPointer<RWReport> m_report;
    QPrinter* m_printer;
    int m_firstPage;
    int m_lastPage;
    QPainter m_painter;
    bool m_ended = false;
};

#endif
