// Authentication against real servers started on free loopback ports:
// apache2 with mod_auth_basic and mod_auth_digest, a throw-away Kerberos
// realm behind mod_auth_gssapi (and its NTLM through gss-ntlmssp), and squid
// asking for proxy credentials (or holding one request while another is
// answered).
#include "controller/http/guinetworkmanager.h"
#include "controller/http/networkmanager.h"
#include "controller/http/urlkeys.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"
#include "tests/httpsupport/loginboxscript.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <QThread>

namespace httpauthservers {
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

HTTPShortcut throughProxy(const QString& proxy, const QString& target)
{
    HTTPShortcut shortcut;
    shortcut.setUrl(QUrl(target));
    shortcut.setProxyType(HTTPShortcut::ProxyURL);
    shortcut.setProxyURL(QUrl(proxy));
    return shortcut;
}

// The login boxes the pool's relay holds, waiting for the one on screen.
int queuedLoginBoxes()
{
    return NetworkManager::getInstance()->getGUINetworkThreader()->queuedLoginBoxCount();
}

void startGet(HttpClient* client, const QString& url)
{
    FHttpRequestHeader header;
    header.m_Method = QStringLiteral("GET");
    header.m_Url = QUrl(url);
    client->http()->request(header, QByteArray(), true, true);
}

// The logins of alice for the request line that apache refused.
int refusedLogins(const QStringList& accessLog, const QString& target)
{
    return accessLog.filter(QLatin1String("alice \"GET ") + target + QLatin1Char(' ')).filter(QLatin1String("\" 401")).size();
}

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

    // Two requests of one realm challenged together. The first box gets a
    // wrong password, which the other request is given too; the second box,
    // the other request's, gets the right one. The first request, held in
    // squid meanwhile, is refused while the right login is typed or after
    // it: it then gets the right login, not its own refused one again, and
    // no third box appears.
    void refusedLoginLeavesTheCache_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<bool>("refusedAfterTheAnswer");
        QTest::newRow("Basic, refused while the right login is typed") << "basic" << false;
        QTest::newRow("Basic, refused after the right login") << "basic" << true;
        QTest::newRow("Digest, refused while the right login is typed") << "digest" << false;
        QTest::newRow("Digest, refused after the right login") << "digest" << true;
    }
    void refusedLoginLeavesTheCache()
    {
        QFETCH(QString, area);
        QFETCH(bool, refusedAfterTheAnswer);
        if (!m_Servers.squidPort())
            REQUIRE_SERVER(m_Servers, m_Servers.startSquid());
        const auto resume = qScopeGuard([this] { m_Servers.holdSquid(false); });
        const QString query = QLatin1String("?refused") + QString::number(refusedAfterTheAnswer);
        const QString firstUrl = at(m_Servers.apachePort(), "/" + area + "/a.txt" + query);
        const QString secondUrl = at(m_Servers.apachePort(), "/" + area + "/sub/b.txt" + query);
        HttpClient first(throughProxy(at(m_Servers.squidPort(), QString()), firstUrl));
        HttpClient second(HTTPShortcut(), first.cache());
        QSignalSpy firstDone(first.http(), &FHttp::requestFinished);
        QSignalSpy secondDone(second.http(), &FHttp::requestFinished);

        // The first box is the first request's: the second waits behind it,
        // and squid holds the first request's next attempt.
        LoginBoxScript::Answer wrong = LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wrong"));
        wrong.before = [&] {
            startGet(&second, secondUrl);
            QVERIFY(QTest::qWaitFor([] { return queuedLoginBoxes() == 1; }, 20000));
            QVERIFY(m_Servers.holdSquid(true));
        };
        // The second box is the second request's.
        LoginBoxScript::Answer right = LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wonder land"));
        right.before = [&] {
            if (refusedAfterTheAnswer)
                return;
            QVERIFY(m_Servers.holdSquid(false));
            QVERIFY(QTest::qWaitFor([] { return queuedLoginBoxes() == 1; }, 20000));
        };
        LoginBoxScript boxes({wrong, right});
        startGet(&first, firstUrl);
        if (refusedAfterTheAnswer) {
            QTRY_COMPARE_WITH_TIMEOUT(first.cache()->findNetworkAuthentication(QUrl(secondUrl)).m_Url.password(),
                                      QStringLiteral("wonder land"), 20000);
            QVERIFY(m_Servers.holdSquid(false));
        }
        QTRY_VERIFY_WITH_TIMEOUT(firstDone.count() == 1 && secondDone.count() == 1, 20000);
        QCOMPARE(boxes.titles.size(), 2);
        QCOMPARE(int(first.http()->m_NetworkError), 1000);
        QCOMPARE(int(second.http()->m_NetworkError), 1000);
    }

    // Scripted answers confirm what a box shows. Two requests of one
    // connection refused with the stored password: one box, whose answer
    // the other request is given; refused again, neither asks anew. Each
    // request sends the refused login twice (the store's, the answer), an
    // account that locks after failed logins is not locked by a loop.
    void scriptedRefusedLoginIsAnsweredOncePerRequest_data()
    {
        QTest::addColumn<QString>("area");
        QTest::newRow("Basic") << "basic";
        QTest::newRow("Digest") << "digest";
    }
    void scriptedRefusedLoginIsAnsweredOncePerRequest()
    {
        QFETCH(QString, area);
        const QStringList targets = {"/" + area + "/a.txt?locked", "/" + area + "/sub/b.txt?locked"};
        PasswordsManager* passwords = PasswordsManager::getInstance();
        const auto forget = qScopeGuard([passwords] { passwords->removeAllPasswordsAndUsers(); });
        HTTPShortcut shortcut;
        shortcut.setUserName(QStringLiteral("alice"));
        for (const QString& target : targets)
            passwords->setPassword("alice" + UrlKeys::urlToHostKey(QUrl(at(m_Servers.apachePort(), target))),
                                   QStringLiteral("wrong"), false);
        ScriptedAnswers script;
        // The other request waits behind the first box.
        script.whileOpen = [](int box) {
            if (box == 1)
                QVERIFY(QTest::qWaitFor([] { return queuedLoginBoxes() == 1; }, 20000));
        };
        HttpClient first(shortcut);
        HttpClient second(shortcut, first.cache());
        QSignalSpy firstDone(first.http(), &FHttp::requestFinished);
        QSignalSpy secondDone(second.http(), &FHttp::requestFinished);
        startGet(&first, at(m_Servers.apachePort(), targets.at(0)));
        startGet(&second, at(m_Servers.apachePort(), targets.at(1)));
        QTRY_VERIFY_WITH_TIMEOUT(firstDone.count() == 1 && secondDone.count() == 1, 20000);
        QCOMPARE(int(first.http()->m_NetworkError), 1008);
        QCOMPARE(int(second.http()->m_NetworkError), 1008);
        QCOMPARE(script.shown, 1);
        for (const QString& target : targets)
            QTRY_COMPARE(refusedLogins(m_Servers.apacheAccessLog(), target), 2);
        QCOMPARE(refusedLogins(m_Servers.apacheAccessLog(), targets.at(0))
                     + refusedLogins(m_Servers.apacheAccessLog(), targets.at(1)),
                 4);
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
        HttpClient client(throughProxy(at(m_Servers.squidPort(), QString(), userInfo), target));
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
        HttpClient client(throughProxy(proxy, target));
        QUrl entry(proxy);
        entry.setUserName(QStringLiteral("alice"));
        entry.setPassword(QStringLiteral("x"));
        client.cache()->insertNetworkAuthentication(
            NetworkAuthentication(entry, NetworkAuthentication::AUTHENTICATION_SCHEME_BASIC,
                                  NetworkAuthentication::AUTHENTICATION_STATE_CANCELLED));
        QCOMPARE(int(client.get(target).error), 1009);
    }

    // The proxy asks first, then the server behind it: the proxy's
    // credentials go again with the server's. Scripted answers confirm the
    // stored logins in a box each: two questions of one request, neither
    // a repeat.
    void proxyThenServer_data()
    {
        QTest::addColumn<bool>("scripted");
        QTest::newRow("credentials in the URLs") << false;
        QTest::newRow("scripted answers, a box each") << true;
    }
    void proxyThenServer()
    {
        QFETCH(bool, scripted);
        if (!m_Servers.apachePort())
            REQUIRE_SERVER(m_Servers, m_Servers.startApache());
        const QString userInfo = scripted ? QString() : CREDENTIALS;
        const QString proxy = at(m_Servers.squidPort(), QString(), userInfo);
        const QString target = at(m_Servers.apachePort(), "/basic/a.txt", userInfo);
        HTTPShortcut shortcut = throughProxy(proxy, target);
        PasswordsManager* passwords = PasswordsManager::getInstance();
        const auto forget = qScopeGuard([passwords] { passwords->removeAllPasswordsAndUsers(); });
        if (scripted) {
            shortcut.setUserName(QStringLiteral("alice"));
            shortcut.setOption(AuthenticatedShortcut::AskPasswordAgain, true);
            for (const QString& url : {proxy, target})
                passwords->setPassword("alice" + UrlKeys::urlToHostKey(QUrl(url)), QStringLiteral("wonder land"),
                                       false);
        }
        ScriptedAnswers script;
        HttpClient client(shortcut);
        const Fetched result = client.get(target);
        QCOMPARE(int(result.error), 1000);
        QCOMPARE(result.body, QByteArray("page basic/a.txt"));
        QCOMPARE(script.shown, scripted ? 2 : 0);
    }

    // Through a CONNECT tunnel the proxy URL's credentials answer the
    // proxy; the origin server never gets a Proxy-Authorization.
    void tunnelWithProxyUrlCredentials()
    {
        const QString secure = QStringLiteral("https://localhost:%1/method").arg(m_Servers.tlsPort());
        HttpClient client(throughProxy(at(m_Servers.squidPort(), QString(), CREDENTIALS), secure));
        const Fetched result = client.get(secure);
        QCOMPARE(int(result.error), 1000);
        QCOMPARE(result.body, QByteArray("GET "));
        QTRY_VERIFY(m_Servers.squidAccessLog().filter(QStringLiteral("CONNECT localhost:%1").arg(m_Servers.tlsPort())).size() >= 1);
    }
};

ZEL_TEST(TestHttpAuthApache);
ZEL_TEST(TestHttpAuthKerberos);
ZEL_TEST(TestHttpAuthProxy);

} // namespace httpauthservers

#include "tst_httpauthservers.moc"
