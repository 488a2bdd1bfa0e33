#ifndef RWREPORTPRINTER_H
#define RWREPORTPRINTER_H

#include "quirelle/quirelle_global.h"

#include <QObject>
#include <QPointer>
#include <QPrinter>
#include <QSizeF>

class QProgressDialog;
class QXmlAttributes;
class RWReport;
class RWReportPrintJob;

// One print run of one report: sets up a QPrinter from the report's page size
// and printing attributes (or the print dialog), starts the report's print
// job, follows it with a progress dialog and deletes itself when it ends.
class QUIRELLE_EXPORT RWReportPrinter : public QObject {
    Q_OBJECT
public:
    RWReportPrinter(RWReport* report, QWidget* parent);
    ~RWReportPrinter() override;

    void start(bool showDialog, const QXmlAttributes* attributes);

    static void setPaperSizeAndOrientation(QPrinter* printer, const QSizeF& sizeInPoints,
                                           QPrinter::Orientation orientation);
    // The table size within 3 mm of the size (in mm), or QPrinter::Custom.
    static QPrinter::PaperSize getClosestPaperSize(const QSizeF& sizeInMillimetres);

    RWReportPrintJob* getPrintJob() const;
    QProgressDialog* getProgressDialog() const;

public slots:
    void onJobPrintedPage(int index);
    void onJobCompletedPrintingOrCanceled();

protected:
    // The printer of this run; overridden to print elsewhere (a file).
    virtual QPrinter* createPrinter();

private:
    // False when printing must not go on (no default printer).
    bool applyAttributes(QPrinter* printer, const QXmlAttributes& attributes, const QSizeF& size,
                         QPrinter::Orientation orientation);
    void end();

    int m_firstPageIndex = 0;
    int m_lastPageIndex = 0;
    int m_printedCount = 0;
    // A child of the parent widget that this object deletes when it ends; the
    // guard covers a parent that went first.
    QPointer<QProgressDialog> m_progressDialog;
    QPointer<RWReport> m_report;
    QPointer<RWReportPrintJob> m_printJob;
    QPointer<QWidget> m_parent;
};

#endif
