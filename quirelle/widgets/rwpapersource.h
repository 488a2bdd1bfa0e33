#ifndef RWPAPERSOURCE_H
#define RWPAPERSOURCE_H

#include "quirelle/quirelle_global.h"

#include <QList>
#include <QPrinter>
#include <QString>

// Names of paper sources, and the non-standard sources of a printer. The
// platform lists no non-standard sources: the lists stay empty.
class QUIRELLE_EXPORT RWPaperSource {
public:
    static QString getPaperSourceDescription(QPrinter::PaperSource source);
    static bool getSources(const QString& printerName, QList<QPrinter::PaperSource>& sources, QList<QString>& names,
                           QString& errorString);
    static bool getSources(const QString& printerName, QList<QPrinter::PaperSource>& sources, QList<QString>& names);
    // The value of the printer's first non-standard source of that name, or -1.
    static int getNonStandardSource(const QString& printerName, const QString& sourceName);
};

#endif
