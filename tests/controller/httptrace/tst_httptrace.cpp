// At trace level 256 every line of an exchange is written, and none of them
// carries a password, a credential or a cookie.
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/foundation/utilities.h"

#include <QTest>

class TestHttpTrace : public QObject {
    Q_OBJECT
    HttpServers m_Servers;

private slots:
    void initTestCase()
    {
        QCOMPARE(Utilities::debugHttp(), 256);
        PasswordsManager::getInstance();
        REQUIRE_SERVER(m_Servers, m_Servers.startRawPeer() && m_Servers.startAuthPeer());
    }

    void noSecretInTraces()
    {
        HttpHeaderData fields;
        fields.insert("Authorization", "Basic SECRETAUTH");
        fields.insert("Proxy-Authorization", "Basic SECRETPROXY");
        fields.insert("Cookie", "sid=SECRETCALLERCOOKIE");
        HttpClient client;
        const QString url = QStringLiteral("http://user:PASSWORD@127.0.0.1:%1/set-cookie").arg(m_Servers.rawPort());
        Fetched result = client.get(url, fields);
        QCOMPARE(int(result.error), 1000);
        // The stored cookie goes out with the next request.
        result.trace += client.get(url).trace;
        const QString all = result.trace.join('\n');
        for (const char* secret : {"PASSWORD", "SECRETAUTH", "SECRETPROXY", "SECRETCALLERCOOKIE", "SECRETCOOKIE"})
            QVERIFY2(!all.contains(QLatin1String(secret)), secret);
        // The lines are there, with the fields named and masked.
        QVERIFY(all.contains("OUTPUT HEADER["));
        QVERIFY(all.contains("Authorization: ***"));
        QVERIFY(all.contains("Cookie: ***"));
        QVERIFY(all.contains("'Set-Cookie' = '***'"));
        QVERIFY(all.contains("NEW STATE[WORKER_STATE_REQUEST_SENDING -> WORKER_STATE_REQUEST_SENT]"));
        QVERIFY(all.contains("BEFORE EMIT[get( this, url, httpShortcut, inputBodyData, inputHeaderData, param )]"));
        QVERIFY(all.contains("URL[http://user@127.0.0.1:"));
    }

    // The authentication's steps are traced, its secrets never: not the
    // password, not the header values built from it.
    void noSecretInAuthenticationTraces()
    {
        QStringList trace;
        for (const char* path : {"/basic/a", "/digest/sha256/a", "/ntlm/a"}) {
            HttpClient client;
            const Fetched result = client.get(
                QStringLiteral("http://alice:wonder%20land@127.0.0.1:%1%2").arg(m_Servers.authPort()).arg(QLatin1String(path)));
            QCOMPARE(int(result.error), 1000);
            trace += result.trace;
        }
        const QString all = trace.join('\n');
        for (const QByteArray& secret : {QByteArray("wonder land"), QByteArray("wonder%20land"),
                                         QByteArray("alice:wonder land").toBase64(), QByteArray("response="),
                                         QByteArray("TlRMTVNTUAAD"), QByteArray("PASSWORD=")})
            QVERIFY2(!all.contains(QString::fromLatin1(secret)), secret.constData());
        QVERIFY(all.contains("NEW AUTHENTICATION STATE[WORKER_AUTHENTICATION_STATE_UNAUTHENTICATED -> "
                             "WORKER_AUTHENTICATION_STATE_NTLM_REQUESTED]"));
        QVERIFY(all.contains("NEW AUTHENTICATION STATE[WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_DIALOG_SENT -> "
                             "WORKER_AUTHENTICATION_STATE_AUTHENTICATED]"));
        QVERIFY(all.contains("Generate NTLM type 3 authorization: USER='alice'"));
        QVERIFY(all.contains("Authorization: ***"));
    }

    // A networker that goes traces its abort on both sides of the emission.
    void destructionTracesItsAbort()
    {
        QObject owner;
        auto* cache = new NetworkAuthenticationCache(&owner);
        auto* http = new FHttp(HTTPShortcut(), cache);
        QStringList lines;
        connect(http, &AbstractNetworker::writeLog, &owner,
                [&lines](LogMessage::MessageType, LogMessage::MessageLevel, const QString& text) { lines << text; });
        delete http;
        cache->removeOwner(&owner);
        lines = lines.filter(QStringLiteral("FUNCTION[~AbstractNetworker]"));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].endsWith("BEFORE EMIT[abort( this )]"));
        QVERIFY(lines[1].endsWith("AFTER EMIT[abort( this )]"));
    }
};

ZEL_TEST(TestHttpTrace);
#include "tst_httptrace.moc"
