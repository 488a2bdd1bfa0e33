/*
 * Builds small trees of display nodes, turns them into Qt widgets in grid layouts and checks the
 * result: creation order, placement, hiding, grid sizes, stretch, gap columns, the scroll bar's
 * place and alignment. Each test makes its own RenderTree, hangs nodes under the root and sets
 * their attributes before any pass runs, because the passes read them. Most tests then render one
 * top node and read back layout cells, size policies or node flags. The journal, a list of
 * recorded calls shared by the tests, shows which node functions ran and in what order.
 */
#include "tests/common/testrunner.h"
#include "tests/view/displaynodes.h"
#include "tests/view/stylefixture.h"
#include "view/widget/wgrid2.h"

#include <QApplication>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTest>

namespace noderendering {

struct RenderTree : StyleSession {
    Shared<Node> root() const { return node(0); }
    // C needs a constructor taking the view, the parent and the id. That constructor also links
    // the node to its parent: nothing else here does so, yet rendering a parent creates widgets
    // for its children.
    template <class C>
    Shared<Node> add(Shared<Node> const& parent, int id)
    {
        return Shared<Node>(new C(&view, parent, id));
    }
    // The render pass of the View on one new top node.
    void render(Shared<Node> const& top)
    {
        // The hidden flags must be computed first, because updateGraphicalView decides by them
        // which widgets enter the grid. showNodes comes last, as it moves widgets that already
        // exist in or out.
        top->checkHiddenAndStretch(false, true);
        top->updateGraphicalView();
        top->showNodes();
    }
};

// The cast is unchecked, so pass only nodes made with add<Field>. It gives access to stretch(),
// which the tests use to change a field's stretch after rendering.
Field* field(Shared<Node> const& node)
{
    return static_cast<Field*>(node.node());
}

// Row, column, row span, column span of a widget in its node's grid.
QVector<int> cellOf(WBaseGrid* grid, QWidget* widget)
{
    QGridLayout* layout = grid->getGridLayout();
    int const index = layout->indexOf(widget);
    // indexOf gives -1 for a widget that is not in the layout. The empty result is what the tests
    // take as "not placed".
    if (index < 0)
        return {};
    int row, col, rowSpan, colSpan;
    layout->getItemPosition(index, &row, &col, &rowSpan, &colSpan);
    return {row, col, rowSpan, colSpan};
}

// The columns holding fixed gap spacers of that width.
QList<int> gapColumns(WBaseGrid* grid, int width)
{
    QList<int> columns;
    QGridLayout* layout = grid->getGridLayout();
    for (int i = 0; i < layout->count(); ++i) {
        QSpacerItem* spacer = layout->itemAt(i)->spacerItem();
        // Skips items that hold a widget, where spacerItem() is null, then the grid's own filling
        // spacer, then spacers of another width.
        if (!spacer || spacer == grid->getSpacerItem() || spacer->sizeHint().width() != width)
            continue;
        int row, col, rowSpan, colSpan;
        layout->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
        // A column is added once per matching spacer, so two spacers in one column show up as a
        // duplicate. The test of shared gaps relies on that.
        columns << col;
    }
    // Layout items come in the order they were added, which depends on the order of showing and
    // hiding. Sorting lets the expected lists simply ascend.
    std::sort(columns.begin(), columns.end());
    return columns;
}

// A grid without a filling spacer gives the empty set, the same as a spacer that expands in no
// direction. Use hasSpacer() where the difference matters.
Qt::Orientations spacerDirections(Shared<Node> const& grid)
{
    QSpacerItem* spacer = grid->getGrid()->getSpacerItem();
    return spacer ? spacer->expandingDirections() : Qt::Orientations();
}

class TestNodeRendering : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so no test sees journal
    // entries of the one before.
    void init() { journal().clear(); }

    void creationOrder()
    {
        RenderTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> shown = tree.add<Field>(grid, 21);
        Shared<Node> hidden = tree.add<Field>(grid, 22);
        hidden->setAttribute(NAttr::Hidden, QStringLiteral("1"));
        grid->checkHiddenAndStretch(false, true);
        grid->updateGraphicalView();
        // The grid's widget comes before those of its fields, which need it as parent. The hidden
        // field gets a widget too, and afterChildrenCreation runs last with both counted.
        QCOMPARE(journal(), QStringList({
            QStringLiteral("createWidget 20 parentWidget=0"),
            QStringLiteral("createWidget 21 parentWidget=1"),
            QStringLiteral("createWidget 22 parentWidget=1"),
            QStringLiteral("afterChildrenCreation 20 childWidgets=2"),
        }));
        for (Shared<Node> const& node : {grid, shown, hidden}) {
            QVERIFY(node->flags().widgetCreated);
            QVERIFY(node->flags().graphicalViewDone);
            // The view must also find the way back from a widget to the id of its node.
            QCOMPARE(tree.view.getIdByQWidget(node->getMainWidget()), node->getId());
        }
        WBaseGrid* cells = grid->getGrid();
        QVERIFY(shown->flags().inGraphicalParent);
        QCOMPARE(cellOf(cells, shown->getMainWidget()), QVector<int>({0, 0, 1, 1}));
        // A hidden field has a widget but no layout item, so it takes up no cell.
        QVERIFY(!hidden->flags().inGraphicalParent);
        QVERIFY(cellOf(cells, hidden->getMainWidget()).isEmpty());

        grid->showNodes();
        QVERIFY(!hidden->flags().inGraphicalParent);
        // Qt sets this attribute once show or hide has been called on a widget. It tells an
        // explicit hide from the state a widget merely starts in.
        QVERIFY(hidden->getMainWidget()->testAttribute(Qt::WA_WState_ExplicitShowHide));
        QVERIFY(hidden->getMainWidget()->isHidden());
        // isHidden looks at the widget's own state, so unlike isVisible it does not need visible
        // ancestors.
        QVERIFY(!shown->getMainWidget()->isHidden());
    }

    void functionCallAndErroneousView()
    {
        RenderTree tree;
        Shared<Node> call = tree.add<AuiFunctionCall>(tree.root(), 20);
        call->updateGraphicalView();
        // A function call node is handed to the view instead of getting a widget. The journal
        // check below confirms it, having no entry for 20.
        QVERIFY(tree.view.getFunctionCallNode() == call);
        QVERIFY(!call->flags().widgetCreated);

        Shared<Node> grid = tree.add<Grid>(tree.root(), 21);
        tree.add<Field>(grid, 22);
        tree.view.setErroneous();
        grid->updateGraphicalView();
        // In an erroneous view the pass stops after the grid's own createWidget: field 22 is not
        // created, afterChildrenCreation does not run, and the widgetCreated flag stays unset.
        QCOMPARE(journal(), QStringList({QStringLiteral("createWidget 21 parentWidget=0")}));
        QVERIFY(!grid->flags().widgetCreated);
    }

    // Creation places by the hidden flag (parent included, positive values
    // only); showNodes by the node's own attribute (any value but 0 hides).
    void showRules_data()
    {
        QTest::addColumn<bool>("parentHidden");
        QTest::addColumn<bool>("hasHidden"); // false: a type without the attribute
        QTest::addColumn<QString>("hidden"); // null: not received
        QTest::addColumn<bool>("hiddenFlag");
        QTest::addColumn<bool>("placedAtCreation");
        QTest::addColumn<bool>("placedAfterShow");
        QTest::addColumn<QString>("shown"); // shown, hidden, untouched
        QTest::newRow("hidden 1") << false << true << "1" << true << false << false << "hidden";
        QTest::newRow("hidden 2") << false << true << "2" << true << false << false << "hidden";
        QTest::newRow("hidden 0") << false << true << "0" << false << true << true << "shown";
        // -1 is where the two rules part: it is not positive, so the flag stays false and the
        // field is placed, but it is not 0, so showNodes takes the field out again.
        QTest::newRow("hidden -1") << false << true << "-1" << false << true << false << "hidden";
        QTest::newRow("not received") << false << true << QString() << false << true << true << "shown";
        // The reverse case: the parent's flag keeps the field out at creation, then its own 0 lets
        // showNodes put it in, although the grid itself stays hidden.
        QTest::newRow("0 in hidden parent") << true << true << "0" << true << false << true << "shown";
        QTest::newRow("not received, hidden parent") << true << true << QString() << true << false << true << "shown";
        // Without the attribute showNodes calls neither showNode nor hideNode, so the placement
        // made at creation stands.
        QTest::newRow("no attribute") << false << false << QString() << false << true << true << "untouched";
        QTest::newRow("no attribute, hidden parent") << true << false << QString() << true << false << false
                                                     << "untouched";
    }

    void showRules()
    {
        QFETCH(bool, parentHidden);
        QFETCH(bool, hasHidden);
        QFETCH(QString, hidden);
        QFETCH(bool, hiddenFlag);
        QFETCH(bool, placedAtCreation);
        QFETCH(bool, placedAfterShow);
        QFETCH(QString, shown);
        RenderTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        if (parentHidden)
            grid->setAttribute(NAttr::Hidden, QStringLiteral("1"));
        // ScrollAreaField serves as the type without the hidden attribute.
        Shared<Node> child = hasHidden ? tree.add<Field>(grid, 21) : tree.add<ScrollAreaField>(grid, 21);
        // A null string means the attribute is never set, which differs from setting it to "0".
        if (!hidden.isNull())
            child->setAttribute(NAttr::Hidden, hidden);
        grid->checkHiddenAndStretch(false, true);
        QCOMPARE(child->isHidden(), hiddenFlag);
        grid->updateGraphicalView();
        QCOMPARE(child->flags().inGraphicalParent, placedAtCreation);
        // Drops the entries made during creation, so that the checks below see only what showNodes
        // called.
        journal().clear();
        grid->showNodes();
        QCOMPARE(child->flags().inGraphicalParent, placedAfterShow);
        QWidget* widget = child->getMainWidget();
        // The node's flag and the actual content of the layout must agree.
        QCOMPARE(!cellOf(grid->getGrid(), widget).isEmpty(), placedAfterShow);
        bool const showCalled = journal().contains(QStringLiteral("showNode 21"));
        bool const hideCalled = journal().contains(QStringLiteral("hideNode 21"));
        QCOMPARE(showCalled, shown == QLatin1String("shown"));
        QCOMPARE(hideCalled, shown == QLatin1String("hidden"));
        if (shown != QLatin1String("untouched"))
            QCOMPARE(widget->isHidden(), shown == QLatin1String("hidden"));
        QCOMPARE(grid->getGrid()->isHidden(), parentHidden);
    }

    void gridSize_data()
    {
        // Five numbers per field in one flat list, in the order named here.
        QTest::addColumn<QList<int>>("fields"); // posX, posY, gridWidth, gridHeight, hidden
        QTest::addColumn<QSize>("expected");
        QTest::newRow("none") << QList<int>() << QSize(1, 1);
        // The field that starts furthest along an axis decides the size there: the second starts
        // at column 3 and row 2, giving 3 + 2 = 5 columns and 2 + 3 = 5 rows.
        QTest::newRow("last extents") << QList<int>({0, 0, 4, 1, 0, 3, 2, 2, 3, 0}) << QSize(5, 5);
        // Both fields start at column 2, and the later one wins: 2 + 1 = 3 columns, not 2 + 5 = 7.
        // The rows are 1 + 1 = 2.
        QTest::newRow("tie: later one") << QList<int>({2, 0, 5, 1, 0, 2, 1, 1, 1, 0}) << QSize(3, 2);
        // The last field ends at 5 + 1 = 6 columns, but the three of the hidden field before it
        // are dropped, leaving 3.
        QTest::newRow("hidden middle") << QList<int>({0, 0, 2, 1, 0, 2, 0, 3, 1, 1, 5, 0, 1, 1, 0}) << QSize(3, 1);
        QTest::newRow("hidden only") << QList<int>({0, 0, 2, 2, 1}) << QSize(1, 1);
    }

    void gridSize()
    {
        QFETCH(QList<int>, fields);
        QFETCH(QSize, expected);
        RenderTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        // The bound admits only complete groups of five. As i grows by five, the ids 21, 26, 31
        // stay distinct.
        for (int i = 0; i + 4 < fields.size(); i += 5) {
            Shared<Node> child = tree.add<Field>(grid, 21 + i);
            child->setAttribute(NAttr::PosX, QString::number(fields.at(i)));
            child->setAttribute(NAttr::PosY, QString::number(fields.at(i + 1)));
            child->setAttribute(NAttr::GridWidth, QString::number(fields.at(i + 2)));
            child->setAttribute(NAttr::GridHeight, QString::number(fields.at(i + 3)));
            child->setAttribute(NAttr::Hidden, QString::number(fields.at(i + 4)));
        }
        // The size depends on the hidden flags, so they must be computed first. No widgets are
        // needed for it.
        grid->checkHidden(false);
        QCOMPARE(static_cast<Grid*>(grid.node())->getAdjustedSize(), expected);
    }

    void stretchUpTheTree()
    {
        RenderTree tree;
        Shared<Node> outer = tree.add<Grid>(tree.root(), 20);
        Shared<Node> inner = tree.add<Grid>(outer, 21);
        inner->setAttribute(NAttr::Width, QStringLiteral("4"));
        Shared<Node> wide = tree.add<Field>(inner, 22);
        wide->setAttribute(NAttr::Width, QStringLiteral("8")); // twice its grid
        Shared<Node> beside = tree.add<Field>(outer, 23);
        beside->setAttribute(NAttr::PosX, QStringLiteral("4"));
        // Starting at column 4 with 12 columns, this field brings the outer grid to 16, of which
        // the inner grid takes 4.
        beside->setAttribute(NAttr::GridWidth, QStringLiteral("12"));
        tree.render(outer);

        // One call on the innermost field must change the policies of the field, the inner grid
        // and the outer grid.
        field(wide)->stretch(Node::FullStretch, Node::NoStretch);
        QSizePolicy const own = wide->getMainWidget()->sizePolicy();
        QCOMPARE(own.horizontalPolicy(), QSizePolicy::Expanding);
        // The field's share is 8 / 4 of 255, that is 510. QSizePolicy keeps a stretch factor in
        // eight bits, where 510 would become 254.
        QCOMPARE(own.horizontalStretch(), 255); // clamped, not wrapped to 254
        QCOMPARE(own.verticalPolicy(), QSizePolicy::Minimum);
        QSizePolicy const middle = inner->getMainWidget()->sizePolicy();
        QCOMPARE(middle.horizontalPolicy(), QSizePolicy::Expanding);
        // A quarter of 255 is 63.75, rounded to 64.
        QCOMPARE(middle.horizontalStretch(), 64); // 4 of 16 cells
        QCOMPARE(middle.verticalPolicy(), QSizePolicy::Preferred); // its spacer fills the height
        QCOMPARE(middle.verticalStretch(), 0);
        QSizePolicy const top = outer->getMainWidget()->sizePolicy();
        QCOMPARE(top.horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(top.horizontalStretch(), 255);
        QVERIFY(outer->canStretchX());
        QVERIFY(!outer->canStretchY());

        // Withdrawing the stretch must travel up the same way, or the grids would go on claiming
        // width for a field that no longer wants it.
        field(wide)->stretch(Node::NoStretch, Node::NoStretch);
        QCOMPARE(wide->getMainWidget()->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        QCOMPARE(inner->getMainWidget()->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(outer->getMainWidget()->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(outer->getMainWidget()->sizePolicy().horizontalStretch(), 0);
        QVERIFY(!outer->canStretchX());
    }

    void spacersFollowStretch()
    {
        RenderTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> first = tree.add<Field>(grid, 21);
        Shared<Node> second = tree.add<Field>(grid, 22);
        second->setAttribute(NAttr::PosY, QStringLiteral("1"));
        tree.render(grid);
        field(first)->stretch(Node::NoStretch, Node::NoStretch);
        QCOMPARE(spacerDirections(grid), Qt::Horizontal | Qt::Vertical);
        WGrid2* cells = static_cast<WGrid2*>(grid->getGrid());
        // The fields fill rows 0 and 1 of column 0, so the first free row is 2 and the first free
        // column is 1.
        QCOMPARE(cells->spacerRow(), 2); // beyond the last used cell
        QCOMPARE(cells->spacerCol(), 1);

        // The spacer expands only in directions that no field takes, so it gives up the horizontal
        // one here.
        field(first)->stretch(Node::FullStretch, Node::NoStretch);
        QCOMPARE(spacerDirections(grid), Qt::Orientations(Qt::Vertical));
        field(second)->stretch(Node::NoStretch, Node::FullStretch);
        QVERIFY(!cells->hasSpacer()); // both directions taken by fields
        // Only the direction of the first field returns to the spacer; the second still holds the
        // vertical one.
        field(first)->stretch(Node::NoStretch, Node::NoStretch);
        QCOMPARE(spacerDirections(grid), Qt::Orientations(Qt::Horizontal));
        field(second)->stretch(Node::NoStretch, Node::NoStretch);
        QCOMPARE(spacerDirections(grid), Qt::Horizontal | Qt::Vertical);
    }

    // A hidden stretching field stretches nothing; an unforced change from
    // an invisible widget goes nowhere.
    void hiddenAndUnforcedStretch()
    {
        RenderTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> child = tree.add<Field>(grid, 21);
        child->setAttribute(NAttr::Hidden, QStringLiteral("1"));
        tree.render(grid);
        // The field takes the new stretch itself but does not pass it on while it is hidden.
        field(child)->stretch(Node::FullStretch, Node::FullStretch);
        QVERIFY(!grid->canStretchX());
        child->setStretchable(Node::FullStretch, Node::FullStretch, false);
        QVERIFY(!grid->canStretchX());
        // The last argument forces the change upwards even from an invisible widget; with false
        // just above, the grid stayed as it was.
        child->setStretchable(Node::FullStretch, Node::FullStretch, true);
        QVERIFY(grid->canStretchX());
    }

    // The spacer of a grid whose field stretches only vertically fills the
    // width and claims the spare columns, not the rows: the field keeps the
    // grid's height.
    void verticalFieldKeepsTheHeight()
    {
        RenderTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> child = tree.add<Field>(grid, 21);
        tree.render(grid);
        field(child)->stretch(Node::NoStretch, Node::FullStretch);
        auto* cells = static_cast<WGrid2*>(grid->getGrid());
        QCOMPARE(spacerDirections(grid), Qt::Orientations(Qt::Horizontal));
        // A stretch factor on the spacer's row would take height away from the field, so only its
        // column may have one.
        QCOMPARE(cells->colStretch(cells->spacerCol()), 255);
        QCOMPARE(cells->rowStretch(cells->spacerRow()), 0);
        QWidget* top = grid->getMainWidget();
        top->resize(300, 200);
        top->show();
        // Computes the layout at once, so the sizes can be read without running the event loop.
        grid->getGrid()->activate();
        // Allows up to ten pixels less than the window's 200.
        QVERIFY2(child->getMainWidget()->height() >= 190, qPrintable(QString::number(child->getMainWidget()->height())));
        QVERIFY(child->getMainWidget()->width() < 100);
    }

    void enhancedGridding_data()
    {
        QTest::addColumn<bool>("enhanced");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("posX");
        QTest::addColumn<int>("gridWidth");
        // fromCol and toCol are layout columns, both inclusive. With enhanced gridding each grid
        // column becomes three, so position 2 with width 4 covers 6 to 17.
        QTest::addColumn<int>("fromCol");
        QTest::addColumn<int>("toCol");
        QTest::addColumn<QList<int>>("gaps");
        // A label keeps exactly its tripled range and gets no gaps.
        QTest::newRow("label") << true << "Label" << 2 << 4 << 6 << 17 << QList<int>();
        // A field reaches one column beyond 6 to 17 on each side, giving 5 to 18, with the gaps
        // just outside at 4 and 19.
        QTest::newRow("field") << true << "Button" << 2 << 4 << 5 << 18 << QList<int>({4, 19});
        // A group does the opposite: it gives up its outermost columns, 6 and 17, to the gaps. A
        // table does the same but has a spacer only on the left.
        QTest::newRow("group") << true << "Group" << 2 << 4 << 7 << 16 << QList<int>({6, 17});
        QTest::newRow("table") << true << "Table" << 2 << 4 << 7 << 16 << QList<int>({6});
        // At the left edge there is no column to reach into and no left gap. The range 0 to 2
        // grows only to the right, to 3, with the gap at 4.
        QTest::newRow("field at 0") << true << "Button" << 0 << 1 << 0 << 3 << QList<int>({4});
        QTest::newRow("plain gridding") << false << "Button" << 2 << 4 << 2 << 5 << QList<int>();
    }

    void enhancedGridding()
    {
        QFETCH(bool, enhanced);
        QFETCH(QString, tag);
        QFETCH(int, posX);
        QFETCH(int, gridWidth);
        QFETCH(int, fromCol);
        QFETCH(int, toCol);
        QFETCH(QList<int>, gaps);
        RenderTree tree;
        if (enhanced)
            tree.addStyle(QStringLiteral("Window"), {QStringLiteral("enhanceGridding=1")});
        Shared<Node> window = tree.add<AuiWindow>(tree.root(), 20);
        Shared<Node> form = tree.add<AuiForm>(window, 21);
        form->setAttribute(NAttr::Spacing, QStringLiteral("normal"));
        Shared<Node> grid = tree.add<Grid>(form, 22);
        // The factor is already known before any render pass has run.
        QCOMPARE(static_cast<GriddedNode*>(grid.node())->getColumnMultiply(), enhanced ? 3 : 1);
        Shared<Node> child;
        if (tag == QLatin1String("Label"))
            child = tree.add<LabelField>(grid, 23);
        else if (tag == QLatin1String("Group"))
            child = tree.add<Group>(grid, 23);
        else if (tag == QLatin1String("Table"))
            child = tree.add<TableField>(grid, 23);
        else
            child = tree.add<Field>(grid, 23);
        child->setAttribute(NAttr::PosX, QString::number(posX));
        // Rows are not multiplied, so the widget is expected in row 1 with either gridding.
        child->setAttribute(NAttr::PosY, QStringLiteral("1"));
        child->setAttribute(NAttr::GridWidth, QString::number(gridWidth));
        tree.render(grid);
        WBaseGrid* cells = grid->getGrid();
        // Both ends are inclusive, hence the + 1: columns 5 to 18 make a span of 14.
        QCOMPARE(cellOf(cells, child->getMainWidget()), QVector<int>({1, fromCol, 1, toCol - fromCol + 1}));
        QCOMPARE(gapColumns(cells, 6), gaps);
        // In enhanced gridding the gap columns stand in for the spacing. Layout spacing on top of
        // them would also fall between the tripled columns.
        QCOMPARE(cells->getHorizontalSpacing(), enhanced ? 0 : 6);
        QCOMPARE(cells->getVerticalSpacing(), 6);
    }

    void sharedGapColumn()
    {
        RenderTree tree;
        tree.addStyle(QStringLiteral("Window"), {QStringLiteral("enhanceGridding=1")});
        Shared<Node> window = tree.add<AuiWindow>(tree.root(), 20);
        Shared<Node> grid = tree.add<Grid>(window, 21);
        Shared<Node> left = tree.add<Field>(grid, 22);
        left->setAttribute(NAttr::GridWidth, QStringLiteral("2")); // columns 0..6, gap 7
        Shared<Node> right = tree.add<Field>(grid, 23);
        right->setAttribute(NAttr::PosX, QStringLiteral("3")); // columns 8..12, gaps 7 and 13
        tree.render(grid);
        WBaseGrid* cells = grid->getGrid();
        // Column 7 borders on both fields but is listed once: they share a single spacer. It is 3
        // wide here, where no Spacing attribute is set.
        QCOMPARE(gapColumns(cells, 3), QList<int>({7, 13}));
        left->hideNode();
        // Hiding the left field must leave column 7 alone, as the right one still needs it. Only
        // when both are hidden does the spacer go.
        QCOMPARE(gapColumns(cells, 3), QList<int>({7, 13}));
        right->hideNode();
        QCOMPARE(gapColumns(cells, 3), QList<int>());
        left->showNode();
        // Showing the left field again brings back its own gap and not 13, which belongs to the
        // right one.
        QCOMPARE(gapColumns(cells, 3), QList<int>({7}));
    }

    // A screen array's scroll area takes the last column of its cells; its
    // scroll bar stands right of them, outside the layout.
    void screenArrayScrollBar()
    {
        RenderTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> edit = tree.add<Field>(grid, 21);
        edit->setAttribute(NAttr::GridWidth, QStringLiteral("3"));
        Shared<Node> area = tree.add<ScrollAreaField>(grid, 22);
        area->setAttribute(NAttr::PosX, QStringLiteral("1"));
        area->setAttribute(NAttr::GridWidth, QStringLiteral("2"));
        area->setAttribute(NAttr::GridHeight, QStringLiteral("3"));
        tree.render(grid);
        WBaseGrid* cells = grid->getGrid();
        QWidget* widget = area->getMainWidget();
        // The area covers columns 1 and 2 and rows 0 to 2, but its widget sits in column 2 alone,
        // over three rows.
        QCOMPARE(cellOf(cells, widget), QVector<int>({0, 2, 3, 1}));
        QCOMPARE(int(cells->getGridLayout()->itemAt(cells->getGridLayout()->indexOf(widget))->alignment()),
                 int(Qt::AlignRight));
        // The layout item no longer tells the full range of cells, so the widget carries it in
        // properties. The last row is 0 + 3 - 1 = 2.
        QCOMPARE(widget->property("_fromCol").toInt(), 1);
        QCOMPARE(widget->property("_toRow").toInt(), 2);

        QWidget* top = grid->getMainWidget();
        top->resize(400, 300);
        top->show();
        cells->activate();
        auto* gridded = static_cast<GriddedNode*>(grid.node());
        // Joins the first and last cell of the area into the rectangle of all its cells, wider
        // than the widget itself.
        QRect const covered = cells->cellRect(0, 1).united(cells->cellRect(2, 2));
        QVERIFY(gridded->isPointInArea(area, covered.center()));
        QVERIFY(!gridded->isPointInArea(area, covered.bottomRight() + QPoint(2, 2)));
        // The field above spans the same columns but only row 0, and the centre lies below that.
        QVERIFY(!gridded->isPointInArea(edit, covered.center()));

        // Declared after the tree and the nodes, the bar is destroyed before them and detaches
        // from the window that placeScrollBar makes its parent. Otherwise the window could delete
        // an object on the stack.
        QScrollBar bar(Qt::Vertical);
        gridded->placeScrollBar(widget, &bar);
        QVERIFY(bar.parentWidget() == top->window());
        // The bar is a child of the window, so the corner must be mapped from grid to window
        // coordinates before comparing.
        QPoint const corner = cells->mapTo(top->window(), covered.topRight());
        // topRight is the last covered pixel, so an offset of 4 leaves three pixels free between
        // the cells and the bar.
        QCOMPARE(bar.geometry().topLeft(), corner + QPoint(4, 0));
    }

    void ripLabelAlignment_data()
    {
        QTest::addColumn<QString>("justify"); // null: not received
        QTest::addColumn<int>("alignment");
        QTest::newRow("right") << "right" << int(Qt::AlignRight);
        QTest::newRow("center") << "center" << int(Qt::AlignHCenter);
        QTest::newRow("left") << "left" << int(Qt::AlignLeft);
        // An unknown word counts as left, whereas a missing attribute leaves the item with no
        // alignment at all, which is 0.
        QTest::newRow("other word") << "foo" << int(Qt::AlignLeft);
        QTest::newRow("not received") << QString() << 0;
    }

    void ripLabelAlignment()
    {
        QFETCH(QString, justify);
        QFETCH(int, alignment);
        RenderTree tree;
        Shared<Node> grid = tree.add<Grid>(tree.root(), 20);
        Shared<Node> label = tree.add<RipLabelField>(grid, 21);
        if (!justify.isNull())
            label->setAttribute(NAttr::Justify, justify);
        tree.render(grid);
        // The alignment is read from the layout item, since it belongs to the item and not to the
        // widget.
        QLayoutItem* item = grid->getGrid()->getGridLayout()->itemAt(
            grid->getGrid()->getGridLayout()->indexOf(label->getMainWidget()));
        QCOMPARE(int(item->alignment()), alignment);
    }
};

ZEL_TEST(TestNodeRendering);

} // namespace noderendering

#include "tst_noderendering.moc"
