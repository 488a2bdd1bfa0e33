// Whole authentication exchanges of the worker: against the scripted peer
// (Basic, Digest SHA-256, auth-int and stale nonces, several and malformed
// challenges, NTLMv2), with the credential sources in their order, and the
// ends of a request that cannot be authenticated.
#include "controller/http/httpsettings.h"
#include "controller/http/networkworker.h"
#include "controller/http/urlkeys.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"
#include "tests/httpsupport/loginboxscript.h"

#include <QTest>

namespace httpauthentication {
// "<connection>|<request line>|<Authorization>|<Proxy-Authorization>"
struct Seen {
    int connection;
    QString line;
    QString authorization;
};

class TestHttpAuthentication : public QObject {
    Q_OBJECT
    HttpServers m_Servers;
    QString m_Base;
    QString m_WithUser;

    QList<Seen> peerLog()
    {
        HttpClient client;
        const Fetched log = client.get(m_Base + "/__log");
        QList<Seen> seen;
        for (const QByteArray& line : log.body.split('\n')) {
            const QList<QByteArray> parts = line.split('|');
            if (parts.size() >= 3)
                seen.append({parts.at(0).toInt(), QString::fromLatin1(parts.at(1)), QString::fromLatin1(parts.at(2))});
        }
        return seen;
    }

    static HTTPShortcut shortcutFor(const QString& user, QList<AuthenticatedShortcut::Option> on = {},
                                    QList<AuthenticatedShortcut::Option> off = {})
    {
        HTTPShortcut shortcut;
        shortcut.setProxyType(HTTPShortcut::ProxyNone);
        shortcut.setUserName(user);
        for (auto option : on)
            shortcut.setOption(option, true);
        for (auto option : off)
            shortcut.setOption(option, false);
        return shortcut;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!httpTestSettingsFolder().isEmpty());
        PasswordsManager::getInstance();
        setRetries(QString());
        REQUIRE_SERVER(m_Servers, m_Servers.startAuthPeer() && m_Servers.startRawPeer());
        m_Base = QStringLiteral("http://127.0.0.1:%1").arg(m_Servers.authPort());
        m_WithUser = QStringLiteral("http://alice:wonder%20land@127.0.0.1:%1").arg(m_Servers.authPort());
    }
    void init()
    {
        PasswordsManager::getInstance()->removeAllPasswordsAndUsers();
        peerLog();
    }

    // Credentials written in the URL answer the first challenge, for every
    // scheme the peer checks; what cannot be answered ends the request.
    void exchanges_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("post");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("body");
        // Boxes opened along the way are cancelled.
        QTest::newRow("Basic") << "/basic/a" << false << 1000 << QByteArray("ok Basic");
        QTest::newRow("Digest: SHA-256 chosen over MD5, query in uri")
            << "/digest/sha256/a?x=1&y=%2F" << false << 1000 << QByteArray("ok Digest");
        QTest::newRow("Digest auth-int over a POST body") << "/digest/authint/a" << true << 1000
                                                          << QByteArray("ok Digest");
        QTest::newRow("Digest preferred to Basic") << "/multi" << false << 1000 << QByteArray("ok Digest");
        QTest::newRow("Negotiate with Basic gets Basic") << "/negotiate-basic" << false << 1000
                                                         << QByteArray("ok Basic");
        QTest::newRow("NTLMv2") << "/ntlm/a" << false << 1000 << QByteArray("ok NTLM");
        QTest::newRow("Negotiate alone") << "/negotiate" << false << 1006 << QByteArray("denied");
        QTest::newRow("Digest stale nonce: the same login with the new nonce") << "/digest/stale/a" << false << 1000
                                                                                << QByteArray("ok Digest");
        QTest::newRow("Digest nonce stale again: refused, box cancelled") << "/digest/stale/always" << false << 1008
                                                                          << QByteArray("denied");
        QTest::newRow("Digest algorithm unknown") << "/digest/unknown" << false << 1006 << QByteArray("denied");
        QTest::newRow("NTLM challenge unreadable") << "/ntlm/bad" << false << 1006 << QByteArray("denied");
        QTest::newRow("401 without challenge") << "/none" << false << 1006 << QByteArray("denied");
        QTest::newRow("malformed Digest: refused, box cancelled") << "/digest/malformed" << false << 1008
                                                                  << QByteArray("denied");
    }
    void exchanges()
    {
        QFETCH(QString, path);
        QFETCH(bool, post);
        LoginBoxScript boxes;
        HttpClient client;
        const Fetched result = post ? client.post(m_WithUser + path, "a=1&b=two") : client.get(m_WithUser + path);
        QVERIFY(result.finished);
        QTEST(int(result.error), "error");
        QTEST(result.body, "body");
        QCOMPARE(boxes.titles.size(), result.error == 1008 ? 1 : 0);
    }

    // The three NTLM messages travel on one kept connection; the type 3
    // answers the type 2 read from it.
    void ntlmOnOneConnection()
    {
        HttpClient client;
        QCOMPARE(int(client.get(m_WithUser + "/ntlm/b").error), 1000);
        const QList<Seen> seen = peerLog();
        QCOMPARE(seen.size(), 3);
        QVERIFY(seen.at(0).authorization.isEmpty());
        QVERIFY(seen.at(1).authorization.startsWith("NTLM TlRMTVNTUAABAAAABwIAAA"));
        QVERIFY(seen.at(2).authorization.startsWith("NTLM TlRMTVNTUAADAAAA"));
        QCOMPARE(seen.at(1).connection, seen.at(0).connection);
        QCOMPARE(seen.at(2).connection, seen.at(0).connection);
    }

    // Accepted credentials go ahead of the challenge to the same host, port
    // and paths below, and nowhere else.
    void cachedCredentialsScope()
    {
        HttpClient first;
        QCOMPARE(int(first.get(m_WithUser + "/basic/dir/a").error), 1000);
        peerLog();
        HttpClient second(HTTPShortcut(), first.cache());
        const Fetched result = second.get(m_Base + "/basic/dir/sub/b");
        QCOMPARE(int(result.error), 1000);
        const QList<Seen> seen = peerLog();
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen.at(0).authorization.startsWith("Basic "));
        // Another port of the same host gets nothing.
        const Fetched other = second.get(QStringLiteral("http://127.0.0.1:%1/__head").arg(m_Servers.rawPort()));
        QVERIFY(!other.body.contains("Authorization"));
        // The cached Digest entry answers at once too, with a new count.
        QCOMPARE(int(first.get(m_WithUser + "/digest/sha256/dir").error), 1000);
        peerLog();
        QCOMPARE(int(second.get(m_Base + "/digest/sha256/dir/x").error), 1000);
        QCOMPARE(peerLog().size(), 1);
    }

    // Accepted credentials without the save flag forget the password
    // stored under their key.
    void acceptanceForgetsUnsavedPassword()
    {
        HttpClient first;
        QCOMPARE(int(first.get(m_WithUser + "/basic/kept/a").error), 1000);
        const QString key = "alice" + UrlKeys::urlToHostKey(QUrl(m_Base + "/basic/kept/sub/b"));
        PasswordsManager::getInstance()->setPassword(key, QStringLiteral("old"), false);
        HttpClient second(HTTPShortcut(), first.cache());
        QCOMPARE(int(second.get(m_Base + "/basic/kept/sub/b").error), 1000);
        QVERIFY(PasswordsManager::getInstance()->getPassword(key, false).isNull());
    }

    // The password store answers before the URL's credentials, under the
    // stored-password rule of the shortcut.
    void storedPasswordRule_data()
    {
        using O = AuthenticatedShortcut::Option;
        QTest::addColumn<HTTPShortcut>("shortcut");
        QTest::addColumn<bool>("lastUser");
        QTest::addColumn<int>("error");
        QTest::newRow("used") << shortcutFor("alice") << false << 1000;
        QTest::newRow("last user name of the host") << shortcutFor(QString()) << true << 1000;
        QTest::newRow("ask again: the box, cancelled") << shortcutFor("alice", {O::AskPasswordAgain}) << false << 1008;
        QTest::newRow("show first login: the box, cancelled") << shortcutFor("alice", {O::ShowFirstLogin}) << false
                                                               << 1008;
        QTest::newRow("no ask after restart") << shortcutFor("alice", {}, {O::AskPasswordAfterRestart}) << false << 1000;
    }
    void storedPasswordRule()
    {
        QFETCH(HTTPShortcut, shortcut);
        QFETCH(bool, lastUser);
        const QString url = m_Base + "/basic/stored";
        const QString hostKey = UrlKeys::urlToHostKey(QUrl(url));
        PasswordsManager* passwords = PasswordsManager::getInstance();
        passwords->setPassword("alice" + hostKey, QStringLiteral("wonder land"), false);
        if (lastUser)
            passwords->setHostLastUserName(hostKey, QStringLiteral("alice"), false);
        LoginBoxScript boxes;
        HttpClient client(shortcut);
        QTEST(int(client.get(url).error), "error");
        // The box shows the stored user name and the challenge.
        if (boxes.titles.size())
            QCOMPARE(boxes.titles, QStringList{QStringLiteral("realm=\"peer\" login:")});
    }

    // The shortcut's user name is expanded as the monitor expands it before
    // it names the stored password.
    void shortcutUserNameExpanded()
    {
        HttpSettings::setUserNameMapper([](const QString& name) {
            return name == QLatin1String("@ME") ? QStringLiteral("alice") : name;
        });
        const QString url = m_Base + "/basic/mapped";
        PasswordsManager::getInstance()->setPassword("alice" + UrlKeys::urlToHostKey(QUrl(url)),
                                                     QStringLiteral("wonder land"), false);
        HttpClient client(shortcutFor("@ME"));
        const int error = client.get(url).error;
        HttpSettings::setUserNameMapper(nullptr);
        QCOMPARE(error, 1000);
    }

    void storedPasswordKeyHasThePath()
    {
        PasswordsManager::getInstance()->setPassword(
            "alice" + UrlKeys::urlToHostKey(QUrl(m_Base + "/basic/one")), QStringLiteral("wonder land"), false);
        LoginBoxScript boxes;
        HttpClient client(shortcutFor("alice"));
        QCOMPARE(int(client.get(m_Base + "/basic/one").error), 1000);
        QCOMPARE(int(client.get(m_Base + "/basic/two").error), 1008);
        QCOMPARE(boxes.titles.size(), 1);
    }

    // A wrong stored password is refused; the URL's credentials then answer
    // the box's turn, once.
    void sourcesInOrder()
    {
        const QString url = m_Base + "/basic/order";
        PasswordsManager::getInstance()->setPassword("alice" + UrlKeys::urlToHostKey(QUrl(url)),
                                                     QStringLiteral("wrong"), false);
        HttpClient client(shortcutFor("alice"));
        QCOMPARE(int(client.get(m_WithUser + "/basic/order").error), 1000);
        const QList<Seen> seen = peerLog();
        QCOMPARE(seen.size(), 3);
        QVERIFY(seen.at(0).authorization.isEmpty());
        QCOMPARE(seen.at(1).authorization,
                 "Basic " + QString::fromLatin1(QByteArray("alice:wrong").toBase64()));
        QCOMPARE(seen.at(2).authorization,
                 "Basic " + QString::fromLatin1(QByteArray("alice:wonder land").toBase64()));
    }

    // Refused URL credentials are used once: the next challenge asks the
    // user, whose answer is sent.
    void urlCredentialsUsedOnce()
    {
        LoginBoxScript boxes({LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wonder land"))});
        HttpClient client;
        const Fetched result =
            client.get(QStringLiteral("http://alice:wrong@127.0.0.1:%1/basic/a").arg(m_Servers.authPort()));
        QCOMPARE(int(result.error), 1000);
        QCOMPARE(boxes.titles.size(), 1);
        QCOMPARE(peerLog().size(), 3);
    }

    // A typed user name whose @-variables expand to nothing gives no header
    // to send.
    void emptyUserNameEndsWith4010()
    {
        HttpSettings::setUserNameMapper([](const QString&) { return QString(); });
        LoginBoxScript boxes({LoginBoxScript::type(QStringLiteral("$(ZEL_UNSET)"), QStringLiteral("pw"))});
        HttpClient client;
        const Fetched result = client.get(m_Base + "/basic/empty");
        HttpSettings::setUserNameMapper(nullptr);
        QCOMPARE(int(result.error), 4010);
        QCOMPARE(result.status, 401);
        QCOMPARE(boxes.titles.size(), 1);
    }

    // After acceptance the password store keeps what the box was told to
    // save, under the user name and the URL's host key.
    void passwordStoreAfterAcceptance_data()
    {
        QTest::addColumn<bool>("keepPassword");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("stored");
        QTest::newRow("saved") << true << true << true;
        QTest::newRow("not ticked") << true << false << false;
        QTest::newRow("shortcut keeps none") << false << true << false;
    }
    void passwordStoreAfterAcceptance()
    {
        QFETCH(bool, keepPassword);
        QFETCH(bool, ticked);
        const QString url = m_Base + "/basic/saved";
        LoginBoxScript boxes({LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wonder land"), ticked)});
        HTTPShortcut shortcut = shortcutFor(QString(), {}, {AuthenticatedShortcut::AllowPersistentSave});
        shortcut.setOption(AuthenticatedShortcut::KeepPassword, keepPassword);
        HttpClient client(shortcut);
        QCOMPARE(int(client.get(url).error), 1000);
        const QString hostKey = UrlKeys::urlToHostKey(QUrl(url));
        PasswordsManager* passwords = PasswordsManager::getInstance();
        QTEST(passwords->getPassword("alice" + hostKey, false) == QLatin1String("wonder land"), "stored");
        QTEST(passwords->getLastUserNameFromHost(hostKey, false) == QLatin1String("alice"), "stored");
    }

    // A login cancelled earlier in this connection ends the request before
    // anything is sent.
    void cancelledLoginEndsAtOnce()
    {
        HttpClient client;
        QUrl url(m_Base + "/basic/cancelled");
        url.setUserName(QStringLiteral("alice"));
        url.setPassword(QStringLiteral("x"));
        client.cache()->insertNetworkAuthentication(NetworkAuthentication(
            url, NetworkAuthentication::AUTHENTICATION_SCHEME_BASIC, NetworkAuthentication::AUTHENTICATION_STATE_CANCELLED));
        QCOMPARE(int(client.get(m_Base + "/basic/cancelled/page").error), 1008);
        QCOMPARE(peerLog().size(), 0);
    }

    // A script answers the login box with what it shows, so a refused login
    // would be sent again for ever: the second box of one request is
    // cancelled without being shown.
    void scriptedLoginIsNotRepeated()
    {
        ScriptedAnswers script;
        const QString url = m_Base + "/basic/scripted";
        PasswordsManager::getInstance()->setPassword("alice" + UrlKeys::urlToHostKey(QUrl(url)),
                                                     QStringLiteral("wrong"), false);
        HttpClient client(shortcutFor("alice"));
        const int error = int(client.get(url, HttpHeaderData(), 10000).error);
        QCOMPARE(error, 1008);
        QCOMPARE(script.shown, 1);
    }
};

ZEL_TEST(TestHttpAuthentication);

} // namespace httpauthentication

#include "tst_httpauthentication.moc"
