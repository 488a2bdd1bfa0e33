// The tree as drop target and drag source, its mouse cell and its first
// column's painting, through a real session whose scripted runtime serves
// the tree over 127.0.0.1. One real drag runs on a private X display with a
// window manager, driven by xdotool.
#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "tests/common/testrunner.h"
#include "tests/support/treeruntime.h"
#include "tests/view/tables/treesession.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "view/tables/abstractitemview.h"
#include "view/tables/ntable.h"
#include "view/tables/ntreeitem.h"
#include "view/tables/tableprivatetree.h"
#include "view/tables/wdropindicator.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/witemdelegatefortree.h"
#include "view/tables/wtreemodel.h"
#include "view/tables/wtreeview.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace treedragdrop {

QString over(int value, QString const& parent)
{
    return EndToEnd::dragDropEvent(value, QStringLiteral("dragOver"),
               QStringLiteral("{dndOperation \"copy\"}{dndParentIdRef \"%1\"}").arg(parent));
}

QByteArray number(int n)
{
    return QByteArray::number(n);
}

void mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

QStringList g_log;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, QMessageLogContext const& context, QString const& text)
{
    g_log << text;
    if (g_previous)
        g_previous(type, context, text);
}

// The lines written while it lives.
struct LogLines {
    LogLines()
    {
        g_log.clear();
        g_previous = qInstallMessageHandler(collect);
    }
    ~LogLines() { qInstallMessageHandler(g_previous); }
    bool contains(QString const& part) const { return !g_log.filter(part).isEmpty(); }
};

// Three top-level items of two children, the first expanded: the whole
// tree fits the page, with free buffered rows after it.
//   row 0 t0, row 1 t0.0, row 2 t0.1, row 3 t1, row 4 t2
TreeRuntime::Options smallTree()
{
    TreeRuntime::Options options;
    options.topItems = 3;
    options.children = 2;
    options.expanded = {0};
    options.pageSize = 8;
    return options;
}

enum Place { On, Above, Below, AfterLast };

struct DndSession : TreeSession::Session {
    QMimeData mime;

    using TreeSession::Session::Session;

    bool begin()
    {
        mime.setText(QStringLiteral("dropped text"));
        return start();
    }
    QWidget* viewport() const { return view->viewport(); }
    // A point of a row (in column 1, away from the expanders).
    QPoint at(int row, Place place) const
    {
        QRect const rect = view->visualRect(rowIndex(row, 1));
        switch (place) {
        case Above:
            return QPoint(rect.center().x(), rect.top() + 1);
        case Below:
            return QPoint(rect.center().x(), rect.bottom() - 1);
        case AfterLast:
            return QPoint(rect.center().x(), rect.bottom() + 12);
        case On:
            break;
        }
        return rect.center();
    }
    void enter(QPoint pos)
    {
        QDragEnterEvent event(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
    }
    bool move(QPoint pos)
    {
        QDragMoveEvent event(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
        return event.isAccepted() && event.dropAction() != Qt::IgnoreAction;
    }
    bool drop(QPoint pos)
    {
        QDropEvent event(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
        return event.isAccepted();
    }
    // Enters and has the runtime answer the entry for the whole table.
    bool enterAnswered(QByteArray const& feedback = "insert")
    {
        enter(at(0, On));
        if (events() != EndToEnd::dragDropEvent(TreeRuntime::TableId, QStringLiteral("dragEnter"),
                            QStringLiteral("{dndMimeTypes \"text/plain\"}{dndOperation \"copy\"}")))
            return false;
        send(tree.dragDropInfo("{dndIdRef \"100\"}{dndAccepted \"1\"}{dndFeedback \"" + feedback
                               + "\"}{dndRequiredMimeType \"text/plain\"}"));
        return true;
    }
    void accept(int value) { send(tree.dragDropInfo("{dndIdRef \"" + number(value) + "\"}{dndAccepted \"1\"}")); }
    WDropIndicator* bar(int n) const
    {
        WIndicatorRect* const rect = view->getDMStatus().indicator.data();
        return rect ? rect->bar(n) : nullptr;
    }
    bool barShown(int n) const { return bar(n) && bar(n)->isVisible(); }
    TablePrivateTreeView* strategy() const
    {
        return static_cast<TablePrivateTreeView*>(node()->getPrivate());
    }
};

int value(int row)
{
    return TreeRuntime::valueId(0, row);
}

QString const Top = QStringLiteral("-1");
QString const T0 = QString::number(TreeRuntime::topId(0));
QString const T1 = QString::number(TreeRuntime::topId(1));

class TestTreeDragDrop : public QObject {
    Q_OBJECT
private slots:
    // With "insert" feedback, every place between and on the rows names the
    // Value the drop is sent for and the item it goes under; the bars show
    // the line (or the row) and the parent item's row once the runtime
    // accepted the place. The drop carries both.
    void insertPlacesNameTheirParent()
    {
        DndSession s(smallTree());
        QVERIFY(s.begin());
        QCOMPARE(s.tree.size(), 5);
        QVERIFY(s.enterAnswered());
        struct Case {
            char const* name;
            int row;
            Place place;
            int dropValue;
            QString parent;
            // The line lies at the bottom of this row; -1: the whole row is
            // outlined (or the line lies on its top).
            int lineBelow;
            bool parentShown;
        };
        QVector<Case> const cases = {
            {"on an item: into it", 3, On, value(3), T1, -1, false},
            {"above a top-level item", 3, Above, value(3), Top, -1, false},
            {"after everything: the first free row", 4, AfterLast, value(5), Top, 4, false},
            {"below an expanded item: its first child", 0, Below, value(1), T0, 0, true},
            {"below a child: before its next sibling", 1, Below, value(2), T0, 1, true},
            {"below a last child with more to follow: after it, under its parent", 2, Below, value(0), T0, 2, true},
            // No item follows: the free row in the column under the mouse.
            {"below the last item: the first free row", 4, Below, TreeRuntime::valueId(1, 5), Top, 4, false},
        };
        for (Case const& c : cases) {
            QVERIFY2(s.move(s.at(c.row, c.place)), c.name);
            QCOMPARE(s.events(), over(c.dropValue, c.parent));
            s.accept(c.dropValue);
            QVERIFY2(s.barShown(0), c.name);
            QCOMPARE(s.barShown(4), c.parentShown);
            int const viewportY = s.viewport()->y();
            if (c.lineBelow >= 0) {
                QCOMPARE(s.bar(0)->y(), s.view->visualRect(s.rowIndex(c.lineBelow)).bottom() + viewportY);
                QVERIFY2(!s.barShown(1), c.name);
            }
            if (c.parentShown)
                QCOMPARE(s.bar(4)->y(), s.view->visualRect(s.rowIndex(0)).top() + viewportY);
            if (c.place == AfterLast)
                QCOMPARE(s.bar(0)->x(), s.view->indentation());
            // The same place again asks nothing.
            QVERIFY(s.move(s.at(c.row, c.place)));
            QCOMPARE(s.events(300), QString());
        }

        QVERIFY(s.move(s.at(1, Below)));
        QCOMPARE(s.events(), over(value(2), T0));
        s.accept(value(2));
        QVERIFY(s.drop(s.at(1, Below)));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(value(2), QStringLiteral("drop"),
                                 QStringLiteral("{dndBuffer \"dropped text\"}{dndParentIdRef \"%1\"}").arg(T0)));
        QVERIFY(!s.barShown(0));
        QVERIFY(!s.barShown(4));
    }

    // A refused row is asked about again only when the place there moved to
    // another parent; the same place stays refused and sends nothing.
    void refusalHoldsUnderTheSameParent()
    {
        DndSession s(smallTree());
        QVERIFY(s.begin());
        QVERIFY(s.enterAnswered());
        QVERIFY(s.move(s.at(3, On)));
        QCOMPARE(s.events(), over(value(3), T1));
        s.send(s.tree.dragDropInfo("{dndIdRef \"" + number(value(3)) + "\"}{dndAccepted \"0\"}"));
        QVERIFY(!s.barShown(0));
        // Still on the item: refused here, nothing asked.
        QVERIFY(!s.move(s.at(3, On) + QPoint(3, 0)));
        QCOMPARE(s.events(300), QString());
        // Above it the same row means the top level: asked again.
        QVERIFY(s.move(s.at(3, Above)));
        QCOMPARE(s.events(), over(value(3), Top));
        s.send(s.tree.dragDropInfo("{dndIdRef \"" + number(value(3)) + "\"}{dndAccepted \"0\"}"));
        QVERIFY(!s.move(s.at(3, Above) + QPoint(3, 0)));
        QCOMPARE(s.events(300), QString());
        // Refused places take no drop.
        QVERIFY(!s.drop(s.at(3, Above)));
        QCOMPARE(s.events(300), QString());
    }

    // A tree drop that the runtime took ends its feedback: the frame around
    // the whole tree goes, and the tree is back to lines between rows.
    void successfulDropEndsTheFeedback_data()
    {
        QTest::addColumn<QByteArray>("feedback");
        QTest::addColumn<QString>("record");
        QTest::newRow("all") << QByteArray("all") << EndToEnd::dragDropEvent(value(0), QStringLiteral("drop"),
                                                         QStringLiteral("{dndBuffer \"dropped text\"}"));
        QTest::newRow("select") << QByteArray("select") << EndToEnd::dragDropEvent(TreeRuntime::valueId(1, 3), QStringLiteral("drop"),
                                                               QStringLiteral("{dndBuffer \"dropped text\"}"));
    }
    void successfulDropEndsTheFeedback()
    {
        QFETCH(QByteArray, feedback);
        QFETCH(QString, record);
        DndSession s(smallTree());
        QVERIFY(s.begin());
        QVERIFY(s.enterAnswered(feedback));
        QVERIFY(s.move(s.at(3, On)));
        // "all" names the page's first Value, "select" the cell under the mouse.
        int const target = feedback == "all" ? value(0) : TreeRuntime::valueId(1, 3);
        // Neither "all" nor "select" names a parent.
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(target, QStringLiteral("dragOver"), QStringLiteral("{dndOperation \"copy\"}")));
        s.accept(target);
        QCOMPARE(s.view->dragDropOverwriteMode(), feedback == "select");
        QCOMPARE(dndSelectAllWidget() == s.view, feedback == "all");
        QVERIFY(s.drop(s.at(3, On)));
        QCOMPARE(s.events(), record);
        QVERIFY(!s.view->dragDropOverwriteMode());
        QVERIFY(!dndSelectAllWidget());
    }

    // The runtime takes away the item a drop position goes under, then the
    // whole tree, while a drag is over it: the position is forgotten (and
    // logged), the drop sends nothing, the widget goes, the session lives.
    void itemsAndTreeRemovedDuringADrag()
    {
        LogLines log;
        DndSession s(smallTree());
        QVERIFY(s.begin());
        QVERIFY(s.enterAnswered());
        QVERIFY(s.move(s.at(1, Below)));
        QCOMPARE(s.events(), over(value(2), T0));
        s.accept(value(2));
        QVERIFY(s.barShown(0));
        s.send(s.tree.removeNode(TreeRuntime::topId(0)));
        QVERIFY(!s.view->getDMStatus().value);
        QVERIFY(!s.barShown(0));
        QVERIFY(log.contains(QStringLiteral("Drop position of table 100 forgotten")));
        QVERIFY(!s.drop(s.at(1, On)));
        QCOMPARE(s.events(300), QString());

        // A new place, and the tree goes while its answer is awaited.
        s.enter(s.at(3, On));
        QVERIFY(s.events().contains(QLatin1String("dragEnter")));
        s.send(s.tree.dragDropInfo("{dndIdRef \"100\"}"));
        QVERIFY(s.move(s.at(3, On)));
        QCOMPARE(s.events(), over(value(3), T1));
        QPointer<WTreeView> const view = s.view;
        s.send(s.tree.removeNode(TreeRuntime::TableId));
        QTRY_VERIFY(!view);
        s.view = nullptr;
        s.tester.reset();
        QVERIFY(!s.session()->getNode(TreeRuntime::TableId));
        QVERIFY(!s.session()->getDropRequestNode());
        QVERIFY(EndToEnd::activeWindow(QStringLiteral("Tree window")));
    }

    // Qt's auto-scroll near the bottom edge during a drag becomes an
    // "offset" request through the virtual bar; the rows stay until the
    // runtime's page arrives.
    void autoScrollAsksForTheOffset()
    {
        DndSession s;
        QVERIFY(s.begin());
        QScrollBar* const noPaint = s.view->verticalScrollBar();
        int const before = noPaint->value();
        QString const first = s.line(0);
        s.enter(QPoint(20, 20));
        QVERIFY(s.events().contains(QLatin1String("dragEnter")));
        s.send(s.tree.order(QByteArray()));
        QPoint const edge(20, s.viewport()->height() - 4);
        QCursor::setPos(s.viewport()->mapToGlobal(edge));
        s.move(edge);
        // One request, however long the mouse stays at the edge, until the
        // runtime's page arrived.
        QString const asked = s.events();
        QCOMPARE(asked, TreeSession::configure(QStringLiteral("{offset \"1\"}")));
        // No second request may come: time for a late one.
        QTest::qWait(300);
        QCOMPARE(noPaint->value(), before);
        QCOMPARE(s.line(0), first);
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(s.viewport(), &leave);
        s.answer(asked);
        QTRY_COMPARE(s.line(0), s.tree.cellText(1, 0));
        QCOMPARE(s.events(400), QString());
    }

    // A drag of a row asks the runtime first; its answer runs the real drag
    // (none runs offscreen, so it ends at once), whose end goes back as
    // "dragFinished". A press beside the rows starts no drag.
    void dragFromTheTree()
    {
        DndSession s(smallTree());
        QVERIFY(s.begin());
        QPoint const from = s.at(0, On);
        mouse(s.viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(s.viewport(), QEvent::MouseMove, from + QPoint(0, 2), Qt::NoButton, Qt::LeftButton);
        mouse(s.viewport(), QEvent::MouseMove, s.at(3, On), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TreeRuntime::TableId, QStringLiteral("dragStart")));
        QVERIFY(s.strategy()->isDragActive());
        QCOMPARE(s.session()->getDragNode(), Shared<Node>(s.node()));
        s.send(s.tree.dragDropInfo("{dndMimeTypes \"text/plain\"}{dndBuffer \"t0\"}{dndOperation \"copy\"}"));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TreeRuntime::TableId, QStringLiteral("dragFinished")));
        QVERIFY(!s.strategy()->isDragActive());
        QVERIFY(!s.session()->getDragNode());
        QVERIFY(!s.model()->isDragActive());
        mouse(s.viewport(), QEvent::MouseButtonRelease, s.at(3, On), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(s.events(400), QString());

        // A drag that reaches Qt's start beside the rows asks nothing, and
        // dragging stays off until the button goes up.
        QPoint const empty = s.at(4, AfterLast) + QPoint(0, 20);
        mouse(s.viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(s.viewport(), QEvent::MouseMove, from + QPoint(0, 2), Qt::NoButton, Qt::LeftButton);
        mouse(s.viewport(), QEvent::MouseMove, empty, Qt::NoButton, Qt::LeftButton);
        QVERIFY(!s.view->dragEnabled());
        mouse(s.viewport(), QEvent::MouseMove, s.at(2, On), Qt::NoButton, Qt::LeftButton);
        QVERIFY(!s.strategy()->isDragActive());
        mouse(s.viewport(), QEvent::MouseButtonRelease, s.at(2, On), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!s.events(400).contains(QLatin1String("dragStart")));
        QVERIFY(s.view->dragEnabled());
    }

    // The mouse cell follows the mouse over columns whose delegate shows
    // something under it, and is cleared over other columns and when the
    // mouse leaves.
    void mouseCellFollowsTheMouse()
    {
        DndSession s(smallTree());
        QVERIFY(s.begin());
        struct HoverDelegate : WItemDelegate {
            using WItemDelegate::WItemDelegate;
            bool canHaveMouseOver(bool) const override { return true; }
        };
        s.view->setItemDelegateForColumn(1, new HoverDelegate(s.strategy(), 1));
        QModelIndex const cell = s.rowIndex(2, 1);
        mouse(s.viewport(), QEvent::MouseMove, s.at(2, On), Qt::NoButton, Qt::NoButton);
        QCOMPARE(s.strategy()->getMouseIndex(), cell);
        mouse(s.viewport(), QEvent::MouseMove, s.at(3, On), Qt::NoButton, Qt::NoButton);
        QCOMPARE(s.strategy()->getMouseIndex(), s.rowIndex(3, 1));
        // The first column's delegate shows nothing under the mouse.
        QPoint const first = s.view->visualRect(s.rowIndex(3, 0)).center();
        mouse(s.viewport(), QEvent::MouseMove, first, Qt::NoButton, Qt::NoButton);
        QVERIFY(!s.strategy()->getMouseIndex().isValid());
        mouse(s.viewport(), QEvent::MouseMove, s.at(2, On), Qt::NoButton, Qt::NoButton);
        QVERIFY(s.strategy()->getMouseIndex().isValid());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(s.viewport(), &leave);
        QVERIFY(!s.strategy()->getMouseIndex().isValid());
    }

    // The first column is the tree's own delegate: a child's text starts
    // one indentation further right than its parent's, an item with
    // children shows its expander and a leaf none, every row takes the
    // model's row height, and each painted cell counts its paint.
    void firstColumnPainting()
    {
        DndSession s(smallTree());
        QVERIFY(s.begin());
        QVERIFY(qobject_cast<WItemDelegateForTree*>(s.view->itemDelegateForColumn(0)));
        QVERIFY(!qobject_cast<WItemDelegateForTree*>(s.view->itemDelegateForColumn(1)));
        QImage const image = s.view->viewport()->grab().toImage();
        // What the view leaves unpainted stays transparent.
        auto ink = [&](int x, int y) {
            QRgb const pixel = image.pixel(x, y);
            return qAlpha(pixel) > 128 && qGray(pixel) < 200;
        };
        // The first dark pixel of a row's text, from the cell's left edge
        // (left of it lie the expanders).
        auto firstInk = [&](int row) {
            QRect const rect = s.view->visualRect(s.rowIndex(row, 0));
            for (int x = rect.left(); x < rect.right(); ++x) {
                for (int y = rect.top() + 2; y < rect.bottom() - 1; ++y) {
                    if (ink(x, y) && qGray(image.pixel(x, y)) < 120)
                        return x;
                }
            }
            return -1;
        };
        auto inkIn = [&](QRect const& rect) {
            int count = 0;
            for (int x = rect.left(); x <= rect.right(); ++x) {
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    count += ink(x, y) ? 1 : 0;
            }
            return count;
        };
        // Row 0 is the current, highlighted row: rows 3 (top level), 1
        // and 2 (children of item 0) are read.
        int const top = firstInk(3);
        int const child = firstInk(1);
        QVERIFY(top > s.view->indentation());
        QCOMPARE(child - top, s.view->indentation());
        QCOMPARE(firstInk(2), child);
        QCOMPARE(firstInk(4), top);
        QVERIFY(inkIn(s.view->getExpandCollapseRect(s.rowIndex(3))) > 0);
        QCOMPARE(inkIn(s.view->getExpandCollapseRect(s.rowIndex(1))), 0);

        int const height = s.model()->getRowHeight();
        QVERIFY(height > 0);
        for (int row = 0; row < 5; ++row)
            QCOMPARE(s.view->visualRect(s.rowIndex(row)).height(), height);
        QStyleOptionViewItem option;
        option.initFrom(s.view);
        QCOMPARE(s.view->itemDelegateForColumn(0)->sizeHint(option, s.rowIndex(1)).height(), height);

        WTableItem* const item = s.model()->getItem(s.rowIndex(3));
        QVERIFY(item);
        int const painted = item->getPaintCount();
        s.view->viewport()->repaint();
        QVERIFY(item->getPaintCount() > painted);
    }

    // On a real X server: a row of the tree dragged onto another of its
    // rows. The runtime hears the source's and the target's events in their
    // order, with the place's parent, and the move goes back with
    // "dragFinished".
    void realDragOntoTheTree()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestTreeDragDrop")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        DndSession s(smallTree());
        QVERIFY(s.begin());
        s.view->window()->activateWindow();
        QTest::qWait(300);
        QPoint const from = s.viewport()->mapToGlobal(s.at(0, On));
        QPoint const to = s.viewport()->mapToGlobal(s.at(3, On));
        XSession::movePointer(from);
        XSession::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTest::qWait(100);
        XSession::movePointer(from + QPoint(0, 4));
        XSession::movePointer(from + QPoint(0, 12));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TreeRuntime::TableId, QStringLiteral("dragStart")));

        QStringList seen;
        XSession::whenDragRuns([&s] { return s.view && s.model() && s.model()->isDragActive(); }, [&] {
            XSession::movePointer(to - QPoint(0, 2));
            XSession::movePointer(to);
            seen << s.events();
            s.runtime.send(s.tree.dragDropInfo("{dndIdRef \"100\"}{dndFeedback \"insert\"}"
                                               "{dndRequiredMimeType \"text/plain\"}"));
            QTest::qWait(300);
            XSession::movePointer(to + QPoint(1, 0));
            XSession::movePointer(to + QPoint(2, 0));
            seen << s.events();
            s.runtime.send(s.tree.dragDropInfo("{dndIdRef \"" + number(value(3)) + "\"}{dndAccepted \"1\"}"));
            QTest::qWait(300);
            XSession::movePointer(to + QPoint(1, 0));
            XSession::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        });
        s.send(s.tree.dragDropInfo("{dndMimeTypes \"text/plain\"}{dndBuffer \"row zero\"}{dndOperation \"move\"}"
                                   "{dndCanCopy \"1\"}{dndCanMove \"1\"}"));
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() == 2, 20000);
        QString rest;
        for (QString batch = s.events(); !batch.isEmpty(); batch = s.events(1000)) {
            rest += batch;
            s.send(s.tree.order(QByteArray()));
        }
        QCOMPARE(seen.value(0), EndToEnd::dragDropEvent(TreeRuntime::TableId, QStringLiteral("dragEnter"),
                                    QStringLiteral("{dndMimeTypes \"text/plain\"}{dndOperation \"move\"}")));
        QCOMPARE(seen.value(1), EndToEnd::dragDropEvent(value(3), QStringLiteral("dragOver"),
                                    QStringLiteral("{dndOperation \"move\"}{dndParentIdRef \"%1\"}").arg(T1)));
        QCOMPARE(rest, EndToEnd::dragDropEvent(value(3), QStringLiteral("drop"),
                           QStringLiteral("{dndBuffer \"row zero\"}{dndParentIdRef \"%1\"}").arg(T1))
                           + EndToEnd::dragDropEvent(TreeRuntime::TableId, QStringLiteral("dragFinished"),
                                 QStringLiteral("{dndOperation \"move\"}")));
        QVERIFY(!s.strategy()->isDragActive());
        QVERIFY(!s.session()->getDragNode());
    }

    // On a real X server: the runtime removes the tree while its drag runs.
    // The drag ends without a crash (logged), the widget goes, and the View
    // holds no drag of it.
    void treeRemovedWhileItsDragRuns()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestTreeDragDrop")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        LogLines log;
        DndSession s(smallTree());
        QVERIFY(s.begin());
        s.view->window()->activateWindow();
        QTest::qWait(300);
        QPoint const from = s.viewport()->mapToGlobal(s.at(0, On));
        XSession::movePointer(from);
        XSession::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTest::qWait(100);
        XSession::movePointer(from + QPoint(0, 4));
        XSession::movePointer(from + QPoint(0, 12));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TreeRuntime::TableId, QStringLiteral("dragStart")));

        QPointer<WTreeView> const view = s.view;
        bool removedDuringDrag = false;
        XSession::whenDragRuns([&s] { return s.view && s.model() && s.model()->isDragActive(); }, [&] {
            removedDuringDrag = view && view->model() && static_cast<WTreeModel*>(view->model())->isDragActive();
            s.runtime.send(s.tree.removeNode(TreeRuntime::TableId));
            QTest::qWait(500);
            XSession::movePointer(from + QPoint(30, 40));
            XSession::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            QTest::qWait(300);
        });
        s.send(s.tree.dragDropInfo("{dndMimeTypes \"text/plain\"}{dndBuffer \"t1\"}{dndOperation \"move\"}"));
        QTRY_VERIFY_WITH_TIMEOUT(!view, 20000);
        s.view = nullptr;
        s.tester.reset();
        QVERIFY(removedDuringDrag);
        QTRY_VERIFY(log.contains(QStringLiteral("A tree's drag ended after its tree went")));
        QVERIFY(!s.session()->getDragNode());
        QVERIFY(!s.session()->getNode(TreeRuntime::TableId));
        QVERIFY(EndToEnd::activeWindow(QStringLiteral("Tree window")));
    }
};

ZEL_TEST(TestTreeDragDrop);

} // namespace treedragdrop

#include "tst_treedragdrop.moc"
