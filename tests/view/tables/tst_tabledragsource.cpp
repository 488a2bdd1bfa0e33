// The table as the source of a drag, the mouse over its cells, the wheel and
// the editors the view opens itself, through a real session whose scripted
// runtime answers over 127.0.0.1. The real drags run on a private X display
// with a window manager, driven by xdotool.
#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/vcardmime.h"
#include "tests/common/testrunner.h"
#include "tests/support/tableruntime.h"
#include "tests/support/tcpruntime.h"
#include "tests/view/tables/tablesession.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "view/tables/abstractitemview.h"
#include "view/tables/ndragdropinfo.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <functional>

namespace tabledragsource {

void mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

// A column delegate that shows something under the mouse, or opens its
// editor on a press in a display array; it notes, for each row, whether
// the cell was last painted as the mouse cell.
class TrackingDelegate : public WItemDelegate {
public:
    TrackingDelegate(TablePrivateItemView* strategy, int column, bool hover, bool editable)
        : WItemDelegate(strategy, column)
        , m_strategy(strategy)
        , m_hover(hover)
        , m_editable(editable)
    {
    }
    bool canHaveMouseOver(bool) const override { return m_hover; }
    bool isEditableInDisplayArray() const override { return m_editable; }
    void paint(QPainter* painter, QStyleOptionViewItem const& option, QModelIndex const& index) const override
    {
        paintedHovered[index.row()] = m_strategy->getMouseIndex() == index;
        WItemDelegate::paint(painter, option, index);
    }
    mutable QMap<int, bool> paintedHovered;

private:
    TablePrivateItemView* m_strategy;
    bool m_hover;
    bool m_editable;
};

// Counts the mouse events a widget gets.
class MouseCounter : public QObject {
public:
    explicit MouseCounter(QObject* watched) { watched->installEventFilter(this); }
    QList<QEvent::Type> events;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
            events.append(event->type());
        return false;
    }
};

struct SourceSession : TableSession::Session {
    using TableSession::Session::Session;

    bool start()
    {
        if (!open() || !settlePageSize())
            return false;
        QTest::qWait(100);
        return true;
    }
    QPoint cell(int row, int column) const { return view->visualRect(model()->indexForVMRow(row, column)).center(); }
    QWidget* viewport() const { return view->viewport(); }
    // Presses on one cell and moves with the button held to another: Qt
    // starts a drag of rows once the mouse went far enough.
    void pressAndDrag(QPoint from, QPoint to)
    {
        mouse(viewport(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(viewport(), QEvent::MouseMove, from + QPoint(0, 2), Qt::NoButton, Qt::LeftButton);
        mouse(viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    }
    void release(QPoint at) { mouse(viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    bool dragActive() const { return strategy()->isDragActive(); }
};

QByteArray const RowAnswer = "{dndMimeTypes \"text/plain\"}{dndBuffer \"row 0\"}{dndOperation \"move\"}{dndCanCopy \"1\"}";

class TestTableDragSource : public QObject {
    Q_OBJECT
private slots:
    // A drag of a data row asks the runtime first ("dragStart", nothing
    // else); its answer starts the real drag after the batch, whose end goes
    // back as "dragFinished". The same answer node, updated, starts the next
    // drag too.
    void dragStartThenFinished()
    {
        SourceSession s;
        QVERIFY(s.start());
        QVERIFY(s.view->selectionModel()->isRowSelected(0, QModelIndex()));
        for (int round = 0; round < 2; ++round) {
            s.pressAndDrag(s.cell(0, 1), s.cell(3, 1));
            QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragStart")));
            QVERIFY(s.dragActive());
            QCOMPARE(s.session()->getDragNode(), Shared<Node>(s.node()));
            // No platform drag runs offscreen: it ends at once, dropped
            // nowhere.
            s.send(s.table.dragDropInfo(RowAnswer));
            QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragFinished")));
            QVERIFY(!s.dragActive());
            QVERIFY(!s.session()->getDragNode());
            QVERIFY(!s.model()->isDragActive());
            s.release(s.cell(3, 1));
            s.send(s.table.order(QByteArray()));
            QCOMPARE(s.events(400), QString());
        }
    }

    // A button released before the runtime answered ends the request: with
    // the answer of an earlier drag at hand the runtime hears
    // "dragFinished", without one nothing, and the View keeps the drag node;
    // a late answer starts no drag.
    void releaseBeforeAnswer_data()
    {
        QTest::addColumn<bool>("earlierDrag");
        QTest::newRow("first drag") << false;
        QTest::newRow("after an earlier drag") << true;
    }
    void releaseBeforeAnswer()
    {
        QFETCH(bool, earlierDrag);
        SourceSession s;
        QVERIFY(s.start());
        if (earlierDrag) {
            s.pressAndDrag(s.cell(0, 0), s.cell(3, 0));
            QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragStart")));
            s.send(s.table.dragDropInfo(RowAnswer));
            QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragFinished")));
            s.release(s.cell(3, 0));
            s.send(s.table.order(QByteArray()));
        }
        s.pressAndDrag(s.cell(0, 0), s.cell(3, 0));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragStart")));
        s.release(s.cell(3, 0));
        QVERIFY(!s.dragActive());
        QCOMPARE(s.view->getDndState(), 0);
        QCOMPARE(bool(s.session()->getDragNode()), !earlierDrag);
        // The runtime answers late: with a new answer, or with nothing new.
        s.send(earlierDrag ? s.table.order(QByteArray()) : s.table.dragDropInfo(RowAnswer));
        QCOMPARE(s.events(400),
                 earlierDrag ? EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragFinished")) : QString());
        QVERIFY(!s.dragActive());
        QVERIFY(!s.model()->isDragActive());
    }

    // A press on an empty row below the data starts no drag: nothing goes
    // out, and dragging stays off until the button is released.
    void pressBelowDataStartsNoDrag()
    {
        SourceSession s;
        QVERIFY(s.start());
        // The runtime's table shrinks to two rows; its buffer stays.
        s.send(s.table.tableUpdate("{size \"2\"}"));
        s.settle();
        int const empty = s.model()->rowCount() - 1;
        QVERIFY(empty >= 6);
        s.pressAndDrag(s.cell(empty, 0), s.cell(empty - 3, 0));
        QVERIFY(!s.view->dragEnabled());
        QVERIFY(!s.dragActive());
        // Another move over the empty rows starts nothing either.
        mouse(s.viewport(), QEvent::MouseMove, s.cell(empty - 4, 0), Qt::NoButton, Qt::LeftButton);
        s.release(s.cell(empty - 4, 0));
        QVERIFY(s.view->dragEnabled());
        // The press asked for its row as any click does; no drag went out.
        QString const sent = s.events(400);
        QVERIFY2(!sent.contains(QLatin1String("DragDropEvent")), qPrintable(sent));
        s.answer(sent);
        s.settle();
        // The current data row drags again.
        s.send(s.table.tableUpdate("{currentRow \"0\"}"));
        s.settle();
        s.pressAndDrag(s.cell(0, 0), s.cell(1, 0));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragStart")));
        s.release(s.cell(1, 0));
    }

    // The drag's data is the runtime's answer, not the selected cells.
    void dragDataFollowsTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer"); // empty: no DragDropInfo
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no answer") << QByteArray() << QStringLiteral("No DragDropInfo available:") << QStringList()
                                   << QString() << QByteArray();
        QTest::newRow("text") << QByteArray("{dndMimeTypes \"text/plain\"}{dndBuffer \"row 7\"}")
                              << QStringLiteral("row 7") << QStringList() << QString() << QByteArray();
        // No text of their own: Qt's text of URLs lists them.
        QTest::newRow("two files") << QByteArray("{dndMimeTypes \"text/uri-list\"}{dndBuffer \"file:///a\\nfile:///b\"}")
                                   << QString() << QStringList{"file:///a", "file:///b"} << QString() << QByteArray();
        QTest::newRow("trailing line feed")
            << QByteArray("{dndMimeTypes \"text/uri-list\"}{dndBuffer \"file:///a\\nfile:///b\\n\"}") << QString()
            << QStringList{"file:///a", "file:///b", ""} << QString() << QByteArray();
        QTest::newRow("own type") << QByteArray("{dndMimeTypes \"application/x-zel-row\"}{dndBuffer \"r\xc3\xa9\"}")
                                  << QString() << QStringList() << QStringLiteral("application/x-zel-row")
                                  << QByteArray("r\xc3\xa9");
    }
    void dragDataFollowsTheAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        QFETCH(QStringList, urls);
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        SourceSession s;
        QVERIFY(s.start());
        if (!answer.isEmpty())
            s.send(s.table.dragDropInfo(answer));
        // Reached through the model while a drag runs.
        s.model()->setDragIsActive(true);
        QScopedPointer<QMimeData> const data(s.model()->mimeData({s.model()->indexForVMRow(2, 3)}));
        s.model()->setDragIsActive(false);
        QVERIFY(data);
        if (!text.isNull())
            QCOMPARE(data->text(), text);
        QStringList got;
        for (QUrl const& url : data->urls())
            got << url.toString();
        QCOMPARE(got, urls);
        if (!format.isEmpty())
            QCOMPARE(data->data(format), bytes);
    }

    // The program's vCards are offered under the desktop's name too.
    void vCardOfferedUnderTheDesktopsName()
    {
        VCardMime const converter;
        SourceSession s;
        QVERIFY(s.start());
        s.send(s.table.dragDropInfo("{dndMimeTypes \"text/x-vcard\"}{dndBuffer \"BEGIN:VCARD\\nFN:Ann\\nEND:VCARD\"}"));
        s.model()->setDragIsActive(true);
        QScopedPointer<QMimeData> const data(s.model()->mimeData({s.model()->indexForVMRow(2, 3)}));
        s.model()->setDragIsActive(false);
        QByteArray const card("BEGIN:VCARD\nFN:Ann\nEND:VCARD");
        QCOMPARE(data->data(QStringLiteral("text/x-vcard")), card);
        QCOMPARE(data->data(QStringLiteral("text/vcard")), card);
    }

    // Outside a drag the model's data are the cells' texts: a tab between
    // the cells of a row, a line feed between rows.
    void cellTextsOutsideADrag()
    {
        SourceSession s;
        QVERIFY(s.start());
        WTableModel* const m = s.model();
        QScopedPointer<QMimeData> const data(
            m->mimeData({m->indexForVMRow(1, 0), m->indexForVMRow(1, 2), QModelIndex(), m->indexForVMRow(2, 0)}));
        QCOMPARE(data->text(), QStringLiteral("r1c0\tr1c2\nr2c0"));
    }

    // The mouse over a column whose delegate shows something there makes
    // that cell the mouse cell, and the cell shows it; the cell left, a
    // column without such a delegate, or leaving the cells clears it.
    void mouseOverCells()
    {
        SourceSession s;
        QVERIFY(s.start());
        auto* const hover = new TrackingDelegate(s.strategy(), 2, true, false);
        s.view->setItemDelegateForColumn(2, hover);
        QTest::qWait(100);
        auto moveTo = [&](int row, int column) {
            mouse(s.viewport(), QEvent::MouseMove, s.cell(row, column), Qt::NoButton, Qt::NoButton);
            QTest::qWait(150);
        };
        auto hovered = [&](int row) { return hover->paintedHovered.value(s.model()->indexForVMRow(row, 2).row()); };
        moveTo(1, 2);
        QCOMPARE(s.strategy()->getMouseIndex(), s.model()->indexForVMRow(1, 2));
        QCOMPARE(s.strategy()->getMousePosition(), s.cell(1, 2));
        QVERIFY(hovered(1));
        moveTo(3, 2);
        QCOMPARE(s.strategy()->getMouseIndex(), s.model()->indexForVMRow(3, 2));
        QVERIFY(!hovered(1));
        QVERIFY(hovered(3));
        moveTo(3, 0);
        QVERIFY(!s.strategy()->getMouseIndex().isValid());
        QCOMPARE(s.strategy()->getMousePosition(), QPoint(0, 0));
        QVERIFY(!hovered(3));
        // The drag index lives only while Qt handles the move.
        QVERIFY(!s.strategy()->getMouseMoveDragIndex().isValid());

        moveTo(2, 2);
        QVERIFY(hovered(2));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(s.viewport(), &leave);
        QTest::qWait(150);
        QVERIFY(!s.strategy()->getMouseIndex().isValid());
        QVERIFY(!hovered(2));
    }

    // One wheel step moves the horizontal bar by one step, not by the
    // configured lines; the vertical wheel asks the runtime for an offset.
    void wheel()
    {
        SourceSession s;
        QVERIFY(s.start());
        for (int c = 0; c < 20; ++c)
            s.view->setColumnWidth(c, 200);
        s.settle();
        QScrollBar* const h = s.view->horizontalScrollBar();
        QVERIFY(h->maximum() > 10 * h->singleStep());
        int const lines = QApplication::wheelScrollLines();
        QVERIFY(lines > 1);
        auto wheelAt = [&](QPoint angle) {
            QPoint const at = s.cell(1, 1);
            QWheelEvent event(at, s.viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(s.viewport(), &event);
            return event.isAccepted();
        };
        int const before = h->value();
        QVERIFY(wheelAt(QPoint(-120, 0)));
        QCOMPARE(qAbs(h->value() - before), h->singleStep());
        QCOMPARE(s.events(400), QString());

        QVERIFY(wheelAt(QPoint(0, -120)));
        QCOMPARE(s.events(), TableSession::configure(QStringLiteral("{offset \"%1\"}").arg(lines)));
        s.answer(TableSession::configure(QStringLiteral("{offset \"%1\"}").arg(lines)));
        QTRY_COMPARE(s.shown(0, 0), TableRuntime::cellText(lines, 0));
    }

    // The press kept for the cell editors goes with the release, so that a
    // release that comes without its press reaches the current cell's
    // editor; the node's Ctrl+right-click debugging gesture is not kept.
    void pressRecordEndsWithTheRelease()
    {
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = 4;
        SourceSession s(options);
        QVERIFY(s.TableSession::Session::start());
        QTRY_VERIFY(s.strategy()->indexWidget(s.model()->indexForVMRow(0, 0)));

        // A click on another cell asks the runtime for it.
        QPoint const beside = s.cell(2, 3);
        QTest::mousePress(s.viewport(), Qt::LeftButton, Qt::NoModifier, beside);
        QVERIFY(s.strategy()->getMousePressEvent());
        QTest::mouseRelease(s.viewport(), Qt::LeftButton, Qt::NoModifier, beside);
        QVERIFY(!s.strategy()->getMousePressEvent());
        s.answer(s.events());
        s.settle();
        QCOMPARE(s.table.currentRow(), 2);
        QCOMPARE(s.table.currentColumn(), 3);
        QWidget* editor = nullptr;
        QTRY_VERIFY((editor = s.strategy()->indexWidget(s.model()->indexForVMRow(2, 3))));
        MouseCounter counter(editor);
        mouse(s.viewport(), QEvent::MouseButtonRelease, beside, Qt::LeftButton, Qt::NoButton);
        QTRY_COMPARE(counter.events, QList<QEvent::Type>{QEvent::MouseButtonRelease});

        QTest::mousePress(s.viewport(), Qt::RightButton, Qt::NoModifier, beside);
        QCOMPARE(s.strategy()->getMousePressEvent()->button(), Qt::RightButton);
        QTest::mousePress(s.viewport(), Qt::RightButton, Qt::ControlModifier, beside);
        QVERIFY(!s.strategy()->getMousePressEvent());
        QTest::mouseRelease(s.viewport(), Qt::RightButton, Qt::ControlModifier, beside);
    }

    // A press on a display array's cell whose column edits there opens the
    // editor the view's own way: registered with the View, the press handed
    // on to it at once; the release reaches it too, then closes it.
    void displayEditorOpensOnPress()
    {
        TableRuntime::Options options;
        options.columns = 4;
        SourceSession s(options);
        QVERIFY(s.start());
        s.view->setItemDelegateForColumn(1, new TrackingDelegate(s.strategy(), 1, false, true));
        QModelIndex const index = s.model()->indexForVMRow(2, 1);
        QVERIFY(!s.strategy()->indexWidget(index));
        QTest::mousePress(s.viewport(), Qt::LeftButton, Qt::NoModifier, s.cell(2, 1));
        QPointer<QWidget> const editor = s.strategy()->indexWidget(index);
        QVERIFY(editor);
        QCOMPARE(s.strategy()->getCurrentDisplayEditorIndex(), index);
        QCOMPARE(s.session()->getIdByQWidget(editor), TableRuntime::TableId);
        // The view asked nothing: the editor, given the press, asks for
        // its cell's row as a click on a field does.
        QCOMPARE(s.events(), TableSession::configure(QStringLiteral("{currentRow \"2\"}")));

        MouseCounter counter(editor);
        QTest::mouseRelease(s.viewport(), Qt::LeftButton, Qt::NoModifier, s.cell(2, 1));
        QCOMPARE(counter.events, QList<QEvent::Type>{QEvent::MouseButtonRelease});
        QVERIFY(!s.strategy()->indexWidget(index));
        QVERIFY(!s.strategy()->getCurrentDisplayEditorIndex().isValid());
        QVERIFY(!WItemDelegate::currentEditorIndex().isValid());
    }

    // On a real X server: a row dragged onto the table itself. The runtime
    // hears the source's and the target's events in their order, with the
    // exact records, and the move goes back with "dragFinished".
    void realDragOntoTheTable()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestTableDragSource")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        SourceSession s;
        QVERIFY(s.start());
        s.view->window()->activateWindow();
        QTest::qWait(300);
        QPoint const from = s.viewport()->mapToGlobal(s.cell(0, 1));
        QPoint const to = s.viewport()->mapToGlobal(s.cell(3, 1));
        XSession::movePointer(from);
        XSession::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTest::qWait(100);
        XSession::movePointer(from + QPoint(0, 4));
        XSession::movePointer(from + QPoint(0, 20));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragStart")));

        // The drag runs its own event loop: the runtime's side of it plays
        // from there.
        QStringList seen;
        int const value = TableRuntime::valueId(1, 3);
        XSession::whenDragRuns([&s] { return s.view && s.model() && s.model()->isDragActive(); }, [&] {
            XSession::movePointer(to - QPoint(0, 3));
            XSession::movePointer(to);
            QString enter = s.events();
            seen << enter;
            s.runtime.send(s.table.dragDropInfo("{dndIdRef \"100\"}{dndFeedback \"select\"}{dndRequiredMimeType \"text/plain\"}"));
            QTest::qWait(300);
            XSession::movePointer(to + QPoint(1, 0));
            XSession::movePointer(to + QPoint(2, 0));
            QString const over = s.events();
            seen << over;
            s.runtime.send(s.table.dragDropInfo("{dndIdRef \"" + QByteArray::number(value) + "\"}{dndAccepted \"1\"}"));
            QTest::qWait(300);
            XSession::movePointer(to + QPoint(1, 0));
            XSession::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        });
        s.send(s.table.dragDropInfo("{dndMimeTypes \"text/plain\"}{dndBuffer \"row zero\"}{dndOperation \"move\"}"
                                    "{dndCanCopy \"1\"}{dndCanMove \"1\"}"));
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() == 2, 20000);
        QString rest;
        for (QString batch = s.events(); !batch.isEmpty(); batch = s.events(1000)) {
            rest += batch;
            s.send(s.table.order(QByteArray()));
        }
        QCOMPARE(seen.value(0), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragEnter"),
                                    QStringLiteral("{dndMimeTypes \"text/plain\"}{dndOperation \"move\"}")));
        QCOMPARE(seen.value(1), EndToEnd::dragDropEvent(value, QStringLiteral("dragOver"), QStringLiteral("{dndOperation \"move\"}")));
        QCOMPARE(rest, EndToEnd::dragDropEvent(value, QStringLiteral("drop"), QStringLiteral("{dndBuffer \"row zero\"}"))
                           + EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragFinished"),
                                 QStringLiteral("{dndOperation \"move\"}")));
        QVERIFY(!s.strategy()->isDragActive());
        QVERIFY(!s.session()->getDragNode());
    }

    // On a real X server: the runtime removes the table while its drag
    // runs. The drag ends without a crash, the widget goes, and the View
    // holds no drag of it.
    void tableRemovedWhileItsDragRuns()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestTableDragSource")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        SourceSession s;
        QVERIFY(s.start());
        s.view->window()->activateWindow();
        QTest::qWait(300);
        QPoint const from = s.viewport()->mapToGlobal(s.cell(0, 1));
        XSession::movePointer(from);
        XSession::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTest::qWait(100);
        XSession::movePointer(from + QPoint(0, 4));
        XSession::movePointer(from + QPoint(0, 20));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragStart")));

        QPointer<WTableView> const view = s.view;
        bool removedDuringDrag = false;
        XSession::whenDragRuns([&s] { return s.view && s.model() && s.model()->isDragActive(); }, [&] {
            removedDuringDrag = view && view->model() && static_cast<WTableModel*>(view->model())->isDragActive();
            s.runtime.send(s.table.removeTable());
            QTest::qWait(500);
            XSession::movePointer(from + QPoint(30, 40));
            XSession::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            QTest::qWait(300);
        });
        s.send(s.table.dragDropInfo(RowAnswer));
        QTRY_VERIFY_WITH_TIMEOUT(!view, 20000);
        QVERIFY(removedDuringDrag);
        QVERIFY(!s.session()->getDragNode());
        QVERIFY(!s.session()->getNode(TableRuntime::TableId));
        // The session goes on: the window is still served.
        QVERIFY(EndToEnd::activeWindow(QStringLiteral("Table window")));
        s.view = nullptr;
    }
};

ZEL_TEST(TestTableDragSource);

} // namespace tabledragsource

#include "tst_tabledragsource.moc"
