#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/support/modalanswer.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/tables/tablesession.h"
#include "view/tables/columnlisttoolboxmanager.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace tableheader {

using TableSession::Session;
using TableSession::configure;

TableRuntime::Options fiveColumns()
{
    TableRuntime::Options options;
    options.columns = 5;
    options.rows = 50;
    return options;
}

QString pick(QString const& text)
{
    return text;
}

// A table header that counts how often it measures a section's title.
class MeasuringHeader : public WHeaderView {
public:
    MeasuringHeader() : WHeaderView(nullptr, Shared<NTable>()) {}
    mutable int measured = 0;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        ++measured;
        return WHeaderView::sectionSizeFromContents(logicalIndex);
    }
};

class TestTableHeader : public QObject {
    Q_OBJECT
private slots:
    // The header measures its titles once: a change of the cells' data
    // (every page of rows) leaves its size as it was, a change of a title
    // measures again.
    void cellChangesKeepTheHeaderSize()
    {
        QStandardItemModel model(4, 3);
        for (int column = 0; column < 3; ++column)
            model.setHeaderData(column, Qt::Horizontal, QStringLiteral("Title %1").arg(column));
        QTableView view;
        auto* const header = new MeasuringHeader;
        view.setHorizontalHeader(header);
        view.setModel(&model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSize const size = header->sizeHint();
        header->measured = 0;
        model.setData(model.index(1, 1), QStringLiteral("a longer text than before"));
        QCOMPARE(header->sizeHint(), size);
        QCOMPARE(header->measured, 0);
        model.setHeaderData(2, Qt::Horizontal, QStringLiteral("Another title"));
        header->sizeHint();
        QVERIFY(header->measured > 0);
    }

    // The room right of the last section shows an empty section that test
    // programs find by the header's name; a stretched last section leaves
    // none.
    void cornerFillsTheRoomAfterTheLastSection()
    {
        Session s(fiveColumns());
        QVERIFY(s.start());
        WHeaderView* const header = s.header();
        auto* const corner = header->findChild<FakeCornerButton*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(corner);
        QCOMPARE(corner->objectName(), header->objectName() + QStringLiteral("_RIGHTCORNER"));
        for (int column = 0; column < 5; ++column)
            header->resizeSection(column, 20);
        header->viewport()->repaint();
        int const end = header->sectionViewportPosition(4) + header->sectionSize(4);
        QVERIFY(end < header->width());
        QTRY_VERIFY(corner->isVisible());
        QCOMPARE(corner->geometry(), QRect(end, 0, header->width() + 1 - end, header->height()));
        header->setStretchLastSection(true);
        QVERIFY(!corner->isVisible());
    }

    // Each test starts with an empty, enabled settings store (the program
    // keeps it in a folder of its own).
    void init() { resetSettings(); }

    // What the user did to the columns and the sort comes back with the
    // table in the same program: hidden columns, order, widths and sort.
    // "Reset to Defaults" undoes it all and forgets it; a program that
    // shows the table otherwise drops it.
    void settingsRestoreAndDropOnProgramChange()
    {
        QString const key = QStringLiteral("Forms/Table Columns/f.name_t/");
        int userWidth = 0;
        {
            Session s(fiveColumns());
            QVERIFY(s.start());
            s.headerMenu(2, std::bind(pick, QStringLiteral("C2")));
            s.answer(s.events());
            QTRY_VERIFY(s.view->isColumnHidden(2));
            s.settle();
            s.header()->moveSection(0, 3);
            s.answer(s.events());
            userWidth = s.header()->sectionSize(1) + 37;
            s.header()->resizeSection(1, userWidth);
            s.clickSection(4);
            s.answer(s.events());
            QTRY_COMPARE(s.header()->sortIndicatorSection(), 4);
            s.settle();
        }
        SettingsManager* const settings = SettingsManager::getInstance();
        // The table writes its settings as its session tears it down.
        QTRY_COMPARE(settings->getValue(key + "numColumns").toInt(), 5);
        QCOMPARE(settings->getValue(key + "KTB_pageSize").toInt(), 10);
        QCOMPARE(settings->getValue(key + "sortColName").toString(), QStringLiteral("c4"));
        QCOMPARE(settings->getValue(key + "2/visible").toBool(), false);
        QCOMPARE(settings->getValue(key + "0/realColumn").toInt(), 3);

        {
            Session s(fiveColumns());
            QVERIFY(s.start());
            QVERIFY2(s.started.contains(QStringLiteral("{idRef \"1002\"}{hidden \"2\"}")), qPrintable(s.started));
            QVERIFY2(s.started.contains(QStringLiteral("{sortColumn \"4\"}{sortType \"asc\"}")), qPrintable(s.started));
            QCOMPARE(s.table.sort(), QStringLiteral("4 asc"));
            QTRY_VERIFY(s.view->isColumnHidden(2));
            QCOMPARE(s.header()->visualIndex(0), 3);
            QCOMPARE(s.header()->visualIndex(1), 0);
            QCOMPARE(s.header()->sectionSize(1), userWidth);
            QTRY_COMPARE(s.header()->sortIndicatorSection(), 4);

            s.headerMenu(1, std::bind(pick, QStringLiteral("Reset to Defaults")));
            QString const batch = s.events();
            QVERIFY2(batch.contains(QStringLiteral("{idRef \"1002\"}{hidden \"0\"}")), qPrintable(batch));
            QVERIFY2(batch.contains(QStringLiteral("{sortColumn \"-1\"}")), qPrintable(batch));
            s.answer(batch);
            QTRY_VERIFY(!s.view->isColumnHidden(2));
            QCOMPARE(s.header()->visualIndex(0), 0);
            QVERIFY(s.header()->sectionSize(1) != userWidth);
            QVERIFY(!settings->contains(SettingsManager::fullKey(key + "numColumns")));
            QVERIFY(!settings->contains(SettingsManager::fullKey(key + "KTB_pageSize")));
            // The user hides a column again before the program changes.
            s.headerMenu(3, std::bind(pick, QStringLiteral("C3")));
            s.answer(s.events());
            QTRY_VERIFY(s.view->isColumnHidden(3));
            s.settle();
        }
        QTRY_COMPARE(settings->getValue(key + "3/visible").toBool(), false);

        {
            // Another page size: the program changed, the user's choice goes.
            TableRuntime::Options options = fiveColumns();
            options.pageSize = 12;
            Session s(options);
            QVERIFY(s.start());
            QVERIFY2(!s.started.contains(QStringLiteral("hidden")), qPrintable(s.started));
            QVERIFY(!s.view->isColumnHidden(3));
            QCOMPARE(settings->getValue(key + "KTB_pageSize").toInt(), 12);
        }
    }

    // With the store switched off nothing is read or written.
    // The runtime's names make one escaped element of the key, as the
    // windows' and forms' names do: a "/" or a "%" reaches no other group.
    void settingsKeyEscapesRuntimeNames_data()
    {
        QTest::addColumn<QByteArray>("tabName");
        QTest::addColumn<QString>("element");
        QTest::newRow("plain") << QByteArray("box") << QStringLiteral("f.box");
        QTest::newRow("slash") << QByteArray("../Monitor/x") << QStringLiteral("f...%2FMonitor%2Fx");
        QTest::newRow("percent") << QByteArray("50%2F") << QStringLiteral("f.50%252F");
    }
    void settingsKeyEscapesRuntimeNames()
    {
        QFETCH(QByteArray, tabName);
        QFETCH(QString, element);
        QString const key = QStringLiteral("Forms/Table Columns/") + element + QLatin1Char('/');
        TableRuntime::Options options = fiveColumns();
        options.tableAttributes = "{tabName \"" + tabName + "\"}";
        {
            Session s(options);
            QVERIFY(s.start());
            QCOMPARE(s.node()->buildSettingsKey(), key);
        }
        QTRY_COMPARE(SettingsManager::getInstance()->getValue(key + "numColumns").toInt(), 5);
    }

    void disabledStoreKeepsNothing()
    {
        SettingsManager::getInstance()->setSettingsDisabled(true);
        {
            Session s(fiveColumns());
            QVERIFY(s.start());
            s.headerMenu(2, std::bind(pick, QStringLiteral("C2")));
            s.answer(s.events());
            QTRY_VERIFY(s.view->isColumnHidden(2));
            s.settle();
        }
        SettingsManager::getInstance()->setSettingsDisabled(false);
        QVERIFY(SettingsManager::getInstance()->allKeys().isEmpty());
    }

    void forcedDefaultsKeepNothing_data()
    {
        QTest::addColumn<QByteArray>("selector");
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<bool>("kept");
        QTest::newRow("any state") << QByteArray("Table") << QByteArray("DisplayArray") << false;
        QTest::newRow("display array, display styles") << QByteArray("Table:display") << QByteArray("DisplayArray")
                                                       << false;
        QTest::newRow("input array, input styles") << QByteArray("Table:input") << QByteArray("InputArray")
                                                   << false;
        QTest::newRow("display array, input styles") << QByteArray("Table:input") << QByteArray("DisplayArray")
                                                     << true;
        QTest::newRow("another value") << QByteArray("Table") << QByteArray("DisplayArray") << true;
    }

    // A table whose style forces the defaults, in the table's state, keeps
    // no settings of the user.
    void forcedDefaultsKeepNothing()
    {
        QFETCH(QByteArray, selector);
        QFETCH(QByteArray, dialogType);
        QFETCH(bool, kept);
        TableRuntime::Options options = fiveColumns();
        options.dialogType = dialogType;
        options.styles = TableRuntime::style(
            selector, {{"forceDefaultSettings", QTest::currentDataTag() == QLatin1String("another value") ? "no" : "yes"}});
        {
            Session s(options);
            QVERIFY(s.start());
            QCOMPARE(s.node()->areSettingsUsable(), kept);
        }
        QStringList const keys = SettingsManager::getInstance()->allKeys();
        QCOMPARE(!keys.filter(QStringLiteral("Table Columns/")).isEmpty(), kept);
    }
    // A header click asks the runtime to sort; the header keeps showing the
    // runtime's sort until the answer. A table that is not the current node
    // asks for the focus first. The sorted column toggles asc and desc;
    // another column starts with asc.
    void sortTogglesWithTheFocusRequest()
    {
        TableRuntime::Options options = fiveColumns();
        options.fieldFirst = true;
        Session s(options);
        QVERIFY(s.start());
        QVERIFY(!s.header()->isSortIndicatorShown());

        s.clickSection(2);
        QString batch = s.events();
        QCOMPARE(batch, configure(QStringLiteral("{focus \"100\"}"), 0)
                     + configure(QStringLiteral("{sortColumn \"2\"}{sortType \"asc\"}")));
        // Until the runtime answers the header shows no sort.
        QVERIFY(!s.header()->isSortIndicatorShown());
        s.answer(batch);
        QCOMPARE(s.table.sort(), QStringLiteral("2 asc"));
        QTRY_VERIFY(s.header()->isSortIndicatorShown());
        QCOMPARE(s.header()->sortIndicatorSection(), 2);
        QCOMPARE(s.header()->sortIndicatorOrder(), Qt::AscendingOrder);

        // The table is current now: no focus request, only the new order.
        s.clickSection(2);
        batch = s.events();
        QCOMPARE(batch, configure(QStringLiteral("{sortType \"desc\"}")));
        QCOMPARE(s.header()->sortIndicatorOrder(), Qt::AscendingOrder);
        s.answer(batch);
        QTRY_COMPARE(s.header()->sortIndicatorOrder(), Qt::DescendingOrder);

        // Another column starts ascending.
        s.clickSection(4);
        batch = s.events();
        QCOMPARE(batch, configure(QStringLiteral("{sortColumn \"4\"}{sortType \"asc\"}")));
        s.answer(batch);
        QTRY_COMPARE(s.header()->sortIndicatorSection(), 4);
        QCOMPARE(s.header()->sortIndicatorOrder(), Qt::AscendingOrder);

        // The order the runtime already has is not asked for again.
        s.clickSection(1);
        batch = s.events();
        QCOMPARE(batch, configure(QStringLiteral("{sortColumn \"1\"}")));
        s.answer(batch);
        QTRY_COMPARE(s.header()->sortIndicatorSection(), 1);
        QCOMPARE(s.table.sort(), QStringLiteral("1 asc"));
    }

    void clickSendsNoSort_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<QByteArray>("tableAttributes");
        QTest::addColumn<QByteArray>("columnAttributes");
        QTest::newRow("unsortable columns") << QByteArray("DisplayArray")
                                            << QByteArray("{sortColumn \"0\"}{sortType \"asc\"}{unsortableColumns \"1\"}")
                                            << QByteArray();
        QTest::newRow("unsortable column") << QByteArray("DisplayArray")
                                           << QByteArray("{sortColumn \"0\"}{sortType \"asc\"}")
                                           << QByteArray("{unsortable \"1\"}");
        QTest::newRow("input") << QByteArray("Input") << QByteArray("{sortColumn \"0\"}{sortType \"asc\"}")
                               << QByteArray();
    }

    // An unsortable table or column, or a table outside a display or input
    // array, asks for nothing, and the header keeps the runtime's sort.
    void clickSendsNoSort()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(QByteArray, tableAttributes);
        QFETCH(QByteArray, columnAttributes);
        TableRuntime::Options options = fiveColumns();
        options.dialogType = dialogType;
        options.tableAttributes = tableAttributes;
        Session s(options);
        QVERIFY(s.start());
        if (!columnAttributes.isEmpty()) {
            QVERIFY(EndToEnd::sendApplied(s.runtime, s.table.update(TableRuntime::columnId(3), columnAttributes)));
            s.settle();
        }
        QTRY_VERIFY(s.header()->isSortIndicatorShown());
        s.clickSection(3);
        QCOMPARE(s.events(800), QString());
        QVERIFY(s.header()->isSortIndicatorShown());
        QCOMPARE(s.header()->sortIndicatorSection(), 0);
        QCOMPARE(s.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    }

    // The header menu lists the columns the user may hide, checked when
    // shown; an entry hides or shows its column through "hidden". The last
    // visible column cannot be hidden. "Reset Sort Order" asks for the sort
    // of the program.
    void headerMenuHidesAndShows()
    {
        TableRuntime::Options options = fiveColumns();
        options.tableAttributes = "{sortColumn \"1\"}{sortType \"desc\"}";
        Session s(options);
        QVERIFY(s.start());
        s.runtime.send(s.table.update(TableRuntime::columnId(1), "{hidden \"1\"}"));
        s.runtime.send(s.table.update(TableRuntime::columnId(3), "{unhidable \"1\"}{text \"Two\\nlines \\n\\n here\"}"));
        QTRY_VERIFY(s.view->isColumnHidden(1));
        s.settle();

        QStringList entries = s.headerMenu(2, std::bind(pick, QStringLiteral("C2")));
        QCOMPARE(entries, QStringList({"C0[x]", "C2[x]", "C4[x]", "More...", "Adjust Size", "Reset to Defaults", "Reset Sort Order"}));
        QString batch = s.events();
        QCOMPARE(batch, configure(QStringLiteral("{hidden \"2\"}"), TableRuntime::columnId(2)));
        s.answer(batch);
        QTRY_VERIFY(s.view->isColumnHidden(2));

        entries = s.headerMenu(0, std::bind(pick, QStringLiteral("C2")));
        QCOMPARE(entries.mid(0, 3), QStringList({"C0[x]", "C2[ ]", "C4[x]"}));
        batch = s.events();
        QCOMPARE(batch, configure(QStringLiteral("{hidden \"0\"}"), TableRuntime::columnId(2)));
        s.answer(batch);
        QTRY_VERIFY(!s.view->isColumnHidden(2));

        // With one column shown its entry is off.
        for (int c : {0, 2, 3})
            s.runtime.send(s.table.update(TableRuntime::columnId(c), "{hidden \"2\"}"));
        QTRY_VERIFY(s.view->isColumnHidden(3));
        s.settle();
        entries = s.headerMenu(4, std::bind(pick, QString()));
        QCOMPARE(entries.mid(0, 3), QStringList({"C0[ ]", "C2[ ]", "C4[x](off)"}));

        // The sort the program gave, whatever the user asked since.
        s.runtime.send(s.table.tableUpdate("{sortColumn \"4\"}{sortType \"asc\"}"));
        QTRY_COMPARE(s.header()->sortIndicatorSection(), 4);
        s.settle();
        s.headerMenu(4, std::bind(pick, QStringLiteral("Reset Sort Order")));
        QCOMPARE(s.events(), configure(QStringLiteral("{sortColumn \"1\"}{sortType \"desc\"}")));
    }

    // A table with "unhidableColumns" offers neither column entries nor the
    // chooser; an unsizable column no "Adjust Size".
    void headerMenuOfUnhidableColumns()
    {
        TableRuntime::Options options = fiveColumns();
        options.tableAttributes = "{unhidableColumns \"1\"}";
        Session s(options);
        QVERIFY(s.start());
        QVERIFY(EndToEnd::sendApplied(s.runtime, s.table.update(TableRuntime::columnId(2), "{unsizable \"1\"}")));
        s.settle();
        QCOMPARE(s.headerMenu(1, std::bind(pick, QString())), QStringList({"Adjust Size", "Reset to Defaults", "Reset Sort Order"}));
        QCOMPARE(s.headerMenu(2, std::bind(pick, QString())), QStringList({"Reset to Defaults", "Reset Sort Order"}));
        QCOMPARE(s.events(500), QString());
    }

    // Moving a column reports every column's new tab index and ordinal; the
    // sort indicator stays on its column.
    void movedColumnSendsTabIndexAndOrdinal()
    {
        TableRuntime::Options options = fiveColumns();
        options.tableAttributes = "{sortColumn \"1\"}{sortType \"asc\"}";
        Session s(options);
        QVERIFY(s.start());
        for (int c = 0; c < 5; ++c)
            QVERIFY(EndToEnd::sendApplied(s.runtime, s.table.update(TableRuntime::columnId(c),
                                                                    "{ordinal \"" + QByteArray::number(c + 1) + "\"}")));
        s.settle();
        s.header()->moveSection(0, 2);
        QString const batch = s.events();
        QCOMPARE(batch, configure(QStringLiteral("{tabIndex \"3\"}{ordinal \"3\"}"), TableRuntime::columnId(0))
                     + configure(QStringLiteral("{tabIndex \"1\"}{ordinal \"1\"}"), TableRuntime::columnId(1))
                     + configure(QStringLiteral("{tabIndex \"2\"}{ordinal \"2\"}"), TableRuntime::columnId(2)));
        s.answer(batch);
        QCOMPARE(s.header()->sortIndicatorSection(), 1);
        QCOMPARE(s.header()->visualIndex(0), 2);
        // Nothing moved since: nothing to report.
        s.header()->moveSection(2, 2);
        QCOMPARE(s.events(500), QString());
    }

    // "More..." opens the chooser; what the user checks and unchecks there
    // goes to the runtime as "hidden" when the dialog is accepted.
    void chooserShowsAndHides()
    {
        Session s(fiveColumns());
        QVERIFY(s.start());
        s.runtime.send(s.table.update(TableRuntime::columnId(1), "{hidden \"1\"}"));
        s.runtime.send(s.table.update(TableRuntime::columnId(3), "{hidden \"2\"}"));
        QTRY_VERIFY(s.view->isColumnHidden(3));
        s.settle();

        QStringList listed;
        bool accepted = false;
        UserAnswers const user;
        QTimer::singleShot(800, [&] {
            auto* const dialog = qobject_cast<ColumnListToolboxManager*>(QApplication::activePopupWidget());
            if (!dialog)
                return;
            QAbstractItemModel* const model = dialog->findChild<QListView*>(QStringLiteral("m_List"))->model();
            for (int row = 0; row < model->rowCount(); ++row)
                listed << model->index(row, 0).data().toString()
                              + (model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "[x]" : "[ ]");
            model->setData(model->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
            model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole);
            dialog->findChild<QPushButton*>(QStringLiteral("m_Ok"))->click();
            accepted = true;
        });
        s.headerMenu(0, std::bind(pick, QStringLiteral("More...")));
        QVERIFY(accepted);
        QCOMPARE(listed, QStringList({"C0[x]", "C2[x]", "C3[ ]", "C4[x]"}));
        QString const batch = s.events();
        QCOMPARE(batch, configure(QStringLiteral("{hidden \"2\"}"), TableRuntime::columnId(0))
                     + configure(QStringLiteral("{hidden \"0\"}"), TableRuntime::columnId(3)));
        s.answer(batch);
        QTRY_VERIFY(s.view->isColumnHidden(0));
        QVERIFY(!s.view->isColumnHidden(3));
    }

    void chooserKeepsOneColumn_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<QString>("afterNone");
        QTest::addColumn<bool>("firstEnabled");
        QTest::newRow("display array keeps the first shown") << QByteArray("DisplayArray") << QStringLiteral("-x--")
                                                             << true;
        QTest::newRow("input keeps the current column") << QByteArray("InputArray") << QStringLiteral("x---") << false;
    }

    // The chooser's own rules: the last checked entry stays checked, "None"
    // keeps one entry, "All" checks every entry, and in an input the
    // current column's entry is off.
    void chooserKeepsOneColumn()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(QString, afterNone);
        QFETCH(bool, firstEnabled);
        TableRuntime::Options options = fiveColumns();
        options.columns = 4;
        options.dialogType = dialogType;
        Session s(options);
        QVERIFY(s.start());
        s.runtime.send(s.table.update(TableRuntime::columnId(0), "{hidden \"2\"}"));
        QTRY_VERIFY(s.view->isColumnHidden(0));
        s.settle();

        ColumnListToolboxManager dialog(s.node());
        ColumnListToolboxManager::CLTModel* const model = dialog.getModel();
        auto marks = [model] {
            QString text;
            for (int row = 0; row < model->rowCount(); ++row)
                text += model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? 'x' : '-';
            return text;
        };
        QCOMPARE(marks(), QStringLiteral("-xxx"));
        QCOMPARE(bool(model->flags(model->index(0, 0)) & Qt::ItemIsEnabled), firstEnabled);
        QVERIFY(model->flags(model->index(1, 0)) & Qt::ItemIsEnabled);
        dialog.findChild<QToolButton*>(QStringLiteral("m_None"))->click();
        QCOMPARE(marks(), afterNone);
        dialog.findChild<QToolButton*>(QStringLiteral("m_All"))->click();
        QCOMPARE(marks(), QStringLiteral("xxxx"));
        for (int row = 0; row < 4; ++row)
            QVERIFY(model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(marks(), QStringLiteral("---x"));
        QVERIFY(!model->setData(model->index(3, 0), Qt::Unchecked, Qt::DisplayRole));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Column chooser"));
        QCOMPARE(s.events(300), QString());
    }

};

ZEL_TEST(TestTableHeader);

} // namespace tableheader

#include "tst_tableheader.moc"
