// The built zel on an X server of the test's own shows a wide input table
// whose first and last columns are frozen; keys typed by xdotool walk the
// cells through the parts, and what is typed into a cell of the scrolled
// centre reaches the runtime as the exact events.
#include "tests/common/testrunner.h"
#include "tests/programs/zelprocess.h"
#include "tests/support/privatedisplay.h"
#include "tests/support/tableruntime.h"
#include "tests/support/tcpruntime.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString configure(QString const& attributes, int id)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}%2}{}}").arg(id).arg(attributes);
}

QString nextEvents(TcpRuntime& runtime, int timeout)
{
    static QRegularExpression const batch(QStringLiteral("^event _om \\d+\\{\\}\\{(.*)\\}\\n?$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    quint8 type = 0;
    QByteArray body;
    while (runtime.read(type, body, timeout)) {
        QRegularExpressionMatch const match = batch.match(QString::fromUtf8(body));
        if (match.hasMatch())
            return match.captured(1);
    }
    return QString();
}

// Where the caret of a column's cell stands, as the column reports it.
QString caret(int column, int position)
{
    return configure(QStringLiteral("{cursor \"%1\"}{cursor2 \"%1\"}").arg(position), TableRuntime::columnId(column));
}

QString const Tab = QStringLiteral("{KeyEvent 0{{keyName \"Tab\"}}{}}");

} // namespace

class TestFrozenTableProgram : public QObject {
    Q_OBJECT
private slots:
    void typedKeysCrossTheParts()
    {
        PrivateDisplay display;
        QVERIFY2(display.start(), "Xvfb and xdotool");
        QTemporaryDir home;
        int const port = MonitorTestEnv::freePort();
        ZelProcess zel(home.path(), {"-n", "-A", "0", "-p", QString::number(port)}, QStringLiteral("Yes"),
                       {{QStringLiteral("DISPLAY"), display.name()},
                        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});
        QCOMPARE(zel.listeningPort(), port);

        int const columns = 12;
        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = columns;
        options.rows = 500;
        options.dialog = true;
        options.styles = TableRuntime::style("Table", {{"tableType", "frozenTable"},
                                                       {"leftFrozenColumns", "1"},
                                                       {"rightFrozenColumns", "1"}});
        TableRuntime table(options);
        TcpRuntime runtime;
        QVERIFY(runtime.connect(port));
        QVERIFY(runtime.handshake().startsWith("meta Client{"));
        runtime.send(table.program());
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(!(window = display.window(QStringLiteral("^Table window$"))).isEmpty(), 20000);

        auto answer = [&](QString const& events) {
            QByteArray const order = table.answer(events);
            if (!order.isEmpty())
                runtime.send(order);
        };
        QString batch = nextEvents(runtime, 10000);
        QVERIFY2(batch.contains(QStringLiteral("{pageSize \"")), qPrintable(batch + zel.err()));
        while (!batch.isEmpty()) {
            answer(batch);
            batch = nextEvents(runtime, 1000);
        }

        QStringList events;
        auto press = [&](QStringList const& keys) {
            display.type(window, keys);
            QString const got = nextEvents(runtime, 5000);
            events << keys.join(QLatin1Char(' ')) + QStringLiteral(": ") + got;
            answer(got);
            return got;
        };
        // From the left part into the centre, then on to a column the
        // centre shows only once it scrolled.
        int const target = columns - 3;
        for (int column = 1; column <= target; ++column) {
            QString const got = press({QStringLiteral("Tab")});
            QVERIFY2(got.endsWith(Tab), qPrintable(events.join(QLatin1Char('\n'))));
            QCOMPARE(table.currentColumn(), column);
        }
        // Typed into the cell's editor over the centre part: its value goes
        // out before the next move, then the move.
        QString const typed = TableRuntime::cellText(0, target) + QStringLiteral("XY");
        QString const got =
            press({QStringLiteral("End"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Tab")});
        QCOMPARE(got, configure(QStringLiteral("{value \"%1\"}").arg(typed), TableRuntime::valueId(target, 0))
                          + caret(target, typed.size()) + Tab);
        QCOMPARE(table.cell(0, target), TableRuntime::cellText(0, target) + QStringLiteral("XY"));
        // And into the right part's cell.
        for (int column = target + 1; column < columns - 1; ++column)
            press({QStringLiteral("Tab")});
        QCOMPARE(table.currentColumn(), columns - 1);
        QString const last = TableRuntime::cellText(0, columns - 1) + QStringLiteral("Z");
        QCOMPARE(press({QStringLiteral("End"), QStringLiteral("Z"), QStringLiteral("Tab")}),
                 configure(QStringLiteral("{value \"%1\"}").arg(last), TableRuntime::valueId(columns - 1, 0))
                     + caret(columns - 1, last.size()) + Tab);
        QCOMPARE(table.currentRow(), 1);
        QCOMPARE(table.currentColumn(), 0);
        qInfo().noquote() << events.join(QLatin1Char('\n'));

        QVERIFY2(zel.isRunning(), zel.err().constData());
        QVERIFY2(!zel.err().contains("ERROR"), zel.err().constData());
        zel.terminate();
        runtime.close();
        QCOMPARE(zel.exitCode(), 0);
    }
};

ZEL_TEST(TestFrozenTableProgram);
#include "tst_frozentableprogram.moc"
