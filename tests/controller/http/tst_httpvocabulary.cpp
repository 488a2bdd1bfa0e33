// The HTTP stack's shared vocabulary: keys, codes, names, gzip headers,
// cookies, request headers, the authentication cache and proxy choice.
#include "controller/http/fhttp.h"
#include "controller/http/httpresponsereader.h"
#include "controller/http/urlkeys.h"
#include "controller/http/networkauthentication.h"
#include "controller/http/networkworker.h"
#include "controller/http/proxymanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/testrunner.h"

#include <QNetworkCookie>
#include <QSignalSpy>
#include <QTest>

// Checks the helpers of the HTTP stack without a server: most tests feed a table of inputs to one
// function and compare the result with a literal. The expected numbers and texts are spelled out
// so that a change of a code, a key or a state number is noticed here. The two cache tests also
// need a running event loop, because the cache deletes itself some time after its last owner has
// left.
class TestHttpVocabulary : public QObject {
    Q_OBJECT
private slots:
    void urlKeys_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("socketKey");
        QTest::addColumn<QString>("hostKey");
        QTest::newRow("https default") << "https://h/a/b" << "h:443" << "h:443/a/b";
        // The scheme is matched whatever its case, and without a path both keys are equal.
        QTest::newRow("HTTPS capitals") << "HTTPS://h" << "h:443" << "h:443";
        QTest::newRow("http explicit port") << "http://h:8080/x" << "h:8080" << "h:8080/x";
        QTest::newRow("sftp") << "sftp://h/" << "h:22" << "h:22/";
        QTest::newRow("ftps is ftp") << "ftps://h" << "h:21" << "h:21";
        // The ws scheme maps to 6400 here, not to the port 80 that the WebSocket standard sets.
        QTest::newRow("ws") << "ws://h" << "h:6400" << "h:6400";
    }
    void urlKeys()
    {
        QFETCH(QString, socketKey);
        QFETCH(QString, hostKey);
        QFETCH(QString, url);
        QCOMPARE(UrlKeys::urlToSocketKey(QUrl(url)), socketKey);
        QCOMPARE(UrlKeys::urlToHostKey(QUrl(url)), hostKey);
    }

    // Only the beginning is compared, so a text may go on with details. Numbers without a text of
    // their own, such as 19, 999 or 5080, share the general one.
    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("-1") << -1 << "An unidentified error occurred.";
        QTest::newRow("13") << 13 << "The SSL/TLS handshake failed";
        QTest::newRow("1002") << 1002 << "Unknown network error.";
        QTest::newRow("19") << 19 << "Unknown network error.";
        QTest::newRow("999") << 999 << "Unknown network error.";
        QTest::newRow("4001") << 4001 << "Unknown network error.";
        QTest::newRow("4190") << 4190 << "Unknown network error.";
        QTest::newRow("5080") << 5080 << "Unknown network error.";
        QTest::newRow("1013") << 1013 << "The reply body cannot be decoded";
        QTest::newRow("1014") << 1014 << "The reply is larger than the client accepts.";
        QTest::newRow("4230") << 4230 << "ERROR_HTTP_LOCKED(423)";
    }
    void errorTexts()
    {
        QFETCH(QString, prefix);
        QFETCH(int, code);
        // The cast also makes values that may have no enumerator, so the function has to cope with
        // arbitrary numbers.
        QVERIFY2(AbstractNetworker::networkErrorToString(AbstractNetworker::NetworkError(code))
                     .startsWith(prefix),
                 qPrintable(QString::number(code)));
    }

    void statusCodes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        // Statuses with a code of their own become ten times the status, for example 404 to 4040.
        for (int s : {404, 418, 449, 450, 500, 503, 510})
            QTest::newRow(qPrintable(QString::number(s))) << s << s * 10;
        // Other 4xx statuses fold into 1003, including gaps between known ones such as 419 or 448.
        for (int s : {419, 420, 421, 427, 448, 451, 499})
            QTest::newRow(qPrintable(QString::number(s))) << s << 1003;
        // Other 5xx statuses fold into 1004. 508 is among them although 510 has its own code,
        // which fits the missing text for 5080 above.
        for (int s : {508, 511, 599})
            QTest::newRow(qPrintable(QString::number(s))) << s << 1004;
        // Outside 4xx and 5xx there is no class to fold into, so 600 and 302 both give 1002.
        QTest::newRow("600") << 600 << 1002;
        QTest::newRow("302") << 302 << 1002;
    }
    void statusCodes()
    {
        QFETCH(int, code);
        QFETCH(int, status);
        QCOMPARE(int(AbstractNetworker::statusToNetworkError(status)), code);
    }

    void insensitiveNames()
    {
        HttpHeaderData fields;
        fields[InsensitiveString("SET-COOKIE")] = "a";
        // Finds the entry made a line earlier: the value is replaced, but the key keeps its first
        // spelling.
        fields[InsensitiveString("set-cookie")] = "b";
        QCOMPARE(fields.size(), 1);
        QCOMPARE(fields.constBegin().key(), QStringLiteral("SET-COOKIE"));
        // Names that compare equal must hash alike, or a hash container would look in the wrong
        // bucket and keep both.
        QCOMPARE(qHash(InsensitiveString("Set-Cookie")), qHash(InsensitiveString("set-cookie")));
    }

    void stateNames()
    {
        // The states keep their numbers, which the traces of every release show.
        const char* const answerStates[] = {"HEADER_READING", "HEADER_PARSING", "HEADER_CONTINUE", "BODY_READING",
                                            "CHUNKED_READING", "CHUNKED_END_READING", "CHUNKED_END_PARSING",
                                            "BODY_READ", "REDIRECT", "AUTHENTICATE", "PROXY_AUTHENTICATE",
                                            "CLIENT_ERROR", "SERVER_ERROR", "UNKNOWN_ERROR", "SUCCESS"};
        // The names start at 18 and follow without a gap, so the fifteenth, SUCCESS, is 18 + 14 =
        // 32. A state inserted among them would shift the rest and fail here.
        for (int i = 0; i < 15; ++i)
            QCOMPARE(NetworkWorker::workerStateToString(18 + i), QLatin1String("WORKER_STATE_") + answerStates[i]);
        QCOMPARE(int(NetworkWorker::WORKER_STATE_SUCCESS), 32);
        // One past the last state and a negative number must not read outside the names.
        QCOMPARE(NetworkWorker::workerStateToString(NetworkWorker::WORKER_STATE_SUCCESS + 1), QLatin1String("UNKNOWN"));
        QCOMPARE(NetworkWorker::workerStateToString(-1), QLatin1String("UNKNOWN"));
        QCOMPARE(NetworkWorker::workerStateToString(NetworkWorker::WORKER_STATE_SUCCESS),
                 QLatin1String("WORKER_STATE_SUCCESS"));
        QCOMPARE(NetworkWorker::workerStateToString(NetworkWorker::WORKER_STATE_BODY_READING),
                 QLatin1String("WORKER_STATE_BODY_READING"));
        // 32 is a valid worker state but not an authentication state; the two numberings are
        // separate.
        QCOMPARE(NetworkWorker::workerAuthenticationStateToString(32), QLatin1String("UNKNOWN"));
        // 3 is still a named mode and 4 no longer is, which pins the upper bound.
        QCOMPARE(NetworkWorker::proxyModeToString(4), QLatin1String("UNKNOWN"));
        QCOMPARE(NetworkWorker::proxyModeToString(3), QLatin1String("NETWORK_PROXY_MODE_SOCKS"));
    }

    // The last column is the index the check hands back. When the header is complete, it is the
    // header's last byte, so the compressed data starts one behind it.
    void gzipHeader_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("last");
        // Ten bytes, indexes 0 to 9. The fourth holds the flags, which later rows set to announce
        // a name, an extra field or a header checksum.
        const QByteArray fixed = QByteArray::fromHex("1f8b0800000000000003");
        // All ten bytes are there and the index is 9, yet the header counts as complete only once
        // a byte follows it.
        QTest::newRow("fixed part only") << fixed << false << 9;
        QTest::newRow("fixed part and a byte") << fixed + "x" << true << 9;
        QTest::newRow("not gzip") << QByteArray("PK\x03\x04") << false << -1;
        QTest::newRow("method not deflate") << QByteArray::fromHex("1f8b0900") << false << 3;
        // 10 + 4 = 14 bytes without a closing NUL; the index is then 14, one past the data.
        QTest::newRow("name unterminated") << QByteArray::fromHex("1f8b0808000000000003") + "name" << false << 14;
        // The length is given because the literal contains a NUL and would otherwise end there.
        // The name takes indexes 10 and 11, and x is the first data byte.
        QTest::newRow("name then data") << QByteArray::fromHex("1f8b0808000000000003") + QByteArray("n\0x", 3)
                                        << true << 11;
        // The extra field's length is little-endian, so 80 00 is 128 and the header ends at 10 + 2
        // + 128 - 1 = 139. The byte 80 is negative as a signed char, so it has to be read as
        // unsigned.
        QByteArray extra = QByteArray::fromHex("1f8b0804000000000003") + QByteArray::fromHex("8000")
            + QByteArray(128, 'e') + "d";
        QTest::newRow("extra of 128") << extra << true << 139;
        // The checksum takes the two bytes at 10 and 11, which leaves d as data.
        QTest::newRow("header crc") << QByteArray::fromHex("1f8b0802000000000003") + "cc" + "d" << true << 11;
    }
    void gzipHeader()
    {
        QFETCH(bool, complete);
        QFETCH(int, last);
        QFETCH(QByteArray, data);
        // No row expects -2, so the check has to set the index even when it returns false.
        int index = -2;
        QCOMPARE(HttpResponseReader::checkGZIPHeader(data, &index), complete);
        QCOMPARE(index, last);
    }

    // The cookie counts as set by set.by in each row. An empty domain ties it to that host alone,
    // while a domain with a leading dot also covers subdomains.
    void cookies_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("expiresInDays"); // 0 session
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no domain: the host that set it") << "" << "" << 0 << false << "http://set.by/p" << true;
        QTest::newRow("no domain: the same host in capitals") << "" << "" << 0 << false << "http://SET.by/p" << true;
        QTest::newRow("no domain: another host") << "" << "" << 0 << false << "http://127.0.0.1/p" << false;
        QTest::newRow("no domain: a subdomain") << "" << "" << 0 << false << "http://a.set.by/p" << false;
        QTest::newRow("exact host") << "example.com" << "" << 0 << false << "http://example.com/" << true;
        QTest::newRow("dotted domain, subdomain") << ".example.com" << "" << 0 << false << "http://a.example.com/" << true;
        QTest::newRow("dotted domain, the domain itself") << ".example.com" << "" << 0 << false << "http://example.com/" << true;
        // The match must begin at a label boundary; a plain comparison of endings would let
        // badexample.com pass.
        QTest::newRow("suffix without dot") << "example.com" << "" << 0 << false << "http://badexample.com/" << false;
        QTest::newRow("path prefix") << "" << "/app" << 0 << false << "http://set.by/app/x" << true;
        QTest::newRow("other path") << "" << "/app" << 0 << false << "http://set.by/other" << false;
        QTest::newRow("expired") << "" << "" << -1 << false << "http://set.by/" << false;
        QTest::newRow("not yet expired") << "" << "" << 1 << false << "http://set.by/" << true;
        QTest::newRow("secure over http") << "" << "" << 0 << true << "http://set.by/" << false;
        QTest::newRow("secure over https") << "" << "" << 0 << true << "https://set.by/" << true;
    }
    void cookies()
    {
        QFETCH(QString, domain);
        QFETCH(QString, path);
        QFETCH(int, expiresInDays);
        QFETCH(bool, secure);
        QFETCH(QString, url);
        QFETCH(bool, sent);
        QNetworkCookie cookie("sid", "1");
        cookie.setDomain(domain);
        cookie.setPath(path);
        // The same moment sets the expiry and is handed to the match, so the time the test takes
        // cannot change the result.
        const QDateTime now = QDateTime::currentDateTime();
        // For 0 no date is set, which makes it a session cookie that does not expire by time.
        if (expiresInDays != 0)
            cookie.setExpirationDate(now.addDays(expiresInDays));
        cookie.setSecure(secure);
        QCOMPARE(FHttp::cookieMatches(cookie, QStringLiteral("set.by"), QUrl(url), now), sent);
    }

    // The constructor's text becomes the Accept field. Setting ACCEPT must replace that field, not
    // add a second, and the first spelling of the name stays.
    void requestHeaderText()
    {
        FHttpRequestHeader header(QStringLiteral("text/html"));
        QCOMPARE(header.toString(), QStringLiteral("Accept: text/html\n"));
        header.setValue(QStringLiteral("ACCEPT"), QStringLiteral("*/*"));
        QCOMPARE(header.toString(), QStringLiteral("Accept: */*\n"));
    }

    // Credentials are found under the longest stored path; an accepted entry
    // is not replaced by an entered one, its parents get entered copies.
    void authenticationCacheLookup()
    {
        QObject owner;
        // Not deleted by the test: the cache goes by itself once removeOwner has taken its last
        // owner away.
        auto* cache = new NetworkAuthenticationCache(&owner);
        auto auth = [](const QString& url, NetworkAuthentication::AuthenticationState state) {
            return NetworkAuthentication(QUrl(url), NetworkAuthentication::AUTHENTICATION_SCHEME_BASIC, state);
        };
        cache->insertNetworkAuthentication(auth("http://u:p@h/x/y", NetworkAuthentication::AUTHENTICATION_STATE_VERIFIED));
        // Same path, other credentials and only entered, so the verified u must still be found
        // below.
        cache->insertNetworkAuthentication(auth("http://v:q@h/x/y", NetworkAuthentication::AUTHENTICATION_STATE_ENTERED));
        // Nothing is stored for /x/y/z, so the lookup goes up to /x/y.
        NetworkAuthentication found = cache->findNetworkAuthentication(QUrl("http://h/x/y/z"));
        QCOMPARE(found.m_Url.userName(), QStringLiteral("u"));
        QCOMPARE(found.m_State, NetworkAuthentication::AUTHENTICATION_STATE_VERIFIED);
        // /x was not inserted directly. It is the copy made for the parent path, and it counts as
        // entered although the original is verified.
        found = cache->findNetworkAuthentication(QUrl("http://h/x"));
        QCOMPARE(found.m_State, NetworkAuthentication::AUTHENTICATION_STATE_ENTERED);
        QCOMPARE(found.m_Url.path(), QStringLiteral("/x"));
        // The copies stop below the host itself, and an entry without schemes is how the lookup
        // says that it found nothing.
        QVERIFY(!cache->findNetworkAuthentication(QUrl("http://h")).m_Schemes);
        QVERIFY(!cache->findNetworkAuthentication(QUrl("http://other/x/y")).m_Schemes);
        // Each nonce has its own count and starts at 1, as digest authentication requires for the
        // first use. The function is static, so the counts do not belong to this cache, and
        // another test using the same nonce could disturb them.
        QCOMPARE(NetworkAuthenticationCache::incrementNonceCount("n-1"), 1);
        QCOMPARE(NetworkAuthenticationCache::incrementNonceCount("n-1"), 2);
        QCOMPARE(NetworkAuthenticationCache::incrementNonceCount("n-2"), 1);
        cache->removeOwner(&owner);
        QSignalSpy gone(cache, &QObject::destroyed);
        // The wait runs the event loop, which the delayed deletion needs.
        QVERIFY(gone.wait(2000));
    }

    // An owner arriving within the 100 ms keeps the cache; after it leaves
    // the cache goes.
    void authenticationCacheLife()
    {
        QObject first, second;
        auto* cache = new NetworkAuthenticationCache(&first);
        // Both spies are in place before the owner leaves, so an early signal would be counted.
        QSignalSpy dying(cache, &NetworkAuthenticationCache::isBeingDestroyed);
        QSignalSpy gone(cache, &QObject::destroyed);
        cache->removeOwner(&first);
        // Short of the 100 ms, so the deletion is still pending when the second owner arrives.
        QTest::qWait(30);
        cache->addOwner(&second);
        // Well beyond the 100 ms: a deletion that addOwner had not called off would have happened
        // by now.
        QTest::qWait(300);
        QCOMPARE(dying.count(), 0);
        cache->removeOwner(&second);
        QVERIFY(gone.wait(2000));
        // Exactly one signal: the first departure, which came to nothing, must not have announced
        // an end.
        QCOMPARE(dying.count(), 1);
    }

    // An empty expected value means a direct connection without a proxy.
    void proxyChoice_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<bool>("bypass");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        // A target without a host, such as a file, has nothing to reach through a proxy.
        QTest::newRow("no host") << 1 << "http://p:3128" << false << "file:///x" << "";
        QTest::newRow("none") << 0 << "http://p:3128" << false << "http://h/" << "";
        QTest::newRow("monitor type given directly") << 3 << "http://p:3128" << false << "http://h/" << "";
        QTest::newRow("fixed") << 1 << "http://p:3128" << false << "http://h/" << "http://p:3128";
        QTest::newRow("fixed, empty") << 1 << "" << false << "http://h/" << "";
        QTest::newRow("bypass localhost") << 1 << "http://p:3128" << true << "http://localhost/" << "";
        QTest::newRow("bypass 127.0.0.1") << 1 << "http://p:3128" << true << "http://127.0.0.1/" << "";
        QTest::newRow("bypass 127.0.0.2 uses proxy") << 1 << "http://p:3128" << true << "http://127.0.0.2/"
                                                    << "http://p:3128";
    }
    void proxyChoice()
    {
        QFETCH(int, type);
        QFETCH(QString, proxy);
        QFETCH(bool, bypass);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        const QUrl result = ProxyManager::resolveProxyURL(ProxyManager::ProxyType(type),
                                                          QUrl(proxy), bypass,
                                                          QUrl(target));
        // An empty QUrl turns into an empty string, so rows with and without a proxy share this
        // comparison.
        QCOMPARE(result.toString(), expected);
    }
};

ZEL_TEST(TestHttpVocabulary);
#include "tst_httpvocabulary.moc"
