#include "tests/common/testrunner.h"
#include "tests/support/modalanswer.h"
#include "tests/view/settingsfixture.h"
#include "tests/view/tables/tablesession.h"
#include "view/tables/columnlisttoolboxmanager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace TableSession;

namespace {

// The window (10) that holds the table, and the table (100).
QByteArray const WindowRemoval = "{rn 10}";
QByteArray const TableRemoval = "{rn 100}";

// Once a menu or a modal dialog shows, the runtime sends `removal`; when
// the table's view went, whatever of that loop is still open is closed, as
// the user would close it.
void removeWhileOpen(Session& s, QByteArray const& removal, bool* removed)
{
    auto* const poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &s, removal, removed] {
        QWidget* open = QApplication::activePopupWidget();
        if (!open)
            open = QApplication::activeModalWidget();
        if (!open)
            return;
        poll->stop();
        poll->deleteLater();
        QPointer<QWidget> const loop = open;
        QPointer<WTableView> const view = s.view;
        s.runtime.send(s.table.order(removal));
        auto* const wait = new QTimer;
        QObject::connect(wait, &QTimer::timeout, [wait, loop, view, removed] {
            if (view)
                return;
            wait->stop();
            wait->deleteLater();
            *removed = true;
            if (loop)
                loop->close();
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

} // namespace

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
};

ZEL_TEST(TestTableModalLoops);
#include "tst_tablemodalloops.moc"
