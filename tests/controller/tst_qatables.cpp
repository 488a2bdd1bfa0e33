#include "controller/qa.h"
#include "tests/common/testrunner.h"
#include "tests/controller/tst_functioncallfixture.h"
#include "tests/support/matrixruntime.h"
#include "tests/support/tableruntime.h"
#include "tests/support/treeruntime.h"
#include "tests/view/settingsfixture.h"
#include "view/ntable.h"
#include "view/tableprivate.h"
#include "view/wtablemodel.h"
#include "view/wtableview.h"

namespace {
using R = CallingRuntime;

// Tables save their columns' settings when they go.
bool const s_settingsRedirected = redirectSettings();

// The error answer a test program receives.
QString error(QString const& text)
{
    return R::values(0, {R::string(0, QString(), true), R::string(0, "error:" + text)});
}

// A session whose runtime shows a program of its own (a TableRuntime's,
// say) and then calls the qa module. What the client sends while the
// program settles (page sizes of the views) is read and answered with an
// empty order, so that the next batch read is a call's answer.
struct QASession {
    explicit QASession(QByteArray program)
    {
        program.chop(program.endsWith('\n') ? 1 : 0);
        runtime.send(program);
        QTest::qWait(100);
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 20; ++i) {
            QString const batch = runtime.answer(200);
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
    QString call(QString const& command, QStringList const& params) { return runtime.call("qa", command, params); }

    R runtime;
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

} // namespace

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
        QCOMPARE(s.runtime.answer(error.isEmpty() ? 300 : 5000),
                 error.isEmpty() ? QStringLiteral("<no answer>") : ::error(error));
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
        QTest::newRow("names are exact") << "Text" << "error"
                                         << "wrong WTableItem attribute:Text, valid attributes are : text, "
                                            "alignment,paletteBackgroundColor, paletteForegroundColor, imageName, "
                                            "treeExpanded";
        QTest::newRow("empty name") << "" << "error"
                                    << "wrong WTableItem attribute:, valid attributes are : text, "
                                       "alignment,paletteBackgroundColor, paletteForegroundColor, imageName, "
                                       "treeExpanded";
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
        QCOMPARE(s.runtime.answer(error.isEmpty() ? 300 : 5000),
                 error.isEmpty() ? QStringLiteral("<no answer>") : ::error(error));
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
        QCOMPARE(s.runtime.answer(), error("not the right tabName"));
    }

    void matrixLookup()
    {
        QASession s(MatrixRuntime(MatrixRuntime::Options()).program());
        Shared<Node> const matrix = s.qa()->getMatrixNode(MatrixRuntime::MatrixId);
        QVERIFY(matrix);
        QCOMPARE(matrix->getId(), MatrixRuntime::MatrixId);
        QVERIFY(!s.qa()->getMatrixNode(MatrixRuntime::valueId(0)));
        QCOMPARE(s.runtime.answer(), error("columnId is no Matrix"));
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
};

ZEL_TEST(TestQATables);
#include "tst_qatables.moc"
