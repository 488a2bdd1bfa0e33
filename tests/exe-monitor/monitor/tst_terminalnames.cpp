/*
 * Checks that the installed services mirror the monitor. One test adds and removes terminals in
 * the monitor's model and reads the names back through the services after each change. The other
 * emits the monitor's signals and expects the services to emit their own in turn.
 */
#include "controller/qa/qamonitorservices.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "exe-monitor/monitor/zelterminal.h"
#include "tests/common/testrunner.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

// The test programs' module reads the monitor's terminals list, and hears of
// its ended connections and replays, through the services the monitor
// installs.
class TestTerminalNames : public QObject {
    Q_OBJECT

    static DirectShortcut shortcut(QString const& name)
    {
        DirectShortcut result;
        result.setName(name);
        return result;
    }

private slots:
    void namesFollowTheList()
    {
        Monitor* monitor = Monitor::getInstance();
        QAMonitorServices* services = QAMonitorServices::installed();
        QVERIFY(services);
        QCOMPARE(services->terminalNames(), QStringList());

        Monitor::TerminalsModel* model = monitor->getTerminalsModel();
        // A QPointer turns null when its object is destroyed, so these never dangle whatever
        // removal does to a terminal.
        QPointer<ZELTerminal> sales = new ZELTerminal(shortcut(QStringLiteral("Sales")));
        QPointer<ZELTerminal> stock = new ZELTerminal(shortcut(QStringLiteral("Stock")));
        QVERIFY(model->addTerminal(sales));
        QVERIFY(model->addTerminal(stock));
        QCOMPARE(services->terminalNames(), (QStringList{"Sales", "Stock"}));
        // Removing the first of the two shows that the remaining name moves up and keeps no gap.
        QVERIFY(model->removeTerminal(sales));
        QCOMPARE(services->terminalNames(), QStringList{"Stock"});
        QVERIFY(model->removeTerminal(stock));
        QCOMPARE(services->terminalNames(), QStringList());
    }

    void monitorSignalsAreRelayed()
    {
        Monitor* monitor = Monitor::getInstance();
        QAMonitorServices* services = QAMonitorServices::installed();
        // The spies must exist before the signals are emitted, since they record only what comes
        // later.
        QSignalSpy removed(services, &QAMonitorServices::connectionRemoved);
        QSignalSpy stopped(services, &QAMonitorServices::loggingStopped);
        // No connection has to end for this: the 7 is just an id to recognise on the other side.
        // The counts are read without running the event loop, so the relay has to happen within
        // the emit.
        emit monitor->connectionRemoved(7);
        emit monitor->loggingStopped();
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().first().toInt(), 7);
        QCOMPARE(stopped.size(), 1);
    }
};

ZEL_TEST(TestTerminalNames);
#include "tst_terminalnames.moc"
