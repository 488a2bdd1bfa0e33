#include "controller/cfeaui.h"
#include "controller/view.h"
#include "tests/common/testrunner.h"
#include "tests/support/tableruntime.h"
#include "tests/support/tcpruntime.h"
#include "tests/view/windows/endtoend.h"
#include "view/decoration.h"
#include "view/ftableedit.h"
#include "view/names.h"
#include "view/ntable.h"
#include "view/nvalue.h"
#include "view/tableprivate.h"
#include "view/wtablemodel.h"
#include "view/wtableview.h"
#include "view/widget/wcolor.h"

#include <QItemSelectionModel>
#include <QPointer>
#include <QStyle>
#include <QTest>

// The widget-less adapter of a table cell against a scripted runtime on
// 127.0.0.1: what the runtime sends for a cell reaches the cell's item in the
// table model (and so the painted table), and the QA properties read it back.

namespace {

struct AdapterSession {
    TableRuntime table;
    TcpRuntime runtime;
    WTableView* view = nullptr;
    QList<QPointer<FWidget>> adapters;

    explicit AdapterSession(TableRuntime::Options const& options)
        : table(options)
    {
    }
    bool start()
    {
        if (!EndToEnd::connectTrustedRuntime(runtime))
            return false;
        runtime.send(table.program());
        QWidget* const window = EndToEnd::activeWindow(QStringLiteral("Table window"));
        view = window ? window->findChild<WTableView*>() : nullptr;
        if (!view)
            return false;
        QString batch = EndToEnd::nextEvents(runtime, 5000);
        while (!batch.isEmpty()) {
            QByteArray const order = table.answer(batch);
            if (!order.isEmpty())
                runtime.send(order);
            QTest::qWait(200);
            batch = EndToEnd::nextEvents(runtime, 300);
        }
        return true;
    }
    Shared<NTable> node() const
    {
        QList<CFEAui*> const sessions = CFEAui::getSessions();
        return sessions.isEmpty() ? Shared<NTable>()
                                  : Shared<NTable>(sessions.first()->getView()->getNode(TableRuntime::TableId));
    }
    WTableModel* model() const { return qobject_cast<WTableModel*>(view->model()); }
    // The column decoration's cell adapter for a Value of the first page.
    FTableEdit* adapter(int pageRow, int column, int adapterColumn = -1, bool withStrategy = true)
    {
        Shared<NValue> const value = node()->getValue(pageRow, column);
        if (!value || !value->getDecoration())
            return nullptr;
        FWidget* const made = value->getDecoration()->renderTableItem(
            value, withStrategy ? node()->getPrivate() : nullptr, adapterColumn);
        adapters.append(made);
        return qobject_cast<FTableEdit*>(made);
    }
    QString shown(int row, int column) const
    {
        return model()->data(model()->indexForVMRow(row, column), Qt::DisplayRole).toString();
    }
    ~AdapterSession()
    {
        for (QPointer<FWidget> const& made : adapters)
            delete made.data();
        runtime.close();
        QTRY_VERIFY(CFEAui::getSessions().isEmpty());
    }
};

TableRuntime::Options options()
{
    TableRuntime::Options options;
    options.columns = 3;
    options.rows = 100;
    options.decorations[1] = "{Edit 3001{{width \"6\"}{isPassword \"1\"}}{}}";
    options.decorations[2] = "{Edit 3002{{width \"6\"}{comment \"Cell hint\"}}{}}";
    return options;
}

} // namespace

class TestTableCellAdapter : public QObject {
    Q_OBJECT
private slots:
    // A new value of a cell reaches its item: the model shows the column's
    // display form, a password column one password character per
    // character, and the item keeps the value's own text.
    void valueReachesTheCellItem()
    {
        AdapterSession s(options());
        QVERIFY(s.start());
        FTableEdit* const plain = s.adapter(0, 0);
        QVERIFY(plain);
        Shared<NValue> const value = s.node()->getValue(0, 0);
        QCOMPARE(plain->objectName(), value->getExplicitName() + QLatin1String("_TableItem"));
        QCOMPARE(plain->parent(), s.node()->getPrivate()->getWidget());
        QCOMPARE(plain->property("text").toString(), TableRuntime::cellText(0, 0));
        QCOMPARE(plain->property("valueId").toInt(), TableRuntime::valueId(0, 0));

        struct Case {
            int column;
            QString value;
            QString shown;
        };
        QChar const bullet(s.view->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, s.view));
        QList<Case> const cases = {
            {0, QStringLiteral("hello"), QStringLiteral("hello")},
            {0, QString(), QString()},
            {1, QStringLiteral("abc"), QString(3, bullet)},
            {1, QString(), QString()},
        };
        for (Case const& c : cases) {
            FTableEdit* const cell = s.adapter(3, c.column);
            QVERIFY(cell);
            cell->updateAttribute(NAttr::Value, c.value);
            cell->afterUpdateDone();
            QCOMPARE(cell->property("text").toString(), c.shown);
            QCOMPARE(s.shown(3, c.column), c.shown);
            QCOMPARE(cell->getTableItemDebug()->getValueText(), c.value);
        }
        // A cell's own update sends nothing to the runtime.
        QCOMPARE(EndToEnd::nextEvents(s.runtime, 300), QString());
    }

    // The QA properties read the item the table paints: position, colours,
    // font, tool tip, selection; the strategy's widget answers the rest.
    void qaPropertiesReadTheCellItem()
    {
        AdapterSession s(options());
        QVERIFY(s.start());
        FTableEdit* const cell = s.adapter(2, 2);
        QVERIFY(cell);
        QCOMPARE(cell->property("row").toInt(), 2);
        QCOMPARE(cell->property("col").toInt(), 2);
        QCOMPARE(cell->property("toolTip").toString(), QStringLiteral("Cell hint"));
        QCOMPARE(cell->property("alignment").toInt(), int(s.model()->getItem(2, 2)->getAlignment()));
        QCOMPARE(cell->property("paletteHighLightColor").toString(),
                 s.view->palette().color(QPalette::Highlight).name());
        QCOMPARE(cell->property("viewportY").toInt(), s.view->viewport()->y());
        QVERIFY(cell->property("paintCount").toInt() >= 0);

        cell->doApplyColor(WColor(QStringLiteral("red")), WColor(QStringLiteral("blue")));
        QCOMPARE(cell->property("paletteForegroundColor").toString(), QStringLiteral("#ff0000"));
        QCOMPARE(cell->property("paletteBackgroundColor").toString(), QStringLiteral("#0000ff"));
        QCOMPARE(s.model()->data(s.model()->indexForVMRow(2, 2), Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::red));
        QCOMPARE(cell->property("font").toString(), s.model()->getItem(2, 2)->getFont().toString());

        QItemSelectionModel* const selection = s.node()->getPrivate()->getSelectionModel();
        QVERIFY(selection);
        selection->clearSelection();
        QVERIFY(!cell->property("isSelectedInModel").toBool());
        selection->select(s.model()->indexForVMRow(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(cell->property("isSelectedInModel").toBool());
    }

    // Without an item (a column the table lacks) or without a strategy the
    // adapter changes nothing and answers the fallback values.
    void cellWithoutItemAnswersFallbacks()
    {
        AdapterSession s(options());
        QVERIFY(s.start());
        QString const before = s.shown(0, 0);
        QList<FTableEdit*> const cells = {s.adapter(0, 0, 99), s.adapter(0, 0, -1, false)};
        for (FTableEdit* const cell : cells) {
            QVERIFY(cell);
            cell->updateAttribute(NAttr::Value, QStringLiteral("changed"));
            cell->doApplyColor(WColor(QStringLiteral("red")), WColor(QStringLiteral("blue")));
            cell->setFont();
            cell->afterUpdateDone();
            QVERIFY(!cell->getTableItemDebug());
            for (char const* name : {"paletteBackgroundColor", "paletteForegroundColor", "text", "toolTip", "font"})
                QVERIFY2(cell->property(name).toString().isNull(), name);
            for (char const* name : {"row", "col", "alignment"})
                QVERIFY2(cell->property(name).toInt() == 0, name);
            for (char const* name : {"paintCount", "valueId"})
                QVERIFY2(cell->property(name).toInt() == -1, name);
            QVERIFY(!cell->property("isSelectedInModel").toBool());
        }
        QCOMPARE(s.shown(0, 0), before);
        QCOMPARE(EndToEnd::nextEvents(s.runtime, 300), QString());
    }
};

ZEL_TEST(TestTableCellAdapter);
#include "tst_tablecelladapter.moc"
