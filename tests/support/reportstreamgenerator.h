#ifndef REPORTSTREAMGENERATOR_H
#define REPORTSTREAMGENERATOR_H

// Synthetic report streams for the report library's tests and benchmarks.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <zlib.h>

namespace ReportStreams {

struct Options {
    int pages = 3;
    // Fonts defined in the first page and used by every page.
    int fonts = 1;
    int glyphsPerFont = 26;
    // Every page shows "page i of TOTAL" with its own placeholder for TOTAL;
    // the value arrives after the last page.
    bool pageNumbers = true;
    QByteArray title = "Synthetic report";
    // Ends with the root's end tag.
    bool complete = true;
    // Extra bytes of drawing per page (a path of this many bytes).
    int pageFill = 0;
};

inline QByteArray fontId(int font)
{
    return "F" + QByteArray::number(font);
}

inline QByteArray fontDefinition(int font, int glyphs)
{
    QByteArray f = "<font id=\"" + fontId(font) + "\" horiz-adv-x=\"500\">"
                   "<font-face font-family=\"" + fontId(font) + "\" units-per-em=\"1000\" ascent=\"800\" descent=\"-200\"/>"
                   "<missing-glyph d=\"M0 0L400 0L400 700L0 700Z\" horiz-adv-x=\"450\"/>";
    for (int g = 0; g < glyphs; ++g) {
        const int code = 'A' + g % 26 + (g / 26) * 0x100;
        f += "<glyph unicode=\"&#" + QByteArray::number(code) + ";\" horiz-adv-x=\"" + QByteArray::number(400 + g) +
             "\" d=\"M0 0L" + QByteArray::number(100 + g) + " 0L50 700Z\"/>";
    }
    f += "</font>";
    return f;
}

inline QByteArray header(const Options& o)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"595pt\" height=\"842pt\" viewBox=\"0 0 595 842\">\n"
           "<metadata><Description title=\"" + o.title + "\"/></metadata>\n"
           "<pageSet>\n";
}

inline QByteArray page(const Options& o, int index)
{
    QByteArray p = "<page><g id=\"page" + QByteArray::number(index) + "\">";
    if (index == 0 && o.fonts > 0) {
        p += "<defs>";
        for (int f = 0; f < o.fonts; ++f)
            p += fontDefinition(f, o.glyphsPerFont);
        p += "</defs>";
    }
    if (o.pageNumbers)
        p += "<defs><text id=\"pageNoTOTAL\">?</text></defs>";
    p += "<rect x=\"10\" y=\"10\" width=\"575\" height=\"822\" fill=\"none\" stroke=\"black\"/>";
    const QByteArray family = o.fonts > 0 ? fontId(index % o.fonts) : QByteArray("serif");
    p += "<text id=\"t" + QByteArray::number(index) + "\" x=\"50\" y=\"60\" font-family=\"" + family +
         "\" font-size=\"12\">Page " + QByteArray::number(index + 1) + " of</text>";
    if (o.pageNumbers)
        p += "<use xlink:href=\"#pageNoTOTAL\" x=\"120\" y=\"60\"/>";
    if (o.pageFill > 0) {
        QByteArray d = "M0 0";
        while (d.size() < o.pageFill)
            d += " L" + QByteArray::number(d.size() % 500) + " " + QByteArray::number(d.size() % 800);
        p += "<path d=\"" + d + "\"/>";
    }
    p += "</g></page>\n";
    return p;
}

inline QByteArray footer(const Options& o)
{
    QByteArray f = "</pageSet>\n";
    if (o.pageNumbers)
        f += "<text id=\"pageNoTOTAL\">" + QByteArray::number(o.pages) + "</text>\n";
    if (o.complete)
        f += "</svg>\n";
    return f;
}

// Writes the stream piece by piece, so that large streams need little memory.
inline void write(QIODevice* out, const Options& o)
{
    out->write(header(o));
    for (int i = 0; i < o.pages; ++i)
        out->write(page(o, i));
    out->write(footer(o));
}

inline QByteArray generate(const Options& o)
{
    QByteArray stream = header(o);
    for (int i = 0; i < o.pages; ++i)
        stream += page(o, i);
    return stream + footer(o);
}

// A zlib stream (RFC 1950) of the bytes.
inline QByteArray compress(const QByteArray& plain, int level = 6)
{
    uLongf size = compressBound(uLong(plain.size()));
    QByteArray out(int(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.constData()),
                  uLong(plain.size()), level) != Z_OK)
        return QByteArray();
    out.resize(int(size));
    return out;
}

} // namespace ReportStreams

#endif
