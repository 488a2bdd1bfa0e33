// The qa module's pictures of table rows, through real table and screen
// array sessions: a scripted runtime pages the rows, the test program's
// calls arrive as FunctionCall orders of the same runtime.
#include "controller/frontcalls/fcextension.h"
#include "tests/common/testrunner.h"
#include "tests/view/tables/arraysession.h"
#include "tests/view/tables/qacalls.h"
#include "tests/view/tables/tablesession.h"

#include <QImage>
#include <QTemporaryDir>

namespace qatableimage {

using namespace QACalls;

QString flag(int value)
{
    return QStringLiteral("{ FunctionCallEvent 0 { { result \"0\"} } {"
                          "{FunctionCallReturn 0 {{dataType \"INTEGER\"}{isNull \"0\"}{value \"%1\"}}{}}} }")
        .arg(value);
}

// Whether the picture shows the row as the item view's viewport paints it,
// between the grid lines; the picture may go on past the viewport's right
// edge.
bool showsRow(QImage const& picture, QAbstractItemView* view, int row, bool grid)
{
    QRect rect = dynamic_cast<AbstractItemView*>(static_cast<QWidget*>(view))->getRectAroundRow(row);
    if (grid)
        rect.adjust(1, 1, 0, 0);
    rect = rect.intersected(view->viewport()->rect());
    QImage const painted = view->viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    if (painted.isNull() || picture.height() != painted.height() || picture.width() < painted.width()
        || picture.width() > painted.width() + 1) {
        qWarning() << "picture" << picture.size() << "row" << painted.size();
        return false;
    }
    return picture.copy(QRect(QPoint(), painted.size())) == painted;
}

// The highlight colours of the two palette groups, set on the view.
void paintHighlights(QWidget* view)
{
    QPalette palette = view->palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(200, 30, 30));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(30, 30, 200));
    view->setPalette(palette);
    view->update();
}

class TestQATableImage : public QObject {
    Q_OBJECT
private slots:
    // The current row of a display array shows the highlight colour of the
    // active window; the active flag 0 (or no number) asks for the inactive
    // colour instead.
    void tableHighlight_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        QString const table = QString::number(TableRuntime::TableId);
        QTest::newRow("current row") << QStringList{"t", table, "0"} << flag(1);
        QTest::newRow("other row") << QStringList{"t", table, "1"} << flag(0);
        QTest::newRow("active flag 1") << QStringList{"t", table, "0", "1"} << flag(1);
        QTest::newRow("active flag 7") << QStringList{"t", table, "0", "7"} << flag(1);
        QTest::newRow("inactive") << QStringList{"t", table, "0", "0"} << flag(0);
        QTest::newRow("flag not a number") << QStringList{"t", table, "0", "no"} << flag(0);
        QTest::newRow("row not shown") << QStringList{"t", table, "500"} << flag(0);
        QTest::newRow("wrong table name") << QStringList{"T", table, "0"} << errorAnswer("not the right tabName");
        QTest::newRow("not a table") << QStringList{"t", "1000", "0"} << errorAnswer("tabId is not a Table");
        QTest::newRow("too few") << QStringList{"t", table} << status(-3);
    }
    void tableHighlight()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        TableRuntime::Options options;
        options.tableAttributes = "{tabName \"t\"}";
        TableSession::Session s(options);
        QVERIFY(s.start());
        paintHighlights(s.view);
        QCOMPARE(qaCall(s.table, s.runtime, "checkTableIsHighlighted", params), expected);
    }

    // Once the window is inactive, only the inactive colour matches.
    void inactiveWindow()
    {
        TableRuntime::Options options;
        options.tableAttributes = "{tabName \"t\"}";
        TableSession::Session s(options);
        QVERIFY(s.start());
        paintHighlights(s.view);
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY(!s.view->isActiveWindow());
        QString const table = QString::number(TableRuntime::TableId);
        QCOMPARE(qaCall(s.table, s.runtime, "checkTableIsHighlighted", {"t", table, "0", "0"}), flag(1));
        QCOMPARE(qaCall(s.table, s.runtime, "checkTableIsHighlighted", {"t", table, "0"}), flag(0));
    }

    // A screen array shown as a table answers as a table does, from its
    // offset; one shown as fields raises a QA error, as an unknown id does.
    void matrixHighlight()
    {
        MatrixRuntime::Options options;
        options.stepY = 1;
        options.dialogType = "DisplayArray";
        ArraySession::Session s(options);
        QVERIFY(s.start());
        paintHighlights(s.table());
        QString const matrix = QString::number(MatrixRuntime::MatrixId);
        auto call = [&](QString const& command, QStringList const& params) {
            return qaCall(s.array, s.runtime, command, params);
        };
        QCOMPARE(call("checkMatrixIsHighlighted", {matrix, "0"}), flag(1));
        QCOMPARE(call("checkMatrixIsHighlighted", {matrix, "1"}), flag(0));
        QCOMPARE(call("checkMatrixIsHighlighted", {matrix, "0", "0"}), flag(0));
        QCOMPARE(call("checkMatrixIsHighlighted", {matrix, "0", "1"}), flag(1));
        QCOMPARE(call("checkMatrixIsHighlighted", {"4711", "0"}), errorAnswer("columnId is no Matrix"));
        QCOMPARE(call("getErrors", {}), errorsAnswer("no matrix found"));
    }
    void matrixOfFields()
    {
        ArraySession::Session s;
        QVERIFY(s.start());
        auto call = [&](QString const& command, QStringList const& params) {
            return qaCall(s.array, s.runtime, command, params);
        };
        QCOMPARE(call("checkMatrixIsHighlighted", {QString::number(MatrixRuntime::MatrixId), "0"}),
                 errorAnswer("matrix is not an itemview"));
        QCOMPARE(call("getErrors", {}), errorsAnswer("matrix is not an itemview"));
    }

    // A table row named by any of its columns is saved as the table shows
    // it, between header and frame, over the row's whole width.
    void grabTableRow()
    {
        QTemporaryDir dir;
        TableSession::Session s;
        QVERIFY(s.start());
        auto call = [&](QString const& command, QStringList const& params) {
            return qaCall(s.table, s.runtime, command, params);
        };
        QString const file = dir.filePath("row.png");
        QCOMPARE(call("grabTableCell", {QString::number(TableRuntime::columnId(3)), "1", file}), status(0));
        QImage const picture(file, "PNG");
        QVERIFY(!picture.isNull());
        QVERIFY(showsRow(picture, s.view, 1, s.strategy()->showGrid()));
        QVERIFY(!showsRow(picture, s.view, 2, s.strategy()->showGrid()));

        // The row counts from the first row shown. (After an answer the
        // client sends nothing before the runtime's next order.)
        s.send(s.table.order(QByteArray()));
        s.bar()->setValue(40);
        s.answer(s.events());
        s.settle();
        QCOMPARE(s.node()->getAUIOffset(), 40);
        QCOMPARE(call("grabTableCell", {QString::number(TableRuntime::columnId(0)), "1", file}), status(0));
        QVERIFY(showsRow(QImage(file, "PNG"), s.view, 41, s.strategy()->showGrid()));

        // A row that is not shown has no picture; the call still succeeds.
        QCOMPARE(call("grabTableCell", {QString::number(TableRuntime::columnId(0)), "500", dir.filePath("far.png")}),
                 status(0));
        QVERIFY(!QFile::exists(dir.filePath("far.png")));

        QCOMPARE(call("grabTableCell", {QString::number(TableRuntime::TableId), "1", dir.filePath("t.png")}),
                 errorAnswer("first param is neither Matrix nor TableColumn"));
        QCOMPARE(call("grabTableCell", {"424242", "1", dir.filePath("t.png")}),
                 errorAnswer("first param is neither Matrix nor TableColumn"));
        QCOMPARE(call("grabTableCell", {"x", "1", dir.filePath("t.png")}),
                 errorAnswer("first param is neither Matrix nor TableColumn"));
        QCOMPARE(call("grabTableCell", {"1000", "1"}), status(-3));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"row.png"});
    }

    // A screen array shown as a one-column table is grabbed from its offset;
    // one shown as fields has no item view.
    void grabArrayRow_data()
    {
        QTest::addColumn<int>("stepY");
        QTest::newRow("table") << 1;
        QTest::newRow("fields") << 2;
    }
    void grabArrayRow()
    {
        QFETCH(int, stepY);
        QTemporaryDir dir;
        MatrixRuntime::Options options;
        options.stepY = stepY;
        ArraySession::Session s(options);
        QVERIFY(s.start());
        QString const file = dir.filePath("row.png");
        QString const answer =
            qaCall(s.array, s.runtime, "grabTableCell", {QString::number(MatrixRuntime::MatrixId), "2", file});
        if (stepY != 1) {
            QCOMPARE(answer, errorAnswer("TablePrivate is not an ItemView"));
            QVERIFY(!QFile::exists(file));
            return;
        }
        QCOMPARE(answer, status(0));
        QImage const picture(file, "PNG");
        QVERIFY(!picture.isNull());
        QVERIFY(showsRow(picture, s.table(), 2, s.node()->getPrivate()->showGrid()));
    }
};

ZEL_TEST(TestQATableImage);

} // namespace qatableimage

#include "tst_qatableimage.moc"
