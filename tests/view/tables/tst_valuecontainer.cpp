#include "tests/common/testrunner.h"
#include "tests/view/valuefixture.h"
#include "view/forms/nvalue.h"
#include "view/tables/valuecontainernode.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPixmap>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace valuecontainer {

// The containers of values (Matrix, TableColumn), their value lists and
// their cells.

const QString kRoot = QStringLiteral("om 0 {{an 0 UserInterface 0 {} {}}}\n");

// A session with a root, registering decorations.
struct Tree : ValueTree<Session> {
    Tree() { QVERIFY(parse(kRoot)); }
    bool order(QString const& text) { return parse(QStringLiteral("om 1 {%1}\n").arg(text)); }
};

class TestValueContainer : public QObject {
    Q_OBJECT
private slots:
    // The value list and the decoration register with their container; the
    // cells take the rows in the order in which they are made and keep them.
    void linksAndRows()
    {
        for (QString const tag : {"Matrix", "TableColumn"}) {
            Tree t;
            QString const parent = tag == QLatin1String("Matrix") ? QStringLiteral("Grid") : QStringLiteral("Table");
            QVERIFY(t.order(QStringLiteral("{an 0 %1 1 {} {{%2 2 {} {{Edit 3 {} {}}{ValueList 4 {} {%3}}}}}}")
                                .arg(parent, tag, values({10, 11, 12}))));
            Shared<ValueContainerNode> c = t.container(2);
            QVERIFY(c);
            QVERIFY(c->getDecoration() == t.node(3));
            QVERIFY(c->getValueList() == t.node(4));
            for (int row = 0; row < 3; ++row) {
                Shared<NValue> cell = t.cell(10 + row);
                QVERIFY(cell);
                QCOMPARE(cell->getRow(), row);
                QVERIFY(cell->getContainer() == c);
                QVERIFY(cell->getDecoration() == t.node(3));
                QVERIFY(c->getValue(row) == cell);
            }
            QVERIFY(!c->getValue(-1));
            QVERIFY(!c->getValue(3));

            // Rows are never handed out twice; getValue counts list places.
            // A removed cell lets go of its container.
            Shared<NValue> const removed = t.cell(10);
            QVERIFY(t.order(QStringLiteral("{rn 10}{rn 11}{an 4 Value 13 {} {}}")));
            QVERIFY(!removed->getContainer() && !removed->getDecoration());
            QCOMPARE(t.cell(12)->getRow(), 2);
            QCOMPARE(t.cell(13)->getRow(), 3);
            QVERIFY(c->getValue(0) == t.cell(12));
            QVERIFY(c->getValue(1) == t.cell(13));
            QVERIFY(!c->getValue(2));
        }
    }

    // A child's tag decides which link it takes; each replaces the last one.
    void registerChild()
    {
        Tree t;
        QVERIFY(t.order(QStringLiteral("{an 0 Grid 1 {} {{Matrix 2 {} {}}}}")));
        Shared<ValueContainerNode> c = t.container(2);
        QVERIFY(!c->getValueList() && !c->getDecoration());
        QVERIFY(!c->getValue(0));

        QVERIFY(t.order(QStringLiteral("{an 0 Grid 5 {} {{Label 6 {} {}}{ValueList 7 {} {}}"
                                       "{ValueList 8 {} {%1}}{Image 9 {} {}}}}").arg(values({20}))));
        c->registerChild(t.node(6));
        QVERIFY(c->getDecoration() == t.node(6));
        c->registerChild(t.node(7));
        QVERIFY(c->getValueList() == t.node(7));
        QVERIFY(!c->getValue(0)); // the list is empty
        c->registerChild(t.node(20));
        QVERIFY(c->getValueList() == t.node(7));
        QVERIFY(c->getDecoration() == t.node(6));
        c->registerChild(t.node(8));
        c->registerChild(t.node(9));
        QVERIFY(c->getValueList() == t.node(8));
        QVERIFY(c->getDecoration() == t.node(9));
    }

    // Only the cells of the buffer finish an update, in list order.
    void afterUpdateDone_data()
    {
        QTest::addColumn<QString>("bufferSize");
        QTest::addColumn<QStringList>("reached");
        QTest::newRow("3 of 5") << "3" << QStringList{"afterUpdateDone 10", "afterUpdateDone 11", "afterUpdateDone 12"};
        QTest::newRow("more than the cells") << "9"
            << QStringList{"afterUpdateDone 10", "afterUpdateDone 11", "afterUpdateDone 12",
                           "afterUpdateDone 13", "afterUpdateDone 14"};
        QTest::newRow("0") << "0" << QStringList();
        QTest::newRow("negative") << "-2" << QStringList();
    }
    void afterUpdateDone()
    {
        QFETCH(QString, bufferSize);
        QFETCH(QStringList, reached);
        Tree t;
        BuilderOverride cells(QStringLiteral("Value"), &Recorder<NValue>::build);
        // The base's rule, without the screen array's own update steps.
        BuilderOverride containers(QStringLiteral("Matrix"), &AuiBuild::build<AuiMatrix>);
        QVERIFY(t.order(QStringLiteral("{an 0 Grid 1 {} {{Matrix 2 {{bufferSize \"%1\"}} {{Edit 3 {} {}}"
                                       "{ValueList 4 {} {%2}}}}}}").arg(bufferSize, values({10, 11, 12, 13, 14}))));
        journal().clear();
        t.container(2)->afterUpdateDone();
        QCOMPARE(journal(), reached);
    }

    // The container answers the comment of its decoration.
    void commentOfDecoration()
    {
        Tree t;
        QVERIFY(t.order(QStringLiteral("{an 0 Table 1 {} {{TableColumn 2 {} {}}"
                                       "{TableColumn 3 {} {{Edit 4 {{comment \"hint\"}} {}}}}"
                                       "{TableColumn 5 {} {{Edit 6 {} {}}}}}}")));
        Shared<ValueContainerNode> bare = t.container(2);
        QVERIFY(bare->getAUIComment().isNull());
        QVERIFY(!bare->isAUICommentUsed() && !bare->hasAUIComment());
        Shared<ValueContainerNode> commented = t.container(3);
        QCOMPARE(commented->getAUIComment(), QStringLiteral("hint"));
        QVERIFY(commented->isAUICommentUsed() && commented->hasAUIComment());
        Shared<ValueContainerNode> silent = t.container(5);
        QVERIFY(silent->getAUIComment().isNull());
        QVERIFY(!silent->isAUICommentUsed() && silent->hasAUIComment());
        // The schema attributes of the container itself do not include it.
        commented->setAttribute(NAttr::Comment, QStringLiteral("own"));
        QCOMPARE(commented->getAUIComment(), QStringLiteral("hint"));
        QCOMPARE(commented->getUnknownAttribute(NAttr::Comment), QStringLiteral("own"));
    }

    // The probe cell: measured only, in no child list, row 0 without moving
    // the row counter; a new one replaces the old one, and both leave with
    // their container.
    void probeValue()
    {
        int const before = Node::liveNodeCount();
        {
            Tree t;
            QVERIFY(t.order(QStringLiteral("{an 0 Table 1 {} {{TableColumn 2 {} {{Edit 3 {} {}}"
                                           "{ValueList 4 {} {}}}}}}")));
            Shared<ValueContainerNode> c = t.container(2);
            int const children = c->getChildren().size();
            Shared<NValue> probe = c->createFakeValue();
            QVERIFY(probe && c->getProbeValue() == probe);
            QCOMPARE(probe->getId(), -5000);
            QCOMPARE(probe->getRow(), 0);
            QVERIFY(probe->getContainer() == c);
            QVERIFY(probe->getParent() == c);
            QVERIFY(probe->getDecoration() == t.node(3));
            QCOMPARE(c->getChildren().size(), children);
            QVERIFY(!c->getChildren().contains(probe));
            QVERIFY(!c->getValue(0));

            QVERIFY(t.order(QStringLiteral("{an 4 Value 10 {} {}}")));
            QCOMPARE(t.cell(10)->getRow(), 0);
            QVERIFY(c->getValue(0) == t.cell(10));

            int const alive = Node::liveNodeCount();
            probe.reset();
            Shared<NValue> second = c->createFakeValue();
            QCOMPARE(Node::liveNodeCount(), alive); // the first one went
            QVERIFY(t.node(-5000) == second);

            QVERIFY(t.order(QStringLiteral("{rn 1}")));
            QVERIFY(!c->getProbeValue());
            QVERIFY(!t.node(-5000));
            QVERIFY(second->getParent().node() == nullptr);
        }
        QCOMPARE(Node::liveNodeCount(), before);
    }

    // Containers, lists and cells hold each other; removing them leaves
    // nothing behind.
    void nothingLeftAfterRemoval()
    {
        int const before = Node::liveNodeCount();
        {
            Tree t;
            QVERIFY(t.order(QStringLiteral("{an 0 Grid 1 {} {{Matrix 2 {} {{Edit 3 {} {}}{ValueList 4 {} {%1}}}}"
                                           "{Table 5 {} {{TableColumn 6 {} {{Label 7 {} {}}{ValueList 8 {} {%2}}}}}}}}")
                                .arg(values({10, 11}), values({20, 21}))));
            t.container(2)->createFakeValue();
            t.container(6)->createFakeValue();
            QVERIFY(t.order(QStringLiteral("{rn 11}{rn 5}")));
            QVERIFY(!t.node(6) && !t.node(20));
        }
        QCOMPARE(Node::liveNodeCount(), before);
    }

    // Cells whose list stands under no container, and lists under other
    // nodes, are built and kept like any node.
    void cellsOutsideContainers()
    {
        Tree t;
        QVERIFY(t.order(QStringLiteral("{an 0 Grid 1 {} {{FormField 2 {} {{ValueList 3 {} {%1}}}}"
                                       "{Value 4 {} {}}}}").arg(values({10}))));
        for (int id : {10, 4}) {
            Shared<NValue> cell = t.cell(id);
            QVERIFY(cell);
            QVERIFY(!cell->getContainer());
            QVERIFY(!cell->getMainContainer());
            QCOMPARE(cell->getRow(), 0);
            QCOMPARE(cell->getCol(), -1);
            QVERIFY(!cell->isInWTableView());
            QVERIFY(cell->isOdd());
            QCOMPARE(cell->getAUIPosX(), 0);
            cell->updateAttribute(NAttr::Cursor, QStringLiteral("1"));
            QVERIFY(!cell->flags().cursorChanged);
            QCOMPARE(cell->getDialogType(), QString());
        }
        QVERIFY(t.order(QStringLiteral("{rn 1}")));
    }

    // Whether a container shows its cells in a table view.
    void inTableView()
    {
        Tree t;
        QVERIFY(t.order(QStringLiteral("{an 0 Grid 1 {} {{Matrix 2 {} {{ValueList 3 {} {%1}}}}"
                                       "{Table 4 {} {{TableColumn 5 {} {{ValueList 6 {} {%2}}}}}}}}")
                            .arg(values({10}), values({20}))));
        QVERIFY(checkInWTableView(t.container(2)));
        QVERIFY(checkInWTableView(t.container(5)));
        QVERIFY(!checkInWTableView(Shared<ValueContainerNode>()));
        QVERIFY(t.cell(10)->isInWTableView());
        QVERIFY(t.cell(20)->isInWTableView());
        QCOMPARE(t.cell(20)->getCol(), -1);
    }

    // Paging of a table column's cells: the table is the main container.
    void tableCells()
    {
        Tree t;
        QVERIFY(t.order(QStringLiteral("{an 0 Table 1 {{size \"5\"}{offset \"3\"}{bufferSize \"10\"}"
                                       "{dialogType \"DisplayArray\"}} {{TableColumn 2 {} {{ValueList 3 {} {%1}}}}}}")
                            .arg(values({10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}))));
        QVERIFY(t.cell(10)->getMainContainer() == t.node(1));
        t.node(2)->flags().hidden = false;
        // size 5 from offset 3: rows 0 and 1 stand for data rows.
        QVERIFY(!t.cell(10)->isHidden());
        QVERIFY(!t.cell(11)->isHidden());
        QVERIFY(t.cell(12)->isHidden());
        QVERIFY(t.cell(19)->isHidden());
        t.node(2)->flags().hidden = true;
        QVERIFY(t.cell(10)->isHidden());
        // The first row of the whole list is odd: offset 3 makes row 1 odd.
        QVERIFY(!t.cell(10)->isOdd());
        QVERIFY(t.cell(11)->isOdd());

        // Changes for a row outside the buffer reach nothing, not even the
        // cursor.
        t.cell(20)->updateAttribute(NAttr::Cursor, QStringLiteral("2"));
        QVERIFY(!t.cell(20)->flags().cursorChanged);
        t.cell(19)->updateAttribute(NAttr::Cursor2, QStringLiteral("2"));
        QVERIFY(t.cell(19)->flags().cursorChanged);

        // The column's own dialog type first; the table's where it is empty.
        QCOMPARE(t.cell(10)->getDialogType(), QStringLiteral("Input"));
        t.node(2)->setAttribute(NAttr::DialogType, QString());
        QCOMPARE(t.cell(10)->getDialogType(), QStringLiteral("DisplayArray"));
    }

    // Matrix cells: odd rows, hidden state, traditional-screen positions,
    // automation name.
    void matrixCells()
    {
        Tree t;
        QVERIFY(t.parse(QStringLiteral(
            "om 1 {{an 0 Window 1 {{name \"w1\"}} {{Form 2 {} {{Grid 3 {} {"
            "{Matrix 4 {{columnCount \"2\"}{stepX \"10\"}{stepY \"1\"}{colName \"cust.name\"}{offset \"1\"}"
            "{bufferSize \"3\"}{screenRecord \"sr\"}} {{Edit 5 {{posX \"5\"}{posY \"3\"}} {}}"
            "{ValueList 6 {} {%1}}}}}}}}}}}\n").arg(values({10, 11, 12, 13}))));
        Shared<NValue> row3 = t.cell(13);
        QVERIFY(row3->getMainContainer() == t.node(4));
        QCOMPARE(row3->getAUIPosX(), 15);
        QCOMPARE(row3->getAUIPosY(), 4);
        QCOMPARE(t.cell(10)->getAUIPosX(), 5);
        QCOMPARE(t.cell(10)->getAUIPosY(), 3);
        QCOMPARE(t.cell(12)->getAUIPosX(), 5);
        QCOMPARE(t.cell(12)->getAUIPosY(), 4);
        QCOMPARE(row3->getExplicitName(), QStringLiteral("w1_Value_cust.name_3"));
        QVERIFY(t.cell(11)->isOdd());
        QVERIFY(!t.cell(10)->isOdd());
        QCOMPARE(row3->getAUIScreenRecord(), QStringLiteral("sr"));
        QVERIFY(row3->hasAUIScreenRecord() && row3->isAUIScreenRecordUsed());

        // A matrix is no table: its cells are as hidden as the matrix.
        QCOMPARE(row3->isHidden(), t.node(4)->isHidden());
        t.node(4)->flags().hidden = false;
        QVERIFY(!row3->isHidden());

        // The matrix holds its own buffer.
        row3->updateAttribute(NAttr::Cursor, QStringLiteral("1"));
        QVERIFY(!row3->flags().cursorChanged);
        t.cell(12)->updateAttribute(NAttr::Cursor, QStringLiteral("1"));
        QVERIFY(t.cell(12)->flags().cursorChanged);

        // Without columnCount a matrix is one column.
        t.node(4)->setAttribute(NAttr::ColumnCount, QStringLiteral("0"));
        QCOMPARE(row3->getAUIPosX(), 5);
        QCOMPARE(row3->getAUIPosY(), 6);

        // A cell outside a window has no name.
        QVERIFY(t.order(QStringLiteral("{an 0 Grid 20 {} {{Matrix 21 {} {{ValueList 22 {} {%1}}}}}}").arg(values({23}))));
        QVERIFY(t.cell(23)->getExplicitName().isNull());
    }

    // The cells are measured once, on an unshown widget of the decoration
    // made for the first cell or, while the list is empty, for the probe:
    // each character more of the decoration's width makes the cell wider by
    // a digit of the widget's font, and a row is as high as a line of it.
    void cellMeasuring()
    {
        Tree t;
        QVERIFY(t.order(QStringLiteral("{an 0 Table 1 {} {{TableColumn 2 {} {{Label 3 {{width \"10\"}} {}}"
                                       "{ValueList 4 {} {}}}}{TableColumn 5 {} {{Label 6 {{width \"30\"}} {}}"
                                       "{ValueList 7 {} {%1}}}}}}").arg(values({10}))));
        Shared<ValueContainerNode> narrow = t.container(2);
        Shared<ValueContainerNode> wide = t.container(5);
        int const narrowWidth = narrow->getColumnPixelWidth(0);
        QVERIFY(narrow->getProbeValue()); // no cell yet
        int const wideWidth = wide->getColumnPixelWidth(0);
        QVERIFY(!wide->getProbeValue()); // its first cell stood in
        QFontMetrics const metrics(QApplication::font());
        QVERIFY2(qAbs(wideWidth - narrowWidth - metrics.horizontalAdvance(QString(20, QLatin1Char('0')))) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(narrowWidth).arg(wideWidth)));
        QVERIFY(narrowWidth >= metrics.horizontalAdvance(QString(10, QLatin1Char('0'))));
        QVERIFY(narrow->getMinimumRowHeight() >= metrics.lineSpacing());

        // Once measured, a cell that comes changes nothing, and no widget
        // is left behind.
        Shared<NValue> const probe = narrow->getProbeValue();
        QVERIFY(t.order(QStringLiteral("{an 4 Value 20 {{value \"%1\"}} {}}").arg(QString(60, QLatin1Char('W')))));
        QCOMPARE(narrow->getColumnPixelWidth(0), narrowWidth);
        QVERIFY(narrow->getProbeValue() == probe);
        QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::topLevelWidgets().last()->isVisible());

        // A new width of the decoration is measured again.
        narrow->forgetCellSize();
        t.node(3)->setAttribute(NAttr::Width, QStringLiteral("30"));
        QVERIFY(qAbs(narrow->getColumnPixelWidth(0) - wideWidth) <= 1);
    }

    // No row is lower than 7 pixels, also when the decoration gives no
    // widget to measure; a screen array's rows are at least 10 high.
    void rowHeightFloor()
    {
        Tree t;
        QVERIFY(t.order(QStringLiteral("{an 0 Table 1 {} {{TableColumn 2 {} {{Edit 3 {} {}}{ValueList 4 {} {}}}}}}"
                                       "{an 0 Grid 5 {} {{Matrix 6 {} {{Edit 7 {} {}}{ValueList 8 {} {}}}}}}")));
        QCOMPARE(t.container(2)->getMinimumRowHeight(), 7);
        QCOMPARE(t.container(2)->getColumnPixelWidth(0), -1);
        QCOMPARE(t.container(6)->getMinimumRowHeight(), 10);
    }

    // An image cell is measured on the picture it shows, with room for the
    // header's grip; the final picture ends the probe, so that later
    // pictures are the container's own and change no size.
    void imageMeasuring()
    {
        QTemporaryDir folder;
        QString const file = folder.filePath(QStringLiteral("cell.png"));
        QPixmap local(200, 80);
        local.fill(Qt::red);
        QVERIFY(local.save(file));
        Tree t;
        QVERIFY(t.order(QStringLiteral("{an 0 Table 1 {} {{TableColumn 2 {} {{Image 3 {{image \"%1\"}} {}}"
                                       "{ValueList 4 {} {}}}}}}").arg(file)));
        int const grip = QApplication::style()->pixelMetric(QStyle::PM_HeaderGripMargin);
        Shared<ValueContainerNode> c = t.container(2);
        int const width = c->getColumnPixelWidth(0);
        int const height = c->getMinimumRowHeight();
        QVERIFY2(width >= 200 + 2 * grip && width < 260, qPrintable(QString::number(width)));
        QVERIFY2(height >= 83 && height < 120, qPrintable(QString::number(height)));
        QPixmap larger(300, 150);
        larger.fill(Qt::blue);
        c->setPixmap(larger, file, false, Node::FinalPixmap);
        QCOMPARE(c->getColumnPixelWidth(0), width);
        QCOMPARE(c->getMinimumRowHeight(), height);
    }
};

ZEL_TEST(TestValueContainer);

} // namespace valuecontainer

#include "tst_valuecontainer.moc"
