// At trace level 256 every line of an exchange is written, and none of them
// carries a password, a credential or a cookie.
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/foundation/utilities.h"

#include <QRegularExpression>
#include <QSslConfiguration>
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

    // The reading of an answer names its steps: every head (interim ones
    // too), the states from the head to the answer's end, each piece of
    // body taken (fed with the chunk lines, decoded from gzip or written in
    // place), and zlib's code for a body it cannot decode.
    void readingSteps_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("length") << "/hello" << 1000
                                << QStringList{"HEADER_READING", "HEADER_PARSING", "BODY_READING", "BODY_READ", "SUCCESS"}
                                << QStringList{"READ BODY *** ALREADY READ[5] *** TO READ[0]"};
        QTest::newRow("interim answers")
            << "/interim" << 1000
            << QStringList{"HEADER_READING", "HEADER_PARSING", "HEADER_CONTINUE", "HEADER_READING", "HEADER_PARSING",
                           "HEADER_CONTINUE", "HEADER_READING", "HEADER_PARSING", "BODY_READING", "BODY_READ", "SUCCESS"}
            << QStringList{"INPUT HEADER[HTTP/1.1 100 Continue", "INPUT HEADER[HTTP/1.1 200 OK"};
        QTest::newRow("chunked with trailer")
            << "/trailer" << 1000
            << QStringList{"HEADER_READING", "HEADER_PARSING", "CHUNKED_READING", "CHUNKED_END_READING",
                           "CHUNKED_END_PARSING", "SUCCESS"}
            << QStringList{"READ BODY *** ALREADY READ[3] *** TO READ[0]", "READ BODY *** ALREADY READ[8] *** TO READ[0]"};
        QTest::newRow("gzip in chunks")
            << "/gzip-split-header" << 1000
            << QStringList{"HEADER_READING", "HEADER_PARSING", "CHUNKED_READING", "CHUNKED_END_READING",
                           "CHUNKED_END_PARSING", "SUCCESS"}
            << QStringList{"READ BODY *** ALREADY READ[650] *** TO READ[0]"};
        QTest::newRow("until the close")
            << "/http10-close" << 1000
            << QStringList{"HEADER_READING", "HEADER_PARSING", "BODY_READING", "BODY_READ", "SUCCESS"}
            << QStringList{"READ BODY *** ALREADY READ[11] *** TO READ[-1]"};
        QTest::newRow("empty body by its length")
            << "/empty" << 1000
            << QStringList{"HEADER_READING", "HEADER_PARSING", "BODY_READING", "BODY_READ", "SUCCESS"}
            << QStringList{"READ BODY *** ALREADY READ[0] *** TO READ[0]"};
        QTest::newRow("no body") << "/status/204" << 1000
                                 << QStringList{"HEADER_READING", "HEADER_PARSING", "SUCCESS"} << QStringList();
        QTest::newRow("gzip that cannot be decoded")
            << "/corrupt-gzip" << 1013
            << QStringList{"HEADER_READING", "HEADER_PARSING", "BODY_READING", "FINISHED_WITH_ERROR"}
            << QStringList{"READ BODY *** GZIP ERROR[-3]"};
    }
    void readingSteps()
    {
        QFETCH(QString, path);
        QFETCH(int, error);
        QFETCH(QStringList, states);
        QFETCH(QStringList, lines);
        HttpClient client;
        const Fetched result = client.get(QStringLiteral("http://127.0.0.1:%1%2").arg(m_Servers.rawPort()).arg(path));
        QCOMPARE(int(result.error), error);
        const QString all = result.trace.join('\n');
        for (const QString& line : lines)
            QVERIFY2(all.contains(line), qPrintable(line));
        if (path == "/interim")
            QCOMPARE(result.trace.filter("INPUT HEADER[HTTP/1.1 100 Continue").size(), 2);
        if (error != 1000) {
            const int failed = result.trace.indexOf(QRegularExpression(QStringLiteral(".*GZIP ERROR.*")));
            QVERIFY(result.trace.value(failed + 1).endsWith("FINISHED"));
        }
        // The states entered from the answer's first byte to its outcome.
        const QRegularExpression change(QStringLiteral("NEW STATE\\[WORKER_STATE_\\w+ -> WORKER_STATE_(\\w+)\\]"));
        QStringList entered;
        for (const QString& line : result.trace) {
            const QString state = change.match(line).captured(1);
            if (state == "HEADER_READING" && entered.isEmpty())
                entered << state;
            else if (!entered.isEmpty() && !state.isEmpty() && !entered.endsWith(states.last()))
                entered << state;
        }
        QCOMPARE(entered, states);
    }

    // A client certificate is asked before anything else of the socket's
    // set-up: the first state that a new worker enters is the question, and
    // the set-up goes on with the certificate; a request without one enters
    // the configured socket.
    void clientCertificateStates()
    {
        REQUIRE_SERVER(m_Servers, m_Servers.nginxPort() != 0 || m_Servers.startNginx());
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(m_Servers.caFile());
        QSslConfiguration::setDefaultConfiguration(configuration);
        QVERIFY(m_Servers.openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "trace-client.key", "-out",
                                   "trace-client.csr", "-subj", "/CN=zel_trace_client"}));
        QVERIFY(m_Servers.openssl({"x509", "-req", "-in", "trace-client.csr", "-out", "trace-client.pem", "-CA",
                                   "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-days", "2"}));
        HTTPShortcut shortcut;
        shortcut.setCertificateMode(HTTPShortcut::CertificateFile);
        shortcut.setCertificateFile(m_Servers.folder() + "/trace-client.pem");
        shortcut.setCertificateKeyFile(m_Servers.folder() + "/trace-client.key");
        shortcut.setOption(AuthenticatedShortcut::KeepPassword, false);
        const QRegularExpression change(QStringLiteral("NEW STATE\\[WORKER_STATE_(\\w+) -> WORKER_STATE_(\\w+)\\]"));
        const auto changes = [&](const Fetched& result) {
            QStringList seen;
            for (const QString& line : result.trace) {
                const QRegularExpressionMatch match = change.match(line);
                if (match.hasMatch())
                    seen << match.captured(1) + " -> " + match.captured(2);
            }
            return seen.mid(0, 3);
        };
        HttpClient client(shortcut);
        const Fetched result =
            client.get(QStringLiteral("https://localhost:%1/whoami").arg(m_Servers.tlsClientCertPort()));
        QCOMPARE(int(result.error), 1000);
        QCOMPARE(result.body, QByteArray("CN=zel_trace_client"));
        QCOMPARE(changes(result), (QStringList{"DISCONNECTED -> SSL_CONFIGURATION_REQUESTED",
                                               "SSL_CONFIGURATION_REQUESTED -> SSL_PEM_LOADED",
                                               "SSL_PEM_LOADED -> SOCKET_CONNECTED"}));
        HttpClient plain;
        const Fetched without = plain.get(QStringLiteral("https://localhost:%1/method").arg(m_Servers.tlsPort()));
        QCOMPARE(int(without.error), 1000);
        QCOMPARE(changes(without).value(0), QStringLiteral("DISCONNECTED -> SOCKET_CONFIGURED"));
    }

    // A worker that ends traces its look at its owners, the lock taken and
    // given back, before it ends its thread.
    void quitTracesTheOwnersLock()
    {
        QStringList lines; // before the networker, whose end is traced too
        RecordingNetworker networker;
        connect(&networker, &AbstractNetworker::writeLog, this,
                [&lines](LogMessage::MessageType, LogMessage::MessageLevel, const QString& text) { lines << text; });
        AbstractNetworker::RequestParameter parameters;
        parameters.keepAliveTimeout = 100;
        networker.get(QUrl(QStringLiteral("http://127.0.0.1:%1/hello").arg(m_Servers.rawPort())), HTTPShortcut(),
                      QByteArray(), HttpHeaderData(), parameters);
        QTRY_VERIFY_WITH_TIMEOUT(!lines.filter("END THREAD[").isEmpty(), 20000);
        QCOMPARE(networker.errors, QList<AbstractNetworker::NetworkError>{AbstractNetworker::NO_ERROR});
        QStringList quit = lines.filter("FUNCTION[on_m_NetworkWorkerThread_quitRequested]");
        QCOMPARE(quit.size(), 3);
        QVERIFY(quit.at(0).endsWith("m_OwnersMutex LOCKED"));
        QVERIFY(quit.at(1).endsWith("m_OwnersMutex UNLOCKED"));
        QVERIFY(quit.at(2).contains("END THREAD["));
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
