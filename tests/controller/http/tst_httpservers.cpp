// Exchanges with real servers: nginx (plain and TLS), squid as caching proxy
// and CONNECT tunnel, and a SOCKS5 peer.
#include "controller/http/networkmanager.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/config/authorizedhostsmanager.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"

#include <QFile>
#include <QSslConfiguration>
#include <QDir>
#include <QTest>

namespace httpservers {
// Counts the connections the pool holds for a host:port key, idle and running together, so one in
// use also counts. The counts are read in the pool's own thread, and the caller blocks until that
// is done, which is why the lambda may capture locals by reference. Calling it from the pool's
// thread would deadlock.
int idleThreads(const QString& key)
{
    NetworkManager* pool = NetworkManager::getInstance();
    // Stays -1 if the call could not be made, which no test mistakes for an empty pool.
    int value = -1;
    QMetaObject::invokeMethod(pool, [&] { value = pool->idleCount(key) + pool->runningCount(key); },
                              Qt::BlockingQueuedConnection);
    return value;
}

// Builds the shortcut that sends an HttpClient through a proxy. The scheme of the proxy URL tells
// an HTTP proxy from a SOCKS5 one; type 1 is the value that the proxyChoice rows call fixed.
HTTPShortcut proxied(const QString& proxy, const QString& target)
{
    HTTPShortcut shortcut;
    shortcut.setUrl(QUrl(target));
    shortcut.setProxyType(1);
    shortcut.setProxyURL(QUrl(proxy));
    return shortcut;
}

// Fetches through HttpClient and checks both sides of the exchange: the result the client got and
// the lines the servers logged. nginx starts once for the class, squid and the SOCKS5 peer only in
// the tests that need them. The log runs on across tests, so a test that counts lines needs a
// target of its own to filter by. Retries, the asker and the default TLS configuration outlive a
// client, so a test that changes them has to leave them fit for the next.
class TestHttpServers : public QObject {
    Q_OBJECT
    HttpServers m_Servers;
    // Scheme, host and port of the plain nginx without a slash at the end, so tests append a path
    // that starts with one. Set in initTestCase, which runs before the data functions that use it.
    QString m_Plain;

    // The path is put in last, so a percent sequence in it is not taken for a place marker. An
    // empty path gives a base to append to.
    QString url(int port, const QString& path, const QString& scheme = QStringLiteral("http"),
                const QString& host = QStringLiteral("127.0.0.1"))
    {
        return QStringLiteral("%1://%2:%3%4").arg(scheme, host).arg(port).arg(path);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_SERVER(m_Servers, m_Servers.startNginx());
        // The tests trust their CA as the system's would be trusted.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // Adds to the system's authorities instead of replacing them. The default applies to
        // sockets created afterwards, so this has to happen before the first TLS request.
        configuration.addCaCertificates(m_Servers.caFile());
        QSslConfiguration::setDefaultConfiguration(configuration);
        m_Plain = url(m_Servers.nginxPort(), QString());
    }
    // Runs before each test row, so the "0" that tls() sets does not carry over.
    void init() { setRetries(QString()); }

    // Plain and TLS alike: a series goes over one kept connection (nothing
    // left behind an answer makes the client drop it).
    void keepAliveReusesOneConnection_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("target");
        // Both rows end up in the same access log; the different queries keep their lines apart.
        QTest::newRow("plain") << m_Plain << "/small?plain";
        QTest::newRow("TLS") << url(m_Servers.tlsPort(), QString(), QStringLiteral("https"), QStringLiteral("localhost"))
                             << "/small?tls";
    }
    void keepAliveReusesOneConnection()
    {
        QFETCH(QString, base);
        QFETCH(QString, target);
        HttpClient client;
        // The three requests run one after the other, so a single connection can serve them all.
        for (int i = 0; i < 3; ++i) {
            const Fetched result = client.get(base + target);
            QCOMPARE(int(result.error), 1000);
            QCOMPARE(result.body.size(), 1024);
        }
        // nginx logs a request after sending its answer, so the line can lag.
        const QString request = "GET " + target + " ";
        // The space at the end of the filter makes the target match as a whole, not as the start
        // of a longer one.
        QTRY_COMPARE(m_Servers.nginxAccessLog().filter(request).size(), 3);
        const QStringList log = m_Servers.nginxAccessLog().filter(request);
        // The first word of a log line identifies the connection and the second counts the
        // requests on it. The same first word and a count of 3 mean that all three shared one
        // connection.
        QCOMPARE(log.at(0).section(' ', 0, 0), log.at(2).section(' ', 0, 0));
        QCOMPARE(log.at(2).section(' ', 1, 1), QStringLiteral("3"));
    }

    // "Keep-Alive: timeout=5" keeps the idle connection 3 s; the server's
    // request limit closes it and the next request connects anew.
    void keepAliveExpiryAndLimit()
    {
        HttpClient client;
        // The pool's keys are host and port, as UrlKeys::urlToSocketKey makes them.
        const QString key = QStringLiteral("127.0.0.1:%1").arg(m_Servers.nginxLimitedPort());
        QCOMPARE(int(client.get(url(m_Servers.nginxLimitedPort(), "/small")).error), 1000);
        // After 2 s the connection must still be there, as its 3 s are not over. The next check
        // then allows 3 s more for it to go, although about one should do.
        QTest::qWait(2000);
        QCOMPARE(idleThreads(key), 1);
        QTRY_COMPARE_WITH_TIMEOUT(idleThreads(key), 0, 3000);
        // The connection of the /small request is gone by now, so the count starts afresh. With a
        // limit of three requests, the four carry the numbers 1, 2, 3 and 1.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(client.get(url(m_Servers.nginxLimitedPort(), "/big64k")).error), 1000);
        // The path differs from the first request's /small, so that line does not disturb the
        // indexes used below.
        QTRY_COMPARE(m_Servers.nginxAccessLog().filter("GET /big64k").size(), 4);
        const QStringList log = m_Servers.nginxAccessLog().filter("GET /big64k");
        QCOMPARE(log.at(2).section(' ', 1, 1), QStringLiteral("3"));
        QCOMPARE(log.at(3).section(' ', 1, 1), QStringLiteral("1"));
    }

    // The file column is relative to the server folder and names the content the client has to
    // deliver once chunking and compression are undone.
    void bodies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::newRow("gzip and chunked") << "/gz/large.txt" << "www/gz/large.txt";
        QTest::newRow("chunked alone") << "/chunked/page.txt" << "www/chunked/page.txt";
        QTest::newRow("8 MiB by length") << "/large" << "www/large";
    }
    void bodies()
    {
        QFETCH(QString, file);
        QFETCH(QString, path);
        // The expected body is read from the file that nginx serves, so the test needs no copy of
        // the content.
        QFile served(m_Servers.folder() + "/" + file);
        QVERIFY(served.open(QIODevice::ReadOnly));
        HttpClient client;
        const Fetched result = client.get(m_Plain + path);
        QCOMPARE(int(result.error), 1000);
        QVERIFY(result.body == served.readAll());
    }

    // 403, 404 and 500 arrive as ten times the status, and 200 as 1000.
    void statusesFromNginx_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::newRow("200") << "/s/200" << 1000;
        QTest::newRow("403") << "/s/403" << 4030;
        QTest::newRow("404") << "/s/404" << 4040;
        QTest::newRow("500") << "/s/500" << 5000;
        // A redirect without a target cannot be followed, so the fetch ends with an error and not
        // with the 302's own body.
        QTest::newRow("302 with an empty Location") << "/s/302" << 1004;
    }
    void statusesFromNginx()
    {
        QFETCH(QString, path);
        QFETCH(int, code);
        HttpClient client;
        QCOMPARE(int(client.get(m_Plain + path).error), code);
    }

    void redirects_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("body");
        // The body shows the address of the final request, so the query has to survive the
        // resolving of the relative Location.
        QTest::newRow("relative, with query") << "GET" << "/redir/one" << 1000 << QByteArray("/redir/two?q=1");
        QTest::newRow("loop stops after 5") << "GET" << "/loop" << 1002 << QByteArray();
        // The answer shows the method nginx saw and nothing of "posted": the body must be dropped
        // along with the POST.
        QTest::newRow("303 turns a POST into a GET") << "POST" << "/see-other" << 1000 << QByteArray("GET ");
        QTest::newRow("plain to TLS by scheme") << "GET" << "/to-tls" << 1000 << QByteArray("GET ");
    }
    void redirects()
    {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        HttpClient client;
        const QByteArray sent = method == QLatin1String("POST") ? QByteArray("posted") : QByteArray();
        const Fetched result = client.request(method, m_Plain + path, sent, HttpHeaderData(), 20000);
        QCOMPARE(int(result.error), code);
        // The loop row has no body to compare; its expected error has been checked above.
        if (result.error == AbstractNetworker::NO_ERROR)
            QCOMPARE(result.body, body);
    }

    // Credentials and cookies the caller gave stay with their origin.
    void crossOriginRedirectDropsCredentials()
    {
        // The answers give back Authorization, Cookie and Host as nginx received them, joined by
        // bars, so an empty place means that the field was not sent.
        HttpHeaderData fields;
        fields.insert("Authorization", "Basic dTpw");
        fields.insert("Cookie", "a=b");
        HttpClient client;
        Fetched result = client.get(m_Plain + "/same", fields);
        QCOMPARE(result.body, QByteArray("Basic dTpw|a=b|127.0.0.1:") + QByteArray::number(m_Servers.nginxPort()));
        // Only the port differs between the two servers, and that alone makes another origin.
        result = client.get(m_Plain + "/cross", fields);
        QCOMPARE(result.body, QByteArray("||127.0.0.1:") + QByteArray::number(m_Servers.nginxOtherPort()));
    }

    // An installed server that does not start is no missing program: the
    // helper reports the failure with the server's own words.
    void serverThatFailsToStartIsAFailure()
    {
        // An instance of its own keeps this failure out of m_Servers, which the other tests share.
        HttpServers servers;
        int port = 0;
        QVERIFY(!servers.startPythonPeer(servers.folder() + QStringLiteral("/absent.py"), {}, &port));
        // missing() is reserved for a program that is not installed, so it stays empty and only
        // failure() speaks.
        QCOMPARE(servers.missing(), QString());
        QVERIFY2(servers.failure().contains(QLatin1String("absent.py did not listen")), qPrintable(servers.failure()));
        QVERIFY2(servers.failure().contains(QLatin1String("No such file")), qPrintable(servers.failure()));
    }

    // A cookie without a Domain attribute goes back to the host that set it
    // and to no other.
    void hostOnlyCookieStaysWithItsHost()
    {
        const QString folder = m_Servers.folder() + QStringLiteral("/www/cookie");
        QVERIFY(QDir().mkpath(folder));
        QFile page(folder + QStringLiteral("/set.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("set");
        // Closing writes out the buffered text; the request below would otherwise risk finding an
        // empty page.
        page.close();
        HttpClient client;
        const int port = m_Servers.nginxPort();
        const int other = m_Servers.nginxOtherPort();
        // The query names the cookie and its value, so the answer sets sid to one for localhost.
        Fetched result = client.get(url(port, "/cookie/set.html?n=sid&v=one", "http", "localhost"));
        QCOMPARE(int(result.error), 1000);
        result = client.get(url(other, "/headers"));
        QCOMPARE(result.body, QByteArray("||127.0.0.1:") + QByteArray::number(other));
        result = client.get(url(port, "/headers", "http", "localhost"));
        QCOMPARE(result.body, QByteArray("|sid=one|localhost:") + QByteArray::number(port));
    }

    // 13 is the code whose text the vocabulary tests give as a failed TLS handshake.
    void tls_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("code");
        QTest::newRow("trusted, by name") << m_Servers.tlsPort() << "localhost" << 1000;
        QTest::newRow("trusted, by address") << m_Servers.tlsPort() << "127.0.0.1" << 1000;
        QTest::newRow("expired") << m_Servers.tlsExpiredPort() << "localhost" << 13;
        QTest::newRow("wrong name") << m_Servers.tlsWrongNamePort() << "localhost" << 13;
    }
    void tls()
    {
        QFETCH(int, port);
        QFETCH(QString, host);
        QFETCH(int, code);
        // A retry could put the question a second time, and the count below expects exactly one.
        setRetries(QStringLiteral("0"));
        // A certificate that fails verification is put to the user, who
        // refuses here.
        int asked = 0;
        // The lambda holds a reference to the local counter, so it must not stay installed beyond
        // this function.
        AuthorizedHostsManager::getInstance()->setAsker([&asked](const QString&, QMessageBox::StandardButtons) {
            ++asked;
            return QMessageBox::No;
        });
        HttpClient client;
        const Fetched result =
            client.get(url(port, "/method", QStringLiteral("https"), host));
        // Taken out before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the asker with a dangling reference.
        AuthorizedHostsManager::getInstance()->setAsker(nullptr);
        QCOMPARE(int(result.error), code);
        // A certificate that verifies must not lead to a question at all.
        QCOMPARE(asked, code == 1000 ? 0 : 1);
    }

    void squidCachingProxyAndTunnel()
    {
        REQUIRE_SERVER(m_Servers, m_Servers.startSquid());
        const QString proxy = QStringLiteral("http://127.0.0.1:%1").arg(m_Servers.squidPort());
        const QString plain = m_Plain + "/headers";
        HttpClient viaProxy(proxied(proxy, plain));
        Fetched result = viaProxy.get(plain);
        QCOMPARE(int(result.error), 1000);
        // Host keeps its non-default port through the proxy.
        QVERIFY(result.body.endsWith("|127.0.0.1:" + QByteArray::number(m_Servers.nginxPort())));
        const QString secure = url(m_Servers.tlsPort(), "/method", "https", "localhost");
        // The target is https, so the same proxy only opens a tunnel and the TLS session runs
        // between the client and nginx.
        HttpClient tunnel(proxied(proxy, secure));
        result = tunnel.get(secure);
        QCOMPARE(int(result.error), 1000);
        QCOMPARE(result.body, QByteArray("GET "));
        // Squid logs the full URL, and its line may lag behind the answer, hence the waiting
        // check. Exactly one line means the request passed through squid once.
        QTRY_VERIFY(m_Servers.squidAccessLog().filter("GET " + plain).size() == 1);
        // Inside the tunnel the origin server gets the origin form.
        QVERIFY(m_Servers.nginxAccessLog().filter("GET /method HTTP/1.1").size() >= 1);
    }

    void socksPeer()
    {
        REQUIRE_SERVER(m_Servers, m_Servers.startSocks());
        const QString target = m_Plain + "/headers";
        HttpClient viaSocks(proxied(QStringLiteral("socks5://127.0.0.1:%1").arg(m_Servers.socksPort()), target));
        const Fetched result = viaSocks.get(target);
        QCOMPARE(int(result.error), 1000);
        QVERIFY(result.body.endsWith("|127.0.0.1:" + QByteArray::number(m_Servers.nginxPort())));
        // The peer logs the destination it was asked for, which must be nginx. value(0) gives an
        // empty string on an empty log, so the test fails with a comparison instead of an
        // assertion.
        QCOMPARE(m_Servers.socksLog().value(0), QStringLiteral("127.0.0.1:%1").arg(m_Servers.nginxPort()));
        // This filter would also match a line with a full URL, so the check on the last line is
        // the one that proves the origin form.
        const QStringList log = m_Servers.nginxAccessLog().filter("/headers HTTP/1.1");
        // last() must not be called on an empty list.
        QVERIFY(!log.isEmpty());
        QVERIFY(log.last().contains("GET /headers HTTP/1.1")); // origin form
    }
};

ZEL_TEST(TestHttpServers);

} // namespace httpservers

#include "tst_httpservers.moc"
