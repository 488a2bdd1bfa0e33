#include "exe-monitor/foundation/connectionsettings.h"
#include "controller/reports/cfereport.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/monitor/juvmanager.h"
#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/support/monitortestenv.h"
#include "tests/support/privatedisplay.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTest>

#include <functional>

namespace reportroad {
// Runs the undo when the test ends, passed or failed.
struct Undo {
    std::function<void()> undo;
    ~Undo() { undo(); }
};

template <typename F>
bool waitFor(F condition, int timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > TestUtil::waitMs(timeout))
            return false;
        QTest::qWait(20);
    }
    return true;
}

const QByteArray Report = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">\n"
                          "<metadata><Description title=\"Relayed Report\"/></metadata>\n"
                          "<pageSet><pages><g id=\"page0\"><rect x=\"0\" y=\"0\" width=\"200\" height=\"100\" "
                          "fill=\"#00ff00\"/></g></pages></pageSet>\n"
                          "</svg>\n";

// The whole road of a report: a runtime sends its stream to the monitor's
// listening port, the report viewer manager starts the real viewer, which
// shows the report; when the user ends the viewer, the runtime is told
// "CLOSE" and its connection closes.
class TestReportRoad : public QObject {
    Q_OBJECT
private slots:
    void reportOnTheListeningPortReachesTheViewer()
    {
        const QString directory = TestUtil::binaryDir() + QStringLiteral("/bin/");
        // The viewer is built with the tests (a dependency of the test program).
        QVERIFY2(QFile::exists(directory + JUVManager::VIEWER_EXECUTABLE), qPrintable(directory));
        PrivateDisplay display;
        REQUIRE_DISPLAY(display);
        DisplayEnvironment environment(display.name());
        const MonitorTestEnv::ViewerErrors viewerErrors;

        Monitor* monitor = Monitor::getInstance();
        monitor->setListeningMode(Monitor::LOCALHOST);
        monitor->setPort(MonitorTestEnv::freePort(), false, false);
        ConnectionSettings::setSecurityLevel(0);
        JUVManager viewer(directory, MonitorTestEnv::freePort());
        ReportViewerProvider* const before = CFEReport::getDefaultViewerProvider();
        CFEReport::setDefaultViewerProvider(&viewer);
        QStringList log;
        const QMetaObject::Connection logging = connect(
            monitor, &Monitor::logWritten, this,
            [&log](int, int, const QString& text, const QString& connectionId) { log << connectionId + ": " + text; });
        // The viewer keeps its window state beside itself when it ends.
        const QString state = directory + QStringLiteral("tessaly.uistate");
        const bool hadState = QFile::exists(state);
        const Undo undo{[&] {
            if (!hadState)
                QFile::remove(state);
            disconnect(logging);
            CFEReport::setDefaultViewerProvider(before);
            ConnectionSettings::setSecurityLevel(2);
            monitor->setListeningMode(Monitor::NONE);
            monitor->setPort(0, false, false);
        }};

        QTcpSocket runtime;
        runtime.connectToHost(QHostAddress::LocalHost, quint16(monitor->getPort()));
        QVERIFY(runtime.waitForConnected(5000));
        runtime.write("SVGSTREAM\n" + Report);

        // The viewer shows the report under its title.
        QString window;
        QVERIFY2(waitFor([&] { return !(window = display.window(QStringLiteral("Relayed Report"))).isEmpty(); }, 20000),
                 qPrintable(log.join(QLatin1Char('\n'))));
        QVERIFY(viewer.isJUVRunning());

        // The user ends the viewer (File, Exit).
        display.type(window, {QStringLiteral("alt+f"), QStringLiteral("x")});
        QByteArray back;
        QVERIFY(waitFor([&] {
            back += runtime.readAll();
            return runtime.state() == QAbstractSocket::UnconnectedState;
        }, 10000));
        back += runtime.readAll();
        QVERIFY2(back == "CLOSE\n", qPrintable(QString::fromLatin1(back) + log.join(QLatin1Char('\n'))));
        QVERIFY(waitFor([&] { return !viewer.isJUVRunning(); }, 5000));
        QVERIFY(waitFor([&] { return !log.filter(QStringLiteral("Report stream ended")).isEmpty(); }, 5000));
    }
};

ZEL_TEST(TestReportRoad);

} // namespace reportroad

#include "tst_reportroad.moc"
