/*
 * Converts printer settings and fonts to text and back. Printers have two forms: a compact one,
 * with numbers separated by semicolons, and a readable one, with words separated by commas. The
 * compact text can be applied to a printer or turned into the readable text, which has its own
 * reader that recognises parts by keyword instead of position. Word tables, keyword tables and the
 * Qt enums share the same numbers, so a change to one must be made in the others. Both readers
 * leave a setting as it was when its value is missing or out of range.
 */
#include "exe-monitor/foundation/utilities.h"

#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>

namespace {

struct Keyword {
    const char* text;
    int value;
};

// Page sizes in the order of their values (the numbers of the compact text).
const char* const pageSizeWords[] = {
    QT_TRANSLATE_NOOP("QObject", "A4"), QT_TRANSLATE_NOOP("QObject", "B5"),
    QT_TRANSLATE_NOOP("QObject", "Letter"), QT_TRANSLATE_NOOP("QObject", "Legal"),
    QT_TRANSLATE_NOOP("QObject", "Executive"), QT_TRANSLATE_NOOP("QObject", "A0"),
    QT_TRANSLATE_NOOP("QObject", "A1"), QT_TRANSLATE_NOOP("QObject", "A2"),
    QT_TRANSLATE_NOOP("QObject", "A3"), QT_TRANSLATE_NOOP("QObject", "A5"),
    QT_TRANSLATE_NOOP("QObject", "A6"), QT_TRANSLATE_NOOP("QObject", "A7"),
    QT_TRANSLATE_NOOP("QObject", "A8"), QT_TRANSLATE_NOOP("QObject", "A9"),
    QT_TRANSLATE_NOOP("QObject", "B0"), QT_TRANSLATE_NOOP("QObject", "B1"),
    QT_TRANSLATE_NOOP("QObject", "B10"), QT_TRANSLATE_NOOP("QObject", "B2"),
    QT_TRANSLATE_NOOP("QObject", "B3"), QT_TRANSLATE_NOOP("QObject", "B4"),
    QT_TRANSLATE_NOOP("QObject", "B6"), QT_TRANSLATE_NOOP("QObject", "B7"),
    QT_TRANSLATE_NOOP("QObject", "B8"), QT_TRANSLATE_NOOP("QObject", "B9"),
    QT_TRANSLATE_NOOP("QObject", "C5E"), QT_TRANSLATE_NOOP("QObject", "Comm10E"),
    QT_TRANSLATE_NOOP("QObject", "DLE"), QT_TRANSLATE_NOOP("QObject", "Folio"),
    QT_TRANSLATE_NOOP("QObject", "Ledger"), QT_TRANSLATE_NOOP("QObject", "Tabloid"),
    QT_TRANSLATE_NOOP("QObject", "Custom"),
};
const int pageSizeCount = int(sizeof(pageSizeWords) / sizeof(pageSizeWords[0]));
// Custom must stay the last entry of pageSizeWords, because its value, 30, is derived from the
// count of 31.
const int customPageSize = pageSizeCount - 1;

// Paper sources in the order of their values; never translated when written.
const char* const paperSourceWords[] = {
    "Only One", "Lower", "Middle", "Manual", "Envelope", "Envelope Manual", "Auto",
    "Tractor", "Small Format", "Large Format", "Large Capacity", "Cassette",
    "Form Source", "Max Page",
};
const int paperSourceCount = int(sizeof(paperSourceWords) / sizeof(paperSourceWords[0]));

const char* const orientationWords[] = {QT_TRANSLATE_NOOP("QObject", "Portrait"),
                                        QT_TRANSLATE_NOOP("QObject", "Landscape")};
const char* const pageOrderWords[] = {QT_TRANSLATE_NOOP("QObject", "Ascendent"),
                                      QT_TRANSLATE_NOOP("QObject", "Descendent")};
const char* const colorModeWords[] = {"GrayScale", "Color"};

// Reading tries keywords contained in others first ("B10" before "B1").
const Keyword orientationKeywords[] = {{"Portrait", 0}, {"Landscape", 1}};
// Each value is the word's index in pageSizeWords, although the rows are ordered differently: B5
// is 1 in both, and B10 is 16.
const Keyword pageSizeKeywords[] = {
    {"A0", 5}, {"A1", 6}, {"A2", 7}, {"A3", 8}, {"A4", 0}, {"A5", 9}, {"A6", 10},
    {"A7", 11}, {"A8", 12}, {"A9", 13}, {"B0", 14}, {"B10", 16}, {"B1", 15}, {"B2", 17},
    {"B3", 18}, {"B4", 19}, {"B5", 1}, {"B6", 20}, {"B7", 21}, {"B8", 22}, {"B9", 23},
    {"C5E", 24}, {"Comm10E", 25}, {"DLE", 26}, {"Executive", 4}, {"Folio", 27},
    {"Ledger", 28}, {"Legal", 3}, {"Letter", 2}, {"Tabloid", 29}, {"Custom", 30},
};
const Keyword pageOrderKeywords[] = {{"Ascendent", QPrinter::FirstPageFirst},
                                     {"Descendent", QPrinter::LastPageFirst}};
const Keyword colorModeKeywords[] = {{"Color", QPrinter::Color}, {"GrayScale", QPrinter::GrayScale}};
// "Envelope Manual" comes before "Manual" and "Envelope", as a part holding the long name contains
// both short ones and the first hit wins.
const Keyword paperSourceKeywords[] = {
    {"Only One", 0}, {"Lower", 1}, {"Middle", 2}, {"Envelope Manual", 5}, {"Manual", 3},
    {"Envelope", 4}, {"Auto", 6}, {"Tractor", 7}, {"Small Format", 8}, {"Large Format", 9},
    {"Large Capacity", 10}, {"Cassette", 11}, {"Form Source", 12}, {"Max Page", 13},
};

QString tr(const char* text)
{
    return QObject::tr(text);
}

// Accepts the English keyword as well as its translation, so a text written in English is still
// understood when the program runs in another language. The keyword may stand anywhere in the
// part, in upper or lower case.
bool containsKeyword(const QString& part, const char* keyword)
{
    return part.contains(QLatin1String(keyword), Qt::CaseInsensitive)
        || part.contains(QObject::tr(keyword), Qt::CaseInsensitive);
}

template <int N>
int matchKeyword(const QString& part, const Keyword (&keywords)[N])
{
    for (const Keyword& k : keywords) {
        if (containsKeyword(part, k.text))
            return k.value;
    }
    return -1;
}

// The number that leads a part such as "300 dpi"; 0 when there is none.
int leadingNumber(const QString& part)
{
    static const QRegularExpression nonDigit(QStringLiteral("\\D"));
    // The search starts at index 1 to step over the blank that follows a comma. For " 300 dpi" it
    // stops at index 4, and " 300" is trimmed and read as 300. Without a non-digit, end is -1 and
    // left returns the whole part. With two leading blanks it stops at once and the result is 0.
    const int end = part.indexOf(nonDigit, 1);
    bool ok = false;
    const int number = part.left(end).trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

void applyPageSize(QPrinter* printer, int value)
{
    // Custom is excluded because its id alone carries no dimensions, so a QPageSize made from it
    // would not be valid. The printer then keeps the page size it has.
    if (value >= 0 && value < customPageSize)
        printer->setPageSize(QPageSize(QPageSize::PageSizeId(value)));
}

void applyOrientation(QPrinter* printer, int value)
{
    if (value == 0 || value == 1)
        printer->setPageOrientation(value == 0 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

void applyPaperSource(QPrinter* printer, int value)
{
    if (value >= 0 && value < paperSourceCount)
        printer->setPaperSource(QPrinter::PaperSource(value));
}

} // namespace

QString Utilities::printerToString(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const int orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    // The position of each field is the format: stringToPrinter and
    // printerStringToHumanReadableString read them back by index, 0 for the name up to 7 for the
    // paper source. A new field belongs at the end, so that texts already stored keep their
    // meaning.
    const QStringList fields = {
        printer.printerName(),
        QString::number(orientation),
        QString::number(int(layout.pageSize().id())),
        QString::number(printer.resolution()),
        QString::number(printer.copyCount()),
        QString::number(int(printer.pageOrder())),
        QString::number(int(printer.colorMode())),
        QString::number(int(printer.paperSource())),
    };
    return fields.join(QLatin1Char(';'));
}

void Utilities::stringToPrinter(const QString& text, QPrinter* printer)
{
    if (!printer)
        return;
    // split returns at least one element even for an empty text, so the name at index 0 can be
    // read without a check. The other fields go through the lambda below: a missing one gives -1,
    // which fails every range test, while one that is not a number gives 0.
    const QStringList fields = text.split(QLatin1Char(';'));
    // A short text sets what it holds; values out of range, and resolutions
    // or copy counts below 1, would leave the printer unusable: skipped.
    auto field = [&](int i) { return i < fields.size() ? fields.at(i).toInt(nullptr, 10) : -1; };
    printer->setPrinterName(fields.at(0));
    applyOrientation(printer, field(1));
    applyPageSize(printer, field(2));
    if (field(3) > 0)
        printer->setResolution(field(3));
    if (field(4) > 0)
        printer->setCopyCount(field(4));
    const int order = field(5);
    if (order == QPrinter::FirstPageFirst || order == QPrinter::LastPageFirst)
        printer->setPageOrder(QPrinter::PageOrder(order));
    const int color = field(6);
    if (color == QPrinter::GrayScale || color == QPrinter::Color)
        printer->setColorMode(QPrinter::ColorMode(color));
    applyPaperSource(printer, field(7));
}

// Untranslated, "Office;0;0;600;1;0;1;6" becomes "Office, Portrait, A4, 600 dpi, 1 copy,
// Ascendent, Color, Auto". A value outside its table drops that part together with its separator,
// so no empty parts appear between commas.
QString Utilities::printerStringToHumanReadableString(const QString& text)
{
    const QStringList fields = text.split(QLatin1Char(';'));
    auto number = [&](int i) { return i < fields.size() ? fields.at(i).toInt(nullptr, 10) : -1; };
    const QString separator = QStringLiteral(", ");

    QString result = fields.at(0).trimmed();
    const int orientation = number(1);
    if (orientation == 0 || orientation == 1)
        result += separator + tr(orientationWords[orientation]);
    const int pageSize = number(2);
    if (pageSize >= 0 && pageSize < pageSizeCount)
        result += separator + tr(pageSizeWords[pageSize]);
    // Resolution and copies are copied as they stand, when the text has them.
    if (fields.size() > 3)
        result += separator + fields.at(3) + QLatin1Char(' ') + QObject::tr("dpi");
    if (fields.size() > 4)
        result += separator + fields.at(4) + QLatin1Char(' ')
            + (number(4) >= 2 ? QObject::tr("copies") : QObject::tr("copy"));
    const int order = number(5);
    if (order == 0 || order == 1)
        result += separator + tr(pageOrderWords[order]);
    const int color = number(6);
    if (color == 0 || color == 1)
        result += separator + QLatin1String(colorModeWords[color]);
    const int source = number(7);
    if (source >= 0 && source < paperSourceCount)
        result += separator + QLatin1String(paperSourceWords[source]);
    return result;
}

void Utilities::humanReadableStringToPrinter(const QString& text, QPrinter* printer)
{
    if (!printer)
        return;
    const QStringList parts = text.split(QLatin1Char(','));
    printer->setPrinterName(parts.at(0).trimmed());
    // One flag per kind of setting. The first part that matches a kind closes it, even if its
    // value is then not applied, as with "Custom" or "0 dpi". A later part of the same kind cannot
    // overwrite the setting, but is still compared with the kinds that remain open.
    enum Category { Orientation, PageSize, Resolution, Copies, PageOrder, ColorMode, PaperSource, CategoryCount };
    bool open[CategoryCount];
    std::fill(open, open + CategoryCount, true);

    for (int i = 1; i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        int value = -1;
        // A part is used for one setting at most, and the order of the tests decides which. In
        // "Office, Landscape, 300 dpi, 2 copies" the parts may come in another order or be left
        // out, as each is found by its keyword; one that matches nothing is ignored.
        if (open[Orientation] && (value = matchKeyword(part, orientationKeywords)) >= 0) {
            open[Orientation] = false;
            applyOrientation(printer, value);
        } else if (open[PageSize] && (value = matchKeyword(part, pageSizeKeywords)) >= 0) {
            open[PageSize] = false;
            applyPageSize(printer, value);
        } else if (open[Resolution] && containsKeyword(part, "dpi")) {
            open[Resolution] = false;
            const int dpi = leadingNumber(part);
            if (dpi > 0)
                printer->setResolution(dpi);
        } else if (open[Copies] && (containsKeyword(part, "copies") || containsKeyword(part, "copy"))) {
            open[Copies] = false;
            const int copies = leadingNumber(part);
            if (copies > 0)
                printer->setCopyCount(copies);
        } else if (open[PageOrder] && (value = matchKeyword(part, pageOrderKeywords)) >= 0) {
            open[PageOrder] = false;
            printer->setPageOrder(QPrinter::PageOrder(value));
        } else if (open[ColorMode] && (value = matchKeyword(part, colorModeKeywords)) >= 0) {
            open[ColorMode] = false;
            printer->setColorMode(QPrinter::ColorMode(value));
        } else if (open[PaperSource] && (value = matchKeyword(part, paperSourceKeywords)) >= 0) {
            open[PaperSource] = false;
            applyPaperSource(printer, value);
        }
    }
}

QString Utilities::fontToHumanReadableString(const QFont& font)
{
    QString text = font.family() + QStringLiteral(", ");
    // Weights above normal, such as medium or demi-bold, are all written as Bold and so come back
    // as QFont::Bold. Oblique is likewise written as Italic.
    if (font.weight() > QFont::Normal)
        text += QObject::tr("Bold") + QStringLiteral(", ");
    if (font.style() != QFont::StyleNormal)
        text += QObject::tr("Italic") + QStringLiteral(", ");
    // QString::number writes a point as the decimal sign in every locale, so 10.5 adds no comma to
    // a text that is later split at commas. A font sized in pixels has the point size -1, which
    // the reader skips.
    return text + QString::number(font.pointSizeF(), 'g', 6);
}

QFont Utilities::humanReadableStringToFont(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // The -1 arguments ask for the default size and weight. The size is taken from the last part
    // only if it is a positive number, so a text with just a family name keeps the default size.
    QFont font(parts.first().trimmed(), -1, -1, false);
    bool ok = false;
    const float size = parts.last().toFloat(&ok);
    if (ok && size > 0)
        font.setPointSizeF(size);
    // The whole text is searched, so the style words may stand in any order, in English or
    // translated.
    const bool bold = text.contains(QObject::tr("Bold"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("Bold"), Qt::CaseInsensitive);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    const bool italic = text.contains(QObject::tr("Italic"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("Italic"), Qt::CaseInsensitive);
    font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    return font;
}

QStringList Utilities::getFontList()
{
    // A name looked up in the returned list must be in lower case too.
    QStringList families = QFontDatabase().families();
    for (QString& family : families)
        family = family.toLower();
    return families;
}
