#include "tests/common/testrunner.h"
#include "tests/view/boxfixture.h"
#include "view/forms/nrectangle.h"
#include "view/widget/wcolor.h"
#include "view/windows/compatwgrid.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QImage>
#include <QTest>

namespace rectangles {

// A grid node whose widget is the character-cell grid of the traditional
// mode; it places nothing, the test only reads the cells' size.
class CellGridStandIn : public AuiGrid {
public:
    CellGridStandIn(View* view, Shared<Node> const& parent, int id) : AuiGrid(view, parent, id) {}
    // Static, so that its address can be handed to BuilderOverride, which frameSizes uses to get
    // this node for the name Screen.
    static Node* build(View* view, Shared<Node> const& parent, int id) { return new CellGridStandIn(view, parent, id); }
    void createWidget() override { m_mainWidget = new CompatWGrid(nullptr, QStringLiteral("cells")); }
};

// The attributes go in last, so a percent sign followed by a digit inside them is not taken for a
// placeholder.
QString rectangle(int id, QString const& attributes)
{
    return QStringLiteral("{Rectangle %1 {%2} {}}").arg(id).arg(attributes);
}

NRectangle* rectangleOf(FormSession const& session, int id)
{
    return session.as<NRectangle>(id);
}

// Column, line, width and height of an element, by its attributes.
QVector<int> placement(NRectangleElem const* element)
{
    // toInt gives 0 for text that is no number, so a missing position would pass as 0. A missing
    // size would not, as every expected width and height is at least 1.
    return {element->getAttribute(NAttr::PosX).toInt(), element->getAttribute(NAttr::PosY).toInt(),
            element->getAttribute(NAttr::Width).toInt(), element->getAttribute(NAttr::Height).toInt()};
}

// Rectangles on character cells: their side elements, where those lie,
// how large their frames are and what they draw.
class TestRectangles : public QObject {
    Q_OBJECT
private slots:
    void elements_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<QVector<int>>("top");
        QTest::addColumn<QVector<int>>("left");
        QTest::addColumn<QVector<int>>("right");
        QTest::addColumn<QVector<int>>("bottom");
        // The sides span the whole height, over the top and bottom lines.
        QTest::newRow("10 by 4 at (2, 3)") << "{posX \"2\"}{posY \"3\"}{gridWidth \"10\"}{gridHeight \"4\"}"
                                           << QVector<int>{2, 3, 10, 1} << QVector<int>{2, 3, 1, 4}
                                           << QVector<int>{11, 3, 1, 4} << QVector<int>{2, 6, 10, 1};
        QTest::newRow("width and height in cells win") << "{gridWidth \"10\"}{gridHeight \"4\"}{width \"5\"}{height \"3\"}"
                                                       << QVector<int>{0, 0, 5, 1} << QVector<int>{0, 0, 1, 3}
                                                       << QVector<int>{4, 0, 1, 3} << QVector<int>{0, 2, 5, 1};
        // With two lines there is nothing between top and bottom, yet the sides still exist and
        // cover both lines.
        QTest::newRow("two lines") << "{posX \"1\"}{gridWidth \"6\"}{gridHeight \"2\"}"
                                   << QVector<int>{1, 0, 6, 1} << QVector<int>{1, 0, 1, 2} << QVector<int>{6, 0, 1, 2}
                                   << QVector<int>{1, 1, 6, 1};
        // At one cell, top and bottom share the same cell and the left and right elements are
        // absent.
        QTest::newRow("no size: one cell") << QString() << QVector<int>{0, 0, 1, 1} << QVector<int>()
                                           << QVector<int>() << QVector<int>{0, 0, 1, 1};
    }
    void elements()
    {
        QFETCH(QString, attributes);
        QFETCH(QVector<int>, top);
        QFETCH(QVector<int>, left);
        QFETCH(QVector<int>, right);
        QFETCH(QVector<int>, bottom);
        FormSession session(rectangle(21, attributes));
        QVERIFY(session.ok);
        NRectangle* rect = rectangleOf(session, 21);
        QVERIFY(rect);
        // The order must match the indexes element() takes, and names below runs parallel to it.
        QVector<QVector<int>> const expected{top, left, right, bottom};
        QStringList const names{QStringLiteral("top"), QStringLiteral("left"), QStringLiteral("right"),
                                QStringLiteral("bottom")};
        for (int i = 0; i < 4; ++i) {
            NRectangleElem* element = rect->element(i);
            // Compares presence with expectation both ways, so an element too many fails as well
            // as a missing one. Once past this check, a null element is an expected one and can be
            // skipped.
            QCOMPARE(element != nullptr, !expected[i].isEmpty());
            if (!element)
                continue;
            QCOMPARE(placement(element), expected[i]);
            QCOMPARE(element->getAttribute(NAttr::Name), names[i]);
            // The grid holds the frame on the element's cells.
            QVERIFY(element->flags().inGraphicalParent);
            QVERIFY(session.node(20)->getGrid()->getGridLayout()->indexOf(element->getMainWidget()) >= 0);
        }
    }

    // The runtime never addresses an element: it takes no attribute.
    void elementsTakeNoAttribute()
    {
        FormSession session(rectangle(21, QStringLiteral("{gridWidth \"4\"}{gridHeight \"3\"}")));
        NRectangleElem* left = rectangleOf(session, 21)->element(1);
        // Both writes must leave the values untouched: the left side stays at column 0 and keeps
        // its name.
        left->setAttribute(NAttr::PosX, QStringLiteral("9"));
        left->setAttribute(NAttr::Name, QStringLiteral("x"));
        QCOMPARE(placement(left), QVector<int>({0, 0, 1, 3}));
        QCOMPARE(left->getAttribute(NAttr::Name), QStringLiteral("left"));
        // getAttribute answers for the position, but containsAttribute still denies it. The five
        // attributes have indexes 0 to 4, so index 5 is the first to give a null name.
        QVERIFY(!left->containsAttribute(NAttr::PosX));
        QCOMPARE(left->getAttributesCount(), 5);
        QVERIFY(!left->getAttributeName(5));
    }

    // Frames are sized in cells: the parent widget's font on a modern
    // grid, the cell grid's own cells in the traditional mode.
    void frameSizes()
    {
        QString const rect = rectangle(21, QStringLiteral("{gridWidth \"10\"}{gridHeight \"4\"}"));
        {
            FormSession session(rect);
            NRectangleElem* top = rectangleOf(session, 21)->element(0);
            QFontMetrics const metrics(session.node(20)->getMainWidget()->font());
            QCOMPARE(top->getCellHeight(), metrics.lineSpacing());
            // The cell width can be fractional, so the product is cut to an integer, not the
            // factor: ten cells of 7.6 make 76 pixels, not 70.
            QCOMPARE(top->getMainWidget()->size(), QSize(int(10 * top->getCellWidth()), metrics.lineSpacing()));
            NRectangleElem* left = rectangleOf(session, 21)->element(1);
            QCOMPARE(left->getMainWidget()->width(), int(left->getCellWidth()));
            // Only a lower bound, since a frame spanning four rows also covers the gaps between
            // them.
            QVERIFY(left->getMainWidget()->height() >= 4 * metrics.lineSpacing());
        }
        {
            // Declared before the session, so that it is in place when the parser builds node 30
            // and is destroyed only after the session.
            BuilderOverride cells(QStringLiteral("Screen"), &CellGridStandIn::build);
            FormSession session(QString(), QStringLiteral("f1"));
            QVERIFY(session.parser.parse(QStringLiteral("om 1 {{an 5 Screen 30 {} {%1}}}\n")
                                             .arg(rectangle(31, QStringLiteral("{gridWidth \"10\"}{gridHeight \"4\"}")))));
            session.view.updateGraphicalView();
            auto* grid = qobject_cast<CompatWGrid*>(session.node(30)->getMainWidget());
            QVERIFY(grid);
            NRectangleElem* top = rectangleOf(session, 31)->element(0);
            QCOMPARE(top->getCellWidth(), grid->getCellWidth());
            QCOMPARE(top->getCellHeight(), grid->getCellHeightInt());
            QCOMPARE(top->getMainWidget()->size(), QSize(int(10 * grid->getCellWidth()), grid->getCellHeightInt()));
        }
    }

    // The top frame draws the upper line below half the font's ascent, the
    // left frame its line down the middle of its cell, in the colour given.
    void painting()
    {
        FormSession session(rectangle(21, QStringLiteral("{gridWidth \"6\"}{gridHeight \"3\"}{color \"red\"}")));
        NRectangleElem* top = rectangleOf(session, 21)->element(0);
        NRectangleElem* left = rectangleOf(session, 21)->element(1);
        // Cut down like the widths: a cell 7.6 wide gives column 3. With an ascent of 15, the line
        // below is 15 / 2 + 2 = 9.
        int const half = int(top->getCellWidth() * 0.5);
        int const line = QFontMetrics(session.node(20)->getMainWidget()->font()).ascent() / 2 + 2;
        QImage const topImage = top->getMainWidget()->grab().toImage();
        QRgb const red = WColor::translateBackColor(QStringLiteral("red")).rgb();
        // Sampled three pixels right of the corner, so that the horizontal line is met and not the
        // stroke going down from it.
        QCOMPARE(topImage.pixel(half + 3, line), red);
        QVERIFY(topImage.pixel(half + 3, line - 1) != red);
        QCOMPARE(topImage.pixel(half, line + 1), red); // the corner goes down
        QVERIFY(topImage.pixel(half - 1, line + 1) != red);
        QImage const leftImage = left->getMainWidget()->grab().toImage();
        // The left frame starts in the same row as the top one, so its stroke begins at the same
        // height: red at line, nothing above it, and nothing in the next column.
        QCOMPARE(leftImage.pixel(half, line), red);
        QVERIFY(leftImage.pixel(half, line - 1) != red);
        QVERIFY(leftImage.pixel(half + 1, line + 1) != red);
    }

    // The outline is whole on the grid, whose rows have gaps between them:
    // both sides run unbroken from the top line to the bottom line, and the
    // top and bottom lines are whole.
    void outlineUnbrokenAcrossRowGaps_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("two lines") << 2;
        QTest::newRow("three lines") << 3;
        QTest::newRow("six lines") << 6;
    }
    void outlineUnbrokenAcrossRowGaps()
    {
        QFETCH(int, height);
        FormSession session(
            rectangle(21, QStringLiteral("{posX \"1\"}{posY \"1\"}{gridWidth \"8\"}{gridHeight \"%1\"}{color \"red\"}").arg(height)));
        QWidget* grid = session.node(20)->getMainWidget();
        // Without a gap between rows the test would prove nothing. QGridLayout reports a spacing
        // of -1 when its horizontal and vertical spacings differ, hence the second question.
        QVERIFY(grid->layout()->spacing() > 0 || static_cast<QGridLayout*>(grid->layout())->verticalSpacing() > 0);
        // The window is shown and exposed first, so that the layout has given the frames the
        // positions read below.
        grid->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid->window()));
        QImage const image = grid->grab().toImage();
        QRgb const red = WColor::translateBackColor(QStringLiteral("red")).rgb();
        NRectangle* rect = rectangleOf(session, 21);
        QWidget const* top = rect->element(0)->getMainWidget();
        QWidget const* bottom = rect->element(3)->getMainWidget();
        int const half = int(rect->element(0)->getCellWidth() * 0.5);
        // Widget positions are relative to the grid, as are the pixels of its image, so the offset
        // within the frame is added to them. The bottom line sits by half the cell height instead
        // of the ascent: a cell 18 high puts it 18 / 2 + 1 = 10 below the frame's top.
        int const upper = top->y() + QFontMetrics(grid->font()).ascent() / 2 + 2;
        int const lower = bottom->y() + rect->element(0)->getCellHeight() / 2 + 1;
        // Keeps the loop below from passing without looking at enough pixels: six lines must span
        // more than 15, and a lower end above the upper one fails here.
        QVERIFY2(lower - upper > 3 * (height - 1), qPrintable(QStringLiteral("%1..%2").arg(upper).arg(lower)));
        QWidget const* right = rect->element(2)->getMainWidget();
        int const leftX = top->x() + half;
        // The right stroke lies one pixel further into its cell than the left one.
        int const rightX = right->x() + half + 1;
        for (int y = upper; y <= lower; ++y) {
            QVERIFY2(image.pixel(leftX, y) == red, qPrintable(QStringLiteral("left side broken at y %1").arg(y)));
            QVERIFY2(image.pixel(rightX, y) == red, qPrintable(QStringLiteral("right side broken at y %1").arg(y)));
        }
        // The lines run to the top frame's own right corner.
        int const corner = top->x() + int(7 * rect->element(0)->getCellWidth()) + half + 1;
        for (int x = leftX; x <= corner; ++x) {
            QVERIFY2(image.pixel(x, upper) == red, qPrintable(QStringLiteral("top line broken at x %1").arg(x)));
            QVERIFY2(image.pixel(x, lower) == red, qPrintable(QStringLiteral("bottom line broken at x %1").arg(x)));
        }
        // The pixels just outside the outline must stay clear, so a filled or thicker shape does
        // not pass as an unbroken line.
        QVERIFY(image.pixel(leftX - 1, (upper + lower) / 2) != red);
        QVERIFY(image.pixel(leftX, upper - 1) != red);
    }
};

ZEL_TEST(TestRectangles);

} // namespace rectangles

#include "tst_rectangles.moc"
