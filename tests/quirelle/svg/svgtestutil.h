/*
 * Builds small SVG documents, draws them onto a white image and compares single pixels with
 * expected colours. The usual path is doc() to wrap a body in a root element, render() to load and
 * paint it, then VERIFY_PIXEL, which judges the pixel with near() and words a failure with
 * describe(). FakeFont and FakeFontProvider take the place of report fonts: a test fills their
 * public tables and can hand the provider to render().
 */
#ifndef SVGTESTUTIL_H
#define SVGTESTUTIL_H

#include "quirelle/svg/qtsvgrenderer.h"
#include "quirelle/report/rwabstractfontprovider.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>

namespace SvgTest {

// A document drawn by the renderer onto white, the view box stretched over
// the image.
inline QImage render(const QByteArray& svg, const QSize& size = QSize(100, 100),
                     RWAbstractFontProvider* provider = nullptr)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QtSvgRenderer renderer;
    // Set before load(), so the provider is already in place while the document is parsed.
    renderer.setFontProvider(provider);
    renderer.load(svg);
    QPainter p(&image);
    renderer.render(&p);
    // The painter has to be closed before the image is returned, as it would otherwise still be
    // active on the image being handed out.
    p.end();
    return image;
}

// Both arguments go in verbatim, so the caller escapes them. Passing rootAttributes replaces the
// default size instead of adding to it.
inline QByteArray doc(const QByteArray& body, const QByteArray& rootAttributes = "width='100' height='100'")
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' " + rootAttributes
        + ">" + body + "</svg>";
}

// Alpha is not compared. With the default tolerance a channel of 247 matches 255 and 246 does not.
inline bool near(QRgb a, QColor b, int tolerance = 8)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

inline QString describe(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// A report font read from glyph path texts, as the page set would give it.
class FakeFont : public RWAbstractFont {
public:
    QString family = QStringLiteral("F");
    double unitsPerEm = 1000;
    double horizAdvX = 500;
    QHash<ushort, QString> paths;
    // A code without an entry here reports an advance of -1, whatever horizAdvX says.
    QHash<ushort, double> advances;
    // Counts calls of getGlyphPath(), including those for codes that have no path.
    mutable int glyphRequests = 0;

    bool glyphExists(unsigned short code) override { return paths.contains(code); }
    QString getGlyphPath(unsigned short code) override
    {
        ++glyphRequests;
        return paths.value(code);
    }
    double getGlyphHorizAdvX(unsigned short code) override { return advances.value(code, -1); }
    QString getFontFamily() const override { return family; }
    double getUnitsPerEm() const override { return unitsPerEm; }
    double getAscent() const override { return 800; }
    double getDescent() const override { return -200; }
    double getHorizAdvX() const override { return horizAdvX; }
    int getNumberOfGlyphs() const override { return paths.size(); }
};

class FakeFontProvider : public RWAbstractFontProvider {
public:
    // The fonts are not deleted here: whoever inserts them keeps them alive. An unknown family
    // yields null.
    QHash<QString, RWAbstractFont*> fonts;
    RWAbstractFont* getFont(const QString& family) override { return fonts.value(family); }
};

} // namespace SvgTest

// Checks one pixel; the image expression is evaluated once.
#define VERIFY_PIXEL(image, x, y, color)                                                                      \
    do {                                                                                                      \
        const QRgb pixel_ = (image).pixel((x), (y));                                                          \
        const QColor expected_ = QColor(color);                                                                      \
        QVERIFY2(SvgTest::near(pixel_, expected_),                                                            \
                 qPrintable(QStringLiteral("pixel (%1,%2) is %3, expected %4")                                \
                                .arg(x)                                                                        \
                                .arg(y)                                                                        \
                                .arg(SvgTest::describe(pixel_))                                                \
                                .arg(SvgTest::describe(expected_.rgb()))));                                    \
    } while (false)

#endif
