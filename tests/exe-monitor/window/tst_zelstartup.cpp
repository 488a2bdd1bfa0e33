// The monitor makes its window through the factory the program sets: at
// start-up (minimised under -M) and when asked to show itself while no
// window exists.
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/window/zel.h"
#include "tests/common/testrunner.h"
#include "tests/exe-monitor/window/windowfixture.h"
#include "tests/support/monitortestenv.h"

#include <QPointer>
#include <QTest>

namespace zelstartup {

void useRealWindows()
{
    Monitor::setWindowFactory([]() -> MonitorWindowHooks* { return new ZEL; });
}

QString showRequest()
{
    Monitor::StartOptions options;
    return Monitor::buildInstanceMessage(options);
}

class TestZELShowRequest : public QObject {
    Q_OBJECT

    WindowEnvironment m_Environment;

private slots:
    void cleanup()
    {
        Monitor::setWindowFactory(nullptr);
        qDeleteAll(Monitor::getInstance()->registeredZEL());
    }

    void withoutFactoryNothingIsMade()
    {
        Monitor::getInstance()->processInstanceMessage(showRequest());
        QVERIFY(Monitor::getInstance()->registeredZEL().isEmpty());
    }

    void showMakesOneWindowAndShowsIt()
    {
        useRealWindows();
        Monitor* monitor = Monitor::getInstance();
        monitor->processInstanceMessage(showRequest());
        QCOMPARE(monitor->registeredZEL().size(), 1);
        QPointer<QWidget> window = monitor->registeredZEL().first();
        QVERIFY(qobject_cast<ZEL*>(window));
        QVERIFY(window->isVisible());
        QVERIFY(!window->parent());

        // A second request shows the same window again.
        window->hide();
        monitor->showRegisteredZEL();
        QCOMPARE(monitor->registeredZEL(), QList<QWidget*>({window.data()}));
        QVERIFY(window->isVisible());

        // Once it is gone, the tray's Show makes a new one.
        delete window;
        QVERIFY(monitor->registeredZEL().isEmpty());
        monitor->showRegisteredZEL();
        QCOMPARE(monitor->registeredZEL().size(), 1);
        QVERIFY(monitor->registeredZEL().first()->isVisible());
    }
};

// Start-up binds the port first; initialize runs once per process.
class TestZELStartup : public QObject {
    Q_OBJECT

    WindowEnvironment m_Environment;

private slots:
    void windowIsMadeMinimisedAfterThePortIsBound()
    {
        useRealWindows();
        Monitor* monitor = Monitor::getInstance();
        Monitor::StartOptions options;
        options.port = MonitorTestEnv::freePort();
        options.listeningMode = QStringLiteral("LOCALHOST");
        options.minimized = true;
        monitor->initialize(options);
        QCOMPARE(monitor->getPort(), options.port);
        QCOMPARE(monitor->registeredZEL().size(), 1);
        auto* window = qobject_cast<ZEL*>(monitor->registeredZEL().first());
        QVERIFY(window);
        QVERIFY(window->isMinimized());
        QVERIFY2(window->windowTitle().endsWith(QStringLiteral(" - port: %1 (local)").arg(options.port)),
                 qPrintable(window->windowTitle()));
        Monitor::setWindowFactory(nullptr);
        delete window;
    }
};

ZEL_TEST(TestZELShowRequest);
ZEL_TEST(TestZELStartup);

} // namespace zelstartup

#include "tst_zelstartup.moc"
