/*
 * Translates paper sources to names and looks up a printer's own sources by name. The lookup goes
 * through getSources, which reports success without filling its lists.
 */
#include "quirelle/widgets/rwpapersource.h"

namespace {
// Indexed by the numeric value of the enum, so the order must match it: 1 is "Lower".
const char* const sourceNames[] = {"OnlyOne", "Lower", "Middle", "Manual", "Envelope", "EnvelopeManual", "Auto",
                                   "Tractor", "SmallFormat", "LargeFormat", "LargeCapacity", "Cassette",
                                   "FormSource", "MaxPageSource"};
}

QString RWPaperSource::getPaperSourceDescription(QPrinter::PaperSource source)
{
    const int value = int(source);
    // A value beyond the table is returned as digits, so 20 gives "20".
    if (value >= 0 && value < int(sizeof sourceNames / sizeof *sourceNames))
        return QString::fromLatin1(sourceNames[value]);
    return QString::number(value);
}

bool RWPaperSource::getSources(const QString& printerName, QList<QPrinter::PaperSource>& sources,
                               QList<QString>& names, QString& errorString)
{
    Q_UNUSED(printerName)
    Q_UNUSED(sources)
    Q_UNUSED(names)
    Q_UNUSED(errorString)
    return true;
}

bool RWPaperSource::getSources(const QString& printerName, QList<QPrinter::PaperSource>& sources,
                               QList<QString>& names)
{
    QString ignored;
    return getSources(printerName, sources, names, ignored);
}

int RWPaperSource::getNonStandardSource(const QString& printerName, const QString& sourceName)
{
    QList<QPrinter::PaperSource> sources;
    QList<QString> names;
    if (!getSources(printerName, sources, names))
        return -1;
    // The lists run in parallel; stopping at the shorter one keeps both indexes valid. Only the
    // listed name is trimmed, not the one asked for.
    for (int i = 0; i < names.size() && i < sources.size(); ++i) {
        if (names.at(i).trimmed() == sourceName)
            return int(sources.at(i));
    }
    return -1;
}
