/*
 * Parses small report streams and checks what the page set recorded, what the listener was told
 * and how single pages are rebuilt as standalone documents. Most tests construct a MappedStream,
 * which parses the stream in its constructor, and then look at the recorded calls, the page set
 * and the text from pageSvg(). A page is put together from byte ranges of the stored stream when
 * it is read, so some tests change the stream or the font mode between parsing and reading. The
 * font mode and the index limit are static settings of RWPageSet and therefore shared by the
 * tests.
 */
#include "tests/support/pngfixtures.h"
#include "tests/support/reportstreamgenerator.h"
#include "tests/quirelle/report/reporttestsupport.h"
#include "quirelle/report/rwpagereader.h"
#include "quirelle/report/rwpageset.h"
#include "tests/common/testrunner.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace rwpageset {
// A page body with both halves that make a page wait: an element with a pageNo id holding "?", and
// a reference to that id.
const QByteArray placeholder = "<defs><text id=\"pageNoTOTAL\">?</text></defs><use xlink:href=\"#pageNoTOTAL\"/>";

// A slot whose name ends in _data supplies the rows for the slot of the same name, which runs once
// for each row.
class TestRWPageSet : public QObject {
    Q_OBJECT
private slots:
    // cleanup() runs only after a test, so the first one needs its font mode set here.
    void initTestCase() { RWPageSet::setFontReporting(ReportFontsAlways); }
    void cleanup()
    {
        // Reset here and not in the tests that change them: a failing check returns from its slot
        // at once and would leave the changed setting to the next test.
        RWPageSet::setFontReporting(ReportFontsAlways);
        RWPageSet::setMaximumIndexSize(RWPageSet::DefaultMaximumIndexSize);
    }

    void pagesAreAnnouncedAtTheirEnd()
    {
        MappedStream s(reportWithPages({"<rect/>", "<rect/>"}));
        QVERIFY(s.ok);
        // The second number after "printable" is the updates flag; it is 0 here because no page
        // waited for a page-number value.
        QCOMPARE(s.listener.calls, (QStringList{"newReport", "page 0", "printable 0 0", "page 1", "printable 1 0", "completed"}));
        QCOMPARE(s.pageSet().getHeader().getStartPos(), qint64(0));
        // The end position is that of the closing '>' itself, not the one after it: for this root
        // tag the header runs from 0 to 32.
        QCOMPARE(s.pageSet().getHeader().getEndPos(), qint64(s.bytes.indexOf('>')));
        QCOMPARE(s.pageSet().getFooterTag(), QStringLiteral("</svg>"));
        QCOMPARE(s.pageSet().getNumberOfPages(), 2);
        RWPage* second = s.pageSet().getPage(1);
        // The range covers the g element with both its tags, 12 + 7 + 4 = 23 bytes, without the p
        // wrapper around it.
        QCOMPARE(s.bytes.mid(int(second->getStartPos()), int(second->getLength())), QByteArray("<g id=\"pg1\"><rect/></g>"));
        QVERIFY(s.mapper->hasReportCompleted());
    }

    void streamWithoutPageSetIsOnePage()
    {
        // With no pageSet element, the whole content of the root becomes page 0. The root carries
        // a prefix, which the footer has to repeat for the rebuilt page to be well formed.
        MappedStream s("<?xml version=\"1.0\"?><svg:svg a=\"1\"><rect/><text>t</text></svg:svg>");
        QVERIFY(s.ok);
        QCOMPARE(s.listener.calls, (QStringList{"newReport", "page 0", "printable 0 0", "completed"}));
        QCOMPARE(s.pageSet().getFooterTag(), QStringLiteral("</svg:svg>"));
        // The defs element is put in directly after the root tag, even when there is nothing to
        // place in it.
        QCOMPARE(s.pageSvg(0), QByteArray("<?xml version=\"1.0\"?><svg:svg a=\"1\"><defs></defs><rect/><text>t</text></svg:svg>"));
    }

    void unrecognisedStructure_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("completed");
        // A foreign root silences the listener completely: not even newReport is called, although
        // the elements inside are nested like a page.
        QTest::newRow("root is not svg") << QByteArray("<html><pageSet><p><g id=\"a\"/></p></pageSet></html>") << QStringList() << false;
        QTest::newRow("stream ends inside a page")
            << QByteArray("<svg><pageSet><p><g id=\"a\"><rect/>") << QStringList{"newReport"} << false;
        // The g sits directly in the pageSet without a wrapper, so no page is announced, yet the
        // report completes.
        QTest::newRow("g at another depth is no page")
            << QByteArray("<svg><pageSet><g id=\"a\"/></pageSet></svg>") << QStringList{"newReport", "completed"} << true;
    }
    void unrecognisedStructure()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QStringList, calls);
        QFETCH(bool, completed);
        MappedStream s(stream);
        // Holds for each row: an unknown or unfinished structure is not a parse error, it only
        // shows in the calls and in the completed state.
        QVERIFY(s.ok);
        QCOMPARE(s.listener.calls, calls);
        QCOMPARE(s.mapper->hasReportCompleted(), completed);
    }

    // A page without an id is never listed; the pages after it keep
    // consecutive indexes.
    void pageWithoutIdIsDropped()
    {
        // Neither the second nor the third g has an id of its own. The third is listed because of
        // the id r inside it; the second holds only a page-number id, which does not count.
        QByteArray stream = "<svg><pageSet><p><g id=\"a\"/></p><p><g><rect id=\"pageNoX\"/></g></p><p><g><rect id=\"r\"/></g></p></pageSet></svg>";
        MappedStream s(stream);
        QVERIFY(s.ok);
        QCOMPARE(s.listener.only("page|printable"), (QStringList{"page 0", "printable 0 0", "page 1", "printable 1 0"}));
        QCOMPARE(s.pageSet().getNumberOfPages(), 2);
        QCOMPARE(s.pageSet().getPage(1)->getPageIndex(), 1);
        QCOMPARE(s.pageSet().getIndexOfPageContainingId("r"), 1);
    }

    void pageWaitsForItsPageNumberValue()
    {
        MappedStream s(reportWithPages({placeholder, placeholder}, "</pageSet><text id=\"pageNoTOTAL\">2</text></svg>"));
        QVERIFY(s.ok);
        // Both pages are announced as they end, but become printable only when the value arrives
        // behind the pageSet, hence the updates flag 1.
        QCOMPARE(s.listener.calls, (QStringList{"newReport", "page 0", "page 1", "printable 0 1", "printable 1 1", "completed"}));
        QVERIFY(s.pageSet().getPage(0)->canPrint());
    }

    // Printable pages are announced in page order: a page that could print at
    // once waits for the earlier page that waits for a value.
    void printableAnnouncementsKeepPageOrder_data()
    {
        QTest::addColumn<QByteArray>("trailer");
        QTest::addColumn<QStringList>("calls");
        // Pages 1 and 2 hold no placeholder, but they are announced behind the waiting page 0 and
        // carry the updates flag 1 as well.
        QTest::newRow("value arrives")
            << QByteArray("<text id=\"pageNoTOTAL\">3</text></pageSet></svg>")
            << QStringList{"newReport", "page 0", "page 1", "page 2", "printable 0 1", "printable 1 1", "printable 2 1", "completed"};
        // The end of the root releases the waiting pages, just before the report completes; they
        // are not held back for good.
        QTest::newRow("value never arrives")
            << QByteArray("</pageSet></svg>")
            << QStringList{"newReport", "page 0", "page 1", "page 2", "printable 0 1", "printable 1 1", "printable 2 1", "completed"};
    }
    void printableAnnouncementsKeepPageOrder()
    {
        QFETCH(QByteArray, trailer);
        QFETCH(QStringList, calls);
        MappedStream s(reportWithPages({placeholder, "<rect/>", "<rect/>"}, trailer));
        QVERIFY(s.ok);
        QCOMPARE(s.listener.calls, calls);
        QCOMPARE(s.pageSet().getPrintableCount(), 3);
    }

    void pageNumberRules()
    {
        // page 0 references TOTAL without a placeholder of its own: printable
        // at once; page 1 defines X without referencing it: X becomes a value,
        // and page 2, waiting for X, can print when it ends.
        QByteArray stream = reportWithPages(
            {"<use xlink:href=\"#pageNoTOTAL\"/>", "<text id=\"pageNoX\">5</text>",
             "<defs><text id=\"pageNoX\">?</text></defs><use xlink:href=\"#pageNoX\"/>"});
        MappedStream s(stream);
        QVERIFY(s.ok);
        // The flag is 0 for each page: the value of X is known before page 2 ends, so nothing had
        // to wait.
        QCOMPARE(s.listener.only("printable"), (QStringList{"printable 0 0", "printable 1 0", "printable 2 0"}));
        QVERIFY(s.pageSet().getPageNumberLocation("X"));
        // A page uses a number when it has the placeholder and the reference; page 1 only supplies
        // the value.
        QVERIFY(s.pageSet().getPage(2)->usesPageNumber("X"));
        QVERIFY(!s.pageSet().getPage(1)->usesPageNumber("X"));
    }

    void secondPlaceholderInOnePageBecomesTheValue()
    {
        // The first element with the id is the placeholder, the second one in the same page counts
        // as its value, so the page need not wait.
        QByteArray stream = reportWithPages({"<defs><text id=\"pageNoT\">?</text><text id=\"pageNoT\">9</text></defs><use xlink:href=\"#pageNoT\"/>"});
        MappedStream s(stream);
        QVERIFY(s.ok);
        QCOMPARE(s.listener.only("printable"), QStringList{"printable 0 0"});
        // The value is copied over the placeholder and also stays in its own place, so it appears
        // twice.
        QVERIFY(s.pageSvg(0).contains("<defs><text id=\"pageNoT\">9</text><text id=\"pageNoT\">9</text></defs>"));
    }

    void latestValueWinsInRebuiltPages()
    {
        QByteArray stream = reportWithPages({placeholder},
                                            "</pageSet><t id=\"pageNoTOTAL\">1</t><t id=\"pageNoTOTAL\">2</t><t id=\"pageNoTOTAL\">3</t></svg>");
        MappedStream s(stream);
        QVERIFY(s.ok);
        QByteArray svg = s.pageSvg(0);
        // The whole placeholder element is replaced, not just its text: the tag changes from text
        // to t.
        QVERIFY(svg.contains("<defs><t id=\"pageNoTOTAL\">3</t></defs>"));
        QVERIFY(!svg.contains(">?<"));
        // The locator points to the last of the three values, as a range in the stored stream.
        RWLocator* value = s.pageSet().getPageNumberLocation("TOTAL");
        QCOMPARE(s.bytes.mid(int(value->getStartPos()), int(value->getLength())), QByteArray("<t id=\"pageNoTOTAL\">3</t>"));
    }

    void placeholderWithoutValueStays()
    {
        // The trailer leaves the root open, so the report does not complete and the page is never
        // released as printable. It can still be read, with the "?" in it.
        QByteArray stream = reportWithPages({placeholder}, "</pageSet>");
        MappedStream s(stream);
        QCOMPARE(s.listener.only("printable"), QStringList());
        QVERIFY(s.pageSvg(0).contains("<text id=\"pageNoTOTAL\">?</text>"));
    }

    void valueChangeBetweenBuilds()
    {
        // The root stays open so that the same reader can go on with more bytes later.
        MappedStream s(reportWithPages({placeholder}, "</pageSet><t id=\"pageNoTOTAL\">A</t>"));
        QVERIFY(s.pageSvg(0).contains(">A</t>"));
        const QByteArray rest = "<t id=\"pageNoTOTAL\">B</t></svg>";
        // The stored stream must grow as well as the parsed one: the new value is recorded as a
        // range, and a rebuilt page fetches its bytes from there.
        s.bytes += rest;
        QVERIFY(s.reader->parse(rest.constData(), 0, rest.size()));
        // A new page reader looks the value up again, so B replaces A although this page was built
        // before.
        QVERIFY(s.pageSvg(0).contains(">B</t>"));
    }

    void idsMapToPages()
    {
        QByteArray stream = "<svg><x id=\"outside\"/><pageSet><p><g id=\"a\"><r id=\"in0\"/></g></p>"
                            "<p><g id=\"b\"><r id=\"in1\"/></g></p></pageSet></svg>";
        MappedStream s(stream);
        RWPageSet& set = s.pageSet();
        QCOMPARE(set.getIndexOfPageContainingId("in0"), 0);
        QCOMPARE(set.getIndexOfPageContainingId("in1"), 1);
        QCOMPARE(set.getIndexOfPageContainingId("b"), 1);
        // An id seen outside the pages gives -1, while one that never occurred gives 0, so 0 alone
        // does not prove that page 0 holds the id.
        QCOMPARE(set.getIndexOfPageContainingId("outside"), -1);
        QCOMPARE(set.getIndexOfPageContainingId("never"), 0);
    }

    void processingInstructionsAndTitle()
    {
        QByteArray stream = "<?xml version='1.0'?><?Configure copies='2'?><svg><m><Description title=\"A &amp; B\"><x title=\"\"/></Description></m>"
                            "<?A b?><pageSet/></svg>";
        MappedStream s(stream);
        QVERIFY(s.ok);
        // The XML declaration is not reported as an instruction, and the data of the others keeps
        // its leading space. Titles arrive with entities decoded; the title of the element nested
        // in Description is reported too, although it is empty.
        QCOMPARE(s.listener.calls, (QStringList{"pi Configure| copies='2'", "newReport", "title A & B", "title ", "pi A| b", "completed"}));
    }

    void fontGlyphs()
    {
        // The glyphs cover the ways a unicode attribute can be written. Ten are given and seven
        // stored: the two-character "AB", the character beyond U+FFFF and the empty string get no
        // entry.
        QByteArray font =
            "<defs><font id=\"F\" horiz-adv-x=\"600\"><font-face font-family=\"Fam &amp; Co\" units-per-em=\"2048\" ascent=\"1800\" descent=\"-300\"/>"
            "<missing-glyph d=\"M0 0\" horiz-adv-x=\"100\"/>"
            "<glyph unicode=\"A\" d=\"M1 1L2 2\" horiz-adv-x=\"700\"/>"
            "<glyph unicode=\"fi\" d=\"Mfi\"/>"
            "<glyph unicode=\"s t\" d=\"Mst\"/>"
            "<glyph unicode=\"&#65;&#66;\" d=\"Mab\"/>"
            "<glyph unicode=\"\xf0\x9f\x98\x80\" d=\"Msmile\"/>"
            "<glyph unicode=\"\" d=\"Mempty\"/>"
            "<glyph unicode=\"&#66;\" horiz-adv-x=\"\"/>"
            "<glyph unicode=\"&#x31a;\" d=\"M794\"/>"
            "<glyph unicode=\"&#65535;\" d=\"Mlast\"/>"
            "</font></defs>";
        MappedStream s(reportWithPages({font + "<text font-family=\"F\">x</text>"}));
        QVERIFY(s.ok);
        RWFont* f = s.pageSet().getRWFont("F");
        QVERIFY(f);
        QCOMPARE(s.pageSet().getFont("F"), static_cast<RWAbstractFont*>(f));
        // Fonts are looked up by the id of the font element, not by the family name.
        QCOMPARE(s.pageSet().getFont("Fam & Co"), nullptr);
        QCOMPARE(f->getFontFamily(), QStringLiteral("Fam & Co"));
        QCOMPARE(f->getUnitsPerEm(), 2048.0);
        QCOMPARE(f->getAscent(), 1800.0);
        QCOMPARE(f->getDescent(), -300.0);
        QCOMPARE(f->getHorizAdvX(), 600.0);
        // The missing-glyph element is kept under code 0.
        QCOMPARE(f->getGlyphPath(0), QStringLiteral("M0 0"));
        QCOMPARE(f->getGlyphHorizAdvX(0), 100.0);
        // The later glyph for "AB" must not be filed under its first character, which would
        // overwrite this path.
        QCOMPARE(f->getGlyphPath('A'), QStringLiteral("M1 1L2 2"));
        QCOMPARE(f->getGlyphHorizAdvX('A'), 700.0);
        // The ligatures are written as several characters but stored under their single code
        // points, U+FB01 for "fi" and U+FB05 for "s t".
        QCOMPARE(f->getGlyphPath(0xFB01), QStringLiteral("Mfi"));
        QCOMPARE(f->getGlyphPath(0xFB05), QStringLiteral("Mst"));
        // The glyph's own width is reported as -1 when it has none; the font's 600 is not filled
        // in here.
        QCOMPARE(f->getGlyphHorizAdvX(0xFB01), -1.0); // no horiz-adv-x
        QCOMPARE(f->getGlyphPath('B'), QString());     // no d: empty outline
        QCOMPARE(f->getGlyphHorizAdvX('B'), -1.0);     // empty horiz-adv-x
        QCOMPARE(f->getGlyphPath(0x31a), QStringLiteral("M794"));
        QCOMPARE(f->getGlyphPath(0xFFFF), QStringLiteral("Mlast"));
        QVERIFY(f->glyphExists(0xFFFF));
        // 0xD83D is the first UTF-16 half of the character beyond U+FFFF; it must not be stored as
        // a glyph of its own.
        QVERIFY(!f->glyphExists(0xD83D));
        // 0, A, fi, s t, B, U+031A, U+FFFF
        QCOMPARE(f->getNumberOfGlyphs(), 7);
        // The font is defined in the page that uses it, so the page counts as declaring it.
        QVERIFY(s.pageSet().getPage(0)->declaresFont("F"));
    }

    void glyphTableGrowsForHighCodes()
    {
        // Null arguments are enough here, because the test only asks which codes exist and never
        // fetches a path from a stream.
        RWPageSet set(nullptr, nullptr, QString());
        RWFont font(set);
        font.setGlyphData(799, RWLocator(1, 2), RWLocator(3, 4));
        QVERIFY(font.glyphExists(799));
        QVERIFY(!font.glyphExists(900));
        font.setGlyphData(800, RWLocator(5, 6), RWLocator(7, 8));
        // Code 900 is asked for after each of the first two insertions: a code that was never set
        // must read as absent whatever size the table has.
        QVERIFY(!font.glyphExists(900));
        // The earlier entry has to survive the insertion of the higher code.
        QVERIFY(font.glyphExists(799));
        QVERIFY(font.glyphExists(800));
        font.setGlyphData(900, RWLocator(9, 9), RWLocator(9, 9));
        QVERIFY(font.glyphExists(900));
        QCOMPARE(font.getNumberOfGlyphs(), 3);
    }

    void unitsPerEm_data()
    {
        QTest::addColumn<QByteArray>("face");
        QTest::addColumn<double>("unitsPerEm");
        // An attribute that is present but zero or not a number becomes 1000; a missing attribute
        // leaves 0.
        QTest::newRow("zero") << QByteArray("<font-face units-per-em=\"0\"/>") << 1000.0;
        QTest::newRow("absent") << QByteArray("<font-face/>") << 0.0;
        QTest::newRow("no number") << QByteArray("<font-face units-per-em=\"x\"/>") << 1000.0;
        QTest::newRow("given") << QByteArray("<font-face units-per-em=\"1024\"/>") << 1024.0;
    }
    void unitsPerEm()
    {
        QFETCH(QByteArray, face);
        QFETCH(double, unitsPerEm);
        MappedStream s(reportWithPages({"<font id=\"F\">" + face + "</font>"}));
        QVERIFY(s.ok);
        QCOMPARE(s.pageSet().getRWFont("F")->getUnitsPerEm(), unitsPerEm);
    }

    void definitionsWithoutId_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("font") << QByteArray("<font horiz-adv-x=\"1\"><glyph/></font>") << "Encountered font definition without id";
        QTest::newRow("image") << QByteArray("<image width=\"1\"></image>") << "Encountered image definition without id";
        // An element closed in its own tag must fail in the same way as one with a separate end
        // tag.
        QTest::newRow("empty image") << QByteArray("<image width=\"1\"/>") << "Encountered image definition without id";
    }
    void definitionsWithoutId()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        MappedStream s(reportWithPages({body}));
        QVERIFY(!s.ok);
        QCOMPARE(s.reader->errorString(), error);
        // Parsing stops inside the page, so the page itself is never announced.
        QCOMPARE(s.listener.calls, QStringList{"newReport"});
    }

    // Each font with a high code costs a full glyph table: a stream of them
    // stops before the index takes all memory.
    void indexHasALimit()
    {
        RWPageSet::setMaximumIndexSize(100000);
        QByteArray fonts;
        // Takes each font to count for at least an eighth of a full table. The division rounds
        // down, so the two extra fonts make sure that the limit is passed.
        const int count = int(RWPageSet::getMaximumIndexSize() / (RWFont::FullTableSize / 8)) + 2;
        for (int i = 0; i < count; ++i)
            fonts += "<font id=\"f" + QByteArray::number(i) + "\"><glyph unicode=\"&#2000;\"/></font>";
        MappedStream s(reportWithPages({fonts}));
        QVERIFY(!s.ok);
        QCOMPARE(s.reader->errorString(), QStringLiteral("The report stream's index exceeds 100000 entries"));
        // The font that crosses the limit may already be counted when parsing stops, so the index
        // can exceed it by up to one full table.
        QVERIFY(s.pageSet().getIndexSize() <= 100000 + RWFont::FullTableSize);
    }

    // An entry's memory grows with its key: long ids and references count
    // by their length, so that the limit bounds the index's memory.
    void longKeysCountByTheirLength_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<bool>("fits");
        QTest::newRow("short ids") << QByteArray("<g id=\"%1\"/>") << true;
        // 248 letters and the eight digits put in for %1 make 256 characters.
        QTest::newRow("ids of 256 characters") << "<g id=\"" + QByteArray(248, 'i') + "%1\"/>" << false;
        QTest::newRow("page-number references of 256 characters")
            << "<use xlink:href=\"#pageNo" + QByteArray(248, 'k') + "%1\"/>" << false;
    }
    void longKeysCountByTheirLength()
    {
        QFETCH(QByteArray, element);
        QFETCH(bool, fits);
        // With 3000 elements, an average of three entries each makes 9000 and fits, while four
        // make 12000 and do not. Short ids have to stay below that line and long keys have to
        // cross it.
        RWPageSet::setMaximumIndexSize(10000);
        QByteArray body;
        // Padding with zeros to eight digits keeps the keys distinct and equally long.
        for (int i = 0; i < 3000; ++i)
            body += QString::fromLatin1(element).arg(i, 8, 10, QLatin1Char('0')).toLatin1();
        MappedStream s(reportWithPages({body}));
        QCOMPARE(s.ok, fits);
        if (!fits)
            QCOMPARE(s.reader->errorString(), QStringLiteral("The report stream's index exceeds 10000 entries"));
    }

    // A font defined again under the same id replaces the table entry; pages
    // that recorded the earlier font keep it until the page set goes.
    void redefinedFontStaysOwned()
    {
        // Page 1 uses the font before page 2 defines it again, so it must stay with the first
        // definition.
        QByteArray stream = reportWithPages({"<font id=\"F\"><glyph unicode=\"a\" d=\"M1\"/></font>",
                                             "<text font-family=\"F\">a</text>",
                                             "<font id=\"F\"><glyph unicode=\"a\" d=\"M2\"/></font>"});
        MappedStream s(stream);
        QVERIFY(s.ok);
        QCOMPARE(s.pageSet().getRWFont("F")->getGlyphPath('a'), QStringLiteral("M2"));
        QList<RWFont*> referenced = s.pageSet().getPage(1)->getReferencedFonts();
        QCOMPARE(referenced.size(), 1);
        QCOMPARE(referenced.first()->getGlyphPath('a'), QStringLiteral("M1"));
        // The rebuilt page must also carry the definition that was valid when the page was parsed,
        // not the current one of that id.
        QVERIFY(s.pageSvg(1).contains("<defs><font id=\"F\"><glyph unicode=\"a\" d=\"M1\"/></font></defs>"));
    }

    void sizeString_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("1000") << 1000 << " (size=1000 bytes)";
        // Units are decimal and fractions are cut off: 1001 / 1000 gives 1 KB. Exactly 1000 still
        // counts in bytes, and exactly 1000000 still in KB.
        QTest::newRow("1001") << 1001 << " (size=1 KB)";
        QTest::newRow("1000000") << 1000000 << " (size=1000 KB)";
        QTest::newRow("1000001") << 1000001 << " (size=1 MB)";
    }
    void sizeString()
    {
        QFETCH(int, size);
        QFETCH(QString, text);
        QCOMPARE(RWPageSet::sizeString(size), text);
    }

    // --- standalone pages ---

    void pageWithoutForeignDefinitions()
    {
        QByteArray stream = "<?xml version=\"1.0\"?>\n<!-- c --><svg x=\"1\">\n<pageSet><p><g id=\"a\"><rect/></g></p></pageSet></svg>";
        MappedStream s(stream);
        // Everything up to the end of the root tag is kept, including the comment and its line
        // break. The line break after the root tag, the pageSet and the p wrapper are left out.
        QCOMPARE(s.pageSvg(0), QByteArray("<?xml version=\"1.0\"?>\n<!-- c --><svg x=\"1\"><defs></defs><g id=\"a\"><rect/></g></svg>"));
    }

    void fontModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ownFontInBody");
        QTest::addColumn<bool>("foreignFontInDefs");
        QTest::newRow("never") << int(ReportFontsNever) << false << false;
        QTest::newRow("always") << int(ReportFontsAlways) << true << true;
    }
    void fontModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, ownFontInBody);
        QFETCH(bool, foreignFontInDefs);
        const QByteArray f1 = "<font id=\"F1\"><glyph unicode=\"a\" d=\"M1\"/></font>";
        const QByteArray f2 = "<font id=\"F2\"><glyph unicode=\"b\" d=\"M2\"/></font>";
        MappedStream s(reportWithPages({"<defs>" + f1 + "</defs>", "<defs>" + f2 + "</defs><text font-family=\"F1\">a</text>"}));
        // The mode is set after parsing and still takes effect, because it is applied when the
        // page is built.
        RWPageSet::setFontReporting(ReportFonts(mode));
        QByteArray svg = s.pageSvg(1);
        QCOMPARE(svg.contains(f2), ownFontInBody);
        // F1 belongs to page 0, so page 1 can only get it through the inserted defs.
        QCOMPARE(svg.contains("<defs>" + f1 + "</defs>"), foreignFontInDefs);
        // The page's own defs element stays in both modes; only the font inside it is cut.
        QVERIFY(svg.contains("<g id=\"pg1\"><defs>"));
    }

    void fontsDeliveredOnce()
    {
        const QByteArray f1 = "<font id=\"Once1\"><glyph unicode=\"a\" d=\"M1\"/></font>";
        MappedStream s(reportWithPages({"<defs>" + f1 + "</defs>", "<text font-family=\"Once1\">a</text>", "<text font-family=\"Once1\">a</text>"}));
        // The reads below depend on their order: page 1 receives the font as a foreign definition,
        // and that delivery sets the mark the later reads see.
        RWPageSet::setFontReporting(ReportFontsOnce);
        QVERIFY(s.pageSvg(0).contains(f1)); // declared fonts are kept, not marked
        QVERIFY(s.pageSvg(1).contains("<defs>" + f1 + "</defs>"));
        QVERIFY(!s.pageSvg(2).contains(f1));
        QVERIFY(!s.pageSvg(0).contains(f1)); // marked now: cut from its own page
    }

    void foreignImagesComeWithThePage()
    {
        QByteArray image = "<image id=\"i1\" width=\"2\" height=\"3\" xlink:href=\"data:image/png;base64," + PngFixtures::small(2, 3).toBase64() + "\"/>";
        MappedStream s(reportWithPages({"<defs>" + image + "</defs>", "<use xlink:href=\"#i1\"/><use xlink:href=\"#iUnknown\"/>"}));
        QVERIFY(s.ok);
        QVERIFY(s.pageSvg(1).contains("<defs>" + image + "</defs>"));
        // The reference to iUnknown has no definition and is not recorded, which leaves one image.
        QCOMPARE(s.pageSet().getPage(1)->getReferencedImages().size(), 1);
        QVERIFY(s.pageSet().getPage(0)->declaresImages("i1"));
    }

    void adjacentCutsAreBothReplaced()
    {
        // The two placeholders touch, so the end of the first cut is the start of the second;
        // neither may be skipped or swallow the other.
        QByteArray body = "<defs><t id=\"pageNoA\">?</t><t id=\"pageNoB\">?</t></defs><use xlink:href=\"#pageNoA\"/><use xlink:href=\"#pageNoB\"/>";
        MappedStream s(reportWithPages({body}, "</pageSet><v id=\"pageNoA\">1</v><v id=\"pageNoB\">2</v></svg>"));
        QVERIFY(s.pageSvg(0).contains("<defs><v id=\"pageNoA\">1</v><v id=\"pageNoB\">2</v></defs>"));
    }

    void byteByByteReadEqualsOneRead()
    {
        ReportStreams::Options o;
        o.pages = 3;
        o.fonts = 2;
        MappedStream s(ReportStreams::generate(o));
        QVERIFY(s.ok);
        QByteArray whole = s.pageSvg(2);
        std::unique_ptr<QIODevice> reader(s.pageSet().getPage(2)->createReader());
        // The full size must be known before anything is read, although the page is joined from
        // header, definitions, body and footer.
        QCOMPARE(reader->bytesAvailable(), qint64(whole.size()));
        QByteArray bytes;
        char c;
        // Reading one byte at a time crosses each joint between those pieces in separate calls,
        // where a byte could get lost or repeated.
        while (reader->read(&c, 1) == 1)
            bytes += c;
        QCOMPARE(bytes, whole);
        // After the last byte the reader reports the end with -1, not with another empty read of
        // 0.
        QCOMPARE(reader->read(&c, 1), qint64(-1));
        QVERIFY(whole.contains("<defs><font id=\"F0\""));
        QVERIFY(whole.endsWith("</g></svg>"));
    }

    // Ranges past the end of the stored stream end the page instead of
    // repeating an empty read.
    void truncatedStoreEndsThePage()
    {
        MappedStream s(reportWithPages({"<rect/>", "<rect width=\"" + QByteArray(5000, '1') + "\"/>"}));
        QVERIFY(s.ok);
        // The cut is made after parsing, so the recorded ranges now point past the end. The 11
        // bytes left of the page are its start up to the closing quote of the id.
        s.bytes.truncate(int(s.pageSet().getPage(1)->getStartPos()) + 11);
        std::unique_ptr<QIODevice> reader(s.pageSet().getPage(1)->createReader());
        QByteArray out = reader->readAll();
        // The page stops at the cut, and no footer follows.
        QVERIFY(out.endsWith("<g id=\"pg1\""));
        char c;
        QCOMPARE(reader->read(&c, 1), qint64(-1));
    }

    // --- what a page may pull in besides its own bytes ---

    void streamedPagesReadNoLocalFiles_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QByteArray>("rebuilt");
        QTest::addColumn<QString>("warning");
        const QByteArray small = "data:image/png;base64," + PngFixtures::small(2, 3).toBase64();
        const QByteArray huge = "data:image/png;base64," + PngFixtures::header(100000, 100000).toBase64();
        // Only 200000 pixels, but one side is too long; the 10000 by 8000 image below has shorter
        // sides and is refused for its 80 million pixels.
        const QByteArray wide = "data:image/png;base64," + PngFixtures::header(20000, 10).toBase64();
        const QByteArray large = "data:image/png;base64," + PngFixtures::header(10000, 8000).toBase64();
        // A refused image keeps its element and id; only the reference is emptied.
        const QByteArray cut = "<image id=\"x\" xlink:href=\"\"/>";
        const QString local = "ignored the reference to the local file";
        const QString limit = "more than the limit";
        QTest::newRow("absolute path") << QByteArray("<image id=\"x\" xlink:href=\"/etc/passwd\"/>") << cut << local;
        // The quotes are kept as they were written, while the spaces around the path go with the
        // value.
        QTest::newRow("relative path") << QByteArray("<image id=\"x\" xlink:href=' pic.png '/>") << QByteArray("<image id=\"x\" xlink:href=''/>") << local;
        QTest::newRow("file url") << QByteArray("<image id=\"x\" xlink:href=\"file:///etc/passwd\"/>") << cut << local;
        QTest::newRow("small inline image") << QByteArray("<image id=\"x\" xlink:href=\"" + small + "\"/>") << QByteArray("<image id=\"x\" xlink:href=\"" + small + "\"/>") << QString();
        QTest::newRow("huge inline image") << QByteArray("<image id=\"x\" xlink:href=\"" + huge + "\"/>") << cut << limit;
        QTest::newRow("too wide inline image") << QByteArray("<image id=\"x\" xlink:href=\"" + wide + "\"/>") << cut << limit;
        QTest::newRow("too many pixels") << QByteArray("<image id=\"x\" xlink:href=\"" + large + "\"/>") << cut << limit;
        QTest::newRow("undecodable inline image") << QByteArray("<image id=\"x\" xlink:href=\"data:image/png;base64,AAAA\"/>") << cut << "cannot be read";
        // The check applies to image elements; a reference inside the document is passed on as it
        // is.
        QTest::newRow("use is untouched") << QByteArray("<use xlink:href=\"#x\"/>") << QByteArray("<use xlink:href=\"#x\"/>") << QString();
    }
    void streamedPagesReadNoLocalFiles()
    {
        QFETCH(QByteArray, element);
        QFETCH(QByteArray, rebuilt);
        QFETCH(QString, warning);
        // Must be registered before the page is built. It also makes the warning compulsory, since
        // QtTest fails a test whose expected message never comes. The text is escaped so that it
        // is matched literally.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        // No local directory is given, as for a report that arrives as a stream, so no path to a
        // local file is accepted.
        MappedStream s(reportWithPages({element}));
        QVERIFY(s.ok);
        QVERIFY2(s.pageSvg(0).contains("<g id=\"pg0\">" + rebuilt + "</g>"), s.pageSvg(0).left(300).constData());
    }

    void streamedStyleSheetIsDropped()
    {
        QByteArray stream = "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/css\" href=\"/etc/x.css\"?><?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?>"
                            "<svg><pageSet><p><g id=\"a\"><?xml-stylesheet href=\"b.css\" type=\"text/css\"?></g></p></pageSet></svg>";
        MappedStream s(stream);
        // The CSS instructions are cut from the header and from the page body alike, whatever the
        // order of their attributes; the XSL one stays.
        QCOMPARE(s.pageSvg(0), QByteArray("<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"a.xsl\"?><svg><defs></defs><g id=\"a\"></g></svg>"));
        // The listener is still told about the instruction; it is only left out of the rebuilt
        // page.
        QVERIFY(s.listener.calls.contains("pi xml-stylesheet| type=\"text/css\" href=\"/etc/x.css\""));
    }

    void fileReportUsesFilesBesideIt()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkdir("report");
        // A subdirectory of the temporary one, so that "../" in the stream leads out of the
        // report's directory but not out of the test's own files.
        const QString base = QDir(dir.path()).filePath("report");
        QFile picture(base + "/pic.png");
        QVERIFY(picture.open(QIODevice::WriteOnly) && picture.write("picture") == 7);
        picture.close();
        QByteArray stream = "<?xml-stylesheet type=\"text/css\" href=\"style.css\"?><svg><pageSet><p><g id=\"a\">"
                            "<image id=\"i\" xlink:href=\"pic.png\"/><image id=\"j\" xlink:href=\"../secret.png\"/>"
                            "<image id=\"k\" xlink:href=\"sub/a&amp;b.png\"/></g></p></pageSet></svg>";
        // Only pic.png exists; style.css and the file in sub are never created, so a reference is
        // rewritten whether or not its file is there.
        MappedStream s(stream, base);
        QByteArray svg = s.pageSvg(0);
        // Rewritten references hold the canonical path, which differs from dir.path() where the
        // temporary directory is reached through a symbolic link.
        const QByteArray canonical = QDir(base).canonicalPath().toUtf8();
        QVERIFY(svg.startsWith("<?xml-stylesheet type=\"text/css\" href=\"" + canonical + "/style.css\"?><svg>"));
        QVERIFY(svg.contains("<image id=\"i\" xlink:href=\"" + canonical + "/pic.png\"/>"));
        // A path that leaves the report's directory is emptied, just as for a streamed report.
        QVERIFY(svg.contains("<image id=\"j\" xlink:href=\"\"/>"));
        // Subdirectories are allowed, and the ampersand in the file name has to be escaped again
        // in the output.
        QVERIFY(svg.contains("<image id=\"k\" xlink:href=\"" + canonical + "/sub/a&amp;b.png\"/>"));
    }
};

ZEL_TEST(TestRWPageSet);

} // namespace rwpageset

#include "tst_rwpageset.moc"
