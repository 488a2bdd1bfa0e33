#include "tests/common/testrunner.h"
#include "view/windows/compatwgrid.h"

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QTest>

#include <cmath>

// The pixel arithmetic of the character-cell grids.
class TestCompatWGrid : public QObject {
    Q_OBJECT
private slots:
    void metricsComeFromAMonospaceLine()
    {
        CompatWGrid grid(nullptr, QStringLiteral("screen_Window"));
        QVERIFY(grid.font().fixedPitch());
        QCOMPARE(grid.font().family(), QFont::substitute(QStringLiteral("monospace")));
        QFontMetricsF const metrics(grid.font());
        QCOMPARE(grid.getCellWidth(), metrics.horizontalAdvance(QStringLiteral("0000000000")) / 10.0);
        // A line holds a one-line field and the gap of two pixels.
        QCOMPARE(grid.getCellHeight(), double(grid.getLineEditHeight() + 2));
        QVERIFY(grid.getLineEditHeight() >= QFontMetrics(grid.font()).height());
        QCOMPARE(grid.property("dy").toInt(), int(grid.getCellHeight()));
    }

    // A bordered window stands one cell left and half a line up, so that its
    // frame surrounds the cells the runtime gave it.
    void windowGridsArePlacedOnTheirCells_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("border");
        QTest::newRow("origin") << 0 << 0 << 0;
        QTest::newRow("plain") << 3 << 2 << 0;
        QTest::newRow("bordered") << 3 << 2 << 1;
        QTest::newRow("bordered at origin") << 0 << 0 << 1;
    }
    void windowGridsArePlacedOnTheirCells()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, border);
        CompatWGrid screen(nullptr, QStringLiteral("ui"));
        auto* window = new CompatWGrid(&screen, QStringLiteral("w1_Window"));
        screen.addCompatWGrid(window, col, row, border);
        double const dx = screen.getCellWidth();
        double const dy = screen.getCellHeight();
        QCOMPARE(window->x(), int(std::lround((col - border) * dx)));
        QCOMPARE(window->y(), int(int(row * dy) - 0.5 * dy * border));
        QCOMPARE(window->property("compatCol").toInt(), col);
        QCOMPARE(window->property("compatRow").toInt(), row);
        QCOMPARE(window->property("compatBorder").toInt(), border);
    }

    // A framed widget is moved left and up by its frame, so that its text
    // stands in the cell; a y of exactly 0 becomes the grid's frame width.
    void framesAreTakenOffTheCellPosition()
    {
        CompatWGrid grid(nullptr, QStringLiteral("f"));
        grid.setFrameStyle(QFrame::Box | QFrame::Plain);
        grid.setLineWidth(3);
        auto* framed = new QFrame(&grid);
        framed->setFrameStyle(QFrame::Box | QFrame::Plain);
        framed->setLineWidth(2);
        double const dx = grid.getCellWidth();
        double const dy = grid.getCellHeight();
        int const yOff = CompatWGrid::getTextOffset();

        QPoint p = grid.calculatesRealCoordinates(framed, 5, 3, Shared<Node>());
        QCOMPARE(p.x(), int(std::lround(5 * dx)) - 2);
        QCOMPARE(p.y(), int(3 * dy - 2 + yOff));

        auto* plain = new QWidget(&grid);
        grid.addCompatWidget(plain, 4, 1, Shared<Node>());
        QCOMPARE(plain->pos(), QPoint(int(std::lround(4 * dx)), int(dy + yOff)));

        // Row 0 of a plain widget lands on the text offset, never on 0 ...
        QCOMPARE(grid.calculatesRealCoordinates(plain, 0, 0, Shared<Node>()).y(), yOff);
        // ... and where the arithmetic gives 0, the grid's frame keeps it off
        // the edge.
        auto* flush = new QFrame(&grid);
        flush->setFrameStyle(QFrame::Box | QFrame::Plain);
        flush->setLineWidth(yOff);
        QCOMPARE(grid.calculatesRealCoordinates(flush, 0, 0, Shared<Node>()).y(), 3);
    }

    void generalPlacementLeavesWidgetsWhereTheyAre()
    {
        CompatWGrid grid(nullptr, QStringLiteral("f"));
        auto* child = new QWidget(&grid);
        child->move(17, 9);
        grid.addMultiCellWidget(child, 0, 2, 0, 4);
        QCOMPARE(child->pos(), QPoint(17, 9));
    }
};

ZEL_TEST(TestCompatWGrid);
#include "tst_compatwgrid.moc"
