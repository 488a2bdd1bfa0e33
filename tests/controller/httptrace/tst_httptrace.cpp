// At trace level 256 every line of an exchange is written, and none of them
// carries a password, a credential or a cookie.
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"
#include "exe-monitor/foundation/utilities.h"

#include <QTest>

class TestHttpTrace : public QObject {
    Q_OBJECT
    HttpServers m_Servers;

private slots:
    void initTestCase()
    {
        QCOMPARE(Utilities::debugHttp(), 256);
        if (!m_Servers.startRawPeer())
            QSKIP(qPrintable("needs " + m_Servers.missing()));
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
};

ZEL_TEST(TestHttpTrace);
#include "tst_httptrace.moc"
