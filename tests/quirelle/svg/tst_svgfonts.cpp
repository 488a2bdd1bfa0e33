// Text: SVG fonts from the report's font provider and from the page, glyph
// layout, and the paragraph built from text and spans.

#include "quirelle/svg/qtsvgfont_p.h"
#include "quirelle/svg/qtsvggraphics_p.h"
#include "quirelle/svg/qtsvgtinydocument_p.h"
#include "tests/quirelle/svg/svgtestutil.h"
#include "tests/common/testrunner.h"

#include <QRegularExpression>
#include <QTest>

using namespace SvgTest;

namespace svgfonts {

// A glyph filling its em square: 1000 by 1000 units above the baseline.
const char* const Square = "M0 0 H1000 V1000 H0 Z";

// The caller owns the returned font. The tests hold it in a QScopedPointer and give the provider a
// bare pointer, so the font must outlive the provider's use of it. The advance equals the width of
// the square, so glyphs stand edge to edge: at font-size 20 each covers 20 by 20 pixels.
FakeFont* squareFont(const QString& family)
{
    FakeFont* font = new FakeFont;
    font->family = family;
    font->horizAdvX = 1000;
    font->paths.insert('A', QString::fromLatin1(Square));
    return font;
}

// The text starts at x 10 with its baseline at y 50, so at font-size 20 two square glyphs fill x
// 10 to 50 and y 30 to 50. The pixels probed in the tests follow from this. Family and text go in
// unescaped, so they must not contain markup characters.
QByteArray textDoc(const QString& family, const QByteArray& text, const QByteArray& extra = QByteArray())
{
    return doc("<text x='10' y='50' font-family='" + family.toUtf8() + "' font-size='20' fill='red' " + extra
               + ">" + text + "</text>");
}

// Glyphs loaded for a family are kept and reused by later documents, as documentsShareLoadedGlyphs
// checks. A new test therefore needs a family name of its own, or it may draw shapes loaded by an
// earlier one.
class TestSvgFonts : public QObject {
    Q_OBJECT
private slots:
    void glyphsAdvanceAndSitOnTheBaseline()
    {
        // The first square covers x 10 to 30 and the second 30 to 50, so (20, 40) and (40, 40) hit
        // their middles, and x 55 lies past the end of the text.
        QScopedPointer<FakeFont> font(squareFont(QStringLiteral("FontAdvance")));
        FakeFontProvider provider;
        provider.fonts.insert(font->family, font.data());
        const QImage image = render(textDoc(font->family, "AA"), QSize(100, 100), &provider);
        VERIFY_PIXEL(image, 20, 40, Qt::red);
        VERIFY_PIXEL(image, 40, 40, Qt::red);
        VERIFY_PIXEL(image, 20, 55, Qt::white); // below the baseline
        VERIFY_PIXEL(image, 20, 25, Qt::white); // above the em
        VERIFY_PIXEL(image, 55, 40, Qt::white);
    }

    // In the text AXA the second A covers x 30 to 50 when X takes no room, with its middle at 40.
    // When glyph 0 stands in for X and advances 20 pixels, that A moves to 50 to 70, with its
    // middle at 60.
    void missingCharacters_data()
    {
        QTest::addColumn<bool>("withMissingGlyph");
        QTest::addColumn<int>("thirdGlyphX");
        QTest::newRow("skipped without advance") << false << 40;
        QTest::newRow("drawn as glyph 0") << true << 60;
    }
    void missingCharacters()
    {
        QFETCH(bool, withMissingGlyph);
        QFETCH(int, thirdGlyphX);
        // The flag becomes part of the family name, FontMissing0 or FontMissing1, so that the
        // second row does not reuse glyphs loaded by the first.
        const QString family = QStringLiteral("FontMissing%1").arg(withMissingGlyph);
        QScopedPointer<FakeFont> font(squareFont(family));
        if (withMissingGlyph)
            font->paths.insert(0, QStringLiteral("M0 0 H10 V10 H0 Z"));
        FakeFontProvider provider;
        provider.fonts.insert(family, font.data());
        const QImage image = render(textDoc(family, "AXA"), QSize(100, 100), &provider);
        VERIFY_PIXEL(image, 20, 40, Qt::red);
        VERIFY_PIXEL(image, thirdGlyphX, 40, Qt::red);
        // Glyph 0 is 10 units wide in an em of 1000, or 0.2 pixels at this size. Its cell stays
        // practically blank, so white at x 40 shows that the cell was advanced over and not filled
        // by an A.
        if (withMissingGlyph)
            VERIFY_PIXEL(image, 40, 40, Qt::white);
    }

    void glyphsLoadOnceAndWidenTheTable()
    {
        QScopedPointer<FakeFont> font(squareFont(QStringLiteral("FontWiden")));
        // This code lies far above that of A, so the glyph table has to grow to hold it. A is
        // looked up again afterwards to show that a glyph loaded earlier survives the growth.
        font->paths.insert(0x20AC, QString::fromLatin1(Square));
        FakeFontProvider provider;
        provider.fonts.insert(font->family, font.data());
        QtSvgTinyDocument document;
        document.setFontProvider(&provider);
        QtSvgFont* svgFont = document.svgFont(font->family);
        QVERIFY(svgFont);
        QVERIFY(svgFont->glyph(QLatin1Char('A'), &provider));
        QVERIFY(svgFont->glyph(QChar(0x20AC), &provider));
        QVERIFY(svgFont->glyph(QLatin1Char('A'), &provider));
        // Three lookups cause two requests, because the second A is answered from the glyphs
        // already loaded.
        QCOMPARE(font->glyphRequests, 2);
        QCOMPARE(svgFont->getNumberOfUsedGlyphs(), 2);
        QCOMPARE(svgFont->getNumberOfGlyphs(&provider), 2);
        // A code the font lacks is asked for again next time.
        QVERIFY(!svgFont->glyph(QLatin1Char('Z'), &provider));
        // Without a provider there is nobody to ask, and the lookup must return null for a glyph
        // that is not loaded.
        QVERIFY(!svgFont->glyph(QLatin1Char('Z'), nullptr));
    }

    void unknownFamilyLeavesANullEntry()
    {
        FakeFontProvider provider;
        QtSvgTinyDocument document;
        document.setFontProvider(&provider);
        QVERIFY(!document.svgFont(QStringLiteral("FontNobody")));
        // The failed lookup leaves an entry without a font, which the statistics must report
        // instead of dereferencing. The message has to be announced before printFontStatistics
        // prints it.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("FontNobody.*no data"));
        document.printFontStatistics();
    }

    void documentsShareLoadedGlyphs()
    {
        const QString family = QStringLiteral("FontShared");
        QScopedPointer<FakeFont> first(squareFont(family));
        QScopedPointer<FakeFont> second(squareFont(family));
        second->paths.insert('A', QStringLiteral("M0 0 H10 V10 H0 Z"));
        FakeFontProvider firstProvider;
        firstProvider.fonts.insert(family, first.data());
        FakeFontProvider secondProvider;
        secondProvider.fonts.insert(family, second.data());

        // This rendering is run for its side effect, loading A into the shared font, so its image
        // is dropped.
        render(textDoc(family, "A"), QSize(100, 100), &firstProvider);
        const QImage image = render(textDoc(family, "A"), QSize(100, 100), &secondProvider);
        // The second font's A would be just 0.2 pixels wide and leave this pixel white. Red,
        // together with no request to the second font, shows that the glyph loaded through the
        // first provider was drawn.
        VERIFY_PIXEL(image, 20, 40, Qt::red);
        QCOMPARE(second->glyphRequests, 0);
    }

    void glyphStrokeKeepsUserSpaceWidth()
    {
        QScopedPointer<FakeFont> font(squareFont(QStringLiteral("FontStroke")));
        FakeFontProvider provider;
        provider.fonts.insert(font->family, font.data());
        const QImage image = render(doc("<text x='20' y='80' font-family='FontStroke' font-size='60' fill='none' "
                                        "stroke='blue' stroke-width='6'>A</text>"),
                                    QSize(100, 100), &provider);
        // At font-size 60 the square covers x 20 to 80 and y 20 to 80. A stroke of 6 centred on
        // its left edge spans x 17 to 23, so 18 and 22 are blue, 12 lies outside and 50 is the
        // unfilled inside. Were the width scaled with the glyph, by 60/1000, the line would be
        // 0.36 pixels thin.
        VERIFY_PIXEL(image, 22, 50, Qt::blue);
        VERIFY_PIXEL(image, 18, 50, Qt::blue);
        VERIFY_PIXEL(image, 50, 50, Qt::white);
        VERIFY_PIXEL(image, 12, 50, Qt::white);
    }

    void spanRestylesTheWholeSvgFontText()
    {
        QScopedPointer<FakeFont> font(squareFont(QStringLiteral("FontSpan")));
        FakeFontProvider provider;
        provider.fonts.insert(font->family, font.data());
        const QImage image = render(doc("<text x='10' y='50' font-family='FontSpan' font-size='20' fill='red'>A"
                                        "<tspan fill='blue'>A</tspan></text>"),
                                    QSize(100, 100), &provider);
        // The first A stands before the span and its text element asks for red, yet blue is
        // expected for both glyphs: the span's fill replaces the style of the whole string.
        VERIFY_PIXEL(image, 20, 40, Qt::blue);
        VERIFY_PIXEL(image, 40, 40, Qt::blue);
    }

    void svgFontTextBoundsAndLinks()
    {
        QScopedPointer<FakeFont> font(squareFont(QStringLiteral("FontBounds")));
        FakeFontProvider provider;
        provider.fonts.insert(font->family, font.data());
        QtSvgRenderer renderer;
        renderer.setFontProvider(&provider);
        // One text uses the SVG font and the other names no family, so the same queries can be
        // compared for the two ways of drawing text.
        QVERIFY(renderer.load(doc("<a xlink:href='link'><text id='t' x='10' y='50' font-family='FontBounds' "
                                  "font-size='20' text-anchor='end'>AA</text></a>"
                                  "<a xlink:href='plain'><text id='p' x='10' y='90' font-size='20'>AA</text></a>")));
        // With an SVG font the anchor is not applied: the text starts at x.
        QCOMPARE(renderer.boundsOnElement(QStringLiteral("t")), QRectF(10, 30, 40, 20));
        // The bounds checked above are two advances of 20 wide and one em high. The point (45, 45)
        // falls inside them, over the second glyph, and so finds the link.
        QCOMPARE(renderer.hyperlinkAtLocation(QPointF(45, 45)), QStringLiteral("link"));
        // Text without an SVG font reports an empty rectangle, and its link is not found either,
        // even at (15, 85), just above the start of the baseline.
        QCOMPARE(renderer.boundsOnElement(QStringLiteral("p")), QRectF(0, 0, 0, 0));
        QCOMPARE(renderer.hyperlinkAtLocation(QPointF(15, 85)), QString());
    }

    void pageFontWithoutProvider()
    {
        // The em is 500 units here, so a glyph 500 units wide still gives 20 pixels at font-size
        // 20. The two-character unicode value Bx serves the single letter B, and Q has no glyph,
        // so it falls to the missing glyph.
        const QByteArray svg = doc("<defs><font id='PageFontId' horiz-adv-x='500'>"
                                   "<font-face font-family='PageFontFamily' units-per-em='500'/>"
                                   "<missing-glyph d='M0 0 H100 V100 H0 Z'/>"
                                   "<glyph unicode='Bx' d='M0 0 H500 V500 H0 Z'/>"
                                   "</font></defs>"
                                   "<text x='10' y='50' font-family='PageFontFamily' font-size='20' fill='red'>BQB"
                                   "</text>");
        const QImage image = render(svg);
        VERIFY_PIXEL(image, 20, 40, Qt::red);  // B
        // The missing glyph is 100 of 500 units, or 4 pixels, so it covers x 30 to 34 and y 46 to
        // 50, while its advance is the full 20. Hence (31, 48) is inked and (38, 40) is blank.
        VERIFY_PIXEL(image, 31, 48, Qt::red);  // missing glyph, small
        VERIFY_PIXEL(image, 38, 40, Qt::white);
        VERIFY_PIXEL(image, 60, 40, Qt::red); // B after two advances of 20
        // This document has loaded nothing itself. That it finds the font shows that a page font
        // stays available beyond the document defining it, under its id as well as its family
        // name.
        QtSvgTinyDocument document;
        QVERIFY(document.svgFont(QStringLiteral("PageFontId")));
        QCOMPARE(document.svgFont(QStringLiteral("PageFontFamily"))->unitsPerEm(), 500.0);
    }

    // In default mode the white space around each chunk is dropped and nothing is put between
    // them, so Hello and world meet. With preserve the newline becomes one space and the two
    // spaces inside desc count as text, which gives the three spaces at the end.
    void paragraphs_data()
    {
        QTest::addColumn<QByteArray>("space");
        QTest::addColumn<QString>("paragraph");
        QTest::newRow("default mode joins chunks") << QByteArray() << "Helloworld";
        QTest::newRow("preserve keeps spaces") << QByteArray(" xml:space='preserve'") << "Hello  world   ";
    }
    void paragraphs()
    {
        QFETCH(QByteArray, space);
        QFETCH(QString, paragraph);
        // The mode is set on the group and not on the text, so the preserve row also checks that
        // it is inherited.
        QScopedPointer<QtSvgTinyDocument> document(QtSvgTinyDocument::load(
            doc("<g" + space + "><text id='t'>Hello<tspan fill='red'>  world\n</tspan><desc>  </desc></text></g>"),
            nullptr));
        QVERIFY(document);
        // The cast is unchecked and relies on the id t belonging to a text element.
        QtSvgText* text = static_cast<QtSvgText*>(document->scopeNode(QStringLiteral("t")));
        QCOMPARE(text->paragraph(), paragraph);
    }

    void systemFontTextAnchors()
    {
        // Returns the first and last column holding a pixel darker than mid grey. An image without
        // ink gives (width, -1), which fails each of the checks below, so text that is not drawn
        // cannot pass.
        auto inkSpan = [](const QImage& image) {
            int left = image.width(), right = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128) {
                        left = qMin(left, x);
                        right = qMax(right, x);
                    }
            return qMakePair(left, right);
        };
        const QByteArray wide = "width='200' height='100'";
        const auto end = inkSpan(render(doc("<text x='150' y='60' font-size='40' text-anchor='end'>HH</text>", wide),
                                        QSize(200, 100)));
        // Glyph widths depend on the installed fonts, so the limits are loose: the ink must end
        // near the anchor at x 150, with 2 pixels of slack, and begin left of 140.
        QVERIFY2(end.second <= 152 && end.first < 140, qPrintable(QString::number(end.second)));
        const auto start = inkSpan(render(doc("<text x='50' y='60' font-size='40'>HH</text>"), QSize(200, 100)));
        QVERIFY2(start.first >= 48 && start.second > 60, qPrintable(QString::number(start.first)));
        const auto middle = inkSpan(render(doc("<text x='100' y='60' font-size='40' text-anchor='middle'>HH</text>", wide),
                                           QSize(200, 100)));
        // The ink has to lie on both sides of the anchor at x 100. Exact centring is not demanded.
        QVERIFY(middle.first < 100 && middle.second > 100);
    }
};

ZEL_TEST(TestSvgFonts);

} // namespace svgfonts

#include "tst_svgfonts.moc"
