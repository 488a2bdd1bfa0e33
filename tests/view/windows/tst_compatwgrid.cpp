#include "tests/common/testrunner.h"
#include "tests/view/rootfixture.h"
#include "tests/view/widget/buttonframehost.h"
#include "tests/view/widget/fakefieldhost.h"
#include "view/fields/fwidget.h"
#include "view/fields/formelement.h"
#include "view/tables/wtableview.h"
#include "view/widget/wbuttonedit.h"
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

    // In a traditional program each kind of widget stands where its text
    // or its cells meet the character screen: a table by its own margin, a
    // field with a button by the frame of the line edit its adapter edits
    // in, a screen array's bar right of the record's cells, inside its
    // grid.
    void placedWidgetsKeepTheirOffsets_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("kind");
        QTest::newRow("table view") << 10 << "table";
        QTest::newRow("button edit") << 20 << "editor";
        QTest::newRow("date edit") << 22 << "editor";
        QTest::newRow("screen array bar") << 30 << "bar";
        QTest::newRow("screen array bar at the edge") << 32 << "bar";
    }
    void placedWidgetsKeepTheirOffsets()
    {
        QFETCH(int, id);
        QFETCH(QString, kind);
        ProgramSession session;
        QString const table = QStringLiteral(
            "{Table 10 {{posX \"2\"}{posY \"3\"}{gridWidth \"20\"}{gridHeight \"4\"}{pageSize \"3\"}"
            "{size \"0\"}} {{TableColumn 11 {{colName \"c\"}} {{Edit 12 {{width \"6\"}} {}}"
            "{ValueList 13 {} {}}}}}}");
        QString const fields = QStringLiteral(
            "{FormField 20 {{active \"1\"}} {{ButtonEdit 21 {{posX \"4\"}{posY \"9\"}{width \"8\"}"
            "{gridHeight \"1\"}} {}}}}"
            "{FormField 22 {{active \"1\"}} {{DateEdit 23 {{posX \"4\"}{posY \"11\"}{width \"10\"}"
            "{gridHeight \"1\"}} {}}}}");
        QString const bars = QStringLiteral(
            "{ScrollArea 30 {{name \"a\"}{posX \"20\"}{posY \"13\"}{gridWidth \"10\"}{gridHeight \"4\"}"
            "{pageSize \"4\"}{size \"10\"}} {}}"
            "{ScrollArea 32 {{name \"b\"}{posX \"72\"}{posY \"13\"}{gridWidth \"10\"}{gridHeight \"4\"}"
            "{pageSize \"4\"}{size \"10\"}} {}}");
        QVERIFY(session.start(QStringLiteral("{uiMode \"traditional\"}"),
                              QStringLiteral("{Window 1 {{name \"w1\"}{width \"80\"}{height \"20\"}} "
                                             "{{Form 2 {{name \"f\"}} {{Screen 3 {} {%1%2%3}}}}}}")
                                  .arg(table, fields, bars)));
        Shared<Node> const node = session.node(id);
        QVERIFY(node);
        auto* const cells = qobject_cast<CompatWGrid*>(session.node(3)->getGrid());
        QVERIFY(cells);
        QWidget* const widget = node->getMainWidget();
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget(), cells);
        double const dx = cells->getCellWidth();
        double const dy = cells->getCellHeight();
        QPoint offset;
        if (kind == QLatin1String("table")) {
            QVERIFY(qobject_cast<WTableView*>(widget));
            offset = QPoint(3, 2);
        } else if (kind == QLatin1String("editor")) {
            auto const* const holder = dynamic_cast<FormElement const*>(node.node());
            WLineEdit const* const edit = holder && holder->getFWidget() ? holder->getFWidget()->getEditor() : nullptr;
            QVERIFY(edit && edit != widget && widget->isAncestorOf(edit));
            offset = edit->hasFrame() ? QPoint(edit->frameWidth() + 2, edit->frameWidth() + 1) : QPoint();
            // Not what the frame around it would give.
            auto const* const frame = qobject_cast<QFrame const*>(widget);
            QVERIFY(frame && offset != QPoint(frame->frameWidth(), frame->frameWidth()));
            // A one-line field is as high as a line edit of the screen.
            QCOMPARE(widget->height(), cells->getLineEditHeight());
        } else {
            offset = QPoint(-int(node->getAUIGridWidth() * dx + dx * 3 / 4), 2);
        }
        QPoint expected(int(std::lround(node->getAUIPosX() * dx)) - offset.x(),
                        int(node->getAUIPosY() * dy - offset.y() + CompatWGrid::getTextOffset()));
        if (kind == QLatin1String("bar") && expected.x() + widget->width() > cells->width())
            expected.setX(cells->width() - widget->width());
        QCOMPARE(widget->pos(), expected);
        QVERIFY(widget->geometry().right() < cells->width());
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

        // A widget that frames a line edit of its own, whoever edits in it.
        ButtonFrameTestHost buttonHost;
        auto* buttonEdit = new WButtonEdit(&grid, QStringLiteral("b"), &buttonHost);
        buttonEdit->resize(80, line + 20);
        grid.addCompatWidget(buttonEdit, 1, 5, oneLine);
        QCOMPARE(buttonEdit->height(), line);
        QCOMPARE(buttonEdit->maximumHeight(), line);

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
