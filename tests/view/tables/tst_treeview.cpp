#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/support/pngfixtures.h"
#include "tests/view/tables/tablesession.h"
#include "tests/view/tables/treesession.h"
#include "view/tables/ntreeinfo.h"
#include "view/tables/ntreeitem.h"
#include "view/tables/tableprivatetree.h"
#include "view/tables/wtreemodel.h"
#include "view/tables/wtreeview.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace treeview {

// Trees against a scripted runtime on 127.0.0.1 that holds 1,000 top-level
// items of 1,000 children and sends only the page's items: the runtime owns
// expansion, page and current row, the view shows what it answers, and the
// tree model stays consistent for Qt's model tester throughout.

using TreeSession::configure;
using TreeSession::currentRowEvent;
using TreeSession::expandedEvent;

// An action the runtime offers in the window's menus.
QByteArray const GoAction = "{Action 51{{name \"go\"}{text \"Go\"}{active \"1\"}}{}}";

// A tree of a million rows: every one of its 1,000 top items expanded.
TreeRuntime::Options allExpanded()
{
    TreeRuntime::Options options;
    for (int t = 0; t < 1000; ++t)
        options.expanded.insert(t);
    return options;
}

class TestTreeProtocol : public QObject {
    Q_OBJECT
private slots:
    // The whole first order (TreeInfo, 1,000 items, columns) becomes one
    // model reset: the tree kind of view, the top-level items as the root's
    // rows, each page row's cells from the Values of its page row.
    void firstOrderShowsTheRuntimesTree()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        QCOMPARE(s.node()->getPrivate()->getType(), 1);
        QCOMPARE(s.model()->rowCount(), 1000);
        QCOMPARE(s.model()->columnCount(), 2);
        // Items built with "hasChildren" show an expander without a
        // placeholder row.
        QVERIFY(s.model()->hasChildren(s.top(0)));
        QCOMPARE(s.model()->rowCount(s.top(0)), 0);
        QTRY_COMPARE(s.line(0), QStringLiteral("t0c0"));
        QCOMPARE(s.line(3, 1), QStringLiteral("t3c1"));
        QCOMPARE(s.model()->getRowInTable(s.top(999)), -1);
        QCOMPARE(s.view->currentIndex(), s.top(0));
    }

    // A click on an expander asks only for the expansion, once however
    // often it is clicked before the answer; the runtime's children then
    // show under their item, and the collapse leaves a placeholder so that
    // the expander stays.
    void expanderClicksAskTheRuntime()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        QModelIndex const item = s.top(2);
        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, s.expanderOf(item));
        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, s.expanderOf(item));
        QString const expand = s.events();
        QCOMPARE(expand, expandedEvent(2, true));
        QVERIFY(!s.view->isExpanded(item));
        s.answer(expand);
        QTRY_VERIFY(s.view->isExpanded(s.top(2)));
        // The page rows after the item are its first children; the client
        // holds no others.
        int const shown = s.tree.bufferSize() - 3;
        QVERIFY(shown >= 2);
        QCOMPARE(s.model()->rowCount(s.top(2)), shown);
        QCOMPARE(s.line(3), QStringLiteral("t2.0c0"));
        QCOMPARE(s.line(4), QStringLiteral("t2.1c0"));
        QCOMPARE(s.view->currentIndex(), s.top(0));

        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, s.expanderOf(s.top(2)));
        QString const collapse = s.events();
        QCOMPARE(collapse, expandedEvent(2, false));
        s.answer(collapse);
        QTRY_VERIFY(!s.view->isExpanded(s.top(2)));
        QCOMPARE(s.model()->rowCount(s.top(2)), 1);
        QModelIndex const placeholder = s.model()->index(0, 0, s.top(2));
        QVERIFY(placeholder.isValid());
        QCOMPARE(placeholder.parent(), s.top(2));
        QVERIFY(!placeholder.data().isValid());
        QCOMPARE(s.model()->rowCount(placeholder), 0);
        QVERIFY(!s.model()->hasChildren(placeholder));
        QVERIFY(!s.model()->getNTreeItem(placeholder));
        QCOMPARE(s.line(3), QStringLiteral("t3c0"));

        // Expanded again, the children replace the placeholder.
        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, s.expanderOf(s.top(2)));
        s.answer(s.events());
        QTRY_VERIFY(s.view->isExpanded(s.top(2)));
        QCOMPARE(s.model()->rowCount(s.top(2)), shown);
        QCOMPARE(s.model()->index(0, 0, s.top(2)).data().toString(), QStringLiteral("t2.0c0"));
    }

    // The model checks the bounds of index() itself: every row, column and
    // parent outside the tree as the views see it gives no index, and a
    // child's parent is its item's first cell.
    void indexesStayWithinTheTree()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, s.expanderOf(s.top(2)));
        s.answer(s.events());
        QTRY_VERIFY(s.view->isExpanded(s.top(2)));
        WTreeModel* const model = s.model();
        int const shown = model->rowCount(s.top(2));
        QVERIFY(shown >= 2);
        QModelIndex const last = model->index(shown - 1, 1, s.top(2));
        QVERIFY(last.isValid());
        QCOMPARE(last.data().toString(), QStringLiteral("t2.%1c1").arg(shown - 1));
        QCOMPARE(last.parent(), s.top(2));
        QVERIFY(!s.top(2).parent().isValid());
        struct Case {
            int row, column;
            QModelIndex parent;
        };
        for (Case const& c : {Case{1000, 0, {}}, Case{-1, 0, {}}, Case{0, 2, {}}, Case{0, -1, {}},
                              Case{shown, 0, s.top(2)}, Case{0, 0, s.top(2, 1)}, Case{0, 0, s.top(0)},
                              Case{0, 0, last}}) {
            QVERIFY2(!model->index(c.row, c.column, c.parent).isValid(),
                     qPrintable(QStringLiteral("%1,%2 under %3").arg(c.row).arg(c.column).arg(c.parent.row())));
        }
    }

    // "Adjust Size" in the header's menu fits a column of the tree to its
    // cells and title, as in a table.
    void adjustSizeFitsTheColumn()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        QHeaderView* const header = s.view->header();
        header->resizeSection(0, 300);
        QPoint const at(header->sectionViewportPosition(0) + 20, header->height() / 2);
        QStringList const entries
            = TableSession::contextMenu(header->viewport(), at, [](QMenu*) { return QStringLiteral("Adjust Size"); });
        QVERIFY2(entries.contains(QStringLiteral("Adjust Size")), qPrintable(entries.join(QLatin1Char(','))));
        QTRY_VERIFY(header->sectionSize(0) < 300);
        int const adjusted = header->sectionSize(0);
        // The width Qt's own fitting gives the column.
        header->resizeSection(0, 300);
        s.view->resizeColumnToContents(0);
        QCOMPARE(adjusted, header->sectionSize(0));
        QCOMPARE(s.events(300), QString());
    }

    void wheelScrollsTheTree_data()
    {
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<int>("sideways");
        QTest::addColumn<QString>("asked");
        QTest::newRow("a notch down") << QPoint(0, -120) << 0 << configure(QStringLiteral("{offset \"3\"}"));
        QTest::newRow("a swipe to the right") << QPoint(-120, 0) << 1 << QString();
        QTest::newRow("a swipe back to the left") << QPoint(120, 0) << -1 << QString();
    }
    // The wheel over a wide tree scrolls it as over a table: down, the
    // runtime is asked for the next rows; sideways (a tilt wheel, a swipe),
    // the columns move one step and the runtime hears nothing.
    void wheelScrollsTheTree()
    {
        QFETCH(QPoint, angle);
        QFETCH(int, sideways);
        QFETCH(QString, asked);
        TreeRuntime::Options options;
        options.columns = 20;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        QScrollBar* const bar = s.view->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 2 * bar->singleStep());
        bar->setValue(bar->singleStep());
        QPoint const at = s.view->viewport()->rect().center();
        QWheelEvent wheel(at, s.view->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(s.view->viewport(), &wheel);
        QCOMPARE(bar->value(), (1 + sideways) * bar->singleStep());
        QCOMPARE(s.events(asked.isEmpty() ? 300 : 5000), asked);
    }

    // A click on a row asks for it as the current row; the view follows
    // only the runtime's answer.
    void clickOnRowRequestsCurrentRow()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, s.cellPoint(s.top(4, 1)));
        QString const batch = s.events();
        QCOMPARE(batch, currentRowEvent(4));
        // The selection stays the runtime's until it answers.
        QVERIFY(s.view->selectionModel()->isRowSelected(0, QModelIndex()));
        QVERIFY(!s.view->selectionModel()->isRowSelected(4, QModelIndex()));
        s.answer(batch);
        QTRY_COMPARE(s.view->currentIndex(), s.top(4));
        QCOMPARE(s.view->getCurrentRow(), 4);
        QVERIFY(s.view->selectionModel()->isRowSelected(4, QModelIndex()));
        QVERIFY(!s.view->selectionModel()->isRowSelected(0, QModelIndex()));
    }

    // The menu of the current row opens at once, from a right click or
    // from the menu key, asks the runtime for nothing, and offers the
    // runtime's actions only: a tree has no copy entries.
    void rowMenuHasNoCopyEntries_data()
    {
        QTest::addColumn<bool>("menuKey");
        QTest::newRow("right click") << false;
        QTest::newRow("menu key") << true;
    }
    void rowMenuHasNoCopyEntries()
    {
        QFETCH(bool, menuKey);
        TreeRuntime::Options options;
        options.currentRow = 2;
        options.dialogChildren = GoAction;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        QTRY_COMPARE(s.view->currentIndex(), s.top(2));
        QVERIFY(EndToEnd::waitForFocus(s.view));
        TableSession::MenuCatcher catcher;
        QPoint const at = s.shownPoint(s.top(2, 1));
        if (menuKey) {
            s.menuKey();
        } else {
            s.rightButton(QEvent::MouseButtonPress, at);
            s.rightButton(QEvent::MouseButtonRelease, at);
        }
        QTRY_COMPARE(catcher.entries, QStringList{QStringLiteral("Go")});
        QCOMPARE(catcher.owner.data(), static_cast<QWidget*>(s.view));
        QCOMPARE(s.events(300), QString());
    }

    // A right click on a row that is not current asks for that row; the
    // row's menu opens once the runtime made it current, whether the button
    // went up before the answer or is held while it comes.
    void rowMenuWaitsForTheRow_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("released before the answer") << false;
        QTest::newRow("held while the runtime answers") << true;
    }
    void rowMenuWaitsForTheRow()
    {
        QFETCH(bool, held);
        TreeRuntime::Options options;
        options.dialogChildren = GoAction;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        QTRY_COMPARE(s.view->currentIndex(), s.top(0));
        TableSession::MenuCatcher catcher;
        QPoint const at = s.shownPoint(s.top(3, 1));
        s.rightButton(QEvent::MouseButtonPress, at);
        if (!held)
            s.rightButton(QEvent::MouseButtonRelease, at);
        QString const request = s.events();
        QCOMPARE(request, currentRowEvent(3));
        QVERIFY2(catcher.entries.isEmpty(), qPrintable(catcher.entries.join(',')));
        s.answer(request);
        QTRY_COMPARE(catcher.entries, QStringList{QStringLiteral("Go")});
        QCOMPARE(catcher.owner.data(), static_cast<QWidget*>(s.view));
        QCOMPARE(s.view->currentIndex(), s.top(3));
        if (held)
            s.rightButton(QEvent::MouseButtonRelease, at);
        QCOMPARE(s.events(300), QString());
    }

    // Dragging the mouse across rows with the button held selects nothing:
    // the press asks for its row, the selection stays the runtime's.
    void dragAcrossRowsSelectsNothing()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        QTRY_VERIFY(s.view->selectionModel()->isRowSelected(0, QModelIndex()));
        QTest::mousePress(s.view->viewport(), Qt::LeftButton, {}, s.cellPoint(s.top(1, 1)));
        for (int row : {2, 3}) {
            QMouseEvent move(QEvent::MouseMove, s.cellPoint(s.top(row, 1)), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(s.view->viewport(), &move);
        }
        QTest::mouseRelease(s.view->viewport(), Qt::LeftButton, {}, s.cellPoint(s.top(3, 1)));
        QCOMPARE(s.events(), currentRowEvent(1));
        QCOMPARE(s.view->selectionModel()->selectedRows(), QModelIndexList{s.top(0)});
    }

    // With the runtime's selection of several rows, a click inside it asks
    // on release, and only when released over the pressed row.
    void multiRowClicksActOnRelease()
    {
        TreeRuntime::Options options;
        options.multiRowSelection = true;
        options.selected = {1, 2, 3};
        TreeSession::Session s(options);
        QVERIFY(s.start());
        QTRY_VERIFY(s.view->selectionModel()->isRowSelected(2, QModelIndex()));
        QCOMPARE(s.view->selectionModel()->selectedRows().size(), 3);

        QTest::mousePress(s.view->viewport(), Qt::LeftButton, {}, s.cellPoint(s.top(2, 1)));
        QCOMPARE(s.events(600), QString());
        QTest::mouseRelease(s.view->viewport(), Qt::LeftButton, {}, s.cellPoint(s.top(4, 1)));
        QCOMPARE(s.events(600), QString());

        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, s.cellPoint(s.top(2, 1)));
        QString const batch = s.events();
        QVERIFY2(batch.startsWith(currentRowEvent(2)), qPrintable(batch));
        QVERIFY2(batch.contains(QStringLiteral("{RowSelectionEvent 0{{idRef \"100\"}{startIndex \"2\"}"
                                               "{endIndex \"2\"}{selectionMode \"set\"}}{}}")),
                 qPrintable(batch));
        // The selection is still the runtime's.
        QCOMPARE(s.view->selectionModel()->selectedRows().size(), 3);
    }

    // The tree's keys from the current item: what each sends in one event.
    void treeKeys_data()
    {
        QTest::addColumn<std::set<int>>("expanded");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("sent");
        std::set<int> const none;
        std::set<int> const first{0};
        QTest::newRow("Right expands") << none << 0 << 0 << int(Qt::Key_Right) << expandedEvent(0, true);
        QTest::newRow("Plus expands") << none << 0 << 1 << int(Qt::Key_Plus) << expandedEvent(1, true);
        QTest::newRow("Plus on expanded") << first << 0 << 0 << int(Qt::Key_Plus) << QString();
        QTest::newRow("Right enters first child") << first << 0 << 0 << int(Qt::Key_Right) << currentRowEvent(1);
        QTest::newRow("Right on leaf") << first << 0 << 2 << int(Qt::Key_Right) << QString();
        QTest::newRow("Minus collapses") << first << 0 << 0 << int(Qt::Key_Minus) << expandedEvent(0, false);
        QTest::newRow("Minus on collapsed") << none << 0 << 3 << int(Qt::Key_Minus) << QString();
        QTest::newRow("Left collapses") << first << 0 << 0 << int(Qt::Key_Left) << expandedEvent(0, false);
        QTest::newRow("Left to parent") << first << 0 << 4 << int(Qt::Key_Left) << currentRowEvent(0);
        // The parent's row lies above the page: the runtime's
        // "currentParentRow" names it.
        QTest::newRow("Left to parent above the page") << first << 500 << 503 << int(Qt::Key_Left)
                                                       << currentRowEvent(0);
        QTest::newRow("Left on top-level") << none << 0 << 5 << int(Qt::Key_Left) << QString();
        QTest::newRow("Asterisk") << none << 0 << 0 << int(Qt::Key_Asterisk) << QString();
    }
    void treeKeys()
    {
        QFETCH(std::set<int>, expanded);
        QFETCH(int, offset);
        QFETCH(int, currentRow);
        QFETCH(int, key);
        QFETCH(QString, sent);
        TreeRuntime::Options options;
        options.expanded = expanded;
        options.offset = offset;
        options.currentRow = currentRow;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        QTRY_COMPARE(s.view->getCurrentRow(), currentRow);
        QTest::keyClick(s.view, Qt::Key(key));
        QCOMPARE(s.events(sent.isEmpty() ? 600 : 5000), sent);
    }

    // A key whose answer changes the tree: Right expands, the next Right
    // moves into the children, Left goes back to the parent, Minus
    // collapses; each step waits for the runtime.
    void keysWalkTheTreeThroughTheRuntime()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        QTest::keyClick(s.view, Qt::Key_Right);
        s.answer(s.events());
        QTRY_VERIFY(s.view->isExpanded(s.top(0)));
        QTest::keyClick(s.view, Qt::Key_Right);
        QString const down = s.events();
        QCOMPARE(down, currentRowEvent(1));
        s.answer(down);
        QTRY_COMPARE(s.view->currentIndex(), s.model()->index(0, 0, s.top(0)));
        QCOMPARE(Shared<NTreeInfo>(s.session()->getNode(TreeRuntime::TreeInfoId))->getAUICurrentParentRow(), 0);
        QTest::keyClick(s.view, Qt::Key_Left);
        QString const up = s.events();
        QCOMPARE(up, currentRowEvent(0));
        s.answer(up);
        QTRY_COMPARE(s.view->currentIndex(), s.top(0));
        QTest::keyClick(s.view, Qt::Key_Minus);
        s.answer(s.events());
        QTRY_VERIFY(!s.view->isExpanded(s.top(0)));
        QCOMPARE(s.line(1), QStringLiteral("t1c0"));
    }

    // The virtual bar asks for the offset alone and the rows move only
    // with the runtime's page, also in a tree of a million rows whose client
    // side holds the top-level items and one page of children.
    void scrollingAsksOnlyForTheOffset()
    {
        TreeSession::Session s(allExpanded());
        QVERIFY(s.start());
        QCOMPARE(s.tree.size(), 1001000);
        WScrollBar* const bar = s.view->getVirtualScrollBar();
        QVERIFY(bar);
        QTRY_COMPARE(bar->maximum(), 1001000 - s.view->visiblePageSize());
        bar->setValue(500000);
        QString const batch = s.events();
        QCOMPARE(batch, configure(QStringLiteral("{offset \"500000\"}")));
        QCOMPARE(s.line(0), QStringLiteral("t0c0"));
        s.answer(batch);
        QString const expected = s.tree.cellText(500000, 0);
        QTRY_COMPARE(s.line(0), expected);
        QCOMPARE(s.line(1), s.tree.cellText(500001, 0));
        QCOMPARE(s.events(600), QString());

        bar->setValue(bar->maximum());
        QString const end = s.events();
        QCOMPARE(end, configure(QStringLiteral("{offset \"%1\"}").arg(bar->maximum())));
        s.answer(end);
        QTRY_COMPARE(s.line(0), s.tree.cellText(bar->maximum(), 0));
        // The client holds the top-level items and the page's children only.
        int items = 0;
        Shared<Node> const info = s.session()->getNode(TreeRuntime::TreeInfoId);
        for (Shared<Node> const& top : info->getChildren())
            items += 1 + top->getChildren().size();
        QVERIFY2(items <= 1000 + s.tree.bufferSize(), qPrintable(QString::number(items)));
    }

    // A page of a million rows moves the bars by less than a pixel and
    // changes no widget of the window's layout: the page change repaints
    // neither bar and lays out nothing of the window around the tree.
    void pageChangeLeavesBarsAndWindowAlone()
    {
        TreeSession::Session s(allExpanded());
        QVERIFY(s.start());
        WScrollBar* const bar = s.view->getVirtualScrollBar();
        QVERIFY(bar);
        // A page off the top, where the next pages move the handle by less
        // than a pixel.
        int const page = s.tree.pageSize();
        bar->setValue(page);
        s.answer(s.events());
        QTRY_COMPARE(s.line(0), s.tree.cellText(page, 0));

        class Watch : public QObject {
        public:
            QStringList barPaints;
            int windowLayouts = 0;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint && qobject_cast<QScrollBar*>(watched))
                    barPaints << QString::fromLatin1(watched->metaObject()->className());
                if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()
                    && static_cast<QWidget*>(watched)->isWindow())
                    ++windowLayouts;
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        for (int n = 2; n <= 4; ++n) {
            int const offset = n * page;
            bar->setValue(offset);
            s.answer(s.events());
            QTRY_COMPARE(s.line(0), s.tree.cellText(offset, 0));
            QCOMPARE(s.line(1), s.tree.cellText(offset + 1, 0));
        }
        QTest::qWait(100);
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.barPaints, QStringList());
        QCOMPARE(watch.windowLayouts, 0);
        QCOMPARE(bar->value(), 4 * page);
    }

    // A page change refills and announces each cell of the page once: the
    // table's refill of the buffered cells serves the tree's refresh.
    void pageChangeAnnouncesEachCellOnce()
    {
        TreeSession::Session s(allExpanded());
        QVERIFY(s.start());
        WScrollBar* const bar = s.view->getVirtualScrollBar();
        int const page = s.tree.pageSize();
        bar->setValue(page);
        s.answer(s.events());
        QTRY_COMPARE(s.line(0), s.tree.cellText(page, 0));
        QSignalSpy changed(s.model(), &QAbstractItemModel::dataChanged);
        bar->setValue(2 * page);
        s.answer(s.events());
        QTRY_COMPARE(s.line(0), s.tree.cellText(2 * page, 0));
        QMap<QString, int> counts;
        for (QList<QVariant> const& signal : changed) {
            QModelIndex const from = signal.at(0).value<QModelIndex>();
            QModelIndex const to = signal.at(1).value<QModelIndex>();
            for (int r = from.row(); r <= to.row(); ++r)
                for (int c = from.column(); c <= to.column(); ++c)
                    counts[QStringLiteral("%1:%2").arg(s.model()->getRowInTable(from.sibling(r, c))).arg(c)]++;
        }
        QCOMPARE(counts.size(), 2 * s.tree.bufferSize());
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key()));
        QCOMPARE(s.rowIndex(2 * page, 1).data().toString(), s.tree.cellText(2 * page, 1));
        QCOMPARE(s.line(page - 1, 1), s.tree.cellText(3 * page - 1, 1));
    }
};

class TestTreeModelRules : public QObject {
    Q_OBJECT
private slots:
    // "hasChildren" and "expanded" updates of a childless item: a
    // placeholder while it is collapsed with children at the runtime, none
    // once it has none; dropping the expander announces one insertion and
    // one removal so that the views repaint the row.
    void placeholdersFollowTheTreeAttributes()
    {
        TreeRuntime::Options options;
        options.children = 0;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        int const id = TreeRuntime::topId(1);
        QCOMPARE(s.model()->rowCount(s.top(1)), 0);
        QVERIFY(!s.model()->hasChildren(s.top(1)));

        s.send(s.tree.update(id, "{hasChildren \"1\"}"));
        QTRY_COMPARE(s.model()->rowCount(s.top(1)), 1);
        QVERIFY(s.model()->hasChildren(s.top(1)));

        QSignalSpy inserted(s.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(s.model(), &QAbstractItemModel::rowsRemoved);
        s.send(s.tree.update(id, "{hasChildren \"0\"}"));
        QCOMPARE(s.model()->rowCount(s.top(1)), 0);
        QTRY_COMPARE(removed.size(), 1);
        QCOMPARE(inserted.size(), 0);

        // An item built with "hasChildren" has no placeholder; when its
        // "hasChildren" falls, row 0 under it is inserted and removed once
        // each, so that the views drop its expander.
        s.send(s.tree.order("{an 400 TreeItem 950{{row \"-1\"}{hasChildren \"1\"}}{}}"));
        QTRY_COMPARE(s.model()->rowCount(), 1001);
        QModelIndex const added = s.top(1000);
        QCOMPARE(s.model()->getNTreeItem(added)->getId(), 950);
        QCOMPARE(s.model()->rowCount(added), 0);
        QVERIFY(s.model()->hasChildren(added));
        inserted.clear();
        removed.clear();
        s.send(s.tree.update(950, "{hasChildren \"0\"}"));
        QTRY_COMPARE(inserted.size(), 1);
        QTRY_COMPARE(removed.size(), 1);
        QCOMPARE(inserted.first().at(0).value<QModelIndex>(), s.top(1000));
        QCOMPARE(s.model()->rowCount(s.top(1000)), 0);
        QVERIFY(!s.model()->hasChildren(s.top(1000)));
    }

    void hasChildrenFollowsTheAttribute_data()
    {
        QTest::addColumn<bool>("expanded");
        QTest::newRow("expanded") << true;
        QTest::newRow("collapsed, its children kept") << false;
    }
    // An item's expander follows its "hasChildren" alone: an item whose
    // children were sent shows neither expander nor children once the
    // runtime says it has none, and both again when it says it has.
    void hasChildrenFollowsTheAttribute()
    {
        QFETCH(bool, expanded);
        TreeSession::Session s;
        QVERIFY(s.start());
        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, s.expanderOf(s.top(2)));
        s.answer(s.events());
        QTRY_VERIFY(s.view->isExpanded(s.top(2)));
        int const children = s.model()->rowCount(s.top(2));
        QVERIFY(children > 0);
        QVERIFY(s.model()->hasChildren(s.top(2)));
        QModelIndex const below = expanded ? s.model()->index(0, 0, s.top(2)) : s.top(3);
        if (!expanded) {
            // A runtime that collapses the item and keeps its children.
            QByteArray order = "{un " + QByteArray::number(TreeRuntime::topId(2)) + "{{expanded \"0\"}}}";
            for (int k = 0; k < children; ++k)
                order += "{un " + QByteArray::number(TreeRuntime::childId(2, k)) + "{{row \"-1\"}}}";
            s.send(s.tree.order(order));
            QTRY_VERIFY(!s.view->isExpanded(s.top(2)));
            QCOMPARE(s.model()->rowCount(s.top(2)), children);
        }
        QRect const expander = s.view->getExpandCollapseRect(s.top(2));
        auto const shown = [&] {
            s.view->repaint();
            return s.view->viewport()->grab(expander).toImage();
        };
        QImage const withExpander = shown();
        QCOMPARE(s.view->indexBelow(s.top(2)), below);

        s.send(s.tree.update(TreeRuntime::topId(2), "{hasChildren \"0\"}"));
        QVERIFY(!s.model()->hasChildren(s.top(2)));
        QCOMPARE(s.model()->rowCount(s.top(2)), children);
        QTRY_COMPARE(s.view->indexBelow(s.top(2)), s.top(3));
        QTRY_VERIFY(shown() != withExpander);

        s.send(s.tree.update(TreeRuntime::topId(2), "{hasChildren \"1\"}"));
        QVERIFY(s.model()->hasChildren(s.top(2)));
        QTRY_COMPARE(s.view->indexBelow(s.top(2)), below);
        QTRY_COMPARE(shown(), withExpander);
    }

    // A Value's picture reaches its tree cell as a pixmap: the model answers
    // it as the cell's decoration, and the first column paints it beside the
    // expander; an empty "image" clears it.
    void cellPicturesAreShown()
    {
        QTemporaryDir dir;
        QString const path = PngFixtures::file(dir.path(), QStringLiteral("red.png"), 12, 12);
        QVERIFY(!path.isEmpty());
        TreeSession::Session s;
        QVERIFY(s.start());
        QByteArray const image = "{image \"" + path.toUtf8() + "\"}";
        s.send(s.tree.update(TreeRuntime::valueId(0, 1), image) + s.tree.update(TreeRuntime::valueId(1, 1), image));
        for (int column : {0, 1}) {
            QModelIndex const cell = s.rowIndex(1, column);
            QTRY_COMPARE(qvariant_cast<QPixmap>(cell.data(Qt::DecorationRole)).size(), QSize(12, 12));
            QVERIFY(!s.rowIndex(2, column).data(Qt::DecorationRole).isValid());
        }
        // Red shows in the first column's cell of row 1 only.
        auto const redIn = [&s](int row) {
            QRect const rect = s.view->visualRect(s.rowIndex(row));
            s.view->viewport()->repaint();
            QImage const shown = s.view->viewport()->grab(rect).toImage();
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixelColor(x, y) == QColor(Qt::red))
                        return true;
            return false;
        };
        QVERIFY(redIn(1));
        QVERIFY(!redIn(2));
        s.send(s.tree.update(TreeRuntime::valueId(0, 1), "{image \"\"}"));
        QTRY_VERIFY(!s.rowIndex(1).data(Qt::DecorationRole).isValid());
        QVERIFY(!redIn(1));
        QCOMPARE(s.events(300), QString());
    }

    // A child added under an expanded item is one insertion, ended after
    // its own subtree was built; its removal is one removal.
    void subtreeIsAnnouncedOnce()
    {
        TreeRuntime::Options options;
        options.children = 0;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        QSignalSpy inserted(s.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(s.model(), &QAbstractItemModel::rowsRemoved);
        s.send(s.tree.order("{un 10000001{{hasChildren \"1\"}{expanded \"1\"}}}"
                            "{an 10000001 TreeItem 900{{row \"-1\"}{hasChildren \"1\"}{expanded \"1\"}}"
                            "{{TreeItem 901{{row \"-1\"}}{}}{TreeItem 902{{row \"-1\"}}{}}}}"));
        QTRY_COMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(0).value<QModelIndex>(), s.top(1));
        QModelIndex const child = s.model()->index(0, 0, s.top(1));
        QCOMPARE(s.model()->rowCount(child), 2);
        QCOMPARE(s.model()->index(1, 0, child).parent(), child);
        s.send(s.tree.order("{rn 900}"));
        QTRY_COMPARE(removed.size(), 1);
        QCOMPARE(s.model()->rowCount(s.top(1)), 0);
        QCOMPARE(s.model()->rowCount(), 1000);
    }

    // The refresh walks the page rows in order and stops at the first row
    // without an item: what lies after it waits until the page is whole.
    void refreshStopsAtTheFirstMissingPageRow()
    {
        TreeRuntime::Options options;
        options.children = 0;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        s.send(s.tree.order("{un 10000002{{row \"-1\"}}}{un 10000005{{hasChildren \"1\"}{expanded \"1\"}}}"
                            "{an 10000005 TreeItem 960{{row \"-1\"}}{}}"));
        QTRY_COMPARE(s.model()->rowCount(s.top(5)), 1);
        QTest::qWait(100);
        QVERIFY(!s.view->isExpanded(s.top(5)));
        s.send(s.tree.order("{un 10000500{{row \"2\"}}}"));
        QTRY_VERIFY(s.view->isExpanded(s.top(5)));
    }

    // A row change blocks the item's cells until the refresh binds them to
    // the new row's Values; a change to -1 drops them.
    void rowChangesRebindTheCells()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        Shared<NTreeItem> const item = s.model()->getNTreeItem(s.top(2));
        QVERIFY(item && item->hasTableItems());
        s.send(s.tree.order("{un 10000002{{row \"-1\"}}}"));
        QTRY_VERIFY(!item->hasTableItems());
        QVERIFY(!s.top(2).data().isValid());
        // Page row 2 comes back on another item: its cells show the Values
        // of that page row.
        s.send(s.tree.order("{un 10000500{{row \"2\"}}}"));
        QTRY_COMPARE(s.model()->getRowInTable(s.top(500)), 2);
        QCOMPARE(s.top(500).data().toString(), QStringLiteral("t2c0"));
        QCOMPARE(s.top(500, 1).data().toString(), QStringLiteral("t2c1"));
    }
};

class TestTreeHostile : public QObject {
    Q_OBJECT
private slots:
    // Rows outside the page's bounds count as -1, rows that are no number
    // as 0; both are logged, and the page map never grows past its bound.
    void hostileRowsAreLogged()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        RecordingSink sink;
        s.send(s.tree.order("{un 10000003{{row \"99999999\"}}}{un 10000004{{row \"-7\"}}}"
                            "{un 10000005{{row \"x\"}}}{un 10000006{{row \"9999\"}}}"));
        QTRY_COMPARE(s.model()->getNTreeItem(s.top(6))->getAUIRow(), 9999);
        for (int t : {3, 4})
            QCOMPARE(s.model()->getNTreeItem(s.top(t))->getAUIRow(), -1);
        // No number reads as 0, as for every int of the schema.
        QCOMPARE(s.model()->getNTreeItem(s.top(5))->getAUIRow(), 0);
        QCOMPARE(s.model()->getNTreeItem(s.top(6))->getAUIRow(), 9999);
        QVERIFY(s.model()->getPageMapSize() <= NTreeItem::MaxRow);
        QStringList const lines = sink.texts(LogMessage::Error).filter(QStringLiteral("TreeItem"));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(0).contains(QStringLiteral("99999999")));
        // Once the runtime sends sane rows again (page row 0 too, which the
        // hostile row took) the view shows its page and a click asks for its
        // row.
        s.send(s.tree.order("{un 10000003{{row \"3\"}}}{un 10000004{{row \"4\"}}}{un 10000005{{row \"5\"}}}"
                            "{un 10000006{{row \"6\"}}}{un 10000000{{row \"0\"}}}"));
        QTRY_COMPARE(s.line(0), QStringLiteral("t0c0"));
        QCOMPARE(s.line(5), QStringLiteral("t5c0"));
        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, s.cellPoint(s.top(2, 1)));
        QCOMPARE(s.events(), currentRowEvent(2));
    }

    // Items that go while they are current, expanded or shown: no crash, a
    // consistent model, the runtime's next page shown.
    void itemsRemovedUnderTheView()
    {
        TreeRuntime::Options options;
        options.expanded = {0};
        options.currentRow = 2;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        QTRY_COMPARE(s.view->getCurrentRow(), 2);
        s.send(s.tree.order("{rn 10000000}"));
        QTRY_COMPARE(s.model()->rowCount(), 999);
        QVERIFY(!s.view->currentIndex().isValid() || s.model()->getNTreeItem(s.view->currentIndex()));
        // A whole TreeInfo going leaves an empty view.
        s.send(s.tree.order("{rn 400}"));
        QTRY_COMPARE(s.model()->rowCount(), 0);
        QVERIFY(s.node());
    }

    // A TreeInfo that comes after the table was built as a plain table
    // cannot be shown: the application ends with -3 and the reason is
    // logged.
    void treeInfoUnderPlainTableEndsTheApplication()
    {
        TableRuntime::Options options;
        options.rows = 20;
        options.columns = 2;
        TableSession::Session s(options);
        QVERIFY(s.start());
        RecordingSink sink;
        s.runtime.send(s.table.order("{an 100 TreeInfo 400{}{{TreeItem 401{{row \"0\"}}{}}}}"));
        QString const message = QStringLiteral("Cannot initialize tree model without TreeInfo");
        QCOMPARE(s.events(), QStringLiteral("{DestroyEvent 0{{status \"-3\"}{message \"%1\"}}{}}").arg(message));
        QCOMPARE(sink.texts(LogMessage::Error).filter(message).size(), 1);
    }
};

ZEL_TEST(TestTreeProtocol);
ZEL_TEST(TestTreeModelRules);
ZEL_TEST(TestTreeHostile);

} // namespace treeview

#include "tst_treeview.moc"
