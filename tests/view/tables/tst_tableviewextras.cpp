#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "tests/common/testrunner.h"
#include "tests/support/tableruntime.h"
#include "tests/support/tcpruntime.h"
#include "tests/view/tables/tablesession.h"
#include "tests/support/endtoendsession.h"
#include "tests/support/xdisplaysession.h"
#include "view/fields/fwidget.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/widget/wlineedit.h"
#include "view/widget/wscrollbar.h"

#include <QAbstractItemModelTester>
#include <QDrag>
#include <QFocusEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace tableviewextras {

using TableSession::configure;
using TableSession::Session;

// Debug lines of the table's update passes: the scroll synchronisation's
// and the timing marks.
QStringList g_scrollTraces;
QStringList g_timingMarks;
QtMessageHandler g_previousHandler = nullptr;

void collectScrollTraces(QtMsgType type, QMessageLogContext const& context, QString const& text)
{
    if (type == QtDebugMsg && text.startsWith(QLatin1String("afterupdateDone")))
        g_scrollTraces.append(text);
    else if (type == QtDebugMsg && text.startsWith(QLatin1String("NTable:")))
        g_timingMarks.append(text);
    else if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// A delegate of the kind that highlights a cell under the mouse: it only
// records what reaches its slot.
class HighlightDelegate : public WItemDelegate {
    Q_OBJECT
public:
    using WItemDelegate::WItemDelegate;
    QList<QModelIndex> refreshed;
public slots:
    void refreshMouseOverEditorHighlight(QModelIndex const& index) { refreshed.append(index); }
};

// Records the mouse events a widget receives.
class MouseRecorder : public QObject {
public:
    QList<QPoint> releases;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            releases.append(static_cast<QMouseEvent*>(event)->pos());
        return false;
    }
};

// An input array of four columns, its first cell current; `frozen`: the
// first column frozen on the left.
TableRuntime::Options inputArray(bool frozen = false)
{
    TableRuntime::Options options;
    options.dialogType = "InputArray";
    options.columns = 4;
    if (frozen) {
        options.styles = TableRuntime::style("Table", {{"tableType", "frozenTable"}, {"leftFrozenColumns", "1"},
                                                       {"rightFrozenColumns", "0"}});
    }
    return options;
}

// What the runtime does to the cell of row 0, column 0 while a drag out of
// its editor runs: "remove" the cell, remove the whole "table", or the
// table's attributes given; first, maybe, it moves the current cell away.
void changeTheDraggedCell(Session& s, bool currentMovedFirst, QByteArray const& order)
{
    if (currentMovedFirst) {
        s.runtime.send(s.table.tableUpdate("{currentRow \"2\"}{currentColumn \"1\"}"));
        QTRY_VERIFY(s.view->getDragFWidget());
    }
    if (order == "remove")
        s.send(s.table.removeNode(TableRuntime::valueId(0, 0)));
    else if (order == "table")
        s.send(s.table.removeTable());
    else
        s.answer(configure(QString::fromLatin1(order)));
    // Whatever was let go would be gone now.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class TestTableViewExtras : public QObject {
    Q_OBJECT
private slots:
    // The model refits its window to the table's offset on its own, keeping
    // the items both windows share and the count of rows; an item set as
    // cached answers for its cell until it is forgotten.
    void modelWindowAndCachedItem()
    {
        Session s;
        QVERIFY(s.start());
        QAbstractItemModelTester tester(s.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        WTableModel* const model = s.model();
        int const count = model->getCount();
        QVERIFY(count > 4);
        WTableItem* const kept = model->getItem(3, 2);
        QVERIFY(kept);
        kept->setText(QStringLiteral("kept"));
        QPersistentModelIndex const keptIndex = model->indexForVMRow(3, 2);

        s.node()->updateAttribute(NAttr::Offset, QStringLiteral("2"));
        model->updateVisibility(0, count);
        QCOMPARE(model->getFirst(), 2);
        QCOMPARE(model->getCount(), count);
        QCOMPARE(model->getVMRowCount(), 1000000);
        QCOMPARE(model->getItem(3, 2), kept);
        QCOMPARE(keptIndex.row(), 1);
        QCOMPARE(keptIndex.data().toString(), QStringLiteral("kept"));
        QVERIFY(!model->getItem(1, 2));
        // Nothing moved: nothing happens.
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
        model->updateVisibility(0, count);
        QCOMPARE(removed.count(), 0);
        // A window beyond the old one makes every item anew.
        s.node()->updateAttribute(NAttr::Offset, QStringLiteral("5000"));
        model->updateVisibility(2, count);
        QCOMPARE(model->getFirst(), 5000);
        QVERIFY(!keptIndex.isValid());
        QVERIFY(model->getItem(5000, 0));
        QVERIFY(model->getItem(5000, 0)->getText().isEmpty());

        // A painted cell outside the table, such as a summary cell.
        TablePrivate* const strategy = s.node()->getPrivate();
        WTableItem summary(strategy, -7, 1);
        summary.setText(QStringLiteral("Total"));
        QVERIFY(!model->getItem(-7, 1));
        model->setCachedItem(&summary);
        QCOMPARE(model->getItem(-7, 1), &summary);
        QCOMPARE(model->getItem(5001, 1)->getRow(), 5001);
        model->setCachedItem(nullptr);
        QVERIFY(!model->getItem(-7, 1));
    }

    // The header's alignment as test scripts read it, from the table's
    // "headerAlignment" style.
    void headerAlignmentString_data()
    {
        QTest::addColumn<QByteArray>("style");
        QTest::addColumn<QString>("expected");
        QTest::newRow("left") << QByteArray("left") << QStringLiteral("AlignLeft|AlignLeading");
        QTest::newRow("center") << QByteArray("center") << QStringLiteral("AlignCenter");
        QTest::newRow("right") << QByteArray("right") << QStringLiteral("AlignRight|AlignTrailing");
        QTest::newRow("auto, text column") << QByteArray("auto") << QStringLiteral("AlignLeft|AlignLeading");
        QTest::newRow("unknown") << QByteArray("sideways") << QString();
    }
    void headerAlignmentString()
    {
        QFETCH(QByteArray, style);
        QFETCH(QString, expected);
        Session s;
        QVERIFY(s.start());
        QVERIFY(s.model()->getHeaderAlignmentString(1).isEmpty());
        s.runtime.send(s.table.order("{an 0 StyleList 900 {} {{Style 901 {{name \"Table\"}} "
                                     "{{StyleAttribute 902 {{name \"headerAlignment\"}{value \""
                                     + style + "\"}} {}}}}}}"));
        QTRY_COMPARE(s.model()->getHeaderAlignmentString(1), expected);
    }

    // The synchronisation after a scroll writes its trace line, and the
    // table's update passes their timing marks, only while the tree trace is
    // on: each attribute the table takes, then the begin and the end of the
    // pass after the batch, each with the time of day.
    void scrollTraceOnlyWithTreeDebug()
    {
        Session s;
        QVERIFY(s.start());
        g_scrollTraces.clear();
        g_timingMarks.clear();
        g_previousHandler = qInstallMessageHandler(collectScrollTraces);
        s.view->getVirtualScrollBar()->setValue(40);
        s.answer(s.events());
        QCOMPARE(s.node()->getAUIOffset(), 40);
        QVERIFY2(g_scrollTraces.isEmpty(), qPrintable(g_scrollTraces.join(QLatin1Char('\n'))));
        QVERIFY2(g_timingMarks.isEmpty(), qPrintable(g_timingMarks.join(QLatin1Char('\n'))));
        g_TreeDebug = true;
        s.view->getVirtualScrollBar()->setValue(60);
        s.answer(s.events());
        g_TreeDebug = false;
        qInstallMessageHandler(g_previousHandler);
        QCOMPARE(s.node()->getAUIOffset(), 60);
        QCOMPARE(g_scrollTraces,
                 QStringList{QStringLiteral("afterupdateDone m_ScrollPending:1, offset:60 , m_LastScrollRequest:-1")});
        QString const time = QStringLiteral(" \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d");
        QRegularExpression const attribute(QStringLiteral("^NTable:updateAttribute") + time + QStringLiteral(" offset$"));
        QRegularExpression const begin(QStringLiteral("^NTable:afterUpdateDone begin") + time + QLatin1Char('$'));
        QRegularExpression const end(QStringLiteral("^NTable:afterUpdateDone end") + time + QLatin1Char('$'));
        QString const all = g_timingMarks.join(QLatin1Char('\n'));
        int const taken = g_timingMarks.indexOf(attribute);
        int const begun = g_timingMarks.indexOf(begin);
        QVERIFY2(taken >= 0 && begun > taken, qPrintable(all));
        QCOMPARE(g_timingMarks.indexOf(end, begun), begun + 1);
    }

    // A delegate that highlights the cell under the mouse follows the
    // current cell and the view's focus; the view says when the mouse
    // leaves its cells.
    void delegateFollowsCurrentCellAndFocus()
    {
        Session s;
        QVERIFY(s.start());
        HighlightDelegate delegate(s.strategy(), 1);
        s.strategy()->doConnectionsForDelegate(&delegate);
        s.strategy()->doConnectionsForDelegate(&delegate);
        QSignalSpy moved(s.view->selectionModel(), &QItemSelectionModel::currentChanged);
        s.runtime.send(s.table.tableUpdate("{currentRow \"4\"}"));
        QTRY_VERIFY(!delegate.refreshed.isEmpty());
        QCOMPARE(delegate.refreshed.last().row(), 4);
        // Connected once however often it is asked.
        QCOMPARE(delegate.refreshed.size(), moved.count());

        // The view takes no focus by itself; an offscreen window may not be
        // active, so the focus changes come as the window system gives them.
        delegate.refreshed.clear();
        QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(s.view, &focusIn);
        QCOMPARE(delegate.refreshed.size(), 1);
        QCOMPARE(delegate.refreshed.last(), QModelIndex(s.strategy()->getCurrentIndex()));
        QCOMPARE(delegate.refreshed.last().row(), 4);
        QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(s.view, &focusOut);
        QCOMPARE(delegate.refreshed.size(), 2);

        QSignalSpy left(s.view, &WTableView::viewportLeave);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(s.view->viewport(), &leave);
        QCOMPARE(left.count(), 1);
    }

    // A release on the current cell reaches its editor once the editor took
    // the press that opened it; never on another cell.
    void releaseOnTheCurrentCellReachesItsEditor()
    {
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = 4;
        Session s(options);
        QVERIFY(s.start());
        auto* const editor = qobject_cast<WLineEdit*>(s.view->indexWidget(s.model()->index(0, 0)));
        QVERIFY(editor);
        MouseRecorder recorder;
        editor->installEventFilter(&recorder);
        QPoint const onCell = s.cellPoint(0, 0);
        QTest::mousePress(s.view->viewport(), Qt::LeftButton, Qt::NoModifier, onCell);
        // The press is still kept for the editor: the release stays here.
        QTest::mouseRelease(s.view->viewport(), Qt::LeftButton, Qt::NoModifier, onCell);
        QCoreApplication::processEvents();
        QVERIFY(recorder.releases.isEmpty());

        s.strategy()->destroyMousePressEvent();
        QTest::mouseRelease(s.view->viewport(), Qt::LeftButton, Qt::NoModifier, onCell);
        QTRY_COMPARE(recorder.releases.size(), 1);
        QCOMPARE(recorder.releases.first(), editor->mapFrom(s.view->viewport(), onCell));

        // Another cell's release stays with the view.
        QTest::mouseRelease(s.view->viewport(), Qt::LeftButton, Qt::NoModifier, s.cellPoint(2, 1));
        // It must not reach the editor: time for a late one.
        QTest::qWait(50);
        QCOMPARE(recorder.releases.size(), 1);
        editor->removeEventFilter(&recorder);
    }

    // A cell editor whose text is being dragged stays open when the runtime
    // moves the current cell, and closes shortly after the drag ended,
    // unless its cell became current again.
    void editorStaysOpenWhileItsTextIsDragged()
    {
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = 4;
        Session s(options);
        QVERIFY(s.start());
        QModelIndex const first = s.model()->index(0, 0);
        QPointer<WLineEdit> const editor = qobject_cast<WLineEdit*>(s.view->indexWidget(first));
        QVERIFY(editor);
        FWidget* const adapter = s.strategy()->getFWidgetEditor();
        QVERIFY(adapter);
        // A drag out of the editor is under way.
        auto* const drag = new QDrag(editor);
        drag->setMimeData(new QMimeData);
        QVERIFY(editor->hasDragActive());

        s.runtime.send(s.table.tableUpdate("{currentRow \"2\"}{currentColumn \"1\"}"));
        QTRY_VERIFY(s.view->indexWidget(s.model()->index(2, 1)));
        QCOMPARE(s.view->indexWidget(first), editor.data());
        QVERIFY(editor->objectName() != QLatin1String("_DELETED"));
        QCOMPARE(s.view->getDragEditorIndex(), first);
        QCOMPARE(s.view->getDragFWidget(), adapter);

        // The drag ends; 20 ms later the editor goes, its cell no longer
        // being current.
        editor->checkDragEnded(0);
        QVERIFY(!editor->hasDragActive());
        QTRY_VERIFY(!editor);
        QVERIFY(!s.view->indexWidget(first));
        QVERIFY(!s.view->getDragEditorIndex().isValid());
        QVERIFY(s.view->indexWidget(s.model()->index(2, 1)));

        // Again, but the runtime brings the dragged cell back first: it
        // keeps its editor.
        QModelIndex const second = s.model()->index(2, 1);
        QPointer<WLineEdit> const editor2 = qobject_cast<WLineEdit*>(s.view->indexWidget(second));
        QVERIFY(editor2);
        auto* const drag2 = new QDrag(editor2);
        drag2->setMimeData(new QMimeData);
        s.runtime.send(s.table.tableUpdate("{currentRow \"3\"}"));
        QTRY_VERIFY(s.view->indexWidget(s.model()->index(3, 1)));
        QCOMPARE(s.view->indexWidget(second), editor2.data());
        s.runtime.send(s.table.tableUpdate("{currentRow \"2\"}"));
        QTRY_VERIFY(!s.view->indexWidget(s.model()->index(3, 1)));
        QCOMPARE(s.view->indexWidget(second), editor2.data());
        editor2->checkDragEnded(0);
        QTRY_VERIFY(!s.view->getDragEditorIndex().isValid());
        QVERIFY(editor2);
        QCOMPARE(s.view->indexWidget(second), editor2.data());
    }

    // The runtime takes away the cell of an editor whose text is being
    // dragged, or moves its row out of the window, while the drag runs (its
    // event loop runs inside the editor): the editor and its adapter stay,
    // the adapter named "DragFWidget", until shortly after the drag ended;
    // whether or not the current cell moved away before.
    void draggedEditorOutlivesItsCell_data()
    {
        QTest::addColumn<bool>("frozen");
        QTest::addColumn<bool>("currentMovedFirst");
        QTest::addColumn<QByteArray>("order");
        for (bool const frozen : {false, true}) {
            for (bool const moved : {true, false}) {
                QByteArray const prefix = QByteArray(frozen ? "frozen part, " : "")
                    + (moved ? "current moved first, " : "cell still current, ");
                QTest::newRow(prefix + "cell removed") << frozen << moved << QByteArray("remove");
                QTest::newRow(prefix + "window moved") << frozen << moved << QByteArray("{offset \"1\"}");
                QTest::newRow(prefix + "buffer emptied") << frozen << moved << QByteArray("{bufferSize \"0\"}");
            }
        }
    }
    void draggedEditorOutlivesItsCell()
    {
        QFETCH(bool, frozen);
        QFETCH(bool, currentMovedFirst);
        QFETCH(QByteArray, order);
        Session s(inputArray(frozen));
        QVERIFY(s.start());
        QPointer<WLineEdit> const editor = qobject_cast<WLineEdit*>(s.strategy()->indexWidget(s.model()->index(0, 0)));
        QVERIFY(editor);
        QPointer<FWidget> const adapter = s.strategy()->getFWidgetEditor();
        QVERIFY(adapter);
        auto* const drag = new QDrag(editor);
        drag->setMimeData(new QMimeData);
        changeTheDraggedCell(s, currentMovedFirst, order);
        QVERIFY(editor);
        QVERIFY(adapter);
        QCOMPARE(adapter->objectName(), QStringLiteral("DragFWidget"));
        QCOMPARE(s.view->getDragFWidget(), adapter.data());

        editor->checkDragEnded(0);
        QTRY_VERIFY(!editor);
        QVERIFY(!adapter);
        QVERIFY(!s.view->getDragFWidget());
        QVERIFY(s.quiet());
    }

    // On a real X server, where the drag runs its own event loop inside the
    // editor's mouse move: the runtime takes the dragged editor's cell away,
    // moves its row out of the window or removes the whole table during the
    // drag. The editor lives through the drag and goes after it; with the
    // table, its adapter goes at once and the editor leaves the table.
    void realDragOutlivesItsCell_data()
    {
        QTest::addColumn<bool>("currentMovedFirst");
        QTest::addColumn<QByteArray>("order");
        QTest::newRow("cell removed, current moved first") << true << QByteArray("remove");
        QTest::newRow("cell removed, cell still current") << false << QByteArray("remove");
        QTest::newRow("window moved, cell still current") << false << QByteArray("{offset \"1\"}");
        QTest::newRow("table removed") << false << QByteArray("table");
    }
    void realDragOutlivesItsCell()
    {
        if (int const code = XSession::runCurrentRowInside(QStringLiteral("TestTableViewExtras")); code >= 0) {
            QCOMPARE(code, 0);
            return;
        }
        QFETCH(bool, currentMovedFirst);
        QFETCH(QByteArray, order);
        Session s(inputArray());
        QVERIFY(s.start());
        QPointer<WLineEdit> const editor = qobject_cast<WLineEdit*>(s.view->indexWidget(s.model()->index(0, 0)));
        QVERIFY(editor);
        QPointer<FWidget> const adapter = s.strategy()->getFWidgetEditor();
        QPointer<WTableView> const tableView = s.view;
        QTRY_VERIFY(editor->hasFocus());
        // The press lies on the selected text, so the move drags it.
        editor->selectAll();
        int const textMiddle = editor->contentsRect().left() + 2 + editor->fontMetrics().horizontalAdvance(editor->text()) / 2;
        bool keptDuringDrag = false;
        QVERIFY(XSession::dragTextOut(editor, QPoint(textMiddle, editor->height() / 2), [&] {
            changeTheDraggedCell(s, currentMovedFirst, order);
            if (order == "table")
                keptDuringDrag = editor && !editor->parent() && !adapter;
            else
                keptDuringDrag = editor && adapter && adapter->objectName() == QLatin1String("DragFWidget");
        }));
        QTRY_VERIFY_WITH_TIMEOUT(!editor, 20000);
        QVERIFY(keptDuringDrag);
        QVERIFY(!adapter);
        if (order == "table") {
            QTRY_VERIFY(!tableView);
            s.view = nullptr;
        } else {
            QVERIFY(!s.view->getDragFWidget());
        }
        QVERIFY(EndToEnd::activeWindow(QStringLiteral("Table window")));
    }
};

ZEL_TEST(TestTableViewExtras);

} // namespace tableviewextras

#include "tst_tableviewextras.moc"
