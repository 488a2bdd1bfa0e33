// The built zel on an X server of the test's own, connected to the scripted
// table runtime on 127.0.0.1: keys typed by xdotool into a table's window
// reach the runtime as the exact events, on a table of a million rows and
// on a wide input table whose first and last columns are frozen.
#include "tests/common/testrunner.h"
#include "tests/programs/zelprocess.h"
#include "tests/support/privatedisplay.h"
#include "tests/support/tableruntime.h"
#include "tests/support/tcpruntime.h"
#include "tests/support/endtoendsession.h"

#include <QTemporaryDir>

#include <memory>

namespace tableprogram {

using EndToEnd::nextEvents;

QString configure(QString const& attributes, int id = TableRuntime::TableId)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}%2}{}}").arg(id).arg(attributes);
}

// Where the caret of a column's cell stands, as the column reports it.
QString caret(int column, int position)
{
    return configure(QStringLiteral("{cursor \"%1\"}{cursor2 \"%1\"}").arg(position), TableRuntime::columnId(column));
}

QString const Tab = QStringLiteral("{KeyEvent 0{{keyName \"Tab\"}}{}}");

// zel on its own display with the table's program shown and the pages it
// asked for answered; keys typed into the window come back as the batch
// they caused, which the runtime then answers.
class TableProgram {
public:
    void start(TableRuntime::Options const& options)
    {
        QVERIFY2(display.start(), "Xvfb and xdotool");
        int const port = MonitorTestEnv::freePort();
        zel = std::make_unique<ZelProcess>(
            home.path(), QStringList{"-n", "-A", "0", "-p", QString::number(port)}, QStringLiteral("Yes"),
            QMap<QString, QString>{{QStringLiteral("DISPLAY"), display.name()},
                                   {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});
        QCOMPARE(zel->listeningPort(), port);
        table = std::make_unique<TableRuntime>(options);
        QVERIFY(runtime.connect(port));
        QVERIFY(runtime.handshake().startsWith("meta Client{"));
        runtime.send(table->program());
        QTRY_VERIFY_WITH_TIMEOUT(!(window = display.window(QStringLiteral("^Table window$"))).isEmpty(), 20000);
        // The runtime answers the page the view asks for until it settles.
        QString batch = nextEvents(runtime, 10000);
        QVERIFY2(batch.contains(QStringLiteral("{pageSize \"")), qPrintable(batch + zel->err()));
        while (!batch.isEmpty()) {
            answer(batch);
            batch = nextEvents(runtime, 1000);
        }
    }

    QString press(QStringList const& keys)
    {
        display.type(window, keys);
        QString const got = nextEvents(runtime, 5000);
        events << keys.join(QLatin1Char(' ')) + QStringLiteral(": ") + got;
        answer(got);
        return got;
    }

    // zel ran without an error and ends cleanly.
    void finish()
    {
        qInfo().noquote() << events.join(QLatin1Char('\n'));
        QVERIFY2(zel->isRunning(), zel->err().constData());
        QVERIFY2(!zel->err().contains("ERROR"), zel->err().constData());
        zel->terminate();
        runtime.close();
        QCOMPARE(zel->exitCode(), 0);
    }

    PrivateDisplay display;
    QTemporaryDir home;
    std::unique_ptr<ZelProcess> zel;
    std::unique_ptr<TableRuntime> table;
    TcpRuntime runtime;
    QString window;
    QStringList events;

private:
    void answer(QString const& events)
    {
        QByteArray const order = table->answer(events);
        if (!order.isEmpty())
            runtime.send(order);
    }
};

class TestTableProgram : public QObject {
    Q_OBJECT
private slots:
    void keysReachTheRuntimeAsEvents()
    {
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = 5;
        options.dialog = true;
        TableProgram p;
        p.start(options);
        if (QTest::currentTestFailed())
            return;
        TableRuntime const& table = *p.table;
        int const n = table.pageSize();
        QVERIFY2(n > 2, qPrintable(QString::number(n)));

        // Page Down goes to the page's last row, then pages on by one page.
        QCOMPARE(p.press({QStringLiteral("Next")}), configure(QStringLiteral("{currentRow \"%1\"}").arg(n - 1)));
        QCOMPARE(p.press({QStringLiteral("Next")}),
                 configure(QStringLiteral("{currentRow \"%1\"}{offset \"%2\"}").arg(2 * n - 2).arg(n - 1)));
        QCOMPARE(table.offset(), n - 1);
        QCOMPARE(table.currentRow(), 2 * n - 2);
        // Down moves the current row past the page: the page follows.
        QCOMPARE(p.press({QStringLiteral("Down")}),
                 configure(QStringLiteral("{currentRow \"%1\"}{offset \"%2\"}").arg(2 * n - 1).arg(n)));
        // What is typed into the current cell goes out as its Value before
        // the next move.
        p.display.type(p.window, {QStringLiteral("End"), QStringLiteral("X"), QStringLiteral("Y")});
        int const row = table.currentRow();
        int const pageRow = row - table.offset();
        QCOMPARE(p.press({QStringLiteral("Down")}),
                 configure(QStringLiteral("{value \"%1XY\"}").arg(TableRuntime::cellText(row, 0)),
                           TableRuntime::valueId(0, pageRow))
                     + configure(QStringLiteral("{currentRow \"%1\"}{offset \"%2\"}").arg(row + 1).arg(row + 2 - n)));
        QCOMPARE(table.cell(row, 0), TableRuntime::cellText(row, 0) + QStringLiteral("XY"));
        p.finish();
    }

    // Tab walks the cells through the frozen parts, and what is typed into
    // a cell of the scrolled centre and of the right part goes out exactly.
    void typedKeysCrossTheFrozenParts()
    {
        int const columns = 12;
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = columns;
        options.rows = 500;
        options.dialog = true;
        options.styles = TableRuntime::style("Table", {{"tableType", "frozenTable"},
                                                       {"leftFrozenColumns", "1"},
                                                       {"rightFrozenColumns", "1"}});
        TableProgram p;
        p.start(options);
        if (QTest::currentTestFailed())
            return;
        TableRuntime const& table = *p.table;
        // From the left part into the centre, then on to a column the
        // centre shows only once it scrolled.
        int const target = columns - 3;
        for (int column = 1; column <= target; ++column) {
            QString const got = p.press({QStringLiteral("Tab")});
            QVERIFY2(got.endsWith(Tab), qPrintable(p.events.join(QLatin1Char('\n'))));
            QCOMPARE(table.currentColumn(), column);
        }
        // Typed into the cell's editor over the centre part: its value goes
        // out before the next move, then the move.
        QString const typed = TableRuntime::cellText(0, target) + QStringLiteral("XY");
        QString const got =
            p.press({QStringLiteral("End"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Tab")});
        QCOMPARE(got, configure(QStringLiteral("{value \"%1\"}").arg(typed), TableRuntime::valueId(target, 0))
                          + caret(target, typed.size()) + Tab);
        QCOMPARE(table.cell(0, target), typed);
        // And into the right part's cell.
        for (int column = target + 1; column < columns - 1; ++column)
            p.press({QStringLiteral("Tab")});
        QCOMPARE(table.currentColumn(), columns - 1);
        QString const last = TableRuntime::cellText(0, columns - 1) + QStringLiteral("Z");
        QCOMPARE(p.press({QStringLiteral("End"), QStringLiteral("Z"), QStringLiteral("Tab")}),
                 configure(QStringLiteral("{value \"%1\"}").arg(last), TableRuntime::valueId(columns - 1, 0))
                     + caret(columns - 1, last.size()) + Tab);
        QCOMPARE(table.currentRow(), 1);
        QCOMPARE(table.currentColumn(), 0);
        p.finish();
    }
};

ZEL_TEST(TestTableProgram);

} // namespace tableprogram

#include "tst_tableprogram.moc"
