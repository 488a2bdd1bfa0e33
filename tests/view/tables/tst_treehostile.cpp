#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/view/tables/treesession.h"
#include "view/tables/ntreeinfo.h"
#include "view/tables/ntreeitem.h"
#include "view/tables/wtreemodel.h"
#include "view/tables/wtreeview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace treehostile {

// A runtime that sends what no sane runtime sends, or takes tree nodes away
// while the user acts on them: the client stays up, logs what it could not
// use, keeps its tree model consistent for Qt's model tester, and answers
// the next gesture from what is left.

using TreeSession::configure;
using TreeSession::currentRowEvent;
using TreeSession::expandedEvent;

// Takes what the client sent and answers each batch with an order that
// changes nothing, as a runtime that ignores the requests.
void ignoreRequests(TreeSession::Session& s)
{
    while (!s.events(600).isEmpty())
        s.send(s.tree.order(QByteArray()));
}

// The item of a page row is still shown and a click on it asks for its
// row: the session survived whatever came before.
void checkTreeStillAnswers(TreeSession::Session& s, int row)
{
    QTRY_VERIFY(s.rowIndex(row, 1).isValid());
    QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, s.cellPoint(s.rowIndex(row, 1)));
    QString const batch = s.events();
    QVERIFY2(batch.startsWith(currentRowEvent(row)), qPrintable(batch));
}

void mouseMove(QWidget* widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

class TestTreeHostileNodes : public QObject {
    Q_OBJECT
private slots:
    // Tree nodes hung where no tree is: the tree shown stays as it was and
    // the stray nodes go again without trace.
    void nodesOutsideTheTree_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<int>("strayId");
        QTest::newRow("item under the table") << QByteArray("{an 100 TreeItem 950{{row \"1\"}}{}}") << 950;
        QTest::newRow("item under a column") << QByteArray("{an 1000 TreeItem 950{{row \"1\"}}{}}") << 950;
        QTest::newRow("item under a Value") << QByteArray("{an 100001 TreeItem 950{{row \"1\"}}{}}") << 950;
        QTest::newRow("item under a stray item")
            << QByteArray("{an 100 TreeItem 950{{row \"1\"}}{{TreeItem 951{{row \"2\"}}{}}}}") << 950;
        QTest::newRow("TreeInfo under the grid")
            << QByteArray("{an 12 TreeInfo 450{}{{TreeItem 951{{row \"1\"}}{}}}}") << 450;
        QTest::newRow("second TreeInfo of the table")
            << QByteArray("{an 100 TreeInfo 450{}{{TreeItem 951{{row \"1\"}{hasChildren \"1\"}}{}}}}") << 450;
    }
    void nodesOutsideTheTree()
    {
        QFETCH(QByteArray, order);
        QFETCH(int, strayId);
        TreeSession::Session s;
        QVERIFY(s.start());
        s.send(s.tree.order(order));
        QCOMPARE(s.model()->rowCount(), 1000);
        QCOMPARE(s.line(1), QStringLiteral("t1c0"));
        QCOMPARE(s.model()->getNTreeItem(s.top(1))->getId(), TreeRuntime::topId(1));
        checkTreeStillAnswers(s, 4);
        s.send(s.tree.order("{rn " + QByteArray::number(strayId) + "}"));
        QCOMPARE(s.model()->rowCount(), 1000);
        QCOMPARE(s.line(1), QStringLiteral("t1c0"));
        checkTreeStillAnswers(s, 3);
    }

    // An order naming a parent that does not exist is a broken order, as
    // for any node: it is logged and the session ends, without a crash.
    void itemUnderAnUnknownParent()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        RecordingSink sink;
        s.runtime.send(s.tree.order("{an 99999999 TreeItem 950{{row \"1\"}}{}}"));
        QTRY_VERIFY(CFEAui::getSessions().isEmpty());
        QVERIFY2(!sink.texts(LogMessage::Error).filter(QStringLiteral("parent")).isEmpty(),
                 qPrintable(sink.texts().join('\n')));
    }

    // Ids are read modulo 2^32: one past 2^31 comes negative, as a
    // placeholder's would. Such an item, and what hangs below it, stays out
    // of the tree with a log line; the model stays consistent for the
    // model tester.
    void negativeIdsStayOutOfTheTree()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        int const rows = s.model()->rowCount();
        RecordingSink sink;
        s.send(s.tree.order("{an 400 TreeItem 4294967294{{row \"1\"}{hasChildren \"1\"}{expanded \"1\"}}"
                            "{{TreeItem 4294967293{{row \"2\"}}{}}}}"));
        QCOMPARE(s.model()->rowCount(), rows);
        QVERIFY2(!sink.texts(LogMessage::Error).filter(QStringLiteral("negative id")).isEmpty(),
                 qPrintable(sink.texts().join('\n')));
        checkTreeStillAnswers(s, 3);
        s.send(s.tree.order("{rn 4294967294}"));
        QCOMPARE(s.model()->rowCount(), rows);
        checkTreeStillAnswers(s, 2);
    }

    // A TreeInfo that goes and a new one that comes: the view shows the new
    // tree.
    void treeInfoReplaced()
    {
        TreeRuntime::Options options;
        options.children = 0;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        s.send(s.tree.order("{rn 400}"));
        QTRY_COMPARE(s.model()->rowCount(), 0);
        s.send(s.tree.order("{an 100 TreeInfo 401{{currentParentRow \"-1\"}}{"
                            "{TreeItem 960{{row \"0\"}}{}}{TreeItem 961{{row \"1\"}}{}}}}"));
        QTRY_COMPARE(s.model()->rowCount(), 2);
        QCOMPARE(s.model()->getNTreeItem(s.top(1))->getId(), 961);
        QTRY_COMPARE(s.line(0), QStringLiteral("t0c0"));
        QCOMPARE(s.line(1), QStringLiteral("t1c0"));
        checkTreeStillAnswers(s, 1);
    }

    // The runtime's "currentParentRow" is where Left goes from a child; one
    // outside the tree's rows is not asked for: the parent's own row is,
    // when it is in the page, and the value is logged.
    void hostileParentRows_data()
    {
        QTest::addColumn<QByteArray>("parentRow");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("sent");
        QTest::newRow("past the tree, parent in the page") << QByteArray("99999999") << 0 << currentRowEvent(0);
        QTest::newRow("negative, parent in the page") << QByteArray("-5") << 0 << currentRowEvent(0);
        QTest::newRow("the tree's size, parent in the page") << QByteArray("2000") << 0 << currentRowEvent(0);
        QTest::newRow("past the tree, parent above the page") << QByteArray("99999999") << 500 << QString();
    }
    void hostileParentRows()
    {
        QFETCH(QByteArray, parentRow);
        QFETCH(int, offset);
        QFETCH(QString, sent);
        TreeRuntime::Options options;
        options.expanded = {0};
        options.offset = offset;
        options.currentRow = offset + 3;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        QCOMPARE(s.tree.size(), 2000);
        QTRY_COMPARE(s.view->getCurrentRow(), offset + 3);
        RecordingSink sink;
        s.send(s.tree.update(TreeRuntime::TreeInfoId, "{currentParentRow \"" + parentRow + "\"}"));
        QTest::keyClick(s.view, Qt::Key_Left);
        QCOMPARE(s.events(sent.isEmpty() ? 600 : 5000), sent);
        QVERIFY2(!sink.texts(LogMessage::Error).filter(QStringLiteral("currentParentRow")).isEmpty(),
                 qPrintable(sink.texts().join('\n')));
    }
};

class TestTreeNodesGoing : public QObject {
    Q_OBJECT
private slots:
    // Items that go while current, expanded or holding the current row:
    // the model stays consistent, the tree keys act on what is left, and a
    // click on a row that stayed asks for it.
    void itemRemovedUnderTheUser_data()
    {
        QTest::addColumn<std::set<int>>("expanded");
        QTest::addColumn<int>("currentRow");
        QTest::addColumn<int>("removed");
        // A page row whose item stays, not the current one.
        QTest::addColumn<int>("survivor");
        QTest::newRow("current top-level item") << std::set<int>{} << 3 << TreeRuntime::topId(3) << 5;
        QTest::newRow("current child") << std::set<int>{0} << 2 << TreeRuntime::childId(0, 1) << 3;
        QTest::newRow("expanded item, not current") << std::set<int>{2} << 0 << TreeRuntime::topId(2) << 1;
        QTest::newRow("expanded item holding the current row")
            << std::set<int>{1} << 3 << TreeRuntime::topId(1) << 0;
    }
    void itemRemovedUnderTheUser()
    {
        QFETCH(std::set<int>, expanded);
        QFETCH(int, currentRow);
        QFETCH(int, removed);
        QFETCH(int, survivor);
        TreeRuntime::Options options;
        options.expanded = expanded;
        options.currentRow = currentRow;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        QTRY_COMPARE(s.view->getCurrentRow(), currentRow);
        s.send(s.tree.order("{rn " + QByteArray::number(removed) + "}"));
        QVERIFY(!s.session()->getNode(removed));
        QModelIndex const current = s.view->currentIndex();
        QVERIFY(!current.isValid() || s.model()->getNTreeItem(current));
        for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Plus, Qt::Key_Minus})
            QTest::keyClick(s.view, Qt::Key(key));
        ignoreRequests(s);
        checkTreeStillAnswers(s, survivor);
    }

    // A press whose row goes before the release, and a drag across rows
    // whose pressed and crossed items go mid-way: nothing is asked for a
    // row that is gone, and the next click works.
    void itemRemovedDuringMouseGesture()
    {
        TreeRuntime::Options options;
        options.multiRowSelection = true;
        options.selected = {1, 2, 3};
        TreeSession::Session s(options);
        QVERIFY(s.start());
        QTRY_VERIFY(s.view->selectionModel()->isRowSelected(2, QModelIndex()));
        QPoint const pressed = s.cellPoint(s.top(2, 1));
        QTest::mousePress(s.view->viewport(), Qt::LeftButton, {}, pressed);
        s.send(s.tree.order("{rn 10000002}{rn 5003}"));
        QTest::mouseRelease(s.view->viewport(), Qt::LeftButton, {}, pressed);
        QString const released = s.events(600);
        QVERIFY2(!released.contains(QStringLiteral("currentRow")), qPrintable(released));
        if (!released.isEmpty())
            s.send(s.tree.order(QByteArray()));

        QPoint const crossed = s.cellPoint(s.rowIndex(5, 1));
        QTest::mousePress(s.view->viewport(), Qt::LeftButton, {}, s.cellPoint(s.rowIndex(6, 1)));
        mouseMove(s.view->viewport(), crossed);
        s.send(s.tree.order("{rn 10000005}{rn 10000006}"));
        mouseMove(s.view->viewport(), crossed);
        QTest::mouseRelease(s.view->viewport(), Qt::LeftButton, {}, crossed);
        ignoreRequests(s);
        QCOMPARE(s.model()->rowCount(), 997);
        checkTreeStillAnswers(s, 4);
    }

    // The runtime removes the tree while the mouse rests on a cell: the
    // leave that the hidden viewport gets finds no strategy that is gone.
    void treeRemovedUnderTheMouse()
    {
        TreeSession::Session s;
        QVERIFY(s.start());
        QPoint const cell = s.cellPoint(s.rowIndex(2, 1));
        QMouseEvent move(QEvent::MouseMove, cell, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(s.view->viewport(), &move);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(s.view->viewport(), &enter);
        QPointer<WTreeView> const view = s.view;
        s.send(s.tree.order("{rn " + QByteArray::number(TreeRuntime::TableId) + "}"));
        QTRY_VERIFY(!view);
        QVERIFY(s.session());
    }

    // The TreeInfo goes while an input array's tree has its current row and
    // the user types into it: the view empties, the keys reach nothing that
    // is gone, and the table lives on.
    void treeInfoRemovedDuringAnEdit()
    {
        TreeRuntime::Options options;
        options.dialogType = "InputArray";
        options.expanded = {0};
        options.currentRow = 2;
        TreeSession::Session s(options);
        QVERIFY(s.start());
        QTRY_COMPARE(s.view->getCurrentRow(), 2);
        QTest::keyClicks(s.view, QStringLiteral("ab"));
        QPointer<QWidget> const editor = s.view->indexWidget(s.view->currentIndex());
        s.send(s.tree.order("{rn 400}"));
        QTRY_COMPARE(s.model()->rowCount(), 0);
        QVERIFY(!editor || !editor->isVisible());
        for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Down, Qt::Key_A})
            QTest::keyClick(s.view, Qt::Key(key));
        QTest::mouseClick(s.view->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QString const after = s.events(600);
        QVERIFY2(!after.contains(QStringLiteral("expanded")), qPrintable(after));
        QVERIFY(s.node());
        QVERIFY(s.view->isVisible());
    }
};

ZEL_TEST(TestTreeHostileNodes);
ZEL_TEST(TestTreeNodesGoing);

} // namespace treehostile

#include "tst_treehostile.moc"
