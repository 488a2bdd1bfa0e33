// The built zel on an X server of the test's own, connected to the scripted
// table runtime on 127.0.0.1: the table of a million rows shows, and keys
// typed by xdotool into its window reach the runtime as the exact events.
#include "tests/common/testrunner.h"
#include "tests/programs/zelprocess.h"
#include "tests/support/privatedisplay.h"
#include "tests/support/tableruntime.h"
#include "tests/support/tcpruntime.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

QString configure(QString const& attributes, int id = TableRuntime::TableId)
{
    return QStringLiteral("{ConfigureEvent 0{{idRef \"%1\"}%2}{}}").arg(id).arg(attributes);
}

// The records of the next batch of events the runtime receives; empty when
// none comes in time.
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

} // namespace

class TestTableProgram : public QObject {
    Q_OBJECT
private slots:
    void keysReachTheRuntimeAsEvents()
    {
        PrivateDisplay display;
        QVERIFY2(display.start(), "Xvfb and xdotool");
        QTemporaryDir home;
        int const port = MonitorTestEnv::freePort();
        ZelProcess zel(home.path(), {"-n", "-A", "0", "-p", QString::number(port)}, QStringLiteral("Yes"),
                       {{QStringLiteral("DISPLAY"), display.name()}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});
        QCOMPARE(zel.listeningPort(), port);

        TableRuntime::Options options;
        options.dialogType = "InputArray";
        options.columns = 5;
        options.dialog = true;
        TableRuntime table(options);
        TcpRuntime runtime;
        QVERIFY(runtime.connect(port));
        QVERIFY(runtime.handshake().startsWith("meta Client{"));
        runtime.send(table.program());
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(!(window = display.window(QStringLiteral("^Table window$"))).isEmpty(), 20000);

        // The runtime answers the page the view asks for until it settles.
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
        int const n = table.pageSize();
        QVERIFY2(n > 2, qPrintable(QString::number(n)));

        QStringList events;
        auto press = [&](QString const& key) {
            display.type(window, {key});
            QString const got = nextEvents(runtime, 5000);
            events << key + QStringLiteral(": ") + got;
            answer(got);
            return got;
        };
        // Page Down goes to the page's last row, then pages on by one page.
        QCOMPARE(press(QStringLiteral("Next")), configure(QStringLiteral("{currentRow \"%1\"}").arg(n - 1)));
        QCOMPARE(press(QStringLiteral("Next")),
                 configure(QStringLiteral("{currentRow \"%1\"}{offset \"%2\"}").arg(2 * n - 2).arg(n - 1)));
        QCOMPARE(table.offset(), n - 1);
        QCOMPARE(table.currentRow(), 2 * n - 2);
        // Down moves the current row past the page: the page follows.
        QCOMPARE(press(QStringLiteral("Down")),
                 configure(QStringLiteral("{currentRow \"%1\"}{offset \"%2\"}").arg(2 * n - 1).arg(n)));
        // What is typed into the current cell goes out as its Value before
        // the next move.
        display.type(window, {QStringLiteral("End"), QStringLiteral("X"), QStringLiteral("Y")});
        int const row = table.currentRow();
        int const pageRow = row - table.offset();
        QCOMPARE(press(QStringLiteral("Down")),
                 configure(QStringLiteral("{value \"%1XY\"}").arg(TableRuntime::cellText(row, 0)),
                           TableRuntime::valueId(0, pageRow))
                     + configure(QStringLiteral("{currentRow \"%1\"}{offset \"%2\"}").arg(row + 1).arg(row + 2 - n)));
        QCOMPARE(table.cell(row, 0), TableRuntime::cellText(row, 0) + QStringLiteral("XY"));
        qInfo().noquote() << events.join(QLatin1Char('\n'));

        QVERIFY2(zel.isRunning(), zel.err().constData());
        QVERIFY2(!zel.err().contains("ERROR"), zel.err().constData());
        zel.terminate();
        runtime.close();
        QCOMPARE(zel.exitCode(), 0);
    }
};

ZEL_TEST(TestTableProgram);
#include "tst_tableprogram.moc"
