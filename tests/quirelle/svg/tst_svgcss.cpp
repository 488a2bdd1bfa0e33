// Style sheets: matching, precedence against the element's own styling, and
// what the selector tells the matcher about nodes.

#include "quirelle/svg/qtsvggraphics_p.h"
#include "quirelle/svg/qtsvgstyleselector_p.h"
#include "quirelle/svg/qtsvgtinydocument_p.h"
#include "tests/quirelle/svg/svgtestutil.h"
#include "tests/common/testrunner.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace SvgTest;

namespace svgcss {

// The sheet goes in front of the body because a rule does not reach an element parsed before it,
// as the row with the sheet after the element shows. The type attribute is needed too: without it
// the sheet is not taken as CSS.
QByteArray styled(const QByteArray& css, const QByteArray& body)
{
    return doc("<style type='text/css'>" + css + "</style>" + body);
}

// The selector receives nodes as untyped pointers inside a NodePtr, so a test node must be wrapped
// first. Passing nullptr makes the null node used to check that name matching answers false.
QCss::StyleSelector::NodePtr nodePtr(QtSvgNode* node)
{
    QCss::StyleSelector::NodePtr n;
    n.ptr = node;
    return n;
}

// QtTest runs the private slots in order of declaration, and a slot whose name ends in _data
// supplies the rows for the slot it is named after. The rendering tests judge a rule by one pixel,
// while the others read the parsed styles or question the selector directly.
class TestSvgCss : public QObject {
    Q_OBJECT
private slots:
    // Each row is a full document and the colour expected at pixel (50, 50), which lies inside the
    // shape under test. Qt::green is pure #00ff00, the colour CSS calls lime, so the rows
    // expecting it write lime or the hash form.
    void precedence_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QColor>("color");
        // Both rules match r1, yet the expected colour is that of the plain element rule. A change
        // in the order in which matching declarations are applied would show up here.
        QTest::newRow("least specific rule wins")
            << styled("rect { fill: blue } #r1 { fill: green }", "<rect id='r1' width='100' height='100'/>")
            << QColor(Qt::blue);
        QTest::newRow("attribute beats style sheet")
            << styled(".c { fill: blue }", "<rect class='c' fill='red' width='100' height='100'/>")
            << QColor(Qt::red);
        QTest::newRow("style attribute beats style sheet")
            << styled(".c { fill: blue }", "<rect class='c' style='fill:red' width='100' height='100'/>")
            << QColor(Qt::red);
        // A fill of none paints nothing, so the white background has to show through. Black would
        // mean that the rule was ignored and the default fill used.
        QTest::newRow("style sheet none")
            << styled("rect { fill: none }", "<rect width='100' height='100'/>") << QColor(Qt::white);
        QTest::newRow("element names ignore case")
            << styled("RECT { fill: lime }", "<rect width='100' height='100'/>") << QColor(Qt::green);
        // The rect gives the circle a preceding sibling for the + combinator. It is white and one
        // unit wide, so it cannot be mistaken for the circle at the sampled pixel.
        QTest::newRow("sibling combinator")
            << styled("rect + circle { fill: blue }",
                      "<rect width='1' height='1' fill='white'/><circle cx='50' cy='50' r='50'/>")
            << QColor(Qt::blue);
        QTest::newRow("child combinator")
            << styled("g > rect { fill: blue }", "<g><rect width='100' height='100'/></g>") << QColor(Qt::blue);
        QTest::newRow("function value kept")
            << styled("rect { fill: rgb(0, 0, 255) }", "<rect width='100' height='100'/>") << QColor(Qt::blue);
        QTest::newRow("hash colour") << styled("rect { fill: #00ff00 }", "<rect width='100' height='100'/>")
                                     << QColor(Qt::green);
        QTest::newRow("attribute selector on fill never matches")
            << styled("rect[fill=red] { fill: blue }", "<rect fill='red' width='100' height='100'/>")
            << QColor(Qt::red);
        // The rect is complete before the sheet is read, so it keeps black, the initial fill in
        // SVG.
        QTest::newRow("sheet after element does not restyle it")
            << doc("<rect width='100' height='100'/><style type='text/css'>rect { fill: blue }</style>")
            << QColor(Qt::black);
        QTest::newRow("style without type is not css")
            << doc("<style>rect { fill: blue }</style><rect width='100' height='100'/>") << QColor(Qt::black);
        QTest::newRow("type compared ignoring case")
            << doc("<style type='TEXT/CSS'>rect { fill: blue }</style><rect width='100' height='100'/>")
            << QColor(Qt::blue);
        // The selector list has two alternatives. There is no x element, so the row passes only if
        // the second alternative, rect, is tried as well.
        QTest::newRow("sheet in CDATA")
            << doc("<style type='text/css'><![CDATA[ rect > x, rect { fill: blue } ]]></style>"
                   "<rect width='100' height='100'/>")
            << QColor(Qt::blue);
        // Both stops take the same colour, so the gradient is flat and the sampled pixel does not
        // depend on interpolation.
        QTest::newRow("stop colour from a class rule")
            << styled(".s { stop-color: lime }",
                      "<defs><linearGradient id='g'><stop class='s' offset='0'/><stop class='s' offset='1'/>"
                      "</linearGradient></defs><rect width='100' height='100' fill='url(#g)'/>")
            << QColor(Qt::green);
        // One stop overrides the rule by attribute, the other by style. The sampled pixel is
        // halfway along the gradient, so if either stop fell back to lime the result would be a
        // mix and not pure blue.
        QTest::newRow("stop attribute beats its rule")
            << styled(".s { stop-color: lime }",
                      "<defs><linearGradient id='g'><stop class='s' offset='0' stop-color='blue'/>"
                      "<stop class='s' offset='1' style='stop-color: blue'/></linearGradient></defs>"
                      "<rect width='100' height='100' fill='url(#g)'/>")
            << QColor(Qt::blue);
    }
    void precedence()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QColor, color);
        const QImage image = render(svg);
        VERIFY_PIXEL(image, 50, 50, color);
    }

    // Keywords known to the CSS parser reach the attribute parsers as the
    // numbers under which it knew them.
    void keywordsArriveAsNumbers()
    {
        QScopedPointer<QtSvgTinyDocument> document(QtSvgTinyDocument::load(
            styled("#a { font-size: large; font-weight: bold } #b { stroke-dasharray: 5 5; stroke: red }",
                   "<rect id='a' width='1' height='1'/><rect id='b' width='1' height='1'/>"),
            nullptr));
        // QVERIFY returns from the slot on failure, so this check and those on font and stroke
        // keep the lines after them from dereferencing null.
        QVERIFY(document);
        QtSvgNode* a = document->scopeNode(QStringLiteral("a"));
        QVERIFY(a->style().font);
        // The expected 7 is the parser's number for large taken as a size, so it depends on the
        // numbering inside Qt's CSS parser and not on a font metric.
        QCOMPARE(a->style().font->qfont().pixelSize(), 7);
        // The number standing for bold is not understood as a weight, so the font keeps the
        // default one. Comparing with a fresh QFont avoids writing that default down as a number.
        QCOMPARE(a->style().font->qfont().weight(), QFont().weight());
        QtSvgNode* b = document->scopeNode(QStringLiteral("b"));
        QVERIFY(b->style().stroke);
        // The stroke is applied but the dash list leaves no trace on the pen: setting a dash
        // pattern would have changed the style to Qt::CustomDashLine.
        QCOMPARE(b->style().stroke->qpen().style(), Qt::SolidLine);
    }

    void localStyleSheetFollowsSwitch()
    {
        // The directory and the sheet in it are deleted when dir goes out of scope, so dir has to
        // outlive both renderings.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString cssPath = dir.filePath(QStringLiteral("page.css"));
        QFile css(cssPath);
        QVERIFY(css.open(QIODevice::WriteOnly));
        css.write("rect { fill: blue }");
        // Closing flushes the buffered text to disk. The sheet is read again through its path,
        // which could otherwise find an empty file.
        css.close();
        const QByteArray svg = "<?xml-stylesheet type=\"text/css\" href=\"" + cssPath.toUtf8() + "\"?>"
            + doc("<rect width='100' height='100'/>");

        // The message must be announced before the call that prints it. The test also fails if the
        // message does not come, so a silent refusal is caught.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("style sheet .* not read: this document may not read local files"));
        VERIFY_PIXEL(render(svg), 50, 50, Qt::black);

        QtSvgRenderer renderer;
        // The switch is set before load, because load is what parses the document and its
        // reference to the sheet.
        renderer.setLocalFilesAllowed(true);
        QVERIFY(renderer.load(svg));
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        renderer.render(&p);
        p.end();
        VERIFY_PIXEL(image, 50, 50, Qt::blue);
    }

    void selectorAnswers()
    {
        // The tree is the document, then g1, then rect, circle and text as its children in that
        // order. The sibling checks below depend on this order.
        QtSvgTinyDocument document;
        QtSvgG* group = new QtSvgG(&document);
        document.addChild(group, QStringLiteral("g1"));
        QtSvgRect* rect = new QtSvgRect(group, QRectF(0, 0, 1, 1));
        rect->setNodeId(QStringLiteral("a"));
        rect->setXmlClass(QStringLiteral("c"));
        group->addChild(rect, QStringLiteral("a"));
        QtSvgCircle* circle = new QtSvgCircle(group, QRectF(0, 0, 1, 1));
        group->addChild(circle, QString());
        QtSvgText* text = new QtSvgText(group, QPointF());
        // The orphan names the text as its parent but goes to the document through adoptOrphan and
        // not through addChild. This gives a node that has a parent but no previous sibling to
        // find.
        QtSvgRect* orphan = new QtSvgRect(text, QRectF());
        document.adoptOrphan(orphan);
        group->addChild(text, QString());

        QtSvgStyleSelector selector;
        QVERIFY(selector.nodeNameEquals(nodePtr(rect), QStringLiteral("rect")));
        QVERIFY(selector.nodeNameEquals(nodePtr(rect), QStringLiteral("RECT")));
        QVERIFY(!selector.nodeNameEquals(nodePtr(rect), QStringLiteral("path")));
        QVERIFY(!selector.nodeNameEquals(nodePtr(nullptr), QStringLiteral("rect")));
        QCOMPARE(selector.attribute(nodePtr(rect), QStringLiteral("id")), QStringLiteral("a"));
        QCOMPARE(selector.attribute(nodePtr(rect), QStringLiteral("xml:id")), QStringLiteral("a"));
        QCOMPARE(selector.attribute(nodePtr(rect), QStringLiteral("class")), QStringLiteral("c"));
        QVERIFY(!selector.hasAttribute(nodePtr(rect), QStringLiteral("fill")));
        QVERIFY(selector.hasAttributes(nodePtr(rect)));
        QVERIFY(!selector.hasAttributes(nodePtr(circle)));
        QCOMPARE(selector.nodeIds(nodePtr(rect)), QStringList{QStringLiteral("a")});
        // A node without an id reports one empty string, not an empty list.
        QCOMPARE(selector.nodeIds(nodePtr(circle)), QStringList{QString()});
        QCOMPARE(selector.parentNode(nodePtr(rect)).ptr, static_cast<void*>(group));
        QVERIFY(selector.isNullNode(selector.parentNode(nodePtr(&document))));
        QCOMPARE(selector.previousSiblingNode(nodePtr(circle)).ptr, static_cast<void*>(rect));
        QVERIFY(selector.isNullNode(selector.previousSiblingNode(nodePtr(rect))));
        QVERIFY(selector.isNullNode(selector.previousSiblingNode(nodePtr(orphan))));
        // Duplicating hands back the same pointer, so no second node comes into being that someone
        // would have to free.
        QCOMPARE(selector.duplicateNode(nodePtr(rect)).ptr, static_cast<void*>(rect));
        QCOMPARE(group->previousSiblingNode(text), circle);
        // The group is not among its own children, so the search yields the last child, text. A
        // non-null answer is therefore no proof that the node asked about is a child.
        QCOMPARE(group->previousSiblingNode(group), text);
    }
};

ZEL_TEST(TestSvgCss);

} // namespace svgcss

#include "tst_svgcss.moc"
