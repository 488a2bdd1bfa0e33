// Attribute texts: colours, transform lists, lengths, style declarations,
// references and fonts.

#include "quirelle/svg/qtsvgparsers_p.h"
#include "tests/common/testrunner.h"

#include <QTest>

// Each slot calls a parsing function directly, without loading a document. Where a handler is
// needed it is created anew for the row, so no colour pushed in one row is seen by the next.
class TestSvgAttributes : public QObject {
    Q_OBJECT
private slots:
    // An empty opacity means that none is given. The colour column is compared only where "ok" is
    // true.
    void colors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opacity");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QColor>("color");
        QTest::newRow("keyword") << "red" << "" << true << QColor(255, 0, 0);
        QTest::newRow("keyword trimmed") << " red " << "" << true << QColor(255, 0, 0);
        QTest::newRow("mixed case via Qt") << "Red" << "" << true << QColor(255, 0, 0);
        QTest::newRow("short hex") << "#f00" << "" << true << QColor(255, 0, 0);
        QTest::newRow("long hex") << "#00ff00" << "" << true << QColor(0, 255, 0);
        QTest::newRow("svg 1.1 keyword via Qt") << "orange" << "" << true << QColor(255, 165, 0);
        QTest::newRow("rgb") << "rgb(255, 0, 0)" << "" << true << QColor(255, 0, 0);
        // Percentages land just under the exact share of 255: 100% gives 254, not 255, and 50%
        // gives 127.
        QTest::newRow("rgb percent") << "rgb(100%, 0%, 0%)" << "" << true << QColor(254, 0, 0);
        QTest::newRow("rgb half percent") << "rgb(50%,50%,50%)" << "" << true << QColor(127, 127, 127);
        // Keywords are trimmed, but "rgb(" has to be at the very start of the text.
        QTest::newRow("rgb leading blank not recognised") << " rgb(1,2,3)" << "" << false << QColor();
        QTest::newRow("rgb two values") << "rgb(1,2)" << "" << false << QColor();
        QTest::newRow("rgb no values") << "rgb()" << "" << false << QColor();
        QTest::newRow("rgb one value") << "rgb(7)" << "" << false << QColor();
        QTest::newRow("rgb two percentages") << "rgb(10%,20%)" << "" << false << QColor();
        // "none" returns false just as an unknown name does, so the return value alone cannot tell
        // the two apart.
        QTest::newRow("none is no colour") << "none" << "" << false << QColor();
        QTest::newRow("unknown name") << "nonsense" << "" << false << QColor();
        QTest::newRow("current colour, empty stack") << "currentColor" << "" << true << QColor(0, 0, 0);
        // Up to 1 the opacity is a fraction of 255, rounded down: 0.5 gives 127. Above 1 the
        // number is the alpha itself, so 2 is almost transparent, and an overflowing number ends
        // at 255.
        QTest::newRow("opacity fraction") << "blue" << "0.5" << true << QColor(0, 0, 255, 127);
        QTest::newRow("opacity one") << "blue" << "1" << true << QColor(0, 0, 255, 255);
        QTest::newRow("opacity above one is an alpha") << "blue" << "2" << true << QColor(0, 0, 255, 2);
        QTest::newRow("opacity with leading blank reads 0") << "blue" << " 0.5" << true << QColor(0, 0, 255, 0);
        QTest::newRow("huge opacity clamps") << "blue" << "1e999" << true << QColor(0, 0, 255, 255);
    }
    void colors()
    {
        QFETCH(QString, text);
        QFETCH(QString, opacity);
        QFETCH(bool, ok);
        QFETCH(QColor, color);
        QtSvgHandler handler;
        QColor result;
        QCOMPARE(constructColor(text, opacity, result, &handler), ok);
        if (ok)
            QCOMPARE(result, color);
    }

    // A false return must leave the colour as it was, so that a caller can keep the value it
    // already holds. The odd start colour would reveal any write.
    void inheritLeavesColorUntouched()
    {
        QtSvgHandler handler;
        QColor result(1, 2, 3);
        QVERIFY(!constructColor(QStringLiteral("inherit"), QString(), result, &handler));
        QCOMPARE(result, QColor(1, 2, 3));
    }

    // The colour pushed last is used; the row with the empty stack in colors_data() gives black
    // instead.
    void currentColorFollowsStack()
    {
        QtSvgHandler handler;
        handler.pushColor(QColor(Qt::green));
        QColor result;
        QVERIFY(constructColor(QStringLiteral("currentColor"), QString(), result, &handler));
        QCOMPARE(result, QColor(Qt::green));
    }

    void transforms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("in");
        QTest::addColumn<QPointF>("out");
        // A missing second number means 0 for translate but the same factor again for scale.
        QTest::newRow("translate one number") << "translate(10)" << QPointF(1, 1) << QPointF(11, 1);
        QTest::newRow("scale one number") << "scale(2)" << QPointF(1, 3) << QPointF(2, 6);
        // The point lies 10 to the right of the centre (10, 10); a quarter turn puts it 10 below,
        // at (10, 20).
        QTest::newRow("rotate about centre") << "rotate(90 10 10)" << QPointF(20, 10) << QPointF(10, 20);
        // The item written last acts on the point first: (1, 1) is scaled to (2, 2), then moved to
        // (12, 22). In the opposite order it is moved to (11, 21), then scaled to (22, 42).
        QTest::newRow("translate then scale") << "translate(10,20) scale(2)" << QPointF(1, 1) << QPointF(12, 22);
        QTest::newRow("scale then translate") << "scale(2) translate(10,20)" << QPointF(1, 1) << QPointF(22, 42);
        QTest::newRow("translate then matrix") << "translate(10,0) matrix(2 0 0 2 0 0)" << QPointF(1, 0)
                                               << QPointF(12, 0);
        QTest::newRow("comma separated items") << "translate(5),scale(3)" << QPointF(1, 1) << QPointF(8, 3);
        // The items before the unknown one are kept and those after it are not reached: (11, 1),
        // where applying the scale too would give (13, 3).
        QTest::newRow("unknown item ends scan") << "translate(10) foo(1) scale(3)" << QPointF(1, 1)
                                                << QPointF(11, 1);
        // A matrix takes six numbers; with three, nothing is applied and the point stays where it
        // is.
        QTest::newRow("wrong count first gives identity") << "matrix(1 2 3)" << QPointF(4, 5) << QPointF(4, 5);
        QTest::newRow("missing parenthesis ends scan") << "translate(1,1) scale 2" << QPointF(0, 0)
                                                       << QPointF(1, 1);
        QTest::newRow("skewX") << "skewX(45)" << QPointF(0, 1) << QPointF(1, 1);
        QTest::newRow("skewY") << "skewY(45)" << QPointF(1, 0) << QPointF(1, 1);
    }
    void transforms()
    {
        QFETCH(QString, text);
        QFETCH(QPointF, in);
        QFETCH(QPointF, out);
        const QPointF result = parseTransformationMatrix(text).map(in);
        // The slack covers the rounding of sines and tangents in the rotate and skew rows.
        QVERIFY2(qAbs(result.x() - out.x()) < 1e-9 && qAbs(result.y() - out.y()) < 1e-9,
                 qPrintable(QStringLiteral("(%1, %2)").arg(result.x()).arg(result.y())));
    }

    // "value" is the number as written, "pixels" what convertToPixels() makes of it. The scale is
    // 90 pixels to the inch, so a point is 90 / 72 = 1.25 pixels and 10pt gives 12.5.
    void lengths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("pixels");
        QTest::newRow("mm with blanks") << " 12.5mm " << 12.5 << int(QtSvgHandler::MM) << 12.5 * 3.543307;
        // Unit names are matched in lower case only, and a suffix that is not recognised leaves
        // the number counted as pixels.
        QTest::newRow("upper case is no unit") << "12.5MM" << 12.5 << int(QtSvgHandler::PX) << 12.5;
        QTest::newRow("em is not known") << "3em" << 3.0 << int(QtSvgHandler::PX) << 3.0;
        // A percentage keeps its number through the conversion; whoever knows the reference length
        // has to scale it.
        QTest::newRow("percent") << "50%" << 50.0 << int(QtSvgHandler::PERCENT) << 50.0;
        QTest::newRow("px after blank") << "10 px" << 10.0 << int(QtSvgHandler::PX) << 10.0;
        QTest::newRow("empty") << "" << 0.0 << int(QtSvgHandler::PX) << 0.0;
        QTest::newRow("inch") << "1in" << 1.0 << int(QtSvgHandler::IN) << 90.0;
        QTest::newRow("cm") << "1cm" << 1.0 << int(QtSvgHandler::CM) << 35.43307;
        QTest::newRow("pt") << "10pt" << 10.0 << int(QtSvgHandler::PT) << 12.5;
        // The unit is recognised, yet the conversion returns the number unchanged.
        QTest::newRow("pc kept") << "2pc" << 2.0 << int(QtSvgHandler::PC) << 2.0;
    }
    void lengths()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(int, unit);
        QFETCH(double, pixels);
        QtSvgHandler handler;
        // Left unset here: parseLength() must fill it for every row, the empty text included.
        QtSvgHandler::LengthType type;
        QCOMPARE(parseLength(text, type, &handler), value);
        QCOMPARE(int(type), unit);
        QVERIFY(qAbs(convertToPixels(value, type) - pixels) < 1e-9);
    }

    // The pairs are the attributes the parser is expected to append, in order, as name=value.
    void styleDeclarations_data()
    {
        QTest::addColumn<QString>("css");
        QTest::addColumn<QStringList>("pairs");
        QTest::newRow("two declarations") << "fill: red; stroke:blue" << QStringList{"fill=red", "stroke=blue"};
        // Parsing ends at the first declaration without a colon, so the well-formed stroke after
        // it is lost too. Declarations before such a place are kept, as the next row shows.
        QTest::newRow("missing colon stops") << "fill red; stroke: blue" << QStringList{};
        QTest::newRow("later bad declaration keeps earlier") << "fill:red; stroke blue; x:1"
                                                             << QStringList{"fill=red"};
        QTest::newRow("value keeps inner blanks") << "font-family: Times New Roman; x:1"
                                                  << QStringList{"font-family=Times New Roman", "x=1"};
        QTest::newRow("function value") << "fill:rgb(1,2,3)" << QStringList{"fill=rgb(1,2,3)"};
    }
    void styleDeclarations()
    {
        QFETCH(QString, css);
        QFETCH(QStringList, pairs);
        QtSvgXmlAttributes attributes;
        // Takes index 0, which is why the loop below starts at 1 and collects just what the parser
        // added.
        attributes.append(QStringLiteral("fill"), QStringLiteral("green"));
        parseCSStoXMLAttrs(css, &attributes);
        QStringList got;
        for (int i = 1; i < attributes.count(); ++i)
            got << attributes.qName(i) + QLatin1Char('=') + attributes.value(i);
        QCOMPARE(got, pairs);
        // Appended behind: the element's own attribute is found first.
        QCOMPARE(attributes.value(QStringLiteral("fill")), QStringLiteral("green"));
    }

    // The text begins at the opening parenthesis, without the "url" in front of it.
    void urlIds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::newRow("hash") << "(#a)" << "a";
        QTest::newRow("blank before hash") << "( #a)" << "a";
        QTest::newRow("no hash") << "(a)" << "a";
        // Blanks are skipped before the hash but not before the closing parenthesis, where they
        // become part of the id.
        QTest::newRow("blank kept before paren") << "(#a )" << "a ";
        QTest::newRow("unterminated") << "(#abc" << "abc";
    }
    void urlIds()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QCOMPARE(idFromUrl(text), id);
    }

    // The font starts out as Black, so the rows for 550 and 12 show that a number outside the
    // known steps leaves the weight alone. "bolder" and "lighter" give fixed weights that do not
    // depend on that start.
    void fontWeights_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<int>("expected");
        QTest::newRow("100") << "100" << int(QFont::Light);
        QTest::newRow("400") << "400" << int(QFont::Normal);
        QTest::newRow("600") << "600" << int(QFont::DemiBold);
        QTest::newRow("700") << "700" << int(QFont::Bold);
        QTest::newRow("900") << "900" << int(QFont::Black);
        QTest::newRow("bold") << "bold" << int(QFont::Bold);
        QTest::newRow("bolder is absolute") << "bolder" << int(QFont::DemiBold);
        QTest::newRow("lighter is absolute") << "lighter" << int(QFont::Light);
        QTest::newRow("550 leaves weight") << "550" << int(QFont::Black);
        QTest::newRow("style-sheet bold arrives as 12") << "12" << int(QFont::Black);
    }
    void fontWeights()
    {
        QFETCH(QString, weight);
        QFETCH(int, expected);
        QtSvgHandler handler;
        QFont font;
        font.setWeight(QFont::Black);
        QtSvgXmlAttributes attributes;
        attributes.append(QStringLiteral("font-weight"), weight);
        // The return value says that a font attribute was present, not that it was understood: it
        // is true for the weight 550 as well.
        QVERIFY(parseQFont(attributes, font, &handler));
        QCOMPARE(font.weight(), expected);
    }

    // Without any font attribute the result is false. Otherwise outer blanks of the family are
    // trimmed, and the list stays one name.
    void fontAttributes()
    {
        QtSvgHandler handler;
        QFont font;
        QtSvgXmlAttributes none;
        QVERIFY(!parseQFont(none, font, &handler));

        QtSvgXmlAttributes attributes;
        attributes.append(QStringLiteral("font-family"), QStringLiteral(" Serif, Sans "));
        attributes.append(QStringLiteral("font-size"), QStringLiteral("10pt"));
        attributes.append(QStringLiteral("font-style"), QStringLiteral("italic"));
        QVERIFY(parseQFont(attributes, font, &handler));
        QCOMPARE(font.family(), QStringLiteral("Serif, Sans"));
        // The unit of the font size is dropped: 10pt gives 10 pixels here, while convertToPixels()
        // would give 12.5.
        QCOMPARE(font.pixelSize(), 10);
        QCOMPARE(font.style(), QFont::StyleItalic);
    }
};

ZEL_TEST(TestSvgAttributes);
#include "tst_svgattributes.moc"
