// Parsing and drawing report pages with the renderer of the library, against
// Qt's own QSvgRenderer on the same bytes in the same run. Three kinds of
// page: text in an SVG font, many paths, gradients with clipping (and the
// same without clipping). Each
// iteration loads the page and draws it onto an A4 image at 96 dpi.

#include "quirelle/svg/qtsvghandler.h"
#include "quirelle/svg/qtsvgrenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSvgRenderer>

#include <benchmark/benchmark.h>

namespace {

// A4 is 210 by 297 mm; at 96 dpi that is 793.7 by 1122.5 pixels, rounded up.
const QSize PageSize(794, 1123);

// One decimal, no exponent and a point in every locale, as SVG needs it: 12.34 gives "12.3".
QString number(qreal v)
{
    return QString::number(v, 'f', 1);
}

// Glyph outlines of a system font as SVG path data, in font units with the
// y axis up, 1000 units per em.
QString glyphPath(const QFont& font, QChar ch)
{
    // The text is laid out with its baseline at the origin. QPainterPath has y pointing down, so y
    // is negated below. The caller's pixel size of 1000 makes one path unit equal one font unit.
    QPainterPath path;
    path.addText(0, 0, font, QString(ch));
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const QString xy = number(e.x) + QLatin1Char(' ') + number(-e.y);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d += QLatin1Char('M') + xy;
            break;
        case QPainterPath::LineToElement:
            d += QLatin1Char('L') + xy;
            break;
        // A cubic curve takes three elements: this one with the first control point, then two data
        // elements with the second control point and the end. The data case therefore adds only a
        // blank and its pair, completing "C x1 y1 x2 y2 x3 y3".
        case QPainterPath::CurveToElement:
            d += QLatin1Char('C') + xy;
            break;
        case QPainterPath::CurveToDataElement:
            d += QLatin1Char(' ') + xy;
            break;
        }
    }
    return d + QLatin1Char('Z');
}

// Leaves the svg element open; each page must close it. One user unit is one point, so pages place
// their shapes within 595 by 842.
QByteArray pageHead()
{
    return "<?xml version='1.0' encoding='UTF-8'?>\n<svg xmlns='http://www.w3.org/2000/svg' "
           "xmlns:xlink='http://www.w3.org/1999/xlink' version='1.2' baseProfile='tiny' width='595pt' "
           "height='842pt' viewBox='0 0 595 842'>\n";
}

QByteArray textPage()
{
    QFont font;
    font.setPixelSize(1000);
    const QFontMetricsF metrics(font);
    QString svg = QString::fromUtf8(pageHead());
    svg += QStringLiteral("<defs><font id='BenchSans' horiz-adv-x='500'>"
                          "<font-face font-family='BenchSans' units-per-em='1000' ascent='800' descent='-200'/>"
                          "<missing-glyph horiz-adv-x='500' d='M0 0 H400 V700 H0 Z'/>\n");
    // Printable ASCII, 95 glyphs. toHtmlEscaped() leaves the apostrophe alone, but the attribute
    // is quoted with apostrophes, so that one is replaced by hand.
    for (ushort c = 32; c < 127; ++c) {
        const QChar ch(c);
        QString uni = QString(ch).toHtmlEscaped();
        if (c == '\'')
            uni = QStringLiteral("&apos;");
        // All three values go in with one arg() call, so the glyph for the percent sign cannot be
        // mistaken for part of a place marker.
        svg += QStringLiteral("<glyph unicode='%1' horiz-adv-x='%2' d='%3'/>\n")
                   .arg(uni, number(metrics.horizontalAdvance(ch)), glyphPath(font, ch));
    }
    svg += QStringLiteral("</font></defs>\n<g font-family='BenchSans' font-size='9' fill='black'>\n");
    const QString words = QStringLiteral(
        "Invoice 2024-0815 Quantity Description Unit price Amount Total VAT 19% Customer no. 4711 "
        "Delivery address Payment terms: 30 days net; account 12-3456-78 (EUR) ");
    for (int line = 0; line < 70; ++line) {
        const QString text = words.mid((line * 7) % 40, 80).toHtmlEscaped();
        svg += QStringLiteral("<text x='40' y='%1'>%2</text>\n").arg(60 + line * 11).arg(text);
    }
    svg += QStringLiteral("</g></svg>\n");
    return svg.toUtf8();
}

QByteArray pathPage()
{
    // A chart-like page: many short strokes and small filled shapes.
    QRandomGenerator rng(42);
    // Gives a number from 0 up to but not including max, in steps of 0.1: r(20) lies between 0.0
    // and 19.9.
    auto r = [&rng](int max) { return number(rng.bounded(max * 10) / 10.0); };
    QString svg = QString::fromUtf8(pageHead());
    svg += QStringLiteral("<g fill='none' stroke='#204080' stroke-width='0.8'>\n");
    for (int i = 0; i < 1500; ++i) {
        // The arg() overload for several strings takes at most nine, so the fourteen values are
        // split. The first call fills markers 1 to 8, the second the lowest ones left, 9 to 14.
        svg += QStringLiteral("<path d='M%1 %2 c%3 %4 %5 %6 %7 %8 s%9 %10 %11 %12 l%13 %14'/>\n")
                   .arg(r(560), r(800), r(20), r(20), r(20), r(20), r(30), r(10))
                   .arg(r(20), r(20), r(30), r(10), r(10), r(10));
    }
    svg += QStringLiteral("</g><g fill='#c04000' fill-opacity='0.5'>\n");
    for (int i = 0; i < 300; ++i) {
        // After the z the current point is back at the triangle's start, so the square begins 5
        // units right of and below it. With the even-odd rule, their overlap becomes a hole.
        svg += QStringLiteral("<path d='M%1 %2 l20 0 l-10 17 z m5 5 h10 v10 h-10 z' fill-rule='evenodd'/>\n")
                   .arg(r(570), r(820));
    }
    svg += QStringLiteral("</g></svg>\n");
    return svg.toUtf8();
}

QByteArray gradientPage(bool clipping)
{
    QString svg = QString::fromUtf8(pageHead());
    svg += QStringLiteral("<defs>\n");
    const char* const colors[] = {"#d00000", "#00a000", "#0000d0", "#d0a000", "#00a0a0", "#a000a0"};
    for (int i = 0; i < 6; ++i) {
        // Gradient coordinates are fractions of the filled shape's box by default, so one
        // definition spans each rectangle in full, wherever it stands.
        svg += QStringLiteral("<linearGradient id='l%1' x1='0' y1='0' x2='1' y2='0.3'>"
                              "<stop offset='0' stop-color='white'/><stop offset='0.6' stop-color='%2'/>"
                              "<stop offset='1' stop-color='black'/></linearGradient>\n")
                   .arg(i)
                   .arg(QLatin1String(colors[i]));
        svg += QStringLiteral("<radialGradient id='r%1' cx='0.4' cy='0.4' r='0.6'>"
                              "<stop offset='0' stop-color='%2'/><stop offset='1' stop-color='white'/>"
                              "</radialGradient>\n")
                   .arg(i)
                   .arg(QLatin1String(colors[(i + 3) % 6]));
        // Clip circles use page coordinates and run down the diagonal, from (100, 150) for c0 to
        // (500, 700) for c5.
        svg += QStringLiteral("<clipPath id='c%1'><circle cx='%2' cy='%3' r='70'/></clipPath>\n")
                   .arg(i)
                   .arg(100 + i * 80)
                   .arg(150 + i * 110);
    }
    svg += QStringLiteral("</defs>\n");
    for (int row = 0; row < 20; ++row) {
        for (int col = 0; col < 6; ++col) {
            // Picks the gradient and the clip. Row 1, column 2 gives 3, an odd sum, hence the
            // linear l3; row 1, column 1 gives the radial r2.
            const int i = (row + col) % 6;
            const QString fill = (row + col) % 2 ? QStringLiteral("url(#l%1)").arg(i)
                                                 : QStringLiteral("url(#r%1)").arg(i);
            // Rows 0, 3, 6 up to 18 are clipped, 42 of the 120 rectangles. Without clipping the
            // string is empty and the rest of the page stays the same.
            const QString clip = clipping && row % 3 == 0 ? QStringLiteral(" clip-path='url(#c%1)'").arg(i) : QString();
            svg += QStringLiteral("<g%1><rect x='%2' y='%3' width='85' height='36' rx='6' fill='%4' "
                                  "stroke='#303030' stroke-width='0.5'/></g>\n")
                       .arg(clip)
                       .arg(20 + col * 95)
                       .arg(30 + row * 40)
                       .arg(fill);
        }
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

// All four pages are built at the first call, before the caller's timing loop. That call needs a
// running QApplication, because the text page reads a system font. The order must match KindNames,
// and kind must be 0 to 3.
const QByteArray& page(int kind)
{
    static const QByteArray pages[] = {textPage(), pathPage(), gradientPage(true), gradientPage(false)};
    return pages[kind];
}

// QSvgRenderer of Qt 5 ignores clip-path: on the clipping page it does less
// work; the last page is the same without clipping.
const char* const KindNames[] = {"text_svg_font", "paths", "gradients_clipping", "gradients"};

// Works with any renderer that can be built from a QByteArray and has render(QPainter*), so both
// libraries run exactly the same loop.
template <class Renderer>
void drawPage(benchmark::State& state)
{
    const QByteArray& bytes = page(int(state.range(0)));
    state.SetLabel(KindNames[state.range(0)]);
    QImage image(PageSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        // Built anew in each iteration, so loading and destroying count along with drawing.
        Renderer renderer(bytes);
        QPainter p(&image);
        renderer.render(&p);
        // Ends painting before the pixels are handed to DoNotOptimize, which keeps the drawing
        // from being optimised away.
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

template <class Renderer>
void parsePage(benchmark::State& state)
{
    const QByteArray& bytes = page(int(state.range(0)));
    state.SetLabel(KindNames[state.range(0)]);
    for (auto _ : state) {
        Renderer renderer(bytes);
        benchmark::DoNotOptimize(renderer.isValid());
    }
}

void BM_Quirelle_ParseAndDraw(benchmark::State& state)
{
    drawPage<QtSvgRenderer>(state);
}
void BM_QSvgRenderer_ParseAndDraw(benchmark::State& state)
{
    drawPage<QSvgRenderer>(state);
}
void BM_Quirelle_Parse(benchmark::State& state)
{
    parsePage<QtSvgRenderer>(state);
}
void BM_QSvgRenderer_Parse(benchmark::State& state)
{
    parsePage<QSvgRenderer>(state);
}

// Groups nested <levels> deep, each with a small square: parsing, drawing and
// destroying must cost the same per element at every depth. Levels beyond
// the renderer's nesting limit are skipped, so the draw counter is per node
// drawn. Qt's QSvgRenderer is left out: it recurses once per level and
// overflows the stack long before 100,000.
QByteArray nestedPage(int levels)
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='794' height='1123'>";
    // The colour always has six hex digits, since it runs from 100000 to at most 1ffffe. The
    // remainders keep every square on the page however deep it is nested.
    for (int i = 0; i < levels; ++i)
        svg += "<g fill='#" + QByteArray::number(0x100000 + i % 0xeffff, 16) + "'><rect x='" +
               QByteArray::number(i % 700) + "' y='" + QByteArray::number(i % 1000) + "' width='20' height='20'/>";
    // The groups are closed only here, so each one contains all the later ones.
    for (int i = 0; i < levels; ++i)
        svg += "</g>";
    return svg + "</svg>";
}

void BM_Quirelle_NestedParse(benchmark::State& state)
{
    const int levels = int(state.range(0));
    const QByteArray bytes = nestedPage(levels);
    QElapsedTimer clock;
    qint64 ns = 0;
    for (auto _ : state) {
        clock.start();
        {
            // The inner block makes the destructor run before the clock is read. With 1000 levels,
            // 1 ms per iteration is 500 ns per element.
            QtSvgRenderer renderer(bytes);
            benchmark::DoNotOptimize(renderer.isValid());
        }
        ns += clock.nsecsElapsed();
    }
    // Two elements per level; the destruction is included.
    state.counters["ns/element"] = double(ns) / (double(state.iterations()) * 2 * levels);
}

void BM_Quirelle_NestedDraw(benchmark::State& state)
{
    const int levels = int(state.range(0));
    // The root and each level's group and square, up to the nesting limit.
    const int drawn = qMin(levels, QtSvgHandler::MaximumNesting - 1);
    // Parsed once, outside the loop, so only drawing is measured.
    QtSvgRenderer renderer(nestedPage(levels));
    QImage image(PageSize, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer clock;
    qint64 ns = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        // Started after the white fill, so the ns/node counter leaves the fill out, while the
        // benchmark's own iteration time includes it.
        clock.start();
        QPainter p(&image);
        renderer.render(&p);
        p.end();
        ns += clock.nsecsElapsed();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["ns/node"] = double(ns) / (double(state.iterations()) * 2 * drawn);
}

// The depth grows a hundredfold over the three runs; ns/element should stay about the same.
BENCHMARK(BM_Quirelle_NestedParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quirelle_NestedDraw)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// DenseRange includes both ends, so this runs kinds 0 to 3, the valid indexes of page().
BENCHMARK(BM_Quirelle_ParseAndDraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSvgRenderer_ParseAndDraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quirelle_Parse)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSvgRenderer_Parse)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must exist before any benchmark runs, since building the text page needs fonts.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
