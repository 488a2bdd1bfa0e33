// Malformed and hostile documents: a clear message, no crash, no hang.

#include "tests/support/hostilesvg.h"
#include "tests/support/pngfixtures.h"
#include "tests/support/rasterworkdevice.h"
#include "quirelle/svg/qtsvgdrawingwork_p.h"
#include "quirelle/svg/qtsvgtinydocument_p.h"
#include "tests/quirelle/svg/svgtestutil.h"
#include "tests/common/messagecapture.h"
#include "tests/common/testrunner.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace SvgTest;
using namespace HostileSvg;


// Groups g1..g<levels>, each drawing the one below <fan> times; g0 is a
// lime square.
QByteArray usesOfUses(int levels, int fan)
{
    // The top group draws fan to the power of levels squares from a text that holds only levels
    // times fan uses: 3 levels of 10 make 1,000 squares out of 30 uses. With 0 levels only the
    // square is left.
    QByteArray s = "<rect id='g0' width='10' height='10' fill='lime'/>";
    for (int level = 1; level <= levels; ++level) {
        s += "<g id='g" + QByteArray::number(level) + "'>";
        for (int i = 0; i < fan; ++i)
            s += "<use xlink:href='#g" + QByteArray::number(level - 1) + "'/>";
        s += "</g>";
    }
    return s;
}

// One text whose characters come from an entity referenced <count> times.
QByteArray textOfEntities(int entityLength, int count)
{
    // Written out in full instead of through doc(), because the DOCTYPE with the entity has to
    // come before the root element. The blue rectangle follows the text and covers the page, so a
    // blue pixel shows that parsing went on after the long text.
    return "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY e '" + QByteArray(entityLength, 'x') +
           "'>]><svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><text y='50'>" +
           QByteArray("&e;").repeated(count) + "</text><rect width='100' height='100' fill='blue'/></svg>";
}

// The slots cover three outcomes: documents that load with their bad parts dropped, input that is
// refused altogether, and images that are read only under certain conditions. Where a limit is
// tested, a row within it usually accompanies the rows beyond it, so that a limit set too low
// fails as well.
class TestSvgBadInput : public QObject {
    Q_OBJECT
private slots:
    // An empty warning means that none is demanded; one that is printed anyway does not fail the
    // row. Probes are "x,y,colour" separated by semicolons, and a row without probes only has to
    // load, draw and return.
    void loadsAndDraws_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("probes");
        // Neither gradient has stops of its own, so looking for them leads from a to b and back to
        // a; the search has to end.
        QTest::newRow("cycle of gradient stop links")
            << doc("<defs><linearGradient id='a' xlink:href='#b'/><linearGradient id='b' xlink:href='#a'/>"
                   "</defs><rect width='100' height='100' fill='url(#a)'/><rect width='10' height='10' "
                   "fill='url(#b)'/>")
            << QString() << QString();
        // The link adds nothing, and the gradient's own two lime stops must still paint the
        // rectangle.
        QTest::newRow("gradient linking to itself")
            << doc("<defs><linearGradient id='a' xlink:href='#a'><stop offset='0' stop-color='lime'/>"
                   "<stop offset='1' stop-color='lime'/></linearGradient></defs>"
                   "<rect width='100' height='100' fill='url(#a)'/>")
            << QString() << "50,50,lime";
        // Neither animation may take effect: a scale of 0 would make the rectangle vanish and the
        // colour would turn it blue, but it stays red at full size.
        QTest::newRow("animation of duration 0")
            << doc("<rect width='100' height='100' fill='red'><animateTransform type='scale' from='0' to='0' "
                   "dur='0s'/><animateColor attributeName='fill' values='blue;blue' dur='0'/></rect>")
            << QString() << "50,50,red";
        // The outer rectangle is dropped, while the svg element inside it still becomes the
        // document's root.
        QTest::newRow("graphics element before the root")
            << QByteArray("<rect xmlns='http://www.w3.org/2000/svg' width='5' height='5'><svg width='100' "
                          "height='100'><rect width='100' height='100' fill='blue'/></svg></rect>")
            << "<rect> before the root element ignored" << "50,50,blue";
        // The probe at 2,2 lies inside the red rectangle that follows the root, so blue there
        // shows that it was not drawn.
        QTest::newRow("elements after the root inside an unknown element")
            << QByteArray("<x xmlns:xlink='http://www.w3.org/1999/xlink'><svg xmlns='http://www.w3.org/2000/svg' "
                          "width='100' height='100'><rect width='100' height='100' fill='blue'/></svg><svg/>"
                          "<rect width='5' height='5' fill='red'/><g/><linearGradient id='l'/><stop/>"
                          "<use xlink:href='#l'/></x>")
            << "<svg> after the root element ignored" << "50,50,blue; 2,2,blue";
        QTest::newRow("tspan outside a text")
            << doc("<tspan fill='red'>x</tspan><rect width='100' height='100' fill='blue'/>")
            << "Problem parsing tspan" << "50,50,blue";
        // constructColor() refuses an rgb() with two values, so the rectangle has no fill of its
        // own and takes the blue of its group.
        QTest::newRow("rgb with two values gives no fill")
            << doc("<g fill='blue'><rect width='100' height='100' fill='rgb(255,0)'/></g>") << QString()
            << "50,50,blue";
        // The group's own rectangle covers 0 to 10 and is drawn. The refused copy would cover 20
        // to 30, hence white at 25,5.
        QTest::newRow("use inside the element it shows")
            << doc("<g id='a'><rect width='10' height='10'/><use xlink:href='#a' x='20'/></g>")
            << "use of \"a\" inside that element itself ignored" << "5,5,black; 25,5,white";
        // Each level uses the one below ten times: nine levels would draw 10^9 rectangles.
        QTest::newRow("uses of uses multiplying without bound")
            << doc("<defs>" + usesOfUses(9, 10) + "</defs><use xlink:href='#g9'/>"
                   "<rect x='50' width='50' height='100' fill='blue'/>")
            << "the document's uses would draw more than 1000000 nodes" << "75,50,blue";
        // Three levels of ten make 1,000 squares, far below the limit of 1,000,000, so they must
        // be drawn.
        QTest::newRow("uses of uses within the bound")
            << doc("<defs>" + usesOfUses(3, 10) + "</defs><use xlink:href='#g3'/>") << QString() << "5,5,lime";
        // Drawing and destroying recurse once per level.
        QTest::newRow("groups nested 100,000 deep")
            << doc(nestedGroups(100000, "<rect width='100' height='100' fill='red'/>") +
                   "<rect width='50' height='50' fill='blue'/>")
            << "elements nested deeper than 1000 levels ignored" << "25,25,blue; 75,75,white";
        // The counterpart of the row above: 990 groups with a rectangle inside stay under the
        // limit of 1000 levels.
        QTest::newRow("groups nested within the bound")
            << doc(nestedGroups(990, "<rect width='100' height='100' fill='lime'/>")) << QString()
            << "50,50,lime";
        // Each tree alone is within the limit, but the use sits about 500 levels down and shows
        // about 600 more, over 1000 together. Depth therefore has to be added up across a use.
        // White at 5,5 shows that the red content is missing, blue at 75,50 that the rest is
        // drawn.
        QTest::newRow("uses nesting deeper than the bound")
            << doc("<defs><g id='deep'>" + nestedGroups(599, "<rect width='10' height='10' fill='red'/>") +
                   "</g></defs><g id='twice'>" + nestedGroups(500, "<use xlink:href='#deep'/>") +
                   "</g><rect x='50' width='50' height='100' fill='blue'/>")
            << "use of \"deep\" ignored: it would nest elements deeper than 1000 levels" << "5,5,white; 75,50,blue";
        // Nodes alone count 2,221 here; the segments drawn would be 20,000,000.
        QTest::newRow("uses of a long path")
            << doc("<defs>" + tenfoldUses(longPath(20000, "g0"), 3) + "</defs><use xlink:href='#g3'/>"
                   "<rect x='50' width='50' height='100' fill='blue'/>")
            << "the document's uses would draw more than 1000000 nodes" << "75,50,blue";
        // A thousand uses of 5,000 characters come to 5,000,000. The count of elements alone would
        // stay far below the limit, so the length of a text must weigh in, as the segments of a
        // path do.
        QTest::newRow("uses of a long text")
            << doc("<defs>" + tenfoldUses("<text id='g0' y='10'>" + QByteArray(5000, 'x') + "</text>", 3) +
                   "</defs><use xlink:href='#g3'/><rect x='50' width='50' height='100' fill='blue'/>")
            << "the document's uses would draw more than 1000000 nodes" << "75,50,blue";
        // 300 segments a thousand times is within the count of nodes, but
        // each segment crosses 6,000 scanlines: the page is drawn until its
        // work budget is spent.
        QTest::newRow("uses of a path far taller than the page")
            << doc("<rect x='50' width='50' height='100' fill='blue'/><defs>" +
                   tenfoldUses(tallZigzag(300, 3000, "g0", "fill='none' stroke='black'"), 3) +
                   "</defs><use xlink:href='#g3'/>")
            << "page drawn in part: drawing it whole would take more than" << "75,50,blue";
        // A hundred uses of 100 segments make 10,000, well within the limit. No warning is
        // demanded and no pixel is probed.
        QTest::newRow("uses of a path within the bound")
            << doc("<defs>" + tenfoldUses(longPath(100, "g0"), 2) + "</defs><use xlink:href='#g2'/>") << QString()
            << QString();
        // Qt's text layout fails on some hundred million characters.
        QTest::newRow("text of 120,000 characters")
            << doc("<text y='50'>" + QByteArray(120000, 'x') + "</text><rect width='100' height='100' fill='blue'/>")
            << "text beyond 100000 characters ignored" << "50,50,blue";
        // The limit applies to the expanded text: 500 references to 4,000 characters make
        // 2,000,000, although the references take up just 1,500 bytes of the document.
        QTest::newRow("text of 500 references to a long entity")
            << textOfEntities(4000, 500) << "text beyond 100000 characters ignored" << "50,50,blue";
        // A use without a target is dropped with a warning, and the shapes after it are drawn as
        // usual.
        QTest::newRow("use of an unknown id")
            << doc("<use xlink:href='#nothing'/><rect width='100' height='100' fill='blue'/>")
            << "link nothing hasn't been detected!" << "50,50,blue";
        // These numbers exceed the range of a double. They reach sizes, positions, an arc, a
        // polygon, a font size and a transform, and the row asks only that loading and drawing
        // come to an end.
        QTest::newRow("overflowing numbers")
            << doc("<rect width='1e999' height='1e999' x='-1e999' fill='blue'/><circle r='1e400' cx='5'/>"
                   "<path d='M1e999 0 L 0 1e999 A 1e999 1 0 1 1 5 5 z'/>"
                   "<polygon points='1e999,1e999 -1e999,0 0,0'/>"
                   "<text x='1e999' font-size='1e999'>x</text><g transform='scale(1e999)'><rect width='1' "
                   "height='1'/></g>")
            << QString() << QString();
        QTest::newRow("text inside a text and shapes inside a shape")
            << doc("<text>a<text>b</text></text><rect width='100' height='100' fill='blue'><g><rect "
                   "width='1' height='1'/></g></rect>")
            << QString() << "50,50,blue";
        QTest::newRow("stop, glyph and clip shape without their element")
            << doc("<stop offset='0' stop-color='red'/><glyph unicode='a' d='M0 0'/><font-face/>"
                   "<rect width='100' height='100' fill='blue'/>")
            << QString() << "50,50,blue";
        // Compare the row before: a stray stop directly in the document needs no warning, but one
        // inside a font has a parent of the wrong kind and is reported.
        QTest::newRow("stop while a font is current")
            << doc("<defs><font id='FontStopped'><stop offset='0'/></font></defs>"
                   "<rect width='100' height='100' fill='blue'/>")
            << "Problem parsing stop" << "50,50,blue";
        QTest::newRow("invalid xml:space")
            << doc("<text xml:space='keep'>a</text><rect width='100' height='100' fill='blue'/>")
            << "\"keep\" is an invalid value for attribute xml:space. Valid values are \"preserve\" and \"default\"."
            << "50,50,blue";
        // The view box has zero width, so there is no finite scale from it to the image. The row
        // therefore probes nothing and asks only that loading and drawing return.
        QTest::newRow("zero and negative sizes")
            << doc("<rect width='0' height='0' rx='5'/><rect width='-10' height='10'/><circle r='-5'/>"
                   "<ellipse rx='0' ry='0'/><image width='0' height='0' xlink:href='data:,'/>"
                   "<rect width='100' height='100' fill='blue'/>",
                   "width='0' height='0' viewBox='0 0 0 100'")
            << QString() << QString();
    }
    void loadsAndDraws()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QString, warning);
        QFETCH(QString, probes);
        // Registered before load(), since the warning may come from parsing or from drawing; the
        // test fails if it does not come at all. The text is escaped because warnings hold dots
        // and brackets, and as a regular expression it may match just a part of the message.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QtSvgRenderer renderer;
        // Every row must load: a bad part costs that part, never the whole document.
        QVERIFY(renderer.load(svg));
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        renderer.render(&p);
        p.end();
        // The results are of no interest. These calls search the same tree by id and by position,
        // and they too must return for cyclic or overflowing content.
        renderer.boundsOnElement(QStringLiteral("a"));
        renderer.hyperlinkAtLocation(QPointF(5, 5));
        // "50,50,blue; 2,2,blue" gives two probes; trimming removes the blank after the semicolon
        // before the numbers are read.
        for (const QString& probe : probes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList parts = probe.trimmed().split(QLatin1Char(','));
            VERIFY_PIXEL(image, parts[0].toInt(), parts[1].toInt(), QColor(parts[2]));
        }
    }

    // What the raster engine would spend stays within the page's budget,
    // counted on a device that draws nothing, so a page that would draw for
    // minutes costs this test no time.
    void drawingWorkIsBounded_data()
    {
        // "drawnInPart" tells whether the budget must run out; "outlines" is the exact number of
        // outlines expected, or -1 where it is not checked.
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<bool>("drawnInPart");
        QTest::addColumn<int>("outlines");
        QTest::newRow("uses of a stroked path far taller than the page")
            << doc("<defs>" + tenfoldUses(tallZigzag(300, 3000, "g0", "fill='none' stroke='black'"), 3) +
                   "</defs><use xlink:href='#g3'/>")
            << true << -1;
        // The same zigzag filled instead of stroked, so that the cost of filling is held to the
        // budget as well.
        QTest::newRow("uses of a filled path far taller than the page")
            << doc("<defs>" + tenfoldUses(tallZigzag(300, 3000, "g0", "fill='black'"), 3) +
                   "</defs><use xlink:href='#g3'/>")
            << true << -1;
        // Few segments, but each very tall and 40 wide: the number of segments alone would not
        // reveal the cost.
        QTest::newRow("uses of a wide stroke far taller than the page")
            << doc("<defs>" + tenfoldUses(tallZigzag(20, 15000, "g0", "fill='none' stroke='red' stroke-width='40'"), 3) +
                   "</defs><use xlink:href='#g3'/>")
            << true << -1;
        // The height overflows to minus infinity. It must not use up the budget, or the thousand
        // short paths after it would be cut off.
        QTest::newRow("a shape of minus infinite height costs nothing")
            << doc("<rect width='80' height='-1e30880' fill='black'/>" + tenfoldUses(longPath(20, "g0"), 3) +
                   "<use xlink:href='#g3'/>")
            << false << -1;
        // Ten times ten times ten uses with one outline each: exactly 1,000, which proves that
        // nothing was left out below the budget.
        QTest::newRow("a thousand uses of a short path are drawn whole")
            << doc("<defs>" + tenfoldUses(longPath(20, "g0"), 3) + "</defs><use xlink:href='#g3'/>") << false << 1000;
    }
    void drawingWorkIsBounded()
    {
        QFETCH(QByteArray, svg);
        QFETCH(bool, drawnInPart);
        QFETCH(int, outlines);
        QtSvgRenderer renderer;
        QVERIFY(renderer.load(svg));
        // Its size of 100 by 100 enters the budget computed below; the two must be changed
        // together.
        RasterWorkDevice device(QSize(100, 100));
        // Created after load(), so it holds the warnings of drawing and not those of parsing.
        MessageCapture warnings(QtWarningMsg);
        QPainter p(&device);
        renderer.render(&p);
        p.end();
        // A fixed part plus a part for each of the 10,000 pixels, computed from the constants of
        // QtSvgDrawingWork, so the test follows when they are tuned.
        const double budget = QtSvgDrawingWork::BaseBudget + QtSvgDrawingWork::BudgetPerPixel * 100 * 100;
        QVERIFY2(device.engine().work <= budget, qPrintable(QString::number(device.engine().work, 'f', 0)));
        // One warning for the page, however many shapes are skipped, and none when it is drawn
        // whole.
        QCOMPARE(warnings.lines().filter(QStringLiteral("page drawn in part")).size(), drawnInPart ? 1 : 0);
        if (outlines >= 0)
            QCOMPARE(device.engine().outlines, outlines);
    }

    // The rows cover broken XML as well as input that holds no svg root. An empty warning means
    // that no message is demanded.
    void failsWithoutDocument_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("warning");
        QTest::newRow("unclosed element") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><g><rect/></svg>")
                                          << "Fatal error on line";
        // Well-formed XML with a known element as its root: the refusal comes from the kind of
        // root, not from the syntax.
        QTest::newRow("root is a group")
            << QByteArray("<g xmlns='http://www.w3.org/2000/svg'><rect width='1' height='1'/></g>")
            << "the root element is <g>, not <svg>";
        QTest::newRow("not svg at all") << QByteArray("<html><body/></html>") << QString();
        QTest::newRow("empty") << QByteArray() << "Fatal error on line";
        // The length is passed because the data starts with a zero byte, at which a plain C string
        // would end and leave an empty input like that of the row before.
        QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe<svg", 8) << "Fatal error on line";
        // The partial tree is destroyed: once per level.
        QTest::newRow("21,843 unclosed groups")
            << "<svg xmlns='http://www.w3.org/2000/svg'>" + QByteArray("<g>").repeated(21843)
            << "Fatal error on line";
    }
    void failsWithoutDocument()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, warning);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        // A wrong root produces two messages, the one of the row and this general one, and both
        // have to appear.
        if (warning.startsWith(QLatin1String("the root")))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Fatal error on line"));
        QtSvgRenderer renderer;
        QVERIFY(!renderer.load(input));
        // After a failed load() the renderer itself must report that it holds no document.
        QVERIFY(!renderer.isValid());
    }

    void missingFile()
    {
        // The pattern ends at "because: ", as the reason that follows comes from the system and
        // may differ between machines.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot open file '/nonexistent/x.svg', because: "));
        QtSvgRenderer renderer;
        QVERIFY(!renderer.load(QStringLiteral("/nonexistent/x.svg")));
    }

    // The renderer's complaints are developer diagnostics of their own
    // category, which a rule switches off without touching other output.
    void warningsHaveTheirCategory()
    {
        {
            // With the second argument true, each captured line starts with the category and a
            // bar, which the checks below rely on.
            MessageCapture messages(QtWarningMsg, true);
            QtSvgRenderer renderer;
            QVERIFY(!renderer.load(QStringLiteral("/nonexistent/x.svg")));
            QCOMPARE(messages.lines().size(), 1);
            QVERIFY2(messages.lines().at(0).startsWith(QLatin1String("quirelle.svg|Cannot open file")),
                     qPrintable(messages.lines().at(0)));
        }
        // The filter rules hold for the whole process. Clearing them in a destructor works even
        // when a failed QVERIFY returns from the slot early; otherwise later tests would miss the
        // warnings they wait for.
        struct RulesCleared {
            ~RulesCleared() { QLoggingCategory::setFilterRules(QString()); }
        } clearedAtEnd;
        QLoggingCategory::setFilterRules(QStringLiteral("quirelle.svg.warning=false"));
        {
            MessageCapture messages(QtWarningMsg, true);
            QtSvgRenderer renderer;
            QVERIFY(!renderer.load(QStringLiteral("/nonexistent/x.svg")));
            // A message of the default category must still arrive. It also proves that the capture
            // is working, so the absence of the renderer's warning means something.
            qWarning("still written");
            QCOMPARE(messages.lines(), QStringList{QStringLiteral("default|still written")});
        }
    }

    // The same document is drawn twice, first with the switch at its default and then with it on,
    // so the difference comes from the switch alone.
    void localImagesFollowSwitch()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("blue.png"));
        QImage blue(4, 4, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(path));
        const QByteArray svg = doc("<image width='100' height='100' xlink:href='" + path.toUtf8() + "'/>");

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("image .* not read: this document may not read local files"));
        // render() creates a renderer of its own and does not touch the switch, so the image is
        // dropped and the white background remains.
        VERIFY_PIXEL(render(svg), 50, 50, Qt::white);

        QtSvgRenderer renderer;
        // Switched on before load(), so that the document is already parsed with local files
        // allowed.
        renderer.setLocalFilesAllowed(true);
        QVERIFY(renderer.load(svg));
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        renderer.render(&p);
        p.end();
        VERIFY_PIXEL(image, 50, 50, Qt::blue);
    }

    // The row of 20000 x 2 has just 40,000 pixels, so a limit on the area alone would let it
    // through: the width has to be limited by itself. The small image shows that ordinary ones are
    // still accepted.
    void oversizedInlineImageIsNotDecoded_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("20000 x 20000") << PngFixtures::header(20000, 20000) << false;
        QTest::newRow("too wide") << PngFixtures::header(20000, 2) << false;
        QTest::newRow("2 x 2") << PngFixtures::small(2, 2) << true;
    }
    void oversizedInlineImageIsNotDecoded()
    {
        QFETCH(QByteArray, image);
        QFETCH(bool, drawn);
        if (!drawn)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("inline image not read: the image is \\d+ x \\d+ pixels"));
        QScopedPointer<QtSvgTinyDocument> document(QtSvgTinyDocument::load(
            doc("<image id='i' width='5' height='5' xlink:href='data:image/png;base64," + image.toBase64() + "'/>"),
            nullptr));
        QVERIFY(document);
        // A refused image leaves no node behind, so its id is unknown, while the document around
        // it still loads.
        QCOMPARE(document->elementExists(QStringLiteral("i")), drawn);
    }

    // The name starts with "data" and contains "base" without being inline data. It is reported
    // first as an unrecognised inline format and then as an image that could not be created. Both
    // are debug messages and are compared in full, since they are given as plain strings.
    void inlineImageWithoutBase64()
    {
        QTest::ignoreMessage(QtDebugMsg, "QtSvgHandler::createImageNode: Unrecognized inline image format!");
        QTest::ignoreMessage(QtDebugMsg, "couldn't create image from \"database.png\"");
        QScopedPointer<QtSvgTinyDocument> document(
            QtSvgTinyDocument::load(doc("<image id='i' width='5' height='5' xlink:href='database.png'/>"), nullptr));
        QVERIFY(document);
        QVERIFY(!document->elementExists(QStringLiteral("i")));
    }
};

ZEL_TEST(TestSvgBadInput);
#include "tst_svgbadinput.moc"
