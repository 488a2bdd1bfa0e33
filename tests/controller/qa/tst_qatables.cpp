#include "controller/qa/qa.h"
#include "controller/qa/qaeventplayer.h"
#include "controller/session/pendinginput.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/support/callingruntime.h"
#include "tests/support/matrixruntime.h"
#include "tests/support/tableruntime.h"
#include "tests/support/treeruntime.h"
#include "tests/view/settingsfixture.h"
#include "view/fields/fbuttonedit.h"
#include "view/fields/ftableedit.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/nmatrix.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/widget/wbuttonedit.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTemporaryDir>

namespace qatables {

using R = CallingRuntime;

// Tables save their columns' settings when they go.
bool const s_settingsRedirected = redirectSettings();

// The error answer a test program receives.
QString error(QString const& text)
{
    return R::values(0, {R::string(0, QString(), true), R::string(0, ControllerUI::prepareString("error:" + text))});
}

// A session whose runtime shows a program of its own (a TableRuntime's,
// say) and then calls the qa module. What the client sends while the
// program settles (page sizes of the views) is read and answered with an
// empty order, so that the next batch read is a call's answer.
struct QASession {
    explicit QASession(QByteArray program)
    {
        program.chop(program.endsWith('\n') ? 1 : 0);
        runtime.sendApplied(program);
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            QString const batch = runtime.answer(TestUtil::waitMs(300));
            if (batch == QLatin1String("<no answer>"))
                return;
            runtime.order(QByteArray());
        }
    }
    QA* qa() const { return runtime.session()->getQA(); }
    View* view() const { return runtime.view(); }
    NTable* table(int id = TableRuntime::TableId) const
    {
        return dynamic_cast<NTable*>(view()->getNode(id).data());
    }
    WTableModel* model(int id = TableRuntime::TableId) const { return table(id)->getPrivate()->getModel(); }
    // The next batch that carries a call's answer; what the views send on
    // their own meanwhile (late page sizes under load) is answered and
    // skipped.
    QString answer(int timeout = 5000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            int const left = qMax(0, timeout - int(clock.elapsed()));
            QString const batch = runtime.answer(left);
            if (batch == QLatin1String("<no answer>") || batch.contains(QLatin1String("FunctionCallEvent")))
                return batch;
            runtime.order(QByteArray());
        }
    }
    QString call(QString const& command, QStringList const& params = {})
    {
        runtime.callNoWait("qa", command, params);
        return answer();
    }
    // Sends an order of the runtime's and answers what the client sends
    // back.
    void send(QByteArray order)
    {
        order.chop(order.endsWith('\n') ? 1 : 0);
        runtime.sendApplied(order);
        settle();
    }
    QWidget* tableWidget() const { return table()->getPrivate()->getWidget(); }
    QWidget* window() const { return view()->getNode(10)->getMainWidget(); }

    R runtime;
};

// Writes down the text of each key the widget receives.
class KeyRecorder : public QObject {
public:
    KeyRecorder(QWidget* watched, QStringList* keys)
        : m_keys(keys)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            *m_keys << static_cast<QKeyEvent*>(event)->text();
        return false;
    }

private:
    QStringList* m_keys;
};

// A display array "tab" of 3 columns and 5 rows, 3 of them on the page:
// cells "r<row>c<column>", columns "C<n>" named "c<n>".
TableRuntime::Options smallTable()
{
    TableRuntime::Options options;
    options.rows = 5;
    options.columns = 3;
    options.pageSize = 3;
    options.tableAttributes = "{tabName \"tab\"}";
    return options;
}

// smallTable with a CheckBox column 1 whose rows 0, 1 and 2 show the third
// state, unchecked and checked.
TableRuntime::Options checkBoxTable()
{
    TableRuntime::Options options = smallTable();
    options.decorations[1] = "{CheckBox 3001{{width \"6\"}{valueChecked \"r2c1\"}{valueUnchecked \"r1c1\"}}{}}";
    return options;
}

// An answer of one STRING #0.
QString string0(QString const& value)
{
    return R::values(0, {R::string(0, ControllerUI::prepareString(value))});
}

// The answer of a command with #1 and #2, as the runtime receives it.
QString pair(QString const& value, int state)
{
    return R::values(0, {R::integer(2, state), R::string(1, value)});
}

// A plain Qt table in the window, as an extension shows one: headers "H",
// "H", "T"; row 0 "a", "b" and an empty cell; row 1 "c", "d", "e".
QTableWidget* plainTable(QWidget* parent)
{
    auto* table = new QTableWidget(2, 3, parent);
    table->setObjectName(QStringLiteral("plain"));
    table->setHorizontalHeaderLabels({"H", "H", "T"});
    QStringList const texts{"a", "b", "", "c", "d", "e"};
    for (int i = 0; i < texts.size(); ++i)
        table->setItem(i / 3, i % 3, new QTableWidgetItem(texts.at(i)));
    table->show();
    return table;
}

// A small red picture written into the folder; empty when it cannot be.
QString redPicture(QTemporaryDir const& dir)
{
    QString const image = dir.filePath("b.png");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    return picture.save(image) ? image : QString();
}

class TestQATables : public QObject {
    Q_OBJECT
private slots:
    // The lookups turn ids and a table name into nodes; a wrong kind of
    // node, an unknown id or another table name is an error answer.
    void lookups_data()
    {
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QString>("tabName");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("found");
        QTest::addColumn<QString>("error");

        int const table = TableRuntime::TableId;
        int const column = TableRuntime::columnId(1);
        QTest::newRow("table") << "table" << "tab" << table << table << QString();
        QTest::newRow("table: a column's id") << "table" << "tab" << column << -1 << "tabId is not a Table";
        QTest::newRow("table: unknown id") << "table" << "tab" << 424242 << -1 << "tabId is not a Table";
        QTest::newRow("table: negative id") << "table" << "tab" << -7 << -1 << "tabId is not a Table";
        QTest::newRow("table: name in another case") << "table" << "Tab" << table << -1 << "not the right tabName";
        QTest::newRow("table: empty name") << "table" << "" << table << -1 << "not the right tabName";
        QTest::newRow("column") << "column" << "tab" << column << column << QString();
        QTest::newRow("column: the table's id") << "column" << "tab" << table << -1 << "columnId no TableColumn";
        QTest::newRow("column: a value's id") << "column" << "tab" << TableRuntime::valueId(1, 0) << -1
                                              << "columnId no TableColumn";
        QTest::newRow("column: unknown id") << "column" << "tab" << 424242 << -1 << "columnId no TableColumn";
        QTest::newRow("column: other table name")
            << "column" << "TAB" << column << -1 << "no table parent or not the right tabName for the column";
        QTest::newRow("matrix: a table") << "matrix" << "" << table << -1 << "columnId is no Matrix";
        QTest::newRow("matrix: unknown id") << "matrix" << "" << 424242 << -1 << "columnId is no Matrix";
    }
    void lookups()
    {
        QFETCH(QString, lookup);
        QFETCH(QString, tabName);
        QFETCH(int, id);
        QFETCH(int, found);
        QFETCH(QString, error);
        QASession s(TableRuntime(smallTable()).program());
        QVERIFY(s.table());

        Shared<Node> const node = lookup == QLatin1String("table") ? s.qa()->getTableNode(tabName, id)
            : lookup == QLatin1String("column")                    ? s.qa()->getTableColumnNode(tabName, id)
                                                                   : s.qa()->getMatrixNode(id);
        QCOMPARE(node ? node->getId() : -1, found);
        // The error answer goes to the runtime as a call's answer would.
        QCOMPARE(s.answer(error.isEmpty() ? 300 : 5000),
                 error.isEmpty() ? QStringLiteral("<no answer>") : qatables::error(error));
    }

    // A cell's attributes as the table's model holds them; an unknown name
    // answers "error" after the error answer that lists the valid ones.
    void cellAttributes_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");

        QTest::newRow("text") << "text" << "r1c2" << QString();
        QTest::newRow("alignment left") << "alignment" << "1" << QString();
        QTest::newRow("plain cell has no tree state") << "treeExpanded" << "-1" << QString();
        QTest::newRow("no image") << "imageName" << "" << QString();
        QTest::newRow("no check state") << "toggleState" << "-1" << QString();
        QTest::newRow("names are exact") << "Text" << "error"
                                         << "wrong WTableItem attribute:Text, valid attributes are : text, "
                                            "alignment,paletteBackgroundColor, paletteForegroundColor, imageName, "
                                            "treeExpanded, toggleState";
        QTest::newRow("empty name") << "" << "error"
                                    << "wrong WTableItem attribute:, valid attributes are : text, "
                                       "alignment,paletteBackgroundColor, paletteForegroundColor, imageName, "
                                       "treeExpanded, toggleState";
    }
    void cellAttributes()
    {
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        QFETCH(QString, error);
        QASession s(TableRuntime(smallTable()).program());
        WTableItem const* cell = s.model()->getItem(1, 2);
        QVERIFY(cell);
        QCOMPARE(s.qa()->getWTableItemAttribute(cell, attribute), value);
        QCOMPARE(s.answer(error.isEmpty() ? 300 : 5000),
                 error.isEmpty() ? QStringLiteral("<no answer>") : qatables::error(error));
    }

    // A tree cell tells whether its row shows expanded; a leaf is never
    // expanded.
    void treeCellState()
    {
        TreeRuntime::Options options;
        options.topItems = 3;
        options.children = 2;
        options.expanded = {0};
        QASession s(TreeRuntime(options).program());
        QVERIFY(s.table());
        // Rows: top 0 (expanded), its two children, top 1, top 2.
        QTRY_COMPARE(s.qa()->getWTableItemAttribute(s.model()->getItem(0, 0), "treeExpanded"), QStringLiteral("1"));
        QCOMPARE(s.qa()->getWTableItemAttribute(s.model()->getItem(1, 0), "treeExpanded"), QStringLiteral("0"));
        QCOMPARE(s.qa()->getWTableItemAttribute(s.model()->getItem(3, 0), "treeExpanded"), QStringLiteral("0"));
        QCOMPARE(s.qa()->getWTableItemAttribute(s.model()->getItem(3, 1), "text"), QStringLiteral("t1c1"));
        // A tree without a tabName is no table of any name.
        QVERIFY(!s.qa()->getTableNode(QString(), TreeRuntime::TableId));
        QCOMPARE(s.answer(), error("not the right tabName"));
    }

    void matrixLookup()
    {
        QASession s(MatrixRuntime(MatrixRuntime::Options()).program());
        Shared<Node> const matrix = s.qa()->getMatrixNode(MatrixRuntime::MatrixId);
        QVERIFY(matrix);
        QCOMPARE(matrix->getId(), MatrixRuntime::MatrixId);
        QVERIFY(!s.qa()->getMatrixNode(MatrixRuntime::valueId(0)));
        QCOMPARE(s.answer(), error("columnId is no Matrix"));
    }

    // Colours and alignment follow what the runtime gives the cell.
    void cellLook()
    {
        TableRuntime runtime(smallTable());
        QASession s(runtime.program());
        s.runtime.send(runtime.update(TableRuntime::valueId(0, 1), "{color \"red\"}{reverse \"0\"}").trimmed());
        s.runtime.send(runtime.update(TableRuntime::columnId(2), "{numAlign \"1\"}").trimmed());
        s.settle();
        WTableItem const* colored = s.model()->getItem(1, 0);
        WTableItem const* right = s.model()->getItem(0, 2);
        QVERIFY(colored && right);
        QCOMPARE(s.qa()->getWTableItemAttribute(colored, "paletteForegroundColor"),
                 colored->getForegroundColor().name());
        QVERIFY(s.qa()->getWTableItemAttribute(colored, "paletteForegroundColor")
                != s.qa()->getWTableItemAttribute(s.model()->getItem(0, 0), "paletteForegroundColor"));
        QCOMPARE(s.qa()->getWTableItemAttribute(colored, "paletteBackgroundColor"),
                 colored->getBackgroundColor().name());
        QCOMPARE(s.qa()->getWTableItemAttribute(right, "alignment"), QStringLiteral("2"));
    }
    // A cell by the id of its Value: a painted cell answers from the model,
    // ids of the wrong kind or of another column are refused. A check box
    // cell answers the state its value stands for.
    void tableAttributeById_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("checkBoxes");

        QString const column1 = QString::number(TableRuntime::columnId(1));
        QString const value = QString::number(TableRuntime::valueId(1, 2));
        QString const toggle = QStringLiteral("toggleState");
        QTest::newRow("checked") << QStringList{"tab", column1, value, toggle} << string0("2") << true;
        QTest::newRow("unchecked") << QStringList{"tab", column1, QString::number(TableRuntime::valueId(1, 1)), toggle}
                                   << string0("0") << true;
        QTest::newRow("third state")
            << QStringList{"tab", column1, QString::number(TableRuntime::valueId(1, 0)), toggle} << string0("1")
            << true;
        QTest::newRow("text of a check box") << QStringList{"tab", column1, value, "text"} << string0("r2c1") << true;
        QTest::newRow("no check box") << QStringList{"tab", column1, value, toggle} << string0("-1") << false;
        QTest::newRow("text") << QStringList{"tab", column1, value, "text"} << string0("r2c1") << false;
        QTest::newRow("alignment") << QStringList{"tab", column1, value, "alignment"} << string0("1") << false;
        // The reader's error answer is replaced by the value "error".
        QTest::newRow("unknown cell attribute")
            << QStringList{"tab", column1, value, "font"} << string0("error") << false;
        QTest::newRow("wrong table name") << QStringList{"TAB", column1, value, "text"}
                                          << error("no table column pointer") << false;
        QTest::newRow("column id names the table") << QStringList{"tab", "100", value, "text"}
                                                   << error("no table column pointer") << false;
        QTest::newRow("unknown value")
            << QStringList{"tab", column1, "77", "text"} << error("no value pointer") << false;
        QTest::newRow("value id not a number")
            << QStringList{"tab", column1, "x", "text"} << error("valueId no Value") << false;
        QTest::newRow("value id names the column") << QStringList{"tab", column1, column1, "text"}
                                                   << error("valueId no Value") << false;
        QTest::newRow("value of another column")
            << QStringList{"tab", column1, QString::number(TableRuntime::valueId(2, 0)), "text"}
            << error("valueId not belongs to TableColumn") << false;
    }
    void tableAttributeById()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        QFETCH(bool, checkBoxes);
        QASession s(TableRuntime(checkBoxes ? checkBoxTable() : smallTable()).program());
        QCOMPARE(s.call("getTableAttributeById", params), expected);
    }

    // The adapter of a painted check box cell is found by the cell's name
    // and tells its check state, which follows the runtime's values.
    void checkBoxCellByName_data()
    {
        QTest::addColumn<int>("pageRow");
        QTest::addColumn<QByteArray>("newValue");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("checked to unchecked") << 2 << QByteArray("r1c1") << "2" << "0";
        QTest::newRow("unchecked to checked") << 1 << QByteArray("r2c1") << "0" << "2";
        QTest::newRow("third state to checked") << 0 << QByteArray("r2c1") << "1" << "2";
        QTest::newRow("checked to third state") << 2 << QByteArray("other") << "2" << "1";
    }
    void checkBoxCellByName()
    {
        QFETCH(int, pageRow);
        QFETCH(QByteArray, newValue);
        QFETCH(QString, before);
        QFETCH(QString, after);
        TableRuntime runtime(checkBoxTable());
        QASession s(runtime.program());
        QString const name = QStringLiteral("w_Value_c1_%1_CheckBoxItem").arg(pageRow);
        QCOMPARE(s.call("getAttribute", {"objectName", name, "toggleState"}), pair(before, 0));
        s.send(runtime.update(TableRuntime::valueId(1, pageRow), "{value \"" + newValue + "\"}"));
        QCOMPARE(s.call("getAttribute", {"objectName", name, "toggleState"}), pair(after, 0));
        // Its other properties are those of every painted cell.
        QCOMPARE(s.call("getAttribute", {"objectName", name, "text"}), pair(QString::fromLatin1(newValue), 0));
    }

    // The row of a painted cell is the table's offset plus the Value's
    // place: after a scroll the same Value stands for another row.
    void tableAttributeByIdFollowsOffset()
    {
        TableRuntime runtime(smallTable());
        QASession s(runtime.program());
        QString const value = QString::number(TableRuntime::valueId(0, 1));
        QString const column = QString::number(TableRuntime::columnId(0));
        QCOMPARE(s.call("getTableAttributeById", {"tab", column, value, "text"}), string0("r1c0"));
        s.send(runtime.tableUpdate("{offset \"2\"}"));
        s.send(runtime.update(TableRuntime::valueId(0, 1), "{value \"r3c0\"}"));
        QCOMPARE(s.call("getTableAttributeById", {"tab", column, value, "text"}), string0("r3c0"));
    }

    // A Value beyond the rows the runtime buffers has no cell in the model.
    void tableAttributeByIdOfValueBeyondBuffer()
    {
        TableRuntime runtime(smallTable());
        QASession s(runtime.program());
        s.send(runtime.order("{an 2001 Value 999001{{value \"extra\"}}{}}"));
        QVERIFY(s.view()->getNode(999001));
        QCOMPARE(s.call("getTableAttributeById", {"tab", QString::number(TableRuntime::columnId(1)), "999001", "text"}),
                 error("no TableItem"));
        QCOMPARE(s.call("getTableAttributeById",
                        {"tab", QString::number(TableRuntime::columnId(1)), QString::number(TableRuntime::valueId(1, 2)),
                         "text"}),
                 string0("r2c1"));
    }

    // A cell being edited answers the editor widget's properties.
    void tableAttributeByIdOfEditedCell()
    {
        TableRuntime::Options options = smallTable();
        options.dialogType = "InputArray";
        options.dialog = true;
        QASession s(TableRuntime(options).program());
        auto* const value = dynamic_cast<NValue*>(s.view()->getNode(TableRuntime::valueId(0, 0)).data());
        QVERIFY(value);
        QTRY_VERIFY(value->getTableEditor() && value->getTableEditor()->getWidget());
        QString const column = QString::number(TableRuntime::columnId(0));
        QString const id = QString::number(TableRuntime::valueId(0, 0));
        QCOMPARE(s.call("getTableAttributeById", {"tab", column, id, "text"}), string0("r0c0"));
        QCOMPARE(s.call("getTableAttributeById", {"tab", column, id, "noSuchProperty"}), error("property not found"));
        // A property only the cell reader knows is none of the editor's.
        QCOMPARE(s.call("getTableAttributeById", {"tab", column, id, "treeExpanded"}), error("property not found"));
    }

    void tableColumnInfo()
    {
        TableRuntime runtime(smallTable());
        QASession s(runtime.program());
        s.send(runtime.update(TableRuntime::columnId(2), "{hidden \"1\"}"));
        WHeaderView* const header = s.table()->getPrivate()->getHorizontalHeader();
        QVERIFY(header);
        auto const info = [&](QString const& column, QString const& attribute) {
            return s.call("getTableColumnInfo", {"tab", "100", column, attribute});
        };
        QString const c0 = QString::number(TableRuntime::columnId(0));
        QString const c1 = QString::number(TableRuntime::columnId(1));
        QString const c2 = QString::number(TableRuntime::columnId(2));
        QCOMPARE(info(c1, "text"), string0("C1"));
        int const width0 = header->sectionSize(0);
        QVERIFY(width0 > 0);
        QCOMPARE(info(c0, "pixelWidth"), string0(QString::number(width0)));
        // Columns lie side by side: the second starts where the first ends.
        QCOMPARE(info(c1, "x"), string0(QString::number(width0)));
        QCOMPARE(info(c0, "x"), string0("0"));
        QCOMPARE(info(c1, "resizable"), string0(header->sectionResizeMode(1) == QHeaderView::Interactive ? "1" : "0"));
        QCOMPARE(info(c1, "visible"), string0("1"));
        QCOMPARE(info(c2, "visible"), string0("0"));
        QCOMPARE(info(c1, "alignment"), string0(s.model()->getHeaderAlignmentString(1)));

        QCOMPARE(info(c1, "Visible"),
                 error("wrong attribute \"Visible\", should be text, pixelWidth , resizable, visible, x or alignment, "));
        // Not the lookup's error: the command's own replaces it.
        QCOMPARE(s.call("getTableColumnInfo", {"tab", c1, c1, "text"}), error("table not found"));
        QCOMPARE(s.call("getTableColumnInfo", {"Tab", "100", c1, "text"}), error("table not found"));
        QCOMPARE(s.call("getTableColumnInfo", {"tab", "100", "100", "text"}), error("table column not found"));
    }

    // A picture flow has no header: no width, position or resizing.
    void tableColumnInfoWithoutHeader()
    {
        TableRuntime::Options options = smallTable();
        options.styles = TableRuntime::style("Table", {{"tableType", "pictureFlow"}});
        options.decorations.insert(0, "{Image 3000{{width \"6\"}}{}}");
        QASession s(TableRuntime(options).program());
        QVERIFY(!s.table()->getPrivate()->getHorizontalHeader());
        QString const c1 = QString::number(TableRuntime::columnId(1));
        QCOMPARE(s.call("getTableColumnInfo", {"tab", "100", c1, "x"}), string0("-1"));
        QCOMPARE(s.call("getTableColumnInfo", {"tab", "100", c1, "pixelWidth"}), string0("0"));
        QCOMPARE(s.call("getTableColumnInfo", {"tab", "100", c1, "resizable"}), string0("0"));
        QCOMPARE(s.call("getTableColumnInfo", {"tab", "100", c1, "text"}), string0("C1"));
    }

    // Any Qt table view by its name; the attribute only has to contain
    // "visible" in some case.
    void tableWidgetColumnAttribute()
    {
        TableRuntime runtime(smallTable());
        QASession s(runtime.program());
        s.send(runtime.update(TableRuntime::columnId(2), "{hidden \"1\"}"));
        QString const name = s.tableWidget()->objectName();
        QVERIFY(!name.isEmpty());
        QTableWidget* const plain = plainTable(s.window());
        plain->setColumnHidden(0, true);

        struct Case {
            QStringList params;
            QString expected;
        };
        QList<Case> const cases{
            {{name, "1", "visible"}, string0("1")},
            {{name, "2", "visible"}, string0("0")},
            {{name, "2", "isVisible"}, string0("0")},
            {{name, "1", "Visible"}, string0("1")},
            {{"plain", "0", "visible"}, string0("0")},
            {{"plain", "1", "visible"}, string0("1")},
            {{name, "1", "hidden"}, error("wrong attribute \"hidden\", should be 'visible'.")},
            {{"nothing", "1", "visible"}, error("table not found")},
            {{"w", "1", "visible"}, error("table not found")},
        };
        for (Case const& c : cases)
            QCOMPARE(s.call("getTableWidgetColumnAttribute", c.params), c.expected);
    }

    // The current cell of a table by its name and id, or of any item view
    // by its widget name.
    void tableFocusColumnRow()
    {
        TableRuntime::Options options = smallTable();
        options.dialogType = "InputArray";
        options.dialog = true;
        TableRuntime runtime(options);
        QASession s(runtime.program());
        QTRY_COMPARE(s.call("getTableFocusColumnRow", {"tab", "100"}), string0("c0,0"));
        s.send(runtime.tableUpdate("{currentRow \"2\"}{currentColumn \"1\"}"));
        QTRY_COMPARE(s.call("getTableFocusColumnRow", {"tab", "100"}), string0("c1,2"));

        QTableWidget* const plain = plainTable(s.window());
        plain->setCurrentCell(1, 2);
        QCOMPARE(s.call("getTableFocusColumnRow", {"plain", "100"}), string0("T,1"));
        QCOMPARE(s.call("getTableFocusColumnRow", {"nothing", "100"}), error("table not found"));
        QCOMPARE(s.call("getTableFocusColumnRow", {"Tab", "100"}), error("table not found"));
    }

    // A table without rows has no current cell.
    void tableFocusColumnRowOfEmptyTable()
    {
        TableRuntime::Options options = smallTable();
        options.rows = 0;
        QASession s(TableRuntime(options).program());
        QVERIFY(s.table());
        QCOMPARE(s.call("getTableFocusColumnRow", {"tab", "100"}), error("no visible current cell"));
        QCOMPARE(s.call("getTableCurrentRowData", {s.tableWidget()->objectName()}), string0("||"));
    }

    // The current row of any item view: every cell joined by "|", or the
    // cell under a title, the last of equal titles.
    void tableCurrentRowData()
    {
        QASession s(TableRuntime(smallTable()).program());
        QTableWidget* const plain = plainTable(s.window());
        plain->setCurrentCell(0, 0);
        QString const name = s.tableWidget()->objectName();
        struct Case {
            QStringList params;
            QString expected;
        };
        QList<Case> const cases{
            {{"plain"}, string0("a|b|")},
            {{"plain", ""}, string0("a|b|")},
            {{"plain", "H"}, string0("b")},
            {{"plain", "T"}, string0("")},
            {{"plain", "h"}, error("colTitle 'h' not found")},
            {{name}, string0("r0c0|r0c1|r0c2")},
            {{name, "C2"}, string0("r0c2")},
            {{"nothing"}, error("table not found")},
            {{"w"}, error("table not found")},
        };
        for (Case const& c : cases)
            QCOMPARE(s.call("getTableCurrentRowData", c.params), c.expected);
        plain->setCurrentCell(1, 1);
        QCOMPARE(s.call("getTableCurrentRowData", {"plain"}), string0("c|d|e"));
        plain->setCurrentIndex(QModelIndex());
        QCOMPARE(s.call("getTableCurrentRowData", {"plain"}), string0("||"));
    }

    void toolTip()
    {
        QASession s(TableRuntime(smallTable()).program());
        s.tableWidget()->setToolTip(QStringLiteral("the rows"));
        QString const name = s.tableWidget()->objectName();
        QCOMPARE(s.call("getToolTip", {name}), pair("the rows", 1));
        QCOMPARE(s.call("getToolTip", {"nothing"}), pair("", 0));
        QCOMPARE(s.call("getToolTip", {"desktop"}), pair("", 1));
    }

    // Counts by name count duplicates without a QA error; counts by class
    // count every object of the class.
    void clientObjectCounts()
    {
        QASession s(TableRuntime(smallTable()).program());
        QString const name = s.tableWidget()->objectName();
        auto const count = [](int n) { return R::values(0, {R::integer(0, n)}); };
        QCOMPARE(s.call("getClientObjCount", {name}), count(1));
        for (int i = 0; i < 2; ++i)
            (new QWidget(s.window()))->setObjectName(QStringLiteral("twice"));
        QCOMPARE(s.call("getClientObjCount", {"twice"}), count(2));
        QCOMPARE(s.qa()->getErrorText(), QString());
        QCOMPARE(s.call("getClientObjCount", {"nothing"}), count(0));
        QCOMPARE(s.call("getClientObjCount", {name, "all"}), count(0));
        // "<all>" makes every top-level window the search root in turn: a
        // window of no program is searched only then.
        QWidget lonelyWindow;
        (new QWidget(&lonelyWindow))->setObjectName(QStringLiteral("lonely"));
        QCOMPARE(s.call("getClientObjCount", {"lonely"}), count(0));
        QCOMPARE(s.call("getClientObjCount", {"lonely", "<all>"}), count(1));
        QCOMPARE(s.call("getClientObjCount", {"nothing", "<all>"}), count(0));
        QCOMPARE(s.call("getClientObjCount", {"lonely"}), count(0));

        QCOMPARE(s.call("getClientObjTypeCount", {"WTableView"}), count(1));
        QCOMPARE(s.call("getClientObjTypeCount", {"QTableView"}), count(1));
        plainTable(s.window());
        QCOMPARE(s.call("getClientObjTypeCount", {"QTableView"}), count(2));
        QCOMPARE(s.call("getClientObjTypeCount", {"NoSuchClass"}), count(0));
    }

    void focusedWidgetName()
    {
        QASession s(TableRuntime(smallTable()).program());
        QWidget* const table = s.tableWidget();
        table->window()->activateWindow();
        table->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), table);
        QCOMPARE(s.call("getFocusedWidgetName", {"ignored"}), R::values(0, {R::string(1, table->objectName())}));
        table->clearFocus();
        QTRY_VERIFY(!QApplication::focusWidget());
        QCOMPARE(s.call("getFocusedWidgetName"), R::values(0, {R::string(1, "__NO__WIDGET__")}));
    }

    // With no window active, the player's keys go where the runtime holds
    // the focus, no request being on its way: to the focus child that the
    // current field's window keeps, or, for a node without a widget of its
    // own, to the nearest parent that has one: a painted cell's table.
    void keysWithoutAFocusWidgetGoToTheCurrentNode_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("toTable");
        QTest::newRow("edit") << int(TableRuntime::FieldId) << false;
        QTest::newRow("painted cell") << TableRuntime::valueId(1, 1) << true;
    }
    void keysWithoutAFocusWidgetGoToTheCurrentNode()
    {
        QFETCH(int, current);
        QFETCH(bool, toTable);
        TableRuntime::Options options = smallTable();
        options.fieldFirst = true;
        TableRuntime runtime(options);
        QASession s(runtime.program());
        QAEventPlayer* const player = QAEventPlayer::instance();
        player->clearErrors();
        s.send(runtime.update(0, "{focus \"" + QByteArray::number(current) + "\"}"));
        QCOMPARE(s.view()->getCurrentNode(), s.view()->getNode(current));
        QVERIFY(!s.view()->pendingInput().lastRequest());
        QWidget* const field = s.view()->getNode(TableRuntime::FieldId)->getMainWidget();
        QWidget* const target = toTable ? s.tableWidget() : field->focusProxy() ? field->focusProxy() : field;
        QVERIFY(target);
        // The field's window keeps its focus child; the cell has no widget
        // that could be one.
        if (toTable) {
            if (QWidget* const focused = s.window()->focusWidget())
                focused->clearFocus();
            QVERIFY(!s.window()->focusWidget());
        } else {
            QTRY_COMPARE(s.window()->focusWidget(), target);
        }
        QApplication::setActiveWindow(nullptr);
        QTRY_VERIFY(!QApplication::focusWidget());
        QStringList keys;
        KeyRecorder recorder(target, &keys);
        QCOMPARE(player->playList(QStringLiteral("ab"), s.view(), 0, 0, s.window()), 2);
        QTRY_VERIFY(!player->isPlaying());
        QCOMPARE(player->getErrors(), QString());
        QCOMPARE(keys, (QStringList{"a", "b"}));
    }

    void fontProperty()
    {
        QASession s(TableRuntime(smallTable()).program());
        QWidget* const table = s.tableWidget();
        QFont font = table->font();
        font.setWeight(QFont::Normal);
        font.setItalic(true);
        font.setUnderline(false);
        font.setStrikeOut(true);
        table->setFont(font);
        QFontMetrics const metrics(font);
        QString const name = table->objectName();
        QString const id = QString::number(TableRuntime::TableId);
        auto const property = [](int value, int state) {
            return R::values(0, {R::integer(2, state), R::integer(1, value)});
        };
        struct Case {
            QStringList params;
            QString expected;
        };
        QList<Case> const cases{
            {{"id", id, "bold"}, property(0, 0)},
            {{"objectName", name, "italic"}, property(1, 0)},
            {{"objectName", name, "underline"}, property(0, 0)},
            {{"objectName", name, "strikeOut"}, property(1, 0)},
            {{"objectName", name, "height"}, property(metrics.height(), 0)},
            {{"id", id, "width", "MMMM"}, property(metrics.horizontalAdvance("MMMM"), 0)},
            {{"id", id, "width"}, property(-1, -2)},
            {{"id", id, "size"}, property(-1, -2)},
            {{"class", "WTableView", "bold"}, property(-1, -1)},
            {{"id", "424242", "bold"}, property(-1, -1)},
            {{"objectName", "nothing", "bold"}, property(-1, -1)},
        };
        for (Case const& c : cases)
            QCOMPARE(s.call("getFontProperty", c.params), c.expected);
        font.setWeight(QFont::DemiBold);
        table->setFont(font);
        QCOMPARE(s.call("getFontProperty", {"id", id, "bold"}), property(1, 0));

        // A painted cell has no widget: its adapter's name gives the cell's
        // font, not the table's.
        FWidget* const adapter = dynamic_cast<NValue*>(s.view()->getNode(TableRuntime::valueId(1, 1)).data())->getFWidget();
        QVERIFY(adapter && adapter->getTableItemDebug() && !adapter->getWidget());
        QFont const cellFont = adapter->getTableItemDebug()->getFont();
        QVERIFY(!cellFont.italic());
        QCOMPARE(s.call("getFontProperty", {"objectName", adapter->objectName(), "italic"}), property(0, 0));
        QCOMPARE(s.call("getFontProperty", {"objectName", adapter->objectName(), "height"}),
                 property(QFontMetrics(cellFont).height(), 0));
        QCOMPARE(s.qa()->getErrorText(), QString());
    }

    // A screen array shown as separate fields: rows by their widgets; the
    // state tells what was read.
    void matrixInfoOfSeparateFields()
    {
        QASession s(MatrixRuntime(MatrixRuntime::Options()).program());
        auto* const matrix = dynamic_cast<NMatrix*>(s.view()->getNode(MatrixRuntime::MatrixId).data());
        QVERIFY(matrix && !matrix->getPrivate());
        QString const id = QString::number(MatrixRuntime::MatrixId);
        QCOMPARE(s.call("getMatrixInfo", {id, "1", "text"}), pair("row1", 0));
        QCOMPARE(s.call("getMatrixInfo", {id, "4", "text"}), pair("row4", 0));
        // Rows outside the page and ids of other nodes: nothing, no error.
        QCOMPARE(s.call("getMatrixInfo", {id, "5", "text"}), pair("", -1));
        QCOMPARE(s.call("getMatrixInfo", {id, "-1", "text"}), pair("", -1));
        QCOMPARE(s.call("getMatrixInfo", {"1001", "1", "text"}), pair("", -1));
        QCOMPARE(s.call("getMatrixInfo", {"424242", "1", "text"}), pair("", -1));
        QCOMPARE(s.qa()->getErrorText(), QString());
        // An Edit has no button.
        QCOMPARE(s.call("getMatrixInfo", {id, "1", "buttonEditImage"}), pair("", -1));
        // What only a table view knows is a QA error here.
        QCOMPARE(s.call("getMatrixInfo", {id, "1", "alignment"}), pair("", -1));
        QCOMPARE(s.qa()->getErrorText(), QStringLiteral("no QA support for attribute:alignment in non table Matrix"));
    }

    // A screen array shown as a table answers from its item model, rows
    // counted from its offset.
    void matrixInfoOfTable()
    {
        MatrixRuntime::Options options;
        options.stepY = 1;
        MatrixRuntime runtime(options);
        QASession s(runtime.program());
        auto* const matrix = dynamic_cast<NMatrix*>(s.view()->getNode(MatrixRuntime::MatrixId).data());
        QVERIFY(matrix && matrix->getPrivate());
        QString const id = QString::number(MatrixRuntime::MatrixId);
        QCOMPARE(s.call("getMatrixInfo", {id, "2", "text"}), pair("row2", 0));
        QCOMPARE(s.call("getMatrixInfo", {id, "2", "alignment"}), pair("1", 0));
        QCOMPARE(s.call("getMatrixInfo", {id, "2", "treeExpanded"}), pair("-1", 0));
        // The cell reader's error answer is replaced.
        QCOMPARE(s.call("getMatrixInfo", {id, "2", "bogus"}), pair("error", 0));
        QCOMPARE(s.call("getMatrixInfo", {id, "5", "text"}), pair("", -1));
        QCOMPARE(s.qa()->getErrorText(), QString());

        s.send(runtime.update(MatrixRuntime::MatrixId, "{offset \"3\"}"));
        s.send(runtime.update(MatrixRuntime::valueId(2), "{value \"row5\"}"));
        QCOMPARE(s.call("getMatrixInfo", {id, "2", "text"}), pair("row5", 0));
    }

    // The image on the button of a ButtonEdit row.
    void matrixInfoButtonEditImage()
    {
        QTemporaryDir dir;
        QString const image = redPicture(dir);
        QVERIFY(!image.isEmpty());
        MatrixRuntime::Options options;
        options.decoration = "{ButtonEdit 101{{width \"10\"}{gridWidth \"10\"}{posX \"1\"}{posY \"1\"}{image \""
            + image.toUtf8() + "\"}}{}}";
        QASession s(MatrixRuntime(options).program());
        auto* const matrix = dynamic_cast<NMatrix*>(s.view()->getNode(MatrixRuntime::MatrixId).data());
        QVERIFY(matrix && !matrix->getPrivate());
        Shared<NValue> const row1 = matrix->getValue(1);
        QVERIFY(row1 && qobject_cast<WButtonEdit*>(row1->getMainWidget()));
        QString const id = QString::number(MatrixRuntime::MatrixId);
        QTRY_COMPARE(s.call("getMatrixInfo", {id, "1", "buttonEditImage"}), pair(image, 0));
        QCOMPARE(s.call("getMatrixInfo", {id, "1", "text"}), pair("row1", 0));
    }

    // Shown as a table, only the cell being edited has a button; its Value
    // is found by its page row while the array is scrolled.
    void matrixInfoButtonEditImageOfScrolledTable()
    {
        QTemporaryDir dir;
        QString const image = redPicture(dir);
        QVERIFY(!image.isEmpty());
        MatrixRuntime::Options options;
        options.stepY = 1;
        options.decoration = "{ButtonEdit 101{{width \"10\"}{gridWidth \"10\"}{posX \"1\"}{posY \"1\"}{image \""
            + image.toUtf8() + "\"}}{}}";
        MatrixRuntime runtime(options);
        QASession s(runtime.program());
        auto* const matrix = dynamic_cast<NMatrix*>(s.view()->getNode(MatrixRuntime::MatrixId).data());
        QVERIFY(matrix && matrix->getPrivate());
        s.send(runtime.update(MatrixRuntime::MatrixId, "{offset \"3\"}{currentRow \"4\"}"));
        QTRY_VERIFY(matrix->getValue(1) && matrix->getValue(1)->getTableEditor());
        auto* const editor = qobject_cast<FButtonEdit*>(matrix->getValue(1)->getTableEditor());
        QVERIFY(editor);
        QString const id = QString::number(MatrixRuntime::MatrixId);
        QCOMPARE(s.call("getMatrixInfo", {id, "1", "buttonEditImage"}), pair(editor->getPixmapName(), 0));
        // Rows not being edited have no button.
        QCOMPARE(s.call("getMatrixInfo", {id, "0", "buttonEditImage"}), pair("", -1));
        QCOMPARE(s.call("getMatrixInfo", {id, "4", "buttonEditImage"}), pair("", -1));
    }
};

ZEL_TEST(TestQATables);

} // namespace qatables

#include "tst_qatables.moc"
