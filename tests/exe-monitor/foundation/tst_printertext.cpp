/*
 * Checks the conversion of printer settings and fonts to text and back. Printers have a compact
 * form, a name followed by seven numbers separated by semicolons, and a readable form with words
 * separated by commas. The numbers stand for orientation, page size, resolution, copies, page
 * order, colour mode and paper source, in that order. Tests bring a printer into a known state,
 * apply a text and read the settings back in compact form, so a field the text does not set shows
 * its starting value. Fonts go through a similar comma-separated form.
 */
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTest>

namespace printertext {

// The settings part of the compact text; the name stays out because a
// printer without a print system (PDF output) keeps no printer name.
QString settingsOf(const QPrinter& printer)
{
    // Keeps everything after the first semicolon: "Name;1;2" becomes "1;2".
    return Utilities::printerToString(printer).section(QLatin1Char(';'), 1);
}

// Portrait, A4, 150 dpi, 1 copy, first page first, colour, automatic paper.
void setKnownState(QPrinter& printer)
{
    // In compact form this state reads 0;0;150;1;0;1;6, the baseline for the expectations below.
    // Changing a value here changes the expected text of every test that leaves that field alone.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setResolution(150);
    printer.setCopyCount(1);
    printer.setPageOrder(QPrinter::FirstPageFirst);
    printer.setColorMode(QPrinter::Color);
    printer.setPaperSource(QPrinter::Auto);
}

class TestPrinterText : public QObject {
    Q_OBJECT
private slots:
    void compactText()
    {
        QPrinter printer;
        setKnownState(printer);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setResolution(600);
        printer.setPageOrder(QPrinter::LastPageFirst);
        printer.setColorMode(QPrinter::GrayScale);
        printer.setPaperSource(QPrinter::Tractor);
        // Landscape is 1, Letter 2, last page first 1, greyscale 0 and tractor 7; resolution and
        // copies stand as plain numbers.
        QCOMPARE(settingsOf(printer), QStringLiteral("1;2;600;1;1;0;7"));

        QPrinter other;
        setKnownState(other);
        // All seven numbers differ from the known state, so a field that was not read from the
        // text would show up.
        Utilities::stringToPrinter(QStringLiteral("Name;1;16;1200;3;1;0;5"), &other);
        QCOMPARE(settingsOf(other), QStringLiteral("1;16;1200;3;1;0;5"));
    }

    void shortOrBrokenCompactTextKeepsThePrinterUsable()
    {
        QPrinter printer;
        setKnownState(printer);
        // Landscape is taken over, "x" leaves the page size at A4, and the five missing fields
        // keep their values.
        Utilities::stringToPrinter(QStringLiteral("Name;1;x"), &printer);
        QCOMPARE(settingsOf(printer), QStringLiteral("1;0;150;1;0;1;6"));
        // Applied to the same printer, so the leading 1 comes from the call before. Each number
        // here is out of range for its field, including 0 dpi and -2 copies, and none may reach
        // the printer.
        Utilities::stringToPrinter(QStringLiteral("Name;7;99;0;-2;4;9;77"), &printer);
        QCOMPARE(settingsOf(printer), QStringLiteral("1;0;150;1;0;1;6"));
    }

    void readableText_data()
    {
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QString>("readable");
        QTest::newRow("all parts") << QStringLiteral("Name;1;2;600;1;1;0;7")
            << QStringLiteral("Name, Landscape, Letter, 600 dpi, 1 copy, Descendent, GrayScale, Tractor");
        // The name loses its outer blanks. B10 and Envelope Manual begin with the shorter names B1
        // and Envelope, and must come out in full.
        QTest::newRow("plural, contained keywords") << QStringLiteral(" HP 4 ;0;16;1200;2;0;1;5")
            << QStringLiteral("HP 4, Portrait, B10, 1200 dpi, 2 copies, Ascendent, Color, Envelope Manual");
        // Orientation 2, size 31, order 5, colour 9 and source 14 have no word, so their parts
        // vanish together with their commas. Resolution and copies always appear, and 0 takes the
        // singular.
        QTest::newRow("unknown values leave their parts out") << QStringLiteral("Name;2;31;300;0;5;9;14")
            << QStringLiteral("Name, 300 dpi, 0 copy");
        // Resolution and copies are not parsed before being copied: the blank in " 72x" survives
        // as a second blank after the comma, and "two" takes the singular.
        QTest::newRow("resolution and copies copied as they stand") << QStringLiteral("Name;0;30; 72x;two;1;0;13")
            << QStringLiteral("Name, Portrait, Custom,  72x dpi, two copy, Descendent, GrayScale, Max Page");
        QTest::newRow("short text") << QStringLiteral("Name;1") << QStringLiteral("Name, Landscape");
    }
    void readableText()
    {
        QFETCH(QString, compact);
        QFETCH(QString, readable);
        QCOMPARE(Utilities::printerStringToHumanReadableString(compact), readable);
    }

    void readReadableText_data()
    {
        QTest::addColumn<QString>("readable");
        QTest::addColumn<QString>("settings"); // starting from 0;0;150;1;0;1;6
        QTest::newRow("some parts") << QStringLiteral("Name, Landscape, B10, 300 dpi, 3 copies")
                                    << QStringLiteral("1;16;300;3;0;1;6");
        QTest::newRow("any order, any case") << QStringLiteral("Name, A4, landscape") << QStringLiteral("1;0;150;1;0;1;6");
        // The first part mentioning dpi settles the resolution even when it cannot be read, so the
        // later 600 dpi is ignored and 150 stays.
        QTest::newRow("malformed resolution closes the category")
            << QStringLiteral("Name, dpi 300, 600 dpi") << QStringLiteral("0;0;150;1;0;1;6");
        // Envelope alone is source 4. Trying the longer name first is what gives 5 here.
        QTest::newRow("longest paper source first") << QStringLiteral("Name, Envelope Manual")
                                                    << QStringLiteral("0;0;150;1;0;1;5");
        QTest::newRow("order, colour and paper") << QStringLiteral("Name, Descendent, grayscale, tractor")
                                                 << QStringLiteral("0;0;150;1;1;0;7");
        // Only the first part about copies counts, whether singular or plural: 2 is taken and 4
        // ignored.
        QTest::newRow("one copy") << QStringLiteral("Name, 2 copy, 4 copies") << QStringLiteral("0;0;150;2;0;1;6");
        QTest::newRow("unknown words ignored") << QStringLiteral("Name, shiny, , 300dpi")
                                               << QStringLiteral("0;0;300;1;0;1;6");
        // The part before the first comma is the name, so without a comma the words Landscape and
        // A3 set nothing.
        QTest::newRow("no comma: name only") << QStringLiteral("Landscape A3") << QStringLiteral("0;0;150;1;0;1;6");
    }
    void readReadableText()
    {
        QFETCH(QString, readable);
        QFETCH(QString, settings);
        QPrinter printer;
        setKnownState(printer);
        Utilities::humanReadableStringToPrinter(readable, &printer);
        QCOMPARE(settingsOf(printer), settings);
    }

    // Rows use values whose words are easily confused, such as B1 (15) with B10 (16), which must
    // survive the way to words and back.
    void readableRoundTrip_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::newRow("landscape letter") << QStringLiteral("1;2;600;1;1;0;7");
        QTest::newRow("b1 many copies") << QStringLiteral("0;15;300;12;0;1;1");
        QTest::newRow("b10 envelope") << QStringLiteral("1;16;1200;2;1;0;4");
        QTest::newRow("comm10e small format") << QStringLiteral("0;25;72;1;0;1;8");
    }
    void readableRoundTrip()
    {
        QFETCH(QString, settings);
        QPrinter printer;
        setKnownState(printer);
        const QString readable = Utilities::printerStringToHumanReadableString(QStringLiteral("Name;") + settings);
        Utilities::humanReadableStringToPrinter(readable, &printer);
        QCOMPARE(settingsOf(printer), settings);
    }

    void fontText_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Sans" << int(QFont::Normal) << false << qreal(12) << "Sans, 12";
        QTest::newRow("bold italic fraction") << "Serif" << int(QFont::Bold) << true << qreal(10.5)
                                              << "Serif, Bold, Italic, 10.5";
        // The text knows only bold or not bold. A demibold font is written as Bold, so the way
        // back restores boldness but not the exact weight.
        QTest::newRow("demibold counts as bold") << "Mono" << int(QFont::DemiBold) << false << qreal(9)
                                                 << "Mono, Bold, 9";
    }
    void fontText()
    {
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(qreal, size);
        QFETCH(QString, text);
        QFont font(family);
        font.setWeight(weight);
        font.setItalic(italic);
        font.setPointSizeF(size);
        QCOMPARE(Utilities::fontToHumanReadableString(font), text);

        const QFont back = Utilities::humanReadableStringToFont(text);
        QCOMPARE(back.family(), family);
        // Compares boldness instead of weight, for the same reason.
        QCOMPARE(back.bold(), weight > QFont::Normal);
        QCOMPARE(back.italic(), italic);
        QCOMPARE(back.pointSizeF(), size);
    }

    void readFontText()
    {
        // A size of -1 makes Qt choose its default, which depends on the system; comparing with
        // such a font avoids a fixed number.
        const QFont defaultSize(QStringLiteral("x"), -1, -1, false);
        // Bold is recognised inside the family name as well, and the name is still kept whole.
        const QFont boldface = Utilities::humanReadableStringToFont(QStringLiteral("Boldface Sans"));
        QCOMPARE(boldface.family(), QStringLiteral("Boldface Sans"));
        QVERIFY(boldface.bold());
        QCOMPARE(boldface.pointSizeF(), defaultSize.pointSizeF());

        // Blanks around the family are dropped, "italic" is accepted in lower case, and -3 is no
        // usable size, so the default stays.
        const QFont noSize = Utilities::humanReadableStringToFont(QStringLiteral(" Sans , italic, -3"));
        QCOMPARE(noSize.family(), QStringLiteral("Sans"));
        QVERIFY(noSize.italic());
        QVERIFY(!noSize.bold());
        QCOMPARE(noSize.pointSizeF(), defaultSize.pointSizeF());
    }
};

ZEL_TEST(TestPrinterText);

} // namespace printertext

#include "tst_printertext.moc"
