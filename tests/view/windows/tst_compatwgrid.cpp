#include "tests/common/testrunner.h"
#include "tests/view/rootfixture.h"
#include "tests/view/widget/fakefieldhost.h"
#include "view/widget/wcombobox.h"
#include "view/widget/wlabel.h"
#include "view/widget/wlineedit.h"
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

    // A field's text stands where the character screen writes: each kind
    // of field widget is moved by its own frame allowance.
    void fieldWidgetsHaveTheirOwnOffsets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("framed line edit") << "edit" << QPoint(-1, -1);
        QTest::newRow("line edit without frame") << "flat" << QPoint(0, 0);
        QTest::newRow("combo box") << "combo" << QPoint(7, 5);
        QTest::newRow("plain widget") << "plain" << QPoint(0, 0);
    }
    void fieldWidgetsHaveTheirOwnOffsets()
    {
        QFETCH(QString, kind);
        QFETCH(QPoint, offset);
        CompatWGrid grid(nullptr, QStringLiteral("f"));
        FakeFieldHost host;
        QWidget* widget = nullptr;
        if (kind == QLatin1String("edit") || kind == QLatin1String("flat")) {
            auto* edit = new WLineEdit(&grid, QStringLiteral("e"), &host);
            edit->resize(120, 30);
            edit->setFrame(kind == QLatin1String("edit"));
            // A framed line edit: its frame plus two across, plus one down.
            if (offset == QPoint(-1, -1))
                offset = QPoint(edit->frameWidth() + 2, edit->frameWidth() + 1);
            widget = edit;
        } else if (kind == QLatin1String("combo")) {
            widget = new WComboBox(&grid, QStringLiteral("c"), &host);
        } else {
            widget = new QWidget(&grid);
        }
        double const dx = grid.getCellWidth();
        double const dy = grid.getCellHeight();
        QPoint const p = grid.calculatesRealCoordinates(widget, 6, 2, Shared<Node>());
        QCOMPARE(p, QPoint(int(std::lround(6 * dx)) - offset.x(),
                           int(2 * dy - offset.y() + CompatWGrid::getTextOffset())));
    }

    // A one-line field is exactly as high as a line of the screen; a combo
    // box keeps room for its arrow; labels and taller fields keep theirs.
    void oneLineFieldsTakeTheLineHeight()
    {
        ProgramSession session;
        QVERIFY(session.parse(QStringLiteral("{an 0 UserInterface 0 {} {{Label 4 {{gridHeight \"1\"}} {}}"
                                             "{Label 5 {{gridHeight \"3\"}} {}}}}")));
        Shared<Node> const oneLine = session.node(4);
        Shared<Node> const threeLines = session.node(5);
        QCOMPARE(oneLine->getAdjustedHeight(), 1);
        QCOMPARE(threeLines->getAdjustedHeight(), 3);
        CompatWGrid grid(nullptr, QStringLiteral("f"));
        int const line = grid.getLineEditHeight();
        FakeFieldHost host;

        auto* edit = new WLineEdit(&grid, QStringLiteral("e"), &host);
        edit->resize(80, line + 20);
        grid.addCompatWidget(edit, 1, 1, oneLine);
        QCOMPARE(edit->height(), line);
        QCOMPARE(edit->maximumHeight(), line);
        QCOMPARE(edit->width(), edit->sizeHint().width());

        auto* combo = new WComboBox(&grid, QStringLiteral("c"), &host);
        grid.addCompatWidget(combo, 1, 2, oneLine);
        QCOMPARE(combo->height(), line + 7);
        QCOMPARE(combo->maximumHeight(), line + 8);

        auto* tall = new WLineEdit(&grid, QStringLiteral("t"), &host);
        tall->resize(80, line + 20);
        grid.addCompatWidget(tall, 1, 3, threeLines);
        QCOMPARE(tall->height(), line + 20);

        auto* label = new WLabel(&grid, QStringLiteral("l"), static_cast<FieldHost*>(&host));
        label->resize(80, line + 20);
        grid.addCompatWidget(label, 1, 4, oneLine);
        QCOMPARE(label->height(), line + 20);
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
