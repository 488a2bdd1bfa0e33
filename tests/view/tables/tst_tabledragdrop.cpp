#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/vcardmime.h"
#include "tests/common/testrunner.h"
#include "tests/support/tableruntime.h"
#include "tests/support/tcpruntime.h"
#include "tests/view/tables/tablesession.h"
#include "tests/support/endtoendsession.h"
#include "view/tables/abstractitemview.h"
#include "view/tables/ntable.h"
#include "view/tables/wdropindicator.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace tabledragdrop {

// A session with one table whose runtime answers paging; the drag-and-drop
// answers are the test's.
struct DndSession : TableSession::Session {
    QMimeData mime;

    bool start()
    {
        if (!open() || !settlePageSize())
            return false;
        if (mime.formats().isEmpty())
            mime.setText(QStringLiteral("dropped text"));
        return true;
    }
    QPoint cell(int row, int column) const { return view->visualRect(model()->indexForVMRow(row, column)).center(); }

    void enter(QPoint pos)
    {
        QDragEnterEvent event(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
    bool move(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QDragMoveEvent event(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    }
    void leave()
    {
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
    bool drop(QPoint pos)
    {
        QDropEvent event(pos, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &event);
        return event.isAccepted();
    }
    bool barsShown() const
    {
        for (WDropIndicator const* bar : view->findChildren<WDropIndicator*>()) {
            if (bar->isVisible())
                return true;
        }
        return false;
    }
};

QByteArray id(int n)
{
    return QByteArray::number(n);
}

// The drop lines of the drag-and-drop trace, while a test collects them.
QStringList g_dropTraces;
QtMessageHandler g_previousHandler = nullptr;

void collectDropTraces(QtMsgType type, QMessageLogContext const& context, QString const& text)
{
    if (type == QtDebugMsg
        && (text.startsWith(QLatin1String("WTableModel::dropMimeData")) || text.startsWith(QLatin1String("dragOver:"))))
        g_dropTraces.append(text);
    else if (g_previousHandler)
        g_previousHandler(type, context, text);
}

class TestTableDragDrop : public QObject {
    Q_OBJECT
private slots:
    // Enter, move, leave and drop reach the runtime in order; a drag that
    // comes back within 150 ms was never gone; the leave goes out after
    // 150 ms outside, once.
    void eventsArriveInOrder()
    {
        DndSession s;
        QVERIFY(s.start());
        QPoint const over = s.cell(2, 1);
        s.enter(over);
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragEnter"),
                                 QStringLiteral("{dndMimeTypes \"text/plain\"}{dndOperation \"copy\"}")));
        s.send(s.table.dragDropInfo("{dndIdRef \"100\"}{dndAccepted \"1\"}{dndFeedback \"select\"}"
                                    "{dndRequiredMimeType \"text/plain\"}"));
        QVERIFY(s.move(over));
        int const value = TableRuntime::valueId(1, 2);
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(value, QStringLiteral("dragOver"), QStringLiteral("{dndOperation \"copy\"}")));
        QVERIFY(!s.barsShown());
        s.send(s.table.dragDropInfo("{dndIdRef \"" + id(value) + "\"}{dndAccepted \"1\"}"));
        QVERIFY(s.barsShown());
        // The same position again asks nothing.
        QVERIFY(s.move(over));
        QCOMPARE(s.events(300), QString());

        // Out and back within 150 ms: neither a leave nor a second enter.
        s.leave();
        QTest::qWait(50);
        s.enter(over);
        QCOMPARE(s.events(400), QString());
        QCOMPARE(s.view->getDndState(), 1);

        QElapsedTimer clock;
        clock.start();
        s.leave();
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragLeave")));
        QVERIFY2(clock.elapsed() >= 140, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!s.barsShown());
        s.send(s.table.order(QByteArray()));
        QCOMPARE(s.events(400), QString());

        // A new entry, an accepted row, and the drop carries the text.
        s.enter(over);
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragEnter"),
                                 QStringLiteral("{dndMimeTypes \"text/plain\"}{dndOperation \"copy\"}")));
        s.send(s.table.dragDropInfo("{dndIdRef \"100\"}"));
        QVERIFY(s.move(over));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(value, QStringLiteral("dragOver"), QStringLiteral("{dndOperation \"copy\"}")));
        s.send(s.table.dragDropInfo("{dndIdRef \"" + id(value) + "\"}{dndAccepted \"1\"}{dndOperation \"move\"}"));
        QVERIFY(s.barsShown());
        QVERIFY(s.drop(over));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(value, QStringLiteral("drop"), QStringLiteral("{dndBuffer \"dropped text\"}")));
        QVERIFY(!s.barsShown());
    }

    // A move over a cell and a drop the runtime placed write their lines of
    // the drag-and-drop trace while the trace is on (the switch the qa
    // module also sets), none while it is off, and reach the runtime either
    // way.
    void dragOverAndDropWriteTheTrace_data()
    {
        QTest::addColumn<bool>("trace");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("trace on") << true
                                  << QStringList{QStringLiteral("dragOver: the runtime's operation \"copy\" passed back"),
                                                 QStringLiteral("WTableModel::dropMimeData row:-1,col:-1,index row:-1,col:-1")};
        QTest::newRow("trace off") << false << QStringList();
    }
    void dragOverAndDropWriteTheTrace()
    {
        QFETCH(bool, trace);
        QFETCH(QStringList, lines);
        DndSession s;
        QVERIFY(s.start());
        QPoint const over = s.cell(2, 1);
        int const value = TableRuntime::valueId(1, 2);
        s.enter(over);
        QVERIFY(!s.events().isEmpty());
        s.send(s.table.dragDropInfo("{dndIdRef \"100\"}{dndAccepted \"1\"}{dndRequiredMimeType \"text/plain\"}"));
        g_dropTraces.clear();
        g_previousHandler = qInstallMessageHandler(collectDropTraces);
        g_DndDebug = trace;
        QVERIFY(s.move(over));
        QVERIFY(!s.events().isEmpty());
        s.send(s.table.dragDropInfo("{dndIdRef \"" + id(value) + "\"}{dndAccepted \"1\"}"));
        bool const dropped = s.drop(over);
        g_DndDebug = false;
        qInstallMessageHandler(g_previousHandler);
        QVERIFY(dropped);
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(value, QStringLiteral("drop"),
                                                     QStringLiteral("{dndBuffer \"dropped text\"}")));
        QCOMPARE(g_dropTraces, lines);
    }

    // An answer about a node outside the table, or a position whose Value
    // now shows another row, is no position: nothing is sent and the bars
    // hide.
    void staleAnswerSendsNothing()
    {
        DndSession s;
        QVERIFY(s.start());
        QPoint const over = s.cell(3, 0);
        s.enter(over);
        QVERIFY(!s.events().isEmpty());
        s.send(s.table.dragDropInfo("{dndIdRef \"100\"}{dndFeedback \"select\"}"));
        QVERIFY(s.move(over));
        int const value = TableRuntime::valueId(0, 3);
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(value, QStringLiteral("dragOver"), QStringLiteral("{dndOperation \"copy\"}")));
        // The answer names the window, not a cell of the table: no bars.
        s.send(s.table.dragDropInfo("{dndIdRef \"10\"}{dndAccepted \"1\"}"));
        QVERIFY(!s.barsShown());

        // Another row, accepted; then the runtime scrolls, so the Value sent
        // shows another row when the drop comes.
        QPoint const below = s.cell(4, 0);
        QVERIFY(s.move(below));
        int const other = TableRuntime::valueId(0, 4);
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(other, QStringLiteral("dragOver"), QStringLiteral("{dndOperation \"copy\"}")));
        s.send(s.table.dragDropInfo("{dndIdRef \"" + id(other) + "\"}{dndAccepted \"1\"}"));
        QVERIFY(s.barsShown());
        s.send(s.table.answer(QStringLiteral("{ConfigureEvent 0{{idRef \"100\"}{offset \"5\"}}{}}")));
        QTRY_COMPARE(s.model()->index(0, 0).data().toString(), TableRuntime::cellText(5, 0));
        QVERIFY(!s.barsShown());
        QVERIFY(!s.drop(below));
        QCOMPARE(s.events(400), QString());
        QVERIFY(!s.view->getDMStatus().value);
    }

    // The drop carries the drag's data in the type the runtime requires:
    // text, the URLs one a line, the bytes of another type, or an error
    // text when the drag lacks that type.
    void dropBufferFollowsRequiredType_data()
    {
        QTest::addColumn<QByteArray>("required");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("buffer");
        QTest::newRow("text") << QByteArray("text/plain") << QStringLiteral("text") << QStringLiteral("some text");
        QTest::newRow("two files") << QByteArray("text/uri-list") << QStringLiteral("urls")
                                   << QStringLiteral("file:///tmp/a.txt\\nfile:///tmp/b.txt");
        QTest::newRow("own type") << QByteArray("application/x-zel-row") << QStringLiteral("own")
                                  << QStringLiteral("row 7");
        QTest::newRow("missing type") << QByteArray("application/x-zel-row") << QStringLiteral("other")
                                      << QStringLiteral("Error, no Drag and Drop data for mimeType "
                                                        "'application/x-zel-row' available.");
    }
    void dropBufferFollowsRequiredType()
    {
        QFETCH(QByteArray, required);
        QFETCH(QString, content);
        QFETCH(QString, buffer);
        DndSession s;
        if (content == QLatin1String("text"))
            s.mime.setText(QStringLiteral("some text"));
        else if (content == QLatin1String("urls"))
            s.mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"))});
        else if (content == QLatin1String("own"))
            s.mime.setData(QStringLiteral("application/x-zel-row"), QByteArray("row 7"));
        else
            s.mime.setData(QStringLiteral("application/x-other"), QByteArray("other"));
        QVERIFY(s.start());
        QPoint const over = s.cell(1, 2);
        s.enter(over);
        QVERIFY(s.events().contains(QLatin1String("dragEnter")));
        s.send(s.table.dragDropInfo("{dndIdRef \"100\"}{dndFeedback \"select\"}{dndRequiredMimeType \"" + required + "\"}"));
        QVERIFY(s.move(over));
        int const value = TableRuntime::valueId(2, 1);
        QVERIFY(s.events().contains(QLatin1String("dragOver")));
        s.send(s.table.dragDropInfo("{dndIdRef \"" + id(value) + "\"}{dndAccepted \"1\"}"));
        QVERIFY(s.drop(over));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(value, QStringLiteral("drop"), QStringLiteral("{dndBuffer \"%1\"}").arg(buffer)));
    }

    // A vCard dragged from the desktop, named there "text/vcard", reaches the
    // runtime under the program's name too, and a table that requires that
    // type gets the card.
    void desktopVCardReachesTheProgram()
    {
        VCardMime const converter;
        DndSession s;
        s.mime.setData(QStringLiteral("text/vcard"), QByteArray("BEGIN:VCARD\nFN:Ann\nEND:VCARD"));
        QVERIFY(s.start());
        QPoint const over = s.cell(1, 2);
        s.enter(over);
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(TableRuntime::TableId, QStringLiteral("dragEnter"),
                                 QStringLiteral("{dndMimeTypes \"text/vcard\\ntext/x-vcard\"}{dndOperation \"copy\"}")));
        s.send(s.table.dragDropInfo("{dndIdRef \"100\"}{dndFeedback \"select\"}{dndRequiredMimeType \"text/x-vcard\"}"));
        QVERIFY(s.move(over));
        int const value = TableRuntime::valueId(2, 1);
        QVERIFY(s.events().contains(QLatin1String("dragOver")));
        s.send(s.table.dragDropInfo("{dndIdRef \"" + id(value) + "\"}{dndAccepted \"1\"}"));
        QVERIFY(s.drop(over));
        QCOMPARE(s.events(), EndToEnd::dragDropEvent(value, QStringLiteral("drop"),
                                 QStringLiteral("{dndBuffer \"BEGIN:VCARD\\nFN:Ann\\nEND:VCARD\"}")));
    }

    // While blocked, the selection model moves the current index only.
    void blockedSelectionModelBlocks()
    {
        DndSession s;
        QVERIFY(s.start());
        auto* const selection = qobject_cast<WBlockedItemSelectionModel*>(s.view->selectionModel());
        QVERIFY(selection);
        QCOMPARE(s.view->getBlockedSelectionModel(), selection);
        QVERIFY(!selection->isBlocked());
        QModelIndex const one = s.model()->index(1, 0);
        QModelIndex const four = s.model()->index(4, 0);
        selection->select(one, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QVERIFY(selection->isRowSelected(1, QModelIndex()));

        selection->setBlocked(true);
        selection->setCurrentIndex(four, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(selection->currentIndex(), four);
        selection->select(four, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selection->select(QItemSelection(four, four), QItemSelectionModel::Select);
        selection->clear();
        selection->reset();
        QCOMPARE(selection->selectedRows().size(), 1);
        QVERIFY(selection->isRowSelected(1, QModelIndex()));

        // A press is handled blocked, and leaves the model unblocked.
        selection->setBlocked(false);
        QTest::mousePress(s.view->viewport(), Qt::LeftButton, Qt::NoModifier, s.cell(4, 0));
        QTest::mouseRelease(s.view->viewport(), Qt::LeftButton, Qt::NoModifier, s.cell(4, 0));
        QVERIFY(!selection->isBlocked());
        selection->clear();
        QVERIFY(selection->selectedRows().isEmpty());
    }

    // The walkers over the visible columns and the row rectangle follow the
    // header's hidden states and order.
    void visibleColumnWalkers()
    {
        DndSession s;
        QVERIFY(s.start());
        WTableView* const v = s.view;
        QHeaderView* const header = v->horizontalHeader();
        v->setColumnHidden(0, true);
        header->moveSection(header->visualIndex(5), 1);
        QCOMPARE(v->getFirstVisibleColumn(false), 5);
        QCOMPARE(v->getNextVisibleColumn(5, false), 1);
        QCOMPARE(v->getFirstColumnNotHidden(header), 1);
        v->setColumnHidden(19, true);
        QCOMPARE(v->getLastVisibleColumn(), 18);
        // In the viewport, the walk stops at the first column outside it.
        int last = v->getFirstVisibleColumn(true);
        int count = 0;
        while (last >= 0 && count < 30) {
            QVERIFY(v->columnVisibleInViewport(last));
            int const next = v->getNextVisibleColumn(last, true);
            if (next < 0)
                break;
            last = next;
            ++count;
        }
        QVERIFY(count < 19);
        QVERIFY(!v->getRectAroundRow(2).isNull());
        QCOMPARE(v->getRectAroundRow(2).top(), v->visualRect(s.model()->indexForVMRow(2, 5)).top() - (v->showGrid() ? 1 : 0));

        for (int c = 0; c < 20; ++c)
            v->setColumnHidden(c, true);
        QCOMPARE(v->getFirstVisibleColumn(false), -1);
        QCOMPARE(v->getLastVisibleColumn(), -1);
        QCOMPARE(v->getFirstColumnNotHidden(header), 0);
        QVERIFY(v->getRectAroundRow(2).isNull());
    }
};

ZEL_TEST(TestTableDragDrop);

} // namespace tabledragdrop

#include "tst_tabledragdrop.moc"
