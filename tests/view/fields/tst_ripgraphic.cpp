#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/fields/nripgraphic.h"
#include "view/windows/compatwgrid.h"

#include <QFrame>
#include <QImage>
#include <QTest>

namespace ripgraphic {

// The pixels of a cell that differ from its background.
struct Ink {
    QSet<int> columns;
    QSet<int> rows;
    QSet<QPair<int, int>> points;
};

Ink inkOf(QWidget* cell)
{
    QImage const image = cell->grab().toImage();
    QRgb const ground = cell->palette().color(QPalette::Window).rgb();
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == ground)
                continue;
            ink.columns.insert(x);
            ink.rows.insert(y);
            ink.points.insert(qMakePair(x, y));
        }
    }
    return ink;
}

QSet<int> range(int from, int to)
{
    QSet<int> set;
    for (int i = from; i <= to; ++i)
        set.insert(i);
    return set;
}

// A traditional screen of 20 x 5 cells holding one RipGraphic (id 30) with
// the attributes given.
QString screenWith(QString const& graphicAttributes)
{
    return QStringLiteral("{Form 5 {{name \"f\"}} {{Screen 20 {} {{RipGraphic 30 {%1} {}}}}}}").arg(graphicAttributes);
}

// The box-drawing pieces of traditional screens: where the inner frame
// stands, how large the cell is, and which pixels of the cell it inks.
class TestRipGraphic : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { redirectSettings(); }

    // The border lines fall on column w/2 and row h/2, rounded down.
    void placements_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("ul odd") << "ul" << 9 << 17 << QPoint(4, 8);
        QTest::newRow("ur odd") << "ur" << 9 << 17 << QPoint(-22, 8);
        QTest::newRow("bl odd") << "bl" << 9 << 17 << QPoint(4, 8 - 51 + 1);
        QTest::newRow("br odd") << "br" << 9 << 17 << QPoint(-22, -42);
        QTest::newRow("ho odd") << "ho" << 9 << 17 << QPoint(-9, 8);
        QTest::newRow("ve odd") << "ve" << 9 << 17 << QPoint(4, -17);
        QTest::newRow("ul even") << "ul" << 8 << 16 << QPoint(4, 8);
        QTest::newRow("ur even") << "ur" << 8 << 16 << QPoint(-19, 8);
        QTest::newRow("br even") << "br" << 8 << 16 << QPoint(-19, -39);
        QTest::newRow("upper case is no piece") << "UL" << 9 << 17 << QPoint(0, 0);
        QTest::newRow("unknown piece") << "x" << 9 << 17 << QPoint(0, 0);
        QTest::newRow("empty type") << "" << 9 << 17 << QPoint(0, 0);
    }
    void placements()
    {
        QFETCH(QString, type);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QPoint, position);
        QCOMPARE(NRipGraphic::innerFramePosition(type, w, h), position);
    }

    // On a traditional screen the cell is the grid's cell, truncated; the
    // piece inks exactly the middle column and row of the cell, from the
    // centre towards the sides it names.
    void piecesOnAScreen_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("ul") << "ul" << false << true << false << true;
        QTest::newRow("ur") << "ur" << true << false << false << true;
        QTest::newRow("bl") << "bl" << false << true << true << false;
        QTest::newRow("br") << "br" << true << false << true << false;
        QTest::newRow("ho") << "ho" << true << true << false << false;
        QTest::newRow("ve") << "ve" << false << false << true << true;
    }
    void piecesOnAScreen()
    {
        QFETCH(QString, type);
        QFETCH(bool, left);
        QFETCH(bool, right);
        QFETCH(bool, up);
        QFETCH(bool, down);
        FormProgram program(screenWith(QStringLiteral("{type \"%1\"}{posX \"3\"}{posY \"2\"}").arg(type)),
                            QStringLiteral("{uiMode \"traditional\"}"), QString(),
                            QStringLiteral("{width \"20\"}{height \"5\"}"));
        QVERIFY(program.ok);
        Shared<Node> const graphic = program.node(30);
        QVERIFY(dynamic_cast<NRipGraphic*>(graphic.data()));
        auto* const grid = qobject_cast<CompatWGrid*>(program.node(20)->getMainWidget());
        QVERIFY(grid);
        auto* const cell = qobject_cast<QFrame*>(graphic->getMainWidget());
        QVERIFY(cell);
        QCOMPARE(cell->parentWidget(), grid);
        QCOMPARE(cell->frameShape(), QFrame::NoFrame);
        int const w = int(grid->getCellWidth());
        int const h = int(grid->getCellHeight());
        QCOMPARE(cell->size(), QSize(w, h));
        auto* const inner = cell->findChild<QFrame*>();
        QVERIFY(inner);
        QCOMPARE(inner->frameStyle(), int(QFrame::StyledPanel | QFrame::Plain));
        QCOMPARE(inner->size(), QSize(3 * w, 3 * h));
        // Without gridWidth and gridHeight the piece takes one cell.
        QCOMPARE(graphic->getAttribute(NAttr::GridWidth), QStringLiteral("1"));
        QCOMPARE(graphic->getAttribute(NAttr::GridHeight), QStringLiteral("1"));

        Ink const ink = inkOf(cell);
        int const cx = w / 2;
        int const cy = h / 2;
        QSet<int> const columns = range(left ? 0 : cx, right ? w - 1 : cx);
        QSet<int> const rows = range(up ? 0 : cy, down ? h - 1 : cy);
        QCOMPARE(ink.columns, columns);
        QCOMPARE(ink.rows, rows);
        // Only the two arms: no pixel off the middle column and row.
        for (auto const& point : ink.points)
            QVERIFY2(point.first == cx || point.second == cy,
                     qPrintable(QStringLiteral("ink at %1,%2").arg(point.first).arg(point.second)));
    }

    // An unknown piece leaves the inner frame's top-left corner in the
    // cell's top-left.
    void unknownPieceShowsACorner()
    {
        FormProgram program(screenWith(QStringLiteral("{type \"xx\"}{gridWidth \"2\"}")),
                            QStringLiteral("{uiMode \"traditional\"}"), QString(),
                            QStringLiteral("{width \"20\"}{height \"5\"}"));
        QVERIFY(program.ok);
        QWidget* const cell = program.node(30)->getMainWidget();
        QVERIFY(cell);
        QCOMPARE(program.node(30)->getAttribute(NAttr::GridWidth), QStringLiteral("2"));
        Ink const ink = inkOf(cell);
        QVERIFY(ink.points.contains(qMakePair(0, 0)));
        QVERIFY(ink.columns.contains(0));
        QVERIFY(ink.rows.contains(0));
    }

    // Outside a character grid the cell is one character of the parent's
    // font wide and one line spacing high.
    void outsideAGridTheParentsFontSizesTheCell()
    {
        FormProgram program(QStringLiteral("{Form 5 {{name \"f\"}} {{Grid 20 {} {{RipGraphic 30 {{type \"ve\"}} {}}}}}}"));
        QVERIFY(program.ok);
        QWidget* const cell = program.node(30)->getMainWidget();
        QVERIFY(cell);
        QWidget* const parent = cell->parentWidget();
        QVERIFY(parent);
        QVERIFY(!qobject_cast<CompatWGrid*>(parent));
        QFontMetrics const metrics(parent->font());
        QCOMPARE(cell->size(), QSize(program.node(30)->getPixelWidth(metrics, 1), metrics.lineSpacing()));
        QVERIFY(cell->width() > 0);
    }
};

ZEL_TEST(TestRipGraphic);

} // namespace ripgraphic

#include "tst_ripgraphic.moc"
