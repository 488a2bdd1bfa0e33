// Authentication against real servers started on free loopback ports:
// apache2 with mod_auth_basic and mod_auth_digest, a throw-away Kerberos
// realm behind mod_auth_gssapi (and its NTLM through gss-ntlmssp), and squid
// asking for proxy credentials.
#include "exe-monitor/config/passwordsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"
#include "tests/httpsupport/loginboxscript.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <QThread>

namespace {
const QString CREDENTIALS = QStringLiteral("alice:wonder%20land@");

// The box's script of a row: the password typed for alice, or none (Cancel).
LoginBoxScript::Answer typed(const QString& password)
{
    return password.isEmpty() ? LoginBoxScript::cancel() : LoginBoxScript::type(QStringLiteral("alice"), password);
}

QString at(int port, const QString& path, const QString& userInfo = QString())
{
    return QLatin1String("http://") + userInfo + QLatin1String("127.0.0.1:") + QString::number(port) + path;
}
} // namespace

class TestHttpAuthApache : public QObject {
    Q_OBJECT
    HttpServers m_Servers;

private slots:
    void initTestCase()
    {
        PasswordsManager::getInstance();
        setRetries(QString());
        REQUIRE_SERVER(m_Servers, m_Servers.startApache());
    }

    void exchanges_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("userInfo");
        QTest::addColumn<QString>("boxPassword"); // empty: the box is cancelled
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("error");
        const QString good = QStringLiteral("wonder land");
        QTest::newRow("Basic") << "/basic/a.txt" << CREDENTIALS << QString() << 0 << 1000;
        QTest::newRow("Basic with a query") << "/basic/a.txt?x=1&y=2" << CREDENTIALS << QString() << 0 << 1000;
        QTest::newRow("Basic, wrong password: a new box") << "/basic/a.txt" << "alice:wrong@" << good << 1 << 1000;
        QTest::newRow("Basic, box cancelled") << "/basic/a.txt" << QString() << QString() << 1 << 1008;
        QTest::newRow("Digest MD5 qop=auth") << "/digest/a.txt" << CREDENTIALS << QString() << 0 << 1000;
        QTest::newRow("Digest with a query") << "/digest/a.txt?x=1&y=%2F" << CREDENTIALS << QString() << 0 << 1000;
        QTest::newRow("Digest, wrong password: a new box") << "/digest/a.txt" << "alice:wrong@" << good << 1 << 1000;
        QTest::newRow("Digest, from the box") << "/digest/a.txt" << QString() << good << 1 << 1000;
        QTest::newRow("Digest, box cancelled") << "/digest/a.txt" << QString() << QString() << 1 << 1008;
    }
    void exchanges()
    {
        QFETCH(QString, path);
        QFETCH(QString, userInfo);
        QFETCH(QString, boxPassword);
        LoginBoxScript boxes({typed(boxPassword)});
        HttpClient client;
        const Fetched result = client.get(at(m_Servers.apachePort(), path, userInfo));
        QTEST(int(result.error), "error");
        QTEST(int(boxes.titles.size()), "boxes");
        if (result.error == 1000)
            QCOMPARE(result.body, "page " + path.mid(1).section('?', 0, 0).toLatin1());
    }

    // Two requests of one connection challenged together: one box, whose
    // answer serves both.
    void twoWorkersShareOneBox()
    {
        LoginBoxScript boxes({LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wonder land"))});
        HttpClient first;
        HttpClient second(HTTPShortcut(), first.cache());
        QSignalSpy firstDone(first.http(), &FHttp::requestFinished);
        QSignalSpy secondDone(second.http(), &FHttp::requestFinished);
        for (auto pair : {qMakePair(&first, QStringLiteral("/basic/a.txt?shared")),
                          qMakePair(&second, QStringLiteral("/basic/sub/b.txt?shared"))}) {
            FHttpRequestHeader header;
            header.m_Method = QStringLiteral("GET");
            header.m_Url = QUrl(at(m_Servers.apachePort(), pair.second));
            pair.first->http()->request(header, QByteArray(), true, true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(firstDone.count() == 1 && secondDone.count() == 1, 20000);
        QCOMPARE(int(first.http()->m_NetworkError), 1000);
        QCOMPARE(int(second.http()->m_NetworkError), 1000);
        QCOMPARE(boxes.titles.size(), 1);
    }

    // A request challenged while the box is open, whose box request reaches
    // the GUI thread only after the box's answer went into the cache (the
    // box holds that thread until the challenge was surely handled): it
    // takes the cached answer, no second box.
    void requestAskingAfterTheAnswerTakesIt()
    {
        HttpClient first;
        HttpClient second(HTTPShortcut(), first.cache());
        QSignalSpy secondDone(second.http(), &FHttp::requestFinished);
        const QString late = QStringLiteral("/basic/sub/b.txt?late");
        LoginBoxScript::Answer answer = LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wonder land"));
        answer.before = [&] {
            FHttpRequestHeader header;
            header.m_Method = QStringLiteral("GET");
            header.m_Url = QUrl(at(m_Servers.apachePort(), late));
            second.http()->request(header, QByteArray(), true, true);
            QElapsedTimer clock;
            clock.start();
            while (m_Servers.apacheAccessLog().filter(" " + late + " ").isEmpty() && clock.elapsed() < 10000)
                QThread::msleep(20);
            QThread::msleep(500);
        };
        LoginBoxScript boxes({answer});
        QCOMPARE(int(first.get(at(m_Servers.apachePort(), QStringLiteral("/basic/a.txt?early"))).error), 1000);
        QTRY_COMPARE_WITH_TIMEOUT(secondDone.count(), 1, 20000);
        QCOMPARE(int(second.http()->m_NetworkError), 1000);
        QCOMPARE(boxes.titles.size(), 1);
    }

    // The second path of the same connection gets the header at once: one
    // request, accepted, in the server's log.
    void preemptiveHeaderOnSecondPath_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("Basic") << "/basic/a.txt" << "/basic/sub/b.txt";
        QTest::newRow("Digest") << "/digest/a.txt" << "/digest/sub/b.txt";
    }
    void preemptiveHeaderOnSecondPath()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        HttpClient client;
        QCOMPARE(int(client.get(at(m_Servers.apachePort(), first, CREDENTIALS)).error), 1000);
        HttpClient sameConnection(HTTPShortcut(), client.cache());
        QCOMPARE(int(sameConnection.get(at(m_Servers.apachePort(), second)).error), 1000);
        QTRY_COMPARE(m_Servers.apacheAccessLog().filter(" " + second + " ").size(), 1);
        QVERIFY2(m_Servers.apacheAccessLog().filter(" " + second + " ").first().startsWith("alice \"GET"),
                 qPrintable(m_Servers.apacheAccessLog().join('\n')));
    }
};

class TestHttpAuthKerberos : public QObject {
    Q_OBJECT
    HttpServers m_Servers;

private slots:
    void initTestCase()
    {
        PasswordsManager::getInstance();
        setRetries(QString());
        REQUIRE_SERVER(m_Servers, m_Servers.startKdc());
        REQUIRE_SERVER(m_Servers, m_Servers.startApache());
    }

    // No token service is bound: Negotiate alone cannot be answered, and
    // beside Basic the KDC checks the Basic credentials.
    void negotiate_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("userInfo");
        QTest::addColumn<int>("error");
        QTest::newRow("Negotiate alone") << "/krb/a.txt" << CREDENTIALS << 1006;
        QTest::newRow("Negotiate with Basic") << "/krbbasic/a.txt" << CREDENTIALS << 1000;
        QTest::newRow("Negotiate with Basic, wrong password, box cancelled")
            << "/krbbasic/a.txt" << "alice:wrong@" << 1008;
    }
    void negotiate()
    {
        QFETCH(QString, path);
        QFETCH(QString, userInfo);
        LoginBoxScript boxes;
        HttpClient client;
        const Fetched result = client.get(QStringLiteral("http://%1localhost:%2%3")
                                              .arg(userInfo)
                                              .arg(m_Servers.apachePort())
                                              .arg(path));
        QTEST(int(result.error), "error");
        if (result.error == 1000)
            QTRY_VERIFY2(m_Servers.apacheAccessLog().filter("alice@ZEL.TEST").size() >= 1,
                     qPrintable(m_Servers.apacheAccessLog().join('\n')));
    }

    // mod_auth_gssapi offers NTLM through gss-ntlmssp, which decodes only
    // negotiate messages with the domain and workstation fields; the
    // client's 16-byte message is refused, and the request ends cleanly.
    // (The scripted peer checks the NTLMv2 exchange itself.)
    void ntlmThroughGssNtlmssp()
    {
        HttpClient client;
        const Fetched result = client.get(
            QStringLiteral("http://ZEL%5Calice:wonder%20land@localhost:%1/ntlm/a.txt").arg(m_Servers.apachePort()));
        QCOMPARE(int(result.error), 1006);
        QVERIFY(result.fields.values("WWW-Authenticate").contains("NTLM"));
        QTRY_VERIFY2(m_Servers.apacheErrorLog().contains("Failed to decode data"),
                     qPrintable(m_Servers.apacheErrorLog().right(1500)));
    }
};

class TestHttpAuthProxy : public QObject {
    Q_OBJECT
    HttpServers m_Servers;

    static HTTPShortcut proxied(const QString& proxy, const QString& target)
    {
        HTTPShortcut shortcut;
        shortcut.setUrl(QUrl(target));
        shortcut.setProxyType(HTTPShortcut::ProxyURL);
        shortcut.setProxyURL(QUrl(proxy));
        return shortcut;
    }

private slots:
    void initTestCase()
    {
        PasswordsManager::getInstance();
        setRetries(QString());
        REQUIRE_SERVER(m_Servers, m_Servers.startNginx() && m_Servers.startSquid(true));
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(m_Servers.caFile());
        QSslConfiguration::setDefaultConfiguration(configuration);
    }

    // A caching proxy's 407: the proxy URL's credentials answer it; without
    // any the request ends with the proxy's status.
    void cachingProxyChallenge_data()
    {
        QTest::addColumn<QString>("userInfo");
        QTest::addColumn<QString>("boxPassword"); // empty: the box is cancelled
        QTest::addColumn<int>("error");
        QTest::newRow("proxy URL credentials") << CREDENTIALS << QString() << 1000;
        QTest::newRow("wrong proxy password, box cancelled") << "alice:wrong@" << QString() << 1009;
        QTest::newRow("from the box") << QString() << QStringLiteral("wonder land") << 1000;
    }
    void cachingProxyChallenge()
    {
        QFETCH(QString, userInfo);
        QFETCH(QString, boxPassword);
        LoginBoxScript boxes({typed(boxPassword)});
        const QString target = at(m_Servers.nginxPort(), "/headers");
        HttpClient client(proxied(at(m_Servers.squidPort(), QString(), userInfo), target));
        const Fetched result = client.get(target);
        QTEST(int(result.error), "error");
        // The origin server never sees the proxy's credentials.
        if (result.error == 1000)
            QVERIFY(result.body.startsWith("|"));
    }

    void cancelledProxyLoginEndsAtOnce()
    {
        const QString proxy = at(m_Servers.squidPort(), QString());
        const QString target = at(m_Servers.nginxPort(), "/headers");
        HttpClient client(proxied(proxy, target));
        QUrl entry(proxy);
        entry.setUserName(QStringLiteral("alice"));
        entry.setPassword(QStringLiteral("x"));
        client.cache()->insertNetworkAuthentication(
            NetworkAuthentication(entry, NetworkAuthentication::AUTHENTICATION_SCHEME_BASIC,
                                  NetworkAuthentication::AUTHENTICATION_STATE_CANCELLED));
        QCOMPARE(int(client.get(target).error), 1009);
    }

    // The proxy asks first, then the server behind it: the proxy's
    // credentials go again with the server's.
    void proxyThenServer()
    {
        REQUIRE_SERVER(m_Servers, m_Servers.startApache());
        const QString target = at(m_Servers.apachePort(), "/basic/a.txt", CREDENTIALS);
        HttpClient client(proxied(at(m_Servers.squidPort(), QString(), CREDENTIALS), target));
        const Fetched result = client.get(target);
        QCOMPARE(int(result.error), 1000);
        QCOMPARE(result.body, QByteArray("page basic/a.txt"));
    }

    // Through a CONNECT tunnel the proxy URL's credentials answer the
    // proxy; the origin server never gets a Proxy-Authorization.
    void tunnelWithProxyUrlCredentials()
    {
        const QString secure = QStringLiteral("https://localhost:%1/method").arg(m_Servers.tlsPort());
        HttpClient client(proxied(at(m_Servers.squidPort(), QString(), CREDENTIALS), secure));
        const Fetched result = client.get(secure);
        QCOMPARE(int(result.error), 1000);
        QCOMPARE(result.body, QByteArray("GET "));
        QTRY_VERIFY(m_Servers.squidAccessLog().filter(QStringLiteral("CONNECT localhost:%1").arg(m_Servers.tlsPort())).size() >= 1);
    }
};

ZEL_TEST(TestHttpAuthApache);
ZEL_TEST(TestHttpAuthKerberos);
ZEL_TEST(TestHttpAuthProxy);
#include "tst_httpauthservers.moc"
