// The end of the monitor with an open application: question, close request
// to the runtime, its warning after 3000 ms, then the quit. The monitor stays
// in its quitting state, which is why this class runs in a process of its
// own, as every class does.

#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/ftcpserver.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/common/testrunner.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/tcpruntime.h"
#include "view/windows/nuserinterface.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

class TestShutdown : public QObject {
    Q_OBJECT
private slots:
    void endAsksRuntimesToCloseAndWaits()
    {
        Monitor* monitor = Monitor::getInstance();
        const QByteArray savedAnswer = qgetenv("ZEL_MESSAGEBOX_ANSWER");
        qputenv("ZEL_MESSAGEBOX_ANSWER", "Yes");
        ConnectionSettings::setSecurityLevel(0);
        const int port = MonitorTestEnv::freePort();
        monitor->setListeningMode(Monitor::LOCALHOST);
        monitor->setPort(port, false, false);
        QCOMPARE(monitor->getPort(), port);

        const QList<CFEAui*> earlier = CFEAui::getSessions();
        TcpRuntime runtime;
        QVERIFY(runtime.connect(port));
        QVERIFY(runtime.handshake().startsWith("meta Client{"));
        runtime.send(UserInterfaceOrder);
        auto newSession = [&]() -> CFEAui* {
            for (CFEAui* candidate : CFEAui::getSessions()) {
                if (!earlier.contains(candidate) && candidate->getView() && candidate->getView()->getMainNode())
                    return candidate;
            }
            return nullptr;
        };
        QTRY_VERIFY(newSession());
        CFEAui* session = newSession();
        // The root gave the application its row in the connections list.
        const int id = session->id();
        QCOMPARE(monitor->getConnectionsModel()->rowCount(), 1);

        QSignalSpy timedOut(session, &CFEAui::terminateTimedOut);
        QSignalSpy aboutToQuit(monitor, &Monitor::aboutToQuit);
        QElapsedTimer clock;
        clock.start();
        monitor->endMonitor();
        qputenv("ZEL_MESSAGEBOX_ANSWER", savedAnswer);
        QVERIFY(monitor->isQuitting());

        quint8 type = 0;
        QByteArray body;
        QVERIFY(runtime.read(type, body));
        QCOMPARE(int(type), 4); // the close request
        monitor->endMonitor();  // a second request while quitting does nothing

        // The read ran the event loop: the time-out may have come already.
        QVERIFY(timedOut.count() > 0 || timedOut.wait(5000));
        // Coarse timers may fire up to 5% early.
        QVERIFY2(clock.elapsed() >= 2850, QByteArray::number(clock.elapsed()));
        QTRY_COMPARE_WITH_TIMEOUT(aboutToQuit.count(), 1, 2000);
        QVERIFY(clock.elapsed() >= 2850);
        QTRY_VERIFY(monitor->getPort() == port && !monitor->isListeningOnAnyAddress());

        // The runtime goes: the row leaves the list.
        QSignalSpy removed(monitor, &Monitor::connectionRemoved);
        runtime.close();
        QTRY_COMPARE(removed.count(), 1);
        QCOMPARE(removed.first().first().toInt(), id);
        QCOMPARE(monitor->getConnectionsModel()->rowCount(), 0);
    }
};

ZEL_TEST(TestShutdown);
#include "tst_shutdown.moc"
