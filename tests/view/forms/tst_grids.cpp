#include "tests/common/testrunner.h"
#include "tests/view/formfixture.h"
#include "view/forms/ngrid.h"
#include "view/forms/ngridprivate.h"
#include "view/forms/ngroup.h"
#include "view/widget/wgrid2.h"
#include "view/windows/compatwgrid.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QTest>

namespace grids {

typedef FieldStandIn<AuiHLine> LineField;

QString button(int id, QString const& attributes)
{
    return QStringLiteral("{Button %1 {%2} {}}").arg(id).arg(attributes);
}

QString cells(int x, int y, int w, int h)
{
    return QStringLiteral("{posX \"%1\"}{posY \"%2\"}{gridWidth \"%3\"}{gridHeight \"%4\"}").arg(x).arg(y).arg(w).arg(h);
}

// A modern program whose form holds Grid 20 with the given children.
QString modernForm(QString const& gridChildren, QString const& gridAttributes = QString())
{
    return QStringLiteral("{Form 5 {{name \"f\"}} {{Grid 20 {%1} {%2}}}}").arg(gridAttributes, gridChildren);
}

QRect placement(QGridLayout* layout, QWidget* widget)
{
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    int const index = layout->indexOf(widget);
    if (index < 0)
        return QRect();
    layout->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return QRect(column, row, columnSpan, rowSpan);
}

// The Grid node: cells of a WGrid2 in the modern mode, a two-column form
// with the "form" layout, pixels of character cells in the traditional mode,
// and the Screen that selects that mode.
class TestGrids : public QObject {
    Q_OBJECT
private slots:
    // Each class runs in a process of its own: the redirection is this
    // class's alone.
    void initTestCase() { redirectSettings(); }

    // Children take the columns and rows of their cells; a grid whose
    // children do not stretch gets its corner spacer.
    void gridPlacement()
    {
        BuilderOverride buttons{QStringLiteral("Button"), &Field::build};
        FormProgram program(modernForm(button(21, cells(2, 1, 4, 1)) + button(22, cells(0, 3, 1, 2))
                                       + button(23, cells(7, 0, 0, -1))));
        QVERIFY(program.ok);
        auto* grid = program.as<NGrid>(20);
        QVERIFY(grid);
        QCOMPARE(grid->getMode(), 0);
        auto* widget = qobject_cast<WGrid2*>(grid->getMainWidget());
        QVERIFY(widget);
        QCOMPARE(widget->getGridLayout()->objectName(), widget->objectName() + QStringLiteral("_GridLayout"));
        QVERIFY(widget->acceptDrops());
        QGridLayout* layout = widget->getGridLayout();
        QCOMPARE(placement(layout, program.node(21)->getMainWidget()), QRect(2, 1, 4, 1));
        QCOMPARE(placement(layout, program.node(22)->getMainWidget()), QRect(0, 3, 1, 2));
        QCOMPARE(placement(layout, program.node(23)->getMainWidget()), QRect(7, 0, 1, 1));
        QVERIFY(widget->getSpacerItem());
        QCOMPARE(widget->getSpacerItem()->expandingDirections(), Qt::Horizontal | Qt::Vertical);
    }

    // With "layoutType" "form" the children are rows labelled with their
    // texts; hidden children take no row.
    void formLayout()
    {
        BuilderOverride buttons{QStringLiteral("Button"), &Field::build};
        QString const styles = styleList({{QStringLiteral("Grid"), QStringLiteral("layoutType"), QStringLiteral("form")}});
        FormProgram program(modernForm(button(21, QStringLiteral("{hidden \"1\"}{text \"A\"}"))
                                       + button(22, QStringLiteral("{hidden \"1\"}{text \"B\"}"))
                                       + button(23, QStringLiteral("{text \"Name\"}"))
                                       + button(24, QStringLiteral("{text \"City\"}"))),
                            QString(), styles);
        QVERIFY(program.ok);
        auto* grid = program.as<NGrid>(20);
        QWidget* holder = grid->getFormLayoutWidget();
        QVERIFY(holder);
        QCOMPARE(holder->objectName(), grid->getMainWidget()->objectName() + QStringLiteral("_GridFormLayout"));
        auto* layout = qobject_cast<QFormLayout*>(holder->layout());
        QCOMPARE(layout->fieldGrowthPolicy(), QFormLayout::ExpandingFieldsGrow);
        QCOMPARE(layout->rowWrapPolicy(), QFormLayout::WrapLongRows);
        QCOMPARE(layout->rowCount(), 2);

        QWidget* name = program.node(23)->getMainWidget();
        name->setObjectName(QStringLiteral("name"));
        int row = -1;
        QFormLayout::ItemRole role;
        layout->getWidgetPosition(name, &row, &role);
        QCOMPARE(row, 0);
        auto* label = qobject_cast<QLabel*>(layout->labelForField(name));
        QCOMPARE(label->text(), QStringLiteral("Name"));

        // Taken out, the row goes with its label; put back, it gets a
        // label named after the field.
        grid->removeGraphicalChild(program.node(23));
        QCOMPARE(layout->rowCount(), 1);
        QVERIFY(label->isHidden());
        grid->addGraphicalChild(program.node(23));
        QCOMPARE(layout->rowCount(), 2);
        QCOMPARE(layout->labelForField(name)->objectName(), QStringLiteral("name_Buddy"));
    }

    // Once its children exist, a grid of a "compact" window gives its
    // groups 3 pixels towards a neighbour and none at its edges.
    void compactGroupMargins()
    {
        FormProgram program(modernForm(QStringLiteral("{Group 21 {%1} {}}{Group 22 {%2} {}}")
                                           .arg(cells(0, 0, 5, 2), cells(5, 0, 5, 2))));
        QVERIFY(program.ok);
        QMargins const first = program.as<NGroup>(21)->getFrame()->getGroupBox()->layout()->contentsMargins();
        QMargins const second = program.as<NGroup>(22)->getFrame()->getGroupBox()->layout()->contentsMargins();
        QCOMPARE(qMakePair(first.left(), first.right()), qMakePair(0, 3));
        QCOMPARE(qMakePair(second.left(), second.right()), qMakePair(3, 0));
    }

    // The first answer weighs the received width against the children; the
    // size computed then is kept and answered alone afterwards.
    void adjustedSizeKept()
    {
        BuilderOverride buttons{QStringLiteral("Button"), &Field::build};
        FormProgram program(modernForm(button(21, cells(2, 1, 4, 2)), QStringLiteral("{width \"30\"}")));
        QVERIFY(program.ok);
        auto* grid = program.as<NGrid>(20);
        QCOMPARE(grid->getAdjustedWidth(), 30);
        QCOMPARE(grid->getAdjustedWidth(), 6);
        QCOMPARE(grid->getAdjustedHeight(), 3);
    }

    // A Screen of a traditional program is a character-cell grid as large
    // as its form; its children stand at the pixels of their cells.
    void traditionalPlacement()
    {
        BuilderOverride buttons{QStringLiteral("Button"), &Field::build};
        BuilderOverride lines{QStringLiteral("HLine"), &LineField::build};
        FormProgram program(QStringLiteral("{Form 5 {{name \"f\"}} {{Screen 20 {} {%1%2}}}}")
                                .arg(button(21, cells(3, 2, 5, 1)),
                                     QStringLiteral("{HLine 22 {%1} {}}").arg(cells(1, 4, 10, 1))),
                            QStringLiteral("{uiMode \"traditional\"}"), QString(),
                            QStringLiteral("{width \"40\"}{height \"10\"}"));
        QVERIFY(program.ok);
        QVERIFY(program.window()->testFlag(NWindow::Traditional));
        QCOMPARE(program.session.connection.destroyStatus(), 0);
        auto* screen = program.as<NScreen>(20);
        QVERIFY(screen && screen->isScreen());
        QCOMPARE(QString::fromLatin1(screen->getRealClassName()), QStringLiteral("Screen"));
        QCOMPARE(QString::fromLatin1(screen->getTag()), QStringLiteral("Grid"));
        QCOMPARE(screen->getMode(), 1);
        QCOMPARE(program.as<NForm>(5)->getMode(), 1);

        auto* grid = qobject_cast<CompatWGrid*>(screen->getMainWidget());
        QVERIFY(grid);
        QWidget* formGrid = program.node(5)->getMainWidget();
        QCOMPARE(grid->parentWidget(), formGrid);
        QVERIFY(!formGrid->minimumSize().isEmpty());
        QCOMPARE(grid->minimumSize(), formGrid->minimumSize());
        QCOMPARE(grid->size(), formGrid->minimumSize());

        double const cellWidth = grid->getCellWidth();
        double const cellHeight = grid->getCellHeight();
        QWidget* field = program.node(21)->getMainWidget();
        QCOMPARE(field->parentWidget(), grid);
        QCOMPARE(field->pos(), QPoint(qRound(3 * cellWidth),
                                      int(2 * cellHeight + CompatWGrid::getTextOffset())));
        QWidget* line = program.node(22)->getMainWidget();
        QCOMPARE(line->size(), NGridPrivateCompat::lineSize(10, cellWidth, cellHeight));

        QPoint const inside(qRound(5 * cellWidth), int(2 * int(cellHeight)) + 1);
        QVERIFY(screen->isPointInArea(program.node(21), inside));
        QVERIFY(!screen->isPointInArea(program.node(21), QPoint(1, 1)));
    }

    // A plain screen array is one widget as high as its lines; an extended
    // one draws into the screen itself, whose height it must leave alone.
    void traditionalArrayHeights_data()
    {
        QTest::addColumn<int>("stepY");
        QTest::newRow("plain") << 1;
        QTest::newRow("extended") << 2;
    }
    void traditionalArrayHeights()
    {
        QFETCH(int, stepY);
        QString const matrix
            = QStringLiteral("{Matrix 30 {{name \"m\"}{screenRecord \"sr\"}{pageSize \"3\"}{size \"3\"}"
                             "{offset \"0\"}{currentRow \"0\"}{dialogType \"InputArray\"}{active \"1\"}"
                             "{stepY \"%1\"}{posX \"1\"}{posY \"1\"}{gridWidth \"10\"}{gridHeight \"3\"}} "
                             "{{Edit 31 {{width \"10\"}{gridWidth \"10\"}{posX \"1\"}{posY \"1\"}} {}}"
                             "{ValueList 32 {} {{Value 33 {} {}}{Value 34 {} {}}{Value 35 {} {}}}}}}")
                  .arg(stepY);
        FormProgram program(QStringLiteral("{Form 5 {{name \"f\"}} {{Screen 20 {} {%1}}}}").arg(matrix),
                            QStringLiteral("{uiMode \"traditional\"}"), QString(),
                            QStringLiteral("{width \"40\"}{height \"10\"}"));
        QVERIFY(program.ok);
        auto* grid = qobject_cast<CompatWGrid*>(program.node(20)->getMainWidget());
        QVERIFY(grid);
        QWidget* array = program.node(30)->getMainWidget();
        QVERIFY(array);
        if (stepY == 1) {
            QVERIFY(array != grid);
            QCOMPARE(array->height(), 3 * grid->getCellHeightInt() - 2);
        } else {
            QCOMPARE(array, static_cast<QWidget*>(grid));
            QCOMPARE(grid->maximumHeight(), QWIDGETSIZE_MAX);
            QCOMPARE(grid->height(), program.node(5)->getMainWidget()->minimumSize().height());
        }
        // Whatever widget the screen is asked to place for the array.
        auto* probe = new QWidget(grid);
        probe->resize(50, 7);
        program.as<NGrid>(20)->grid(program.node(30), probe, true);
        QCOMPARE(probe->height(), stepY == 1 ? 3 * grid->getCellHeightInt() - 2 : 7);
    }

    // Sizes in pixels of the traditional cells: widths truncated after the
    // multiplication, the cell height before it.
    void traditionalCellArithmetic()
    {
        QCOMPARE(NGridPrivateCompat::lineSize(10, 7.5, 15.9), QSize(75, 11));
        QCOMPARE(NGridPrivateCompat::cellRect(3, 2, 5, 1, 7.5, 15.9), QRect(22, 30, 37, 15));
    }
};

ZEL_TEST(TestGrids);

} // namespace grids

#include "tst_grids.moc"
