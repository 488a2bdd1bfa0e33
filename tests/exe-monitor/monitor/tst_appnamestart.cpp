// Test automation starts an application by writing its name into the main
// window's properties: the monitor runs a temporary HTTP shortcut on the
// server URL and the proxy of those properties, here against nginx and squid
// on 127.0.0.1.

#include "controller/http/httpsettings.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/connection/cbehttp.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpservers.h"
#include "tests/support/recordingasker.h"

#include <QScopeGuard>
#include <QTest>

namespace appnamestart {

class TestAppNameStart : public QObject {
    Q_OBJECT
private:
    HttpServers m_Servers;

    int requestsFor(const QString& path) const
    {
        return m_Servers.nginxAccessLog().filter(QStringLiteral("GET ") + path + QLatin1Char(' ')).size();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_SERVER(m_Servers, m_Servers.startNginx() && m_Servers.startSquid());
        HttpSettings::setRetriesScheme(QStringLiteral("0;0;0"));
        HTTPShortcut::setLauncher(&CBEHttp::run);
    }
    void cleanupTestCase() { HTTPShortcut::setLauncher(nullptr); }

    // With a proxy given, a server on the loopback address is reached
    // directly: squid is held, so a request sent through it would never
    // arrive.
    void loopbackServerIsReachedPastTheProxy()
    {
        RecordingAsker asker;
        const QString path = QStringLiteral("/app/past-the-proxy");
        Monitor::WindowProperties& properties = Monitor::getInstance()->windowProperties();
        properties.serverUrl = QStringLiteral("http://127.0.0.1:%1%2").arg(m_Servers.nginxPort()).arg(path);
        properties.proxy = QStringLiteral("http://127.0.0.1:%1").arg(m_Servers.squidPort());
        properties.proxyMode.clear();
        QVERIFY(m_Servers.holdSquid(true));
        // Let a request held in squid go on, and the start end, passed or failed.
        const auto release = qScopeGuard([&] {
            m_Servers.holdSquid(false);
            (void)QTest::qWaitFor([&] { return !asker.asked.isEmpty(); }, 20000);
        });
        Monitor::getInstance()->setAppName(QStringLiteral("stock"));
        QCOMPARE(properties.applicationName, QStringLiteral("stock"));
        QTRY_COMPARE_WITH_TIMEOUT(requestsFor(path), 1, 20000);
        // nginx has no application there: the start fails once it has answered.
        QTRY_COMPARE_WITH_TIMEOUT(asker.asked.size(), 1, 20000);
        QVERIFY(m_Servers.holdSquid(false));
        QVERIFY(m_Servers.squidAccessLog().filter(path).isEmpty());
    }
};

ZEL_TEST(TestAppNameStart);

} // namespace appnamestart

#include "tst_appnamestart.moc"
