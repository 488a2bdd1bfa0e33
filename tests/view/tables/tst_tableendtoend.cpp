#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/support/tableruntime.h"
#include "tests/support/tcpruntime.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/tables/tablesession.h"
#include "tests/support/endtoendsession.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/widget/wlineedit.h"
#include "view/widget/wscrollbar.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

namespace tableendtoend {

using TableSession::configure;
using TableSession::pageSizeEvent;

using TableSession::MenuCatcher;
using TableSession::Session;

class TestTableEndToEnd : public QObject {
    Q_OBJECT
private slots:
    // A sort the runtime set is kept in the settings and sent back by the
    // next table of the same name: each test starts from none.
    void init() { resetSettings(); }

    // The first show asks for the rows that fit, and one more for the
    // partly shown row; the answer fills the model with the buffered rows
    // only, whatever the table's size.
    void firstShowAsksForThePage()
    {
        Session s;
        QVERIFY(s.open());
        int const n = s.view->visiblePageSize();
        QVERIFY(n > 1);
        QString const first = s.events();
        QCOMPARE(first, pageSizeEvent(n));
        s.answer(first);
        QCOMPARE(s.model()->rowCount(), n + 1);
        QCOMPARE(s.model()->columnCount(), 20);
        QCOMPARE(s.model()->getVMRowCount(), 1000000);
        QCOMPARE(s.shown(0, 0), QStringLiteral("r0c0"));
        QCOMPARE(s.shown(n, 19), QStringLiteral("r%1c19").arg(n));
        QCOMPARE(s.model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("C3"));
        // A partly shown last row makes the page step one row shorter. On a
        // loaded machine the window may still settle, and a late resize asks
        // for the page again.
        s.settle();
        int const shown = s.view->visiblePageSize();
        int const rowHeight = s.view->verticalHeader()->defaultSectionSize();
        bool const partial = s.view->viewport()->height() % rowHeight != 0;
        QCOMPARE(s.bar()->maximum(), 1000000 - shown);
        QCOMPARE(s.bar()->pageStep(), partial ? shown - 1 : shown);
        // The header is at least as high as a list header.
        QVERIFY(s.view->horizontalHeader()->height() >= 20);

        // The runtime hides and shows a column; a new title shows once the
        // update is complete.
        s.runtime.send(s.table.update(TableRuntime::columnId(3), "{hidden \"1\"}{text \"Third\"}"));
        QTRY_VERIFY(s.view->isColumnHidden(3));
        QCOMPARE(s.model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Third"));
        s.runtime.send(s.table.update(TableRuntime::columnId(3), "{hidden \"0\"}"));
        QTRY_VERIFY(!s.view->isColumnHidden(3));
    }

    // The virtual bar lies where the view's own bar is, inside the table,
    // whether or not the runtime grants the extra row the first show asks
    // for: it may not answer, answer the page size only, or keep the
    // buffer size.
    void virtualBarStaysInTheTable_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("answer");
        for (int rows : {5, 50}) {
            for (QString const answer : {"granted", "none", "page size only", "buffer size kept"})
                QTest::newRow(qPrintable(QStringLiteral("%1 rows, %2").arg(rows).arg(answer))) << rows << answer;
        }
    }
    void virtualBarStaysInTheTable()
    {
        QFETCH(int, rows);
        QFETCH(QString, answer);
        TableRuntime::Options options;
        options.rows = rows;
        options.pageSize = 5;
        options.columns = 3;
        Session s(options);
        QVERIFY(s.open());
        QString const first = s.events();
        QVERIFY2(first.contains(QLatin1String("pageSize")), qPrintable(first));
        int const n = s.view->visiblePageSize();
        if (answer == QLatin1String("granted"))
            s.answer(first);
        else if (answer == QLatin1String("page size only"))
            s.send(s.table.tableUpdate("{pageSize \"" + QByteArray::number(n) + "\"}"));
        else if (answer == QLatin1String("buffer size kept"))
            s.send(s.table.tableUpdate("{pageSize \"" + QByteArray::number(n) + "\"}{bufferSize \""
                                       + QByteArray::number(s.table.bufferSize()) + "\"}"));
        QScrollBar* const own = s.view->verticalScrollBar();
        auto const ownGeometry = [&] {
            return QRect(own->mapTo(s.view, QPoint()), own->size());
        };
        QTRY_VERIFY2(s.bar()->isVisible() && s.bar()->geometry() == ownGeometry(),
                     qPrintable(QStringLiteral("bar %1,%2 %3x%4, own %5,%6 %7x%8")
                                    .arg(s.bar()->x()).arg(s.bar()->y()).arg(s.bar()->width())
                                    .arg(s.bar()->height()).arg(ownGeometry().x()).arg(ownGeometry().y())
                                    .arg(ownGeometry().width()).arg(ownGeometry().height())));
        QVERIFY(s.view->rect().contains(s.bar()->geometry()));
        // The scroll area's layout places the own bar late, after the view's
        // resize and its geometry update (so it did on a loaded machine,
        // leaving the virtual bar as high as the first layout's): the virtual
        // bar follows it there too.
        QWidget* const container = own->parentWidget();
        QVERIFY(container && container != s.view);
        int const before = own->height();
        container->resize(container->width(), container->height() - 20);
        QCOMPARE(own->height(), before - 20);
        QTRY_COMPARE(s.bar()->geometry(), ownGeometry());
    }

    // A table on a folder page that comes to the front again fits its rows
    // anew and asks for its page, though its size did not change while the
    // page was behind.
    void pageBroughtBackAsksForThePage()
    {
        TableRuntime::Options options;
        options.folder = true;
        options.columns = 3;
        Session s(options);
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        int const n = s.view->visiblePageSize();
        QSize const size = s.view->size();
        auto* const tabs = s.window->findChild<QTabWidget*>();
        QVERIFY(tabs);
        QTRY_VERIFY(s.view->isVisible());

        s.send(s.table.order("{un 0{{focus \"20\"}}}"));
        QTRY_VERIFY(!s.view->isVisible());
        s.settle();

        QTabBar* const bar = tabs->tabBar();
        // The folder takes clicks once it settled after its first show.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
                return s.view->isVisible();
            }(),
            5000);
        QCOMPARE(s.view->size(), size);
        QString all;
        for (QString batch = s.events(); !batch.isEmpty(); batch = s.events(500)) {
            all += batch;
            s.answer(batch);
        }
        QVERIFY2(all.contains(pageSizeEvent(n)), qPrintable(all));
    }

    // Many resizes in one pass send the page size once, and forced: the
    // same height asks again for the same page.
    void resizeBurstSendsOnce()
    {
        Session s;
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        int const n = s.view->visiblePageSize();
        for (int i = 0; i < 5; ++i) {
            QResizeEvent resize(s.view->size(), s.view->size());
            QApplication::sendEvent(s.view, &resize);
        }
        QString const burst = s.events();
        QCOMPARE(burst, pageSizeEvent(n));
        // Nothing else was queued behind it.
        s.answer(burst);
        QCOMPARE(s.events(500), QString());

        // At the last page, a taller view moves the offset back so that the
        // larger page ends at the last row.
        s.bar()->setValue(s.bar()->maximum());
        QString const last = s.events();
        QCOMPARE(last, configure(QStringLiteral("{offset \"%1\"}").arg(1000000 - n)));
        s.answer(last);
        s.window->resize(s.window->width(), s.window->height() + 200);
        bool offsetAsked = false;
        QString batch = s.events();
        while (!batch.isEmpty()) {
            offsetAsked = offsetAsked || batch.contains(QStringLiteral("{offset \""));
            s.answer(batch);
            batch = s.events(500);
        }
        int const taller = s.view->visiblePageSize();
        QVERIFY(taller > n);
        QVERIFY(offsetAsked);
        QCOMPARE(s.table.offset(), 1000000 - taller);
        QCOMPARE(s.shown(taller - 1, 0), QStringLiteral("r999999c0"));
    }

    // A scroll asks for "offset" only; the answer shows the rows of the new
    // offset in the same items' places, and the model stays sound.
    void scrollAsksForTheOffset()
    {
        Session s;
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        QAbstractItemModelTester tester(s.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        int const n = s.view->visiblePageSize();
        s.bar()->setValue(500000);
        QString const scroll = s.events();
        QCOMPARE(scroll, configure(QStringLiteral("{offset \"500000\"}")));
        s.answer(scroll);
        QCOMPARE(s.node()->getAUIOffset(), 500000);
        QCOMPARE(s.model()->rowCount(), n + 1);
        QCOMPARE(s.model()->getFirst(), 500000);
        QCOMPARE(s.shown(0, 0), QStringLiteral("r500000c0"));
        QCOMPARE(s.shown(n, 4), QStringLiteral("r%1c4").arg(500000 + n));
        QCOMPARE(s.bar()->value(), 500000);

        // A small step keeps the overlapping items and remaps their indexes.
        QPersistentModelIndex const kept = s.model()->indexForVMRow(500003, 1);
        s.bar()->setValue(500002);
        QString const step = s.events();
        QCOMPARE(step, configure(QStringLiteral("{offset \"500002\"}")));
        s.answer(step);
        QVERIFY(kept.isValid());
        QCOMPARE(kept.row(), 1);
        QCOMPARE(kept.data().toString(), QStringLiteral("r500003c1"));

        // Beyond the last page the request stops at the last page.
        s.bar()->setValue(s.bar()->maximum() + 50);
        QCOMPARE(s.events(), configure(QStringLiteral("{offset \"%1\"}").arg(1000000 - n)));
    }

    // Three scrolls while the runtime has not answered: after the answer
    // the view shows the answered offset, then asks once for the last.
    void unansweredScrollsAskOnceForTheLast()
    {
        Session s;
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        s.bar()->setValue(100);
        QString const first = s.events();
        QCOMPARE(first, configure(QStringLiteral("{offset \"100\"}")));
        s.bar()->setValue(200);
        s.bar()->setValue(300);
        QCOMPARE(s.events(300), QString());
        s.answer(first);
        QString const last = s.events();
        QCOMPARE(last, configure(QStringLiteral("{offset \"300\"}")));
        QCOMPARE(s.events(300), QString());
        s.answer(last);
        QCOMPARE(s.shown(0, 0), QStringLiteral("r300c0"));
        QCOMPARE(s.bar()->value(), 300);
    }

    // Row moves of the local actions: a step moves the current row and the
    // page; a direct move goes to the last row with its page.
    void rowMovesSendCurrentRowAndOffset()
    {
        Session s;
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        int const n = s.node()->getAUIPageSize();
        s.node()->navigate(QStringLiteral("nextrow"));
        QString const next = s.events();
        QCOMPARE(next, configure(QStringLiteral("{currentRow \"1\"}")));
        s.answer(next);
        QCOMPARE(s.view->getCurrentRow(), 1);
        s.node()->navigate(QStringLiteral("nextpage"));
        QString const page = s.events();
        QCOMPARE(page, configure(QStringLiteral("{currentRow \"%1\"}").arg(n - 1)));
        s.answer(page);
        s.node()->navigate(QStringLiteral("nextpage"));
        QString const beyond = s.events();
        QCOMPARE(beyond, configure(QStringLiteral("{currentRow \"%1\"}{offset \"%2\"}").arg(2 * n - 2).arg(n - 1)));
        s.answer(beyond);
        QCOMPARE(s.shown(0, 0), QStringLiteral("r%1c0").arg(n - 1));
        s.node()->navigate(QStringLiteral("lastrow"));
        QCOMPARE(s.events(), configure(QStringLiteral("{currentRow \"999999\"}{offset \"%1\"}").arg(1000000 - n)));
    }

    // A step down from the last row of an input reaches the empty row after
    // it; a display array stays on its last row.
    void stepBeyondTheLastRow_data()
    {
        QTest::addColumn<QByteArray>("dialogType");
        QTest::addColumn<int>("target");
        QTest::newRow("input") << QByteArray("InputArray") << 5;
        QTest::newRow("display") << QByteArray("DisplayArray") << 4;
    }
    void stepBeyondTheLastRow()
    {
        QFETCH(QByteArray, dialogType);
        QFETCH(int, target);
        TableRuntime::Options options;
        options.rows = 5;
        options.columns = 3;
        options.dialogType = dialogType;
        Session s(options);
        QVERIFY(s.open());
        QString batch = s.events();
        while (!batch.isEmpty()) {
            s.answer(batch);
            batch = s.events(300);
        }
        s.node()->navigate(QStringLiteral("lastrow"));
        QString const last = s.events();
        QVERIFY2(last.endsWith(configure(QStringLiteral("{currentRow \"4\"}"))), qPrintable(last));
        s.answer(last);
        QCOMPARE(s.node()->getAUICurrentRow(), 4);
        s.node()->navigate(QStringLiteral("nextrow"));
        if (target == 4) {
            QCOMPARE(s.events(300), QString());
        } else {
            QString const beyond = s.events();
            QVERIFY2(beyond.endsWith(configure(QStringLiteral("{currentRow \"5\"}"))), qPrintable(beyond));
        }
    }

    // In a display array with several selectable rows, a click sends the
    // current row and its selection; Control and Shift make the modes, and
    // the runtime's RowInfo nodes show its selection in the view.
    void modifierClicksSelect()
    {
        TableRuntime::Options options;
        options.multiRowSelection = true;
        Session s(options);
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        auto clickRow = [&](int qtRow, Qt::KeyboardModifiers modifiers) {
            QRect const cell = s.view->visualRect(s.model()->index(qtRow, 1));
            QTest::mouseClick(s.view->viewport(), Qt::LeftButton, modifiers, cell.center());
            return s.events();
        };
        auto selection = [](int start, int end, char const* mode) {
            return QStringLiteral("{RowSelectionEvent 0{{idRef \"100\"}{startIndex \"%1\"}{endIndex \"%2\"}"
                                  "{selectionMode \"%3\"}}{}}")
                .arg(start)
                .arg(end)
                .arg(QLatin1String(mode));
        };
        auto selected = [&]() {
            QList<int> rows;
            for (QModelIndex const& index : s.view->selectionModel()->selectedRows())
                rows << s.model()->getVMRow(index);
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        struct Step {
            int row;
            Qt::KeyboardModifiers modifiers;
            int start;
            int end;
            char const* mode;
            QList<int> shown;
        };
        // The anchor follows the current row the runtime answers until a
        // Shift selection uses it.
        Step const steps[] = {
            {3, Qt::NoModifier, 3, 3, "set", {3}},
            {5, Qt::ControlModifier, 5, 5, "exset", {3, 5}},
            {3, Qt::ControlModifier, 3, 3, "unset", {5}},
            {7, Qt::ShiftModifier, 3, 7, "set", {3, 4, 5, 6, 7}},
            {1, Qt::ShiftModifier | Qt::ControlModifier, 3, 1, "exset", {1, 2, 3, 4, 5, 6, 7}},
        };
        for (Step const& step : steps) {
            QString const batch = clickRow(step.row, step.modifiers);
            QCOMPARE(batch, configure(QStringLiteral("{currentRow \"%1\"}").arg(step.row))
                         + selection(step.start, step.end, step.mode));
            s.answer(batch);
            QCOMPARE(selected(), step.shown);
            QCOMPARE(s.view->getCurrentRow(), step.row);
        }
        // A right click inside the selection keeps it; a middle click never
        // selects.
        QRect const cell = s.view->visualRect(s.model()->index(4, 0));
        QTest::mouseClick(s.view->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
        QCOMPARE(s.events(), configure(QStringLiteral("{currentRow \"4\"}")));
    }

    // Keys of a display array with several selectable rows: Shift moves and
    // selects from the anchor, Control only moves, Space selects the row.
    void keysMoveAndSelect()
    {
        TableRuntime::Options options;
        options.multiRowSelection = true;
        Session s(options);
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        QTest::keyClick(s.view, Qt::Key_Down, Qt::ShiftModifier);
        QString const shift = s.events();
        QCOMPARE(shift, configure(QStringLiteral("{currentRow \"1\"}"))
                     + QStringLiteral("{RowSelectionEvent 0{{idRef \"100\"}{startIndex \"0\"}{endIndex \"1\"}"
                                      "{selectionMode \"set\"}}{}}"));
        s.answer(shift);
        QTest::keyClick(s.view, Qt::Key_Down, Qt::ControlModifier);
        QString const control = s.events();
        QCOMPARE(control, configure(QStringLiteral("{currentRow \"2\"}")));
        s.answer(control);
        QTest::keyClick(s.view, Qt::Key_Space);
        QCOMPARE(s.events(), QStringLiteral("{RowSelectionEvent 0{{idRef \"100\"}{startIndex \"2\"}{endIndex \"2\"}"
                                            "{selectionMode \"set\"}}{}}"));
    }

    // Row and page moves typed faster than the runtime answers all count:
    // a key that comes while a move is unanswered waits and is played once
    // the answer came, so the table ends where an instant runtime puts it.
    void movesTypedAheadAllCount_data()
    {
        QTest::addColumn<QVector<int>>("keys");
        QTest::newRow("page downs") << QVector<int>(20, Qt::Key_PageDown);
        QTest::newRow("downs, ups and page ups")
            << QVector<int>(6, Qt::Key_PageDown) + QVector<int>(3, Qt::Key_Up) + QVector<int>(2, Qt::Key_PageUp)
                + QVector<int>(4, Qt::Key_Down);
        QTest::newRow("end, then ups") << QVector<int>{Qt::Key_End} + QVector<int>(5, Qt::Key_Up);
        QTest::newRow("home, then downs")
            << QVector<int>(3, Qt::Key_PageDown) + QVector<int>{Qt::Key_Home} + QVector<int>(2, Qt::Key_Down);
    }
    void movesTypedAheadAllCount()
    {
        QFETCH(QVector<int>, keys);
        TableRuntime::Options options;
        options.dialog = true;
        auto const type = [](Session& s, int key) {
            QWidget* const focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : s.view, Qt::Key(key));
        };
        int instant = -1;
        {
            Session s(options);
            QVERIFY(s.start());
            for (int const key : keys) {
                type(s, key);
                QString const batch = s.events(1000);
                if (!batch.isEmpty())
                    s.answer(batch);
            }
            s.settle();
            instant = s.table.currentRow();
        }
        QVERIFY(instant > 0);
        Session s(options);
        QVERIFY(s.start());
        for (int const key : keys) {
            type(s, key);
            // A typist's pace, not a wait for the client.
            QTest::qWait(15);
        }
        // A runtime that takes 300 ms for each answer.
        for (QString batch = s.events(); !batch.isEmpty(); batch = s.events(1000)) {
            // The slow runtime's time to answer, not a wait for the client.
            QTest::qWait(300);
            s.answer(batch);
        }
        QCOMPARE(s.table.currentRow(), instant);
        QCOMPARE(s.node()->getAUICurrentRow(), instant);
    }

    // The menu of the current row's cell offers the copy entries: a row
    // is its shown cells in the header's order, the visible table its page
    // from the runtime's offset.
    void copyEntriesOfTheCellMenu()
    {
        TableRuntime::Options options;
        options.columns = 4;
        Session s(options);
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        s.node()->navigate(QStringLiteral("nextrow"));
        s.answer(s.events());
        s.node()->navigate(QStringLiteral("nextrow"));
        s.answer(s.events());
        QCOMPARE(s.view->getCurrentRow(), 2);
        s.runtime.send(s.table.update(TableRuntime::columnId(1), "{hidden \"1\"}"));
        QTRY_VERIFY(s.view->isColumnHidden(1));

        QStringList const entries = TableSession::contextMenu(
            s.view->viewport(), s.view->visualRect(s.model()->index(2, 2)).center(),
            [](QMenu*) { return QStringLiteral("Copy Row"); });
        QVERIFY2(entries.contains(QStringLiteral("Copy Cell")), qPrintable(entries.join(',')));
        QCOMPARE(entries.mid(entries.size() - 4), QStringList({QStringLiteral("Copy Cell"),
                                                                QStringLiteral("Copy Visible Column"),
                                                                QStringLiteral("Copy Row"),
                                                                QStringLiteral("Copy Visible Table")}));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("r2c0\tr2c2\tr2c3"));

        auto* const strategy = dynamic_cast<TablePrivateItemView*>(s.node()->getPrivate());
        QVERIFY(strategy);
        int const height = s.view->viewport()->height();
        int const rowHeight = s.view->verticalHeader()->defaultSectionSize();
        int const rows = s.view->visiblePageSize() + (height % rowHeight != 0 ? 1 : 0);
        strategy->copyTable();
        QStringList const table = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(table.size(), rows + 1);
        QCOMPARE(table.first(), QStringLiteral("r0c0\tr0c2\tr0c3"));
        QCOMPARE(table.last(), QString());
        strategy->copyColumn(3);
        QStringList const column = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        QCOMPARE(column.size(), rows + 1);
        QCOMPARE(column.at(1), QStringLiteral("r1c3"));
    }

    // A right click on a row that is not current asks for the row; its
    // menu opens once the runtime made it current.
    void menuWaitsForTheCurrentRow()
    {
        TableRuntime::Options options;
        options.columns = 4;
        Session s(options);
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        QPoint const at = s.view->visualRect(s.model()->index(3, 1)).center();
        QTest::mousePress(s.view->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, s.view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(s.view->viewport(), &event);
        QTest::mouseRelease(s.view->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QVERIFY(!QApplication::activePopupWidget());
        QString const request = s.events();
        QCOMPARE(request, configure(QStringLiteral("{currentRow \"3\"}")));

        MenuCatcher catcher;
        QStringList const& entries = catcher.entries;
        s.answer(request);
        QTRY_VERIFY(entries.contains(QStringLiteral("Copy Row")));
        QCOMPARE(s.view->getCurrentRow(), 3);
    }

    // A right click on a row that is not current, answered by the runtime
    // with the row and the focus on another field, drops the menu: the table
    // coming current again later opens none.
    void menuDroppedWhenTheFocusLeaves_data()
    {
        QTest::addColumn<bool>("frozen");
        QTest::newRow("table") << false;
        QTest::newRow("frozen columns") << true;
    }
    void menuDroppedWhenTheFocusLeaves()
    {
        QFETCH(bool, frozen);
        TableRuntime::Options options;
        options.columns = 4;
        options.fieldFirst = true;
        if (frozen)
            options.styles = TableRuntime::style("Table", {{"tableType", "frozenTable"}});
        Session s(options);
        QVERIFY(s.start());
        s.send(s.table.order("{un 0{{focus \"100\"}}}"));
        QTRY_COMPARE(s.session()->getCurrentNode().node(), s.node().node());
        QPoint const at = s.view->visualRect(s.model()->index(3, 1)).center();
        MenuCatcher catcher;
        QTest::mousePress(s.view->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, s.view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(s.view->viewport(), &event);
        QTest::mouseRelease(s.view->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QString const request = s.events();
        QVERIFY2(request.contains(QStringLiteral("{currentRow \"3\"}")), qPrintable(request));
        // No menu before the answer.
        QCOMPARE(catcher.count, 0);

        s.answer(request, "{un 0{{focus \"20\"}}}");
        QTRY_COMPARE(s.session()->getCurrentNode().node(), s.session()->getNode(TableRuntime::FieldId).node());
        QCOMPARE(s.strategy()->getContextMenuIndex(), QModelIndex());
        s.send(s.table.order("{un 0{{focus \"100\"}}}"));
        QTRY_COMPARE(s.session()->getCurrentNode().node(), s.node().node());
        QCOMPARE(s.node()->getAUICurrentRow(), 3);
        QVERIFY2(catcher.entries.isEmpty(), qPrintable(catcher.entries.join(',')));
        QVERIFY(!QApplication::activePopupWidget());
    }

    // In an input array the current cell holds the column's line edit; what
    // is typed goes out as the cell's value before the move to another
    // cell, and the runtime's answer shows in the cell.
    void cellEditRoundTrips()
    {
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = 4;
        Session s(options);
        QVERIFY(s.open());
        // Before the page size, the open editor reports its caret.
        QString const shown = s.events();
        QCOMPARE(shown, configure(QStringLiteral("{cursor \"4\"}"), TableRuntime::columnId(0))
                     + pageSizeEvent(s.view->visiblePageSize()));
        s.answer(shown);
        QModelIndex const first = s.model()->index(0, 0);
        auto* editor = qobject_cast<WLineEdit*>(s.view->indexWidget(first));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("r0c0"));
        QVERIFY(EndToEnd::waitForFocus(editor));
        editor->end(false);
        QTest::keyClicks(editor, QStringLiteral("X"));
        QCOMPARE(editor->text(), QStringLiteral("r0c0X"));
        QRect const target = s.view->visualRect(s.model()->index(2, 1));
        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(target.left() + 2,
                                                                                       target.center().y()));
        QString const move = s.events();
        QVERIFY2(move.startsWith(configure(QStringLiteral("{value \"r0c0X\"}"), TableRuntime::valueId(0, 0))),
                 qPrintable(move));
        QVERIFY2(move.contains(configure(QStringLiteral("{currentRow \"2\"}{currentColumn \"1\"}"))), qPrintable(move));
        s.answer(move);
        QCOMPARE(s.table.cell(0, 0), QStringLiteral("r0c0X"));
        QCOMPARE(s.shown(0, 0), QStringLiteral("r0c0X"));
        auto* moved = qobject_cast<WLineEdit*>(s.view->indexWidget(s.model()->index(2, 1)));
        QVERIFY(moved);
        QCOMPARE(moved->text(), QStringLiteral("r2c1"));
        QVERIFY(!s.view->indexWidget(first));

        // A current column the table does not have names no cell: no editor.
        s.runtime.send(s.table.tableUpdate("{currentColumn \"99\"}"));
        QTRY_VERIFY(!s.view->indexWidget(s.model()->index(2, 1)));
        for (int column = 0; column < s.model()->columnCount(); ++column)
            QVERIFY(!s.view->indexWidget(s.model()->index(2, column)));
        s.runtime.send(s.table.tableUpdate("{currentColumn \"1\"}"));
        QTRY_VERIFY(s.view->indexWidget(s.model()->index(2, 1)));
        moved = qobject_cast<WLineEdit*>(s.view->indexWidget(s.model()->index(2, 1)));

        // The runtime removes the table while its editor is open: the
        // widgets go with it.
        QPointer<WTableView> const view = s.view;
        QPointer<WLineEdit> const editor2 = moved;
        s.runtime.send(s.table.removeTable());
        QTRY_VERIFY(!view);
        QVERIFY(!editor2);
        QVERIFY(!s.node());
    }

    // The cell editor of an input array opens its own context menu at once:
    // the editor's entries, then the table's.
    void cellEditorOpensItsMenu()
    {
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = 4;
        Session s(options);
        QVERIFY(s.open());
        s.answer(s.events());
        auto* const editor = qobject_cast<WLineEdit*>(s.view->indexWidget(s.model()->index(0, 0)));
        QVERIFY(editor);
        QVERIFY(EndToEnd::waitForFocus(editor));
        MenuCatcher catcher;
        QStringList const& entries = catcher.entries;
        QPoint const at = editor->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
        QApplication::sendEvent(editor, &event);
        QVERIFY2(entries.filter(QStringLiteral("Select All")).size() == 1, qPrintable(entries.join(QLatin1Char('|'))));
        QVERIFY2(entries.contains(QStringLiteral("Copy Row")), qPrintable(entries.join(QLatin1Char('|'))));
        QCOMPARE(s.events(300), QString());
    }

    // A drag over an input array moves the current cell to the cell under
    // it, so that the cell's editor takes the drop; over the current cell
    // nothing more is asked.
    void dragOverInputArrayMovesTheCell()
    {
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = 4;
        options.rows = 50;
        Session s(options);
        QVERIFY(s.start());
        QMimeData data;
        data.setText(QStringLiteral("dropped"));
        QPoint const at = s.cellPoint(2, 3);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(s.view->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QString const batch = s.events();
        QVERIFY2(batch.contains(configure(QStringLiteral("{currentRow \"2\"}{currentColumn \"3\"}"))),
                 qPrintable(batch));
        s.answer(batch);
        QTRY_VERIFY(s.view->indexWidget(s.model()->index(2, 3)));
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(s.view->viewport(), &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(s.events(600), QString());
    }

    // What the test automation reads of a table view by name follows the
    // runtime's sort and offset.
    void qaPropertiesFollowTheRuntime()
    {
        Session s;
        QVERIFY(s.start());
        WTableView* const view = s.view;
        s.send(s.table.tableUpdate("{sortColumn \"2\"}{sortType \"desc\"}{offset \"20\"}"));
        QTRY_COMPARE(view->property("sortIndicatorSection").toInt(), 2);
        QCOMPARE(view->property("sortIndicatorOrder").toInt(), int(Qt::DescendingOrder));
        QCOMPARE(view->property("sortIndicatorShown").toBool(), true);
        QTRY_COMPARE(view->property("verticalOffset").toInt(), 20 * view->rowHeight(20));
        QCOMPARE(view->property("rowHeight0").toInt(), view->rowHeight(0));
        QCOMPARE(view->property("defaultVerticalSectionSize").toInt(), view->verticalHeader()->defaultSectionSize());
        QPalette const palette = view->palette();
        QCOMPARE(view->property("paletteForegroundColor").toString(), palette.color(view->foregroundRole()).name());
        QCOMPARE(view->property("paletteBackgroundColor").toString(), palette.color(view->backgroundRole()).name());
        QCOMPARE(view->property("paletteHighLightColor").toString(), palette.color(QPalette::Highlight).name());
    }

    // Hostile paging values are held to their bounds, logged once per
    // attribute, and the client goes on.
    void hostileValuesAreClamped()
    {
        Session s;
        QVERIFY(s.open());
        QVERIFY(s.settlePageSize());
        RecordingSink sink;
        QVERIFY(EndToEnd::sendApplied(s.runtime, s.table.tableUpdate("{bufferSize \"99999999\"}{pageSize \"-4\"}{size \"-1\"}"
                                                                     "{offset \"9999999999999\"}{currentRow \"x\"}")));
        Shared<NTable> const table = s.node();
        QVERIFY(table);
        QCOMPARE(table->getAUIBufferSize(), 10000);
        QCOMPARE(table->getAUIPageSize(), 0);
        QCOMPARE(table->getAUISize(), 0);
        QCOMPARE(table->getAUIOffset(), 2000000000);
        QCOMPARE(table->getAUICurrentRow(), 0);
        QVERIFY(s.model()->rowCount() <= 10000);
        QVERIFY(EndToEnd::sendApplied(s.runtime, s.table.tableUpdate("{offset \"-1\"}{size \"2147483647\"}")));
        QCOMPARE(table->getAUIOffset(), 0);
        QCOMPARE(table->getAUISize(), 2000000000);
        QStringList const lines = sink.texts(LogMessage::Error).filter(QStringLiteral("Table 100"));
        QCOMPARE(lines.size(), 5);
        for (char const* name : {"bufferSize", "pageSize", "size", "offset", "currentRow"})
            QCOMPARE(lines.filter(QStringLiteral("\"%1\"").arg(QLatin1String(name))).size(), 1);
    }
};

ZEL_TEST(TestTableEndToEnd);

} // namespace tableendtoend

#include "tst_tableendtoend.moc"
