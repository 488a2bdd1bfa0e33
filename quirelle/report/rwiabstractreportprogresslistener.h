#ifndef RWIABSTRACTREPORTPROGRESSLISTENER_H
#define RWIABSTRACTREPORTPROGRESSLISTENER_H

#include "quirelle/quirelle_global.h"

#include <QString>

// What the stream mapper and the pipeline tell a report about its stream.
// Every call carries the report's system id first; page indexes count from 0.
class QUIRELLE_EXPORT RWIAbstractReportProgressListener {
public:
    virtual void processingInstruction(const QString& systemId, const QString& target, const QString& data) = 0;
    virtual void newReport(const QString& systemId) = 0;
    virtual void setReportTitle(const QString& systemId, const QString& title) = 0;
    virtual void newPage(const QString& systemId, int index) = 0;
    virtual void newPrintablePage(const QString& systemId, int index, bool containsUpdates) = 0;
    virtual void reportCompleted(const QString& systemId) = 0;
    virtual void unexpectedEOF(const QString& systemId) = 0;
    virtual void reportHasErrors(const QString& systemId, const QString& message) = 0;

protected:
    ~RWIAbstractReportProgressListener() = default;
};

#endif
