#include "controller/frontcalls/fcextension.h"
#include "controller/qa/qaeventplayer.h"
#include "tests/common/testrunner.h"
#include "tests/view/tables/arraysession.h"
#include "tests/view/tables/qacalls.h"
#include "tests/view/tables/tablesession.h"
#include "tests/view/tables/treesession.h"
#include "view/widget/wlineedit.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTreeWidget>

namespace qatablemouse {

using namespace QACalls;

// Writes down the mouse input that reaches a widget or any of its
// descendants: which widget got it, the kind, the point and when.
class MouseRecorder : public QObject {
public:
    struct Input {
        QObject* receiver;
        QEvent::Type type;
        QPoint position;
        qint64 at;
    };
    explicit MouseRecorder(QWidget* top)
    {
        clock.start();
        watch(top);
    }
    void watch(QWidget* widget)
    {
        widget->installEventFilter(this);
        for (QWidget* child : widget->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    // The input of one kind, in order.
    QList<Input> of(QEvent::Type type) const
    {
        QList<Input> found;
        for (Input const& input : inputs) {
            if (input.type == type)
                found << input;
        }
        return found;
    }
    QList<Input> inputs;
    QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            inputs << Input{watched, event->type(), static_cast<QMouseEvent*>(event)->pos(), clock.elapsed()};
            break;
        case QEvent::ContextMenu: {
            auto* menu = static_cast<QContextMenuEvent*>(event);
            reason = menu->reason();
            inputs << Input{watched, event->type(), menu->pos(), clock.elapsed()};
            // The table's own menu would run a nested loop here.
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    QElapsedTimer clock;
};

// Queues a mouse group aimed at a cell of an item view, as a table-cell
// click does, and waits until the player played it.
void playCellGroup(View* view, QWidget* table, QString const& action, int row, int column, int interval = 0)
{
    auto* event = new QAKeyOrMouseEvent(view, 0, "(" + action + "->" + table->objectName() + ")", table, interval);
    event->row = row;
    event->column = column;
    QAEventPlayer::instance()->appendAndCheckPlaying(event);
    QTRY_VERIFY_WITH_TIMEOUT(!QAEventPlayer::instance()->isPlaying(), 10000);
    QTest::qWait(50);
}

QString playerErrors()
{
    return QAEventPlayer::instance()->getErrors();
}

TableRuntime::Options table(QByteArray const& dialogType = "DisplayArray")
{
    TableRuntime::Options options;
    options.columns = 4;
    options.dialogType = dialogType;
    options.tableAttributes = "{tabName \"tab\"}";
    return options;
}

// A second table "other" beside the runtime's, with one column 601.
QByteArray otherTable(TableRuntime& runtime)
{
    return runtime.order("{an 12 Table 600{{name \"t2\"}{tabName \"other\"}{pageSize \"2\"}{bufferSize \"2\"}"
                         "{size \"0\"}{offset \"0\"}{currentRow \"0\"}{currentColumn \"0\"}"
                         "{dialogType \"DisplayArray\"}{posY \"20\"}{gridWidth \"30\"}{gridHeight \"4\"}}"
                         "{{TableColumn 601{{colName \"o0\"}{text \"O0\"}}{{Edit 602{{width \"6\"}}{}}"
                         "{ValueList 603{}{}}}}}}");
}

class TestQATableMouse : public QObject {
    Q_OBJECT
private slots:
    void init() { QAEventPlayer::instance()->clearErrors(); }

    // A click aimed at a cell lands in the middle of that cell, counted
    // from the first row shown; the runtime gets the same request a user's
    // click sends. Row -1 is the header above the column, column -1 the
    // middle of the first column.
    void tableCells_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("clickedRow");
        QTest::addColumn<int>("clickedColumn");
        QTest::newRow("cell") << 0 << 2 << 1 << 2 << 1;
        QTest::newRow("scrolled") << 40 << 3 << 2 << 43 << 2;
        QTest::newRow("no column") << 0 << 4 << -1 << 4 << 0;
        QTest::newRow("header") << 0 << -1 << 2 << -1 << 2;
        QTest::newRow("header, scrolled") << 40 << -1 << 3 << -1 << 3;
    }
    void tableCells()
    {
        QFETCH(int, offset);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, clickedRow);
        QFETCH(int, clickedColumn);
        TableSession::Session s(table());
        QVERIFY(s.start());
        if (offset) {
            // The client sends nothing before the runtime's next order.
            s.send(s.table.order(QByteArray()));
            s.bar()->setValue(offset);
            s.answer(s.events());
            s.settle();
            QCOMPARE(s.node()->getAUIOffset(), offset);
        }
        MouseRecorder recorder(s.view);
        playCellGroup(s.session(), s.view, "1", row, column);
        QCOMPARE(playerErrors(), QString());
        QList<MouseRecorder::Input> const presses = recorder.of(QEvent::MouseButtonPress);
        QCOMPARE(presses.size(), 1);
        QCOMPARE(recorder.of(QEvent::MouseButtonRelease).size(), 1);
        MouseRecorder::Input const press = presses.first();
        if (clickedRow == -1) {
            QCOMPARE(press.receiver, s.header()->viewport());
            QCOMPARE(s.header()->logicalIndexAt(press.position), clickedColumn);
            return;
        }
        QCOMPARE(press.receiver, s.view->viewport());
        QModelIndex const cell = s.model()->indexForVMRow(clickedRow, clickedColumn);
        QRect const rect = s.view->visualRect(cell);
        QCOMPARE(press.position, QPoint(rect.left() + s.view->columnWidth(clickedColumn) / 2,
                                        rect.top() + s.strategy()->getRowHeight() / 2));
        QCOMPARE(s.events(), TableSession::configure(QStringLiteral("{currentRow \"%1\"}").arg(clickedRow)));
    }

    // A cell that holds an editor gets the click in the editor, at the
    // point under the cell's middle.
    void editorTakesTheClick()
    {
        TableSession::Session s(table("InputArray"));
        QVERIFY(s.start());
        auto* editor = qobject_cast<WLineEdit*>(s.view->indexWidget(s.model()->index(0, 0)));
        QVERIFY(editor);
        MouseRecorder recorder(s.view);
        playCellGroup(s.session(), s.view, "1", 0, 0);
        QCOMPARE(playerErrors(), QString());
        QList<MouseRecorder::Input> const presses = recorder.of(QEvent::MouseButtonPress);
        QVERIFY(!presses.isEmpty());
        QCOMPARE(presses.first().receiver, editor);
        QRect const cell = s.view->visualRect(s.model()->index(0, 0));
        QPoint const middle(cell.left() + s.view->columnWidth(0) / 2, cell.top() + s.strategy()->getRowHeight() / 2);
        QCOMPARE(presses.first().position, editor->mapFrom(s.view->viewport(), middle));
    }

    // A context click on a cell: the right press, then the menu event at
    // the cell with the reason of a point given, and no release.
    void contextOnACell()
    {
        TableSession::Session s(table());
        QVERIFY(s.start());
        MouseRecorder recorder(s.view);
        playCellGroup(s.session(), s.view, "Context", 3, 1);
        QCOMPARE(playerErrors(), QString());
        QList<QEvent::Type> types;
        for (MouseRecorder::Input const& input : recorder.inputs)
            types << input.type;
        QCOMPARE(types, (QList<QEvent::Type>{QEvent::MouseButtonPress, QEvent::ContextMenu}));
        QCOMPARE(recorder.reason, QContextMenuEvent::Other);
        QCOMPARE(s.view->indexAt(recorder.inputs.last().position), s.model()->index(3, 1));
        QCOMPARE(s.events(), TableSession::configure(QStringLiteral("{currentRow \"3\"}")));
    }

    // "+" on a row of a tree clicks the row's expand box, the press and the
    // release in two ticks of the player; the runtime is asked to expand,
    // and then to collapse.
    void plusExpandsATreeRow()
    {
        TreeRuntime::Options options;
        options.topItems = 5;
        options.children = 3;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        MouseRecorder recorder(s.view);
        QModelIndex const second = s.top(1);
        QRect const box = s.view->getExpandCollapseRect(second);
        QPoint const expander(box.left() + box.width() / 2, box.top() + box.height() / 2);
        playCellGroup(s.session(), s.view, "+", 1, 1, 300);
        QCOMPARE(playerErrors(), QString());
        QList<MouseRecorder::Input> const presses = recorder.of(QEvent::MouseButtonPress);
        QList<MouseRecorder::Input> const releases = recorder.of(QEvent::MouseButtonRelease);
        QCOMPARE(presses.size(), 1);
        QCOMPARE(releases.size(), 1);
        QCOMPARE(presses.first().receiver, s.view->viewport());
        QCOMPARE(presses.first().position, expander);
        QCOMPARE(releases.first().position, expander);
        QVERIFY2(releases.first().at - presses.first().at >= 250,
                 qPrintable(QString::number(releases.first().at - presses.first().at)));
        QString const expand = s.events();
        QCOMPARE(expand, TreeSession::expandedEvent(1, true));
        s.answer(expand);
        QTRY_VERIFY(s.view->isExpanded(s.top(1)));

        // The runtime's rows now count the children of the first item
        // before the second.
        playCellGroup(s.session(), s.view, "+", 1, 0);
        QCOMPARE(s.events(), TreeSession::expandedEvent(1, false));
    }

    // Item views of other kinds: a table is measured by its own rows, a
    // tree is given the pixel height of its row, and any other item view
    // only its middle.
    void plainItemViews()
    {
        TableSession::Session s(table());
        QVERIFY(s.start());
        auto* plain = new QTableWidget(6, 4, s.window);
        plain->setObjectName(QStringLiteral("plain"));
        plain->verticalHeader()->resizeSection(0, 40);
        plain->setGeometry(0, 0, 300, 200);
        plain->show();
        auto* tree = new QTreeWidget(s.window);
        tree->setObjectName(QStringLiteral("plainTree"));
        tree->setColumnCount(2);
        for (int i = 0; i < 4; ++i)
            tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(i), QStringLiteral("x")}));
        tree->setGeometry(0, 0, 300, 200);
        tree->show();
        auto* list = new QListWidget(s.window);
        list->setObjectName(QStringLiteral("plainList"));
        list->addItems({"a", "b", "c"});
        list->setGeometry(0, 0, 300, 200);
        list->show();
        QTest::qWait(50);

        plain->raise();
        MouseRecorder tableInput(plain);
        playCellGroup(s.session(), plain, "1", 2, 1);
        QCOMPARE(playerErrors(), QString());
        QCOMPARE(tableInput.of(QEvent::MouseButtonPress).size(), 1);
        // Every row is taken as high as the first: the point lies lower
        // than the third row's middle.
        QCOMPARE(tableInput.of(QEvent::MouseButtonPress).first().position,
                 QPoint(plain->columnViewportPosition(1) + plain->columnWidth(1) / 2,
                        plain->rowViewportPosition(2) + 20));
        QCOMPARE(plain->currentIndex(), plain->model()->index(2, 1));

        tree->raise();
        MouseRecorder treeInput(tree);
        QRect const third = tree->visualItemRect(tree->topLevelItem(2));
        playCellGroup(s.session(), tree, "1", third.center().y(), 1);
        QCOMPARE(treeInput.of(QEvent::MouseButtonPress).first().position,
                 QPoint(tree->columnViewportPosition(1) + tree->columnWidth(1) / 2, third.center().y()));
        QCOMPARE(tree->currentItem(), tree->topLevelItem(2));

        list->raise();
        MouseRecorder listInput(list);
        playCellGroup(s.session(), list, "1", 2, 0);
        QCOMPARE(listInput.of(QEvent::MouseButtonPress).first().receiver, list->viewport());
        QCOMPARE(listInput.of(QEvent::MouseButtonPress).first().position,
                 QPoint((list->viewport()->width() - 1) / 2, (list->viewport()->height() - 1) / 2));
        QCOMPARE(playerErrors(), QString());
    }

    // "clickTableCell" queues a click on the cell of the named table and
    // column and answers at once; the click plays after the event delay
    // (a second while the test set none).
    void clickTableCell()
    {
        TableSession::Session s(table());
        QVERIFY(s.start());
        QString const tab = QString::number(TableRuntime::TableId);
        MouseRecorder recorder(s.view);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(qaCall(s.table, s.runtime, "clickTableCell", {"tab", tab, QString::number(TableRuntime::columnId(2)),
                                                               "3", "1"}),
                 status(0));
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 1);
        // After an answer the client sends nothing before the runtime's
        // next order.
        s.send(s.table.order(QByteArray()));
        QCOMPARE(s.events(), TableSession::configure(QStringLiteral("{currentRow \"3\"}")));
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        QList<MouseRecorder::Input> const presses = recorder.of(QEvent::MouseButtonPress);
        QCOMPARE(presses.size(), 1);
        QCOMPARE(s.view->indexAt(presses.first().position), s.model()->index(3, 2));
        QCOMPARE(playerErrors(), QString());
    }

    // A table or a column the lookups do not find: their error answer, and
    // nothing is queued.
    void clickTableCellErrors_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("answer");
        QString const tab = QString::number(TableRuntime::TableId);
        QString const column = QString::number(TableRuntime::columnId(1));
        QTest::newRow("other table name") << QStringList{"other", tab, column, "0", "1"}
                                          << errorAnswer("not the right tabName");
        QTest::newRow("not a table") << QStringList{"tab", column, column, "0", "1"}
                                     << errorAnswer("tabId is not a Table");
        QTest::newRow("column of another table")
            << QStringList{"tab", tab, "601", "0", "1"}
            << errorAnswer("no table parent or not the right tabName for the column");
        QTest::newRow("not a column") << QStringList{"tab", tab, tab, "0", "1"}
                                      << errorAnswer("columnId no TableColumn");
        QTest::newRow("four parameters") << QStringList{"tab", tab, column, "0"} << status(-3);
    }
    void clickTableCellErrors()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, answer);
        TableSession::Session s(table());
        QVERIFY(s.start());
        s.send(otherTable(s.table));
        s.settle();
        QVERIFY(s.session()->getNode(601));
        QCOMPARE(qaCall(s.table, s.runtime, "clickTableCell", params), answer);
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
        s.send(s.table.order(QByteArray()));
        QCOMPARE(s.events(1500), QString());
    }

    // "clickMatrixCell" clicks a row of a screen array shown as a table,
    // counted from the first row shown.
    void clickMatrixCell()
    {
        MatrixRuntime::Options options;
        options.stepY = 1;
        options.dialogType = "DisplayArray";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        auto call = [&](QString const& command, QStringList const& params) {
            return qaCall(s.array, s.runtime, command, params);
        };
        QCOMPARE(call("setEventDelay", {"0"}), status(0));
        s.runtime.send(s.array.order(QByteArray()));
        QTest::qWait(100);
        s.table()->getVirtualScrollBar()->setValue(10);
        QString const scroll = s.events();
        QCOMPARE(scroll, ArraySession::offsetEvent(MatrixRuntime::MatrixId, 10));
        s.answer(scroll);
        QTRY_COMPARE(s.node()->getAUIOffset(), 10);

        MouseRecorder recorder(s.table());
        QCOMPARE(call("clickMatrixCell", {QString::number(MatrixRuntime::MatrixId), "2", "1"}), status(0));
        s.runtime.send(s.array.order(QByteArray()));
        QCOMPARE(s.events(), ArraySession::configure(MatrixRuntime::MatrixId, QStringLiteral("{currentRow \"12\"}")));
        QList<MouseRecorder::Input> const presses = recorder.of(QEvent::MouseButtonPress);
        QCOMPARE(presses.size(), 1);
        QCOMPARE(s.table()->columnAt(presses.first().position.x()), 0);
        QCOMPARE(playerErrors(), QString());
        QCOMPARE(call("clickMatrixCell", {QString::number(MatrixRuntime::MatrixId), "2"}), status(-3));
    }

    // A screen array shown as fields has no table widget: the command
    // raises that and answers an error; an unknown id answers the lookup's
    // error.
    void clickMatrixCellWithoutTable()
    {
        ArraySession::Session s;
        QVERIFY(s.start());
        QVERIFY(!s.node()->getPrivate());
        auto call = [&](QString const& command, QStringList const& params) {
            return qaCall(s.array, s.runtime, command, params);
        };
        QCOMPARE(call("clickMatrixCell", {QString::number(MatrixRuntime::MatrixId), "0", "1"}),
                 errorAnswer("matrix has no Table"));
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
        QCOMPARE(call("getErrors", {}), errorsAnswer("matrix has no TableWidget"));
        QCOMPARE(call("clickMatrixCell", {"4711", "0", "1"}), errorAnswer("columnId is no Matrix"));
        QCOMPARE(QAEventPlayer::instance()->queuedEvents(), 0);
    }

    // Outside a table's viewport the point only names the widget meant,
    // which gets the click in its middle; a widget without a parent is its
    // own reference.
    void cellPositionOutsideAViewport()
    {
        QWidget window;
        window.setGeometry(100, 100, 300, 200);
        auto* inner = new QWidget(&window);
        inner->setGeometry(10, 20, 100, 50);
        auto* button = new QWidget(inner);
        button->setGeometry(40, 10, 30, 16);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QPoint position;
        QPoint global;
        QCOMPARE(QAEventPlayer::computeWTablePos(inner, 45, 30, position, global), inner);
        QCOMPARE(global, window.mapToGlobal(QPoint(45, 30)));
        QCOMPARE(position, QPoint(50, 25));
        QCOMPARE(QAEventPlayer::computeWTablePos(button, 55, 20, position, global), button);
        QCOMPARE(global, inner->mapToGlobal(QPoint(55, 20)));
        QCOMPARE(position, QPoint(15, 8));
        QCOMPARE(QAEventPlayer::computeWTablePos(&window, 60, 35, position, global), button);
        QCOMPARE(global, window.mapToGlobal(QPoint(60, 35)));
        QCOMPARE(position, QPoint(15, 8));
        // Nothing there: the widget and the point stay.
        QCOMPARE(QAEventPlayer::computeWTablePos(&window, -500, -500, position, global), &window);
        QCOMPARE(position, QPoint(-500, -500));
    }
};

ZEL_TEST(TestQATableMouse);

} // namespace qatablemouse

#include "tst_qatablemouse.moc"
