#include "exe-monitor/foundation/diagnostics.h"
#include "tests/common/testrunner.h"
#include "tests/support/modalanswer.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/tables/tablesession.h"
#include "view/tables/columnlisttoolboxmanager.h"
#include "view/tools/modeltreeviewer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace tablemodalloops {

using TableSession::Session;

// The window (10) that holds the table, the table (100) and the field (20)
// beside it.
QByteArray const WindowRemoval = "{rn 10}";
QByteArray const TableRemoval = "{rn 100}";
QByteArray const FieldRemoval = "{rn 20}";

// The node whose removal the test waits for.
int removedId(QByteArray const& removal)
{
    return removal == FieldRemoval ? TableRuntime::FieldId : TableRuntime::TableId;
}

// The open menu or modal dialog of the loop.
QWidget* openLoop()
{
    QWidget* const open = QApplication::activePopupWidget();
    return open ? open : QApplication::activeModalWidget();
}

// The question box the queue shows, once it shows.
QWidget* openQuestion()
{
    for (QWidget* const widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Once `find` sees the loop open, the runtime sends `removal`; when the
// removed node went (and the table's view with the table), the loop ends as
// `finish` ends it (as the user would close it, by default).
void removeWhileOpen(Session& s, QByteArray const& removal, bool* removed,
                     std::function<QWidget*()> const& find = openLoop,
                     std::function<void(QWidget*)> const& finish = [](QWidget* loop) { loop->close(); })
{
    auto* const poll = new QTimer;
    int const gone = removedId(removal);
    QObject::connect(poll, &QTimer::timeout, [poll, &s, removal, removed, find, finish, gone] {
        QWidget* const open = find();
        if (!open)
            return;
        poll->stop();
        poll->deleteLater();
        QPointer<QWidget> const loop = open;
        QPointer<WTableView> const view = removal == FieldRemoval ? nullptr : s.view;
        s.runtime.send(s.table.order(removal));
        auto* const wait = new QTimer;
        QObject::connect(wait, &QTimer::timeout, [wait, loop, view, removed, finish, gone, &s] {
            if (view || (s.session() && s.session()->getNode(gone)))
                return;
            wait->stop();
            wait->deleteLater();
            *removed = true;
            if (loop)
                finish(loop);
        });
        wait->start(20);
    });
    poll->start(20);
}

// The runtime asks for an environment variable: the client answers that
// batch whatever went before.
bool answersNextBatch(Session& s)
{
    s.runtime.send(s.table.order("{an 0 FunctionCall 7000{{moduleName \"standard\"}{name \"getenv\"}"
                                 "{paramCount \"1\"}{returnCount \"1\"}}{{FunctionCallParameter 7001"
                                 "{{dataType \"STRING\"}{isNull \"0\"}{value \"ZEL_ROAD\"}}{}}}}"));
    for (QString batch = s.events(); !batch.isEmpty(); batch = s.events()) {
        if (batch.contains(QLatin1String("FunctionCallEvent")))
            return true;
    }
    return false;
}

void openContextMenu(QWidget* widget, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// The runtime may remove a table, or its window, while the user has one of
// the table's menus or dialogs open: the loop ends, nothing of the table is
// touched after it, and the session goes on.
class TestTableModalLoops : public QObject {
    Q_OBJECT
private slots:
    void init() { resetSettings(); }

    void removedUnderAnOpenLoop_data()
    {
        QTest::addColumn<QString>("loop");
        QTest::addColumn<QByteArray>("removal");
        for (QString const& loop : {QStringLiteral("header menu"), QStringLiteral("cell menu"),
                                   QStringLiteral("column chooser")}) {
            QTest::newRow(qPrintable(loop + QStringLiteral(", table"))) << loop << TableRemoval;
            QTest::newRow(qPrintable(loop + QStringLiteral(", window"))) << loop << WindowRemoval;
        }
    }
    void removedUnderAnOpenLoop()
    {
        QFETCH(QString, loop);
        QFETCH(QByteArray, removal);
        TableRuntime::Options options;
        options.columns = 4;
        options.rows = 50;
        Session s(options);
        QVERIFY(s.start());
        bool removed = false;
        UserAnswers const user;
        removeWhileOpen(s, removal, &removed);
        QPointer<WTableView> const view = s.view;
        if (loop == QLatin1String("header menu"))
            openContextMenu(s.header()->viewport(), s.sectionCenter(1));
        else if (loop == QLatin1String("cell menu")) // on the current row: no move to wait for
            openContextMenu(s.view->viewport(), s.cellPoint(0, 1));
        else
            s.node()->manageColumnListToolBox(s.view->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(removed);
        QVERIFY(!view);
        QVERIFY(!s.node());
        QVERIFY(answersNextBatch(s));
    }

    void removedUnderATreeExport_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QByteArray>("removal");
        for (bool const overwrite : {false, true}) {
            QString const loop = overwrite ? QStringLiteral("overwrite question") : QStringLiteral("file chooser");
            QTest::newRow(qPrintable(loop + QStringLiteral(", table"))) << overwrite << TableRemoval;
            QTest::newRow(qPrintable(loop + QStringLiteral(", field"))) << overwrite << FieldRemoval;
            QTest::newRow(qPrintable(loop + QStringLiteral(", window"))) << overwrite << WindowRemoval;
        }
    }
    // The tree viewer exports the node (the table, or the field) to a
    // file: its chooser, or the question whether to overwrite the file
    // chosen, is open while the runtime removes the node or its window. The
    // user goes on (chooses the file, says Yes); the session goes on.
    void removedUnderATreeExport()
    {
        QFETCH(bool, overwrite);
        QFETCH(QByteArray, removal);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString const path = folder.filePath(QStringLiteral("export.kqm"));
        if (overwrite) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old\n");
        }
        TableRuntime::Options options;
        options.columns = 4;
        options.rows = 50;
        options.fieldFirst = true;
        Session s(options);
        QVERIFY(s.start());
        bool const debug = Diagnostics::isDebug();
        Diagnostics::setDebug(true);
        s.session()->showModelTreeView(removedId(removal));
        QPointer<ModelTreeViewer> const viewer = s.session()->getModelTreeViewer();
        QVERIFY(viewer);
        QCOMPARE(viewer->currentNode()->getId(), removedId(removal));
        bool removed = false;
        UserAnswers const user;
        if (overwrite) {
            answerModalDialog<QFileDialog>([path](QFileDialog* dialog) { chooseFile(dialog, path); });
            removeWhileOpen(s, removal, &removed, openQuestion,
                            [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click(); });
        } else {
            removeWhileOpen(s, removal, &removed, openLoop,
                            [path](QWidget* dialog) { chooseFile(qobject_cast<QFileDialog*>(dialog), path); });
        }
        for (QAction* const action : viewer->findChildren<QAction*>()) {
            if (action->shortcut() == QKeySequence(Qt::CTRL + Qt::Key_I))
                action->trigger();
        }
        Diagnostics::setDebug(debug);
        QTRY_VERIFY(removed);
        QVERIFY(!s.session()->getNode(removedId(removal)));
        // The node the user chose is written as it was.
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readLine().startsWith(removal == FieldRemoval ? "<FormField " : "<Table "));
        QVERIFY(answersNextBatch(s));
    }
};

ZEL_TEST(TestTableModalLoops);

} // namespace tablemodalloops

#include "tst_tablemodalloops.moc"
