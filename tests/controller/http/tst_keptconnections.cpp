// Kept connections that the peer ends, plain (FIN) or TLS (close_notify):
// while they are idle, as the next request goes out on them, and with the
// end reported twice. Each case has a peer of its own, so the pool holds no
// other connection to it.
#include "controller/http/httpnotices.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"
#include "tests/httpsupport/loginboxscript.h"

#include <QFile>
#include <QEventLoop>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <QTimer>

#include <functional>

namespace keptconnections {

const int WAIT_MS = TestUtil::waitMs(20000);

// Asks one request at a time, with the tray notices shown.
class Networker : public RecordingNetworker {
public:
    // Asks and waits for the answer; tray notices are shown (not silent).
    // A POST carries a body; retry is the request's own retry flag.
    bool fetch(const QString& url, bool post = false, bool retry = true)
    {
        const int before = errors.size();
        RequestParameter parameters;
        parameters.silent = false;
        parameters.retry = retry;
        if (post)
            this->post(QUrl(url), HTTPShortcut(), QByteArray("a=1"), HttpHeaderData(), parameters);
        else
            get(QUrl(url), HTTPShortcut(), QByteArray(), HttpHeaderData(), parameters);
        return QTest::qWaitFor([&] { return errors.size() > before; }, WAIT_MS);
    }
    void on_postFinished(const QHostAddress& host, const QUrl& url, int status, const HttpHeaderData& fields,
                         const QByteArray& body, NetworkError error) override
    {
        on_getFinished(host, url, status, fields, body, error);
    }
};

// Asks the next GET as each answer arrives.
class FollowingNetworker : public RecordingNetworker {
public:
    void on_getFinished(const QHostAddress& host, const QUrl& url, int status, const HttpHeaderData& fields,
                        const QByteArray& body, NetworkError error) override
    {
        RecordingNetworker::on_getFinished(host, url, status, fields, body, error);
        next(errors.size());
    }
    std::function<void(int answered)> next;
};

// "<connection>|<request line>|..." of the authenticating peer's log.
QStringList authPeerConnections(const QString& base, const QString& path)
{
    HttpClient client;
    QStringList connections;
    for (const QByteArray& line : client.get(base + "/__log").body.split('\n'))
        if (line.contains(' ' + path.toLatin1() + ' '))
            connections << QString::fromLatin1(line.split('|').value(0));
    return connections;
}

class TestKeptConnections : public QObject {
    Q_OBJECT
    HttpServers m_Servers;

    static QString script() { return TestUtil::fixture(QStringLiteral("httpsupport/endingpeer.py")); }
    // A peer of its own for the case, plain or TLS; its URL base.
    QString startPeer(bool tls)
    {
        int port = 0;
        const QStringList arguments = tls ? QStringList{QStringLiteral("tls")} : QStringList();
        if (!m_Servers.startPythonPeer(script(), arguments, &port))
            return QString();
        m_Port = port;
        return QStringLiteral("%1://localhost:%2").arg(tls ? "https" : "http").arg(port);
    }
    // A peer of its own whose first connection the networker keeps, after
    // one answer; its URL base, empty when that failed.
    QString keptConnectionTo(Networker& networker, bool tls)
    {
        const QString base = startPeer(tls);
        if (base.isEmpty() || !networker.fetch(base + "/answer/first")
            || networker.errors.last() != AbstractNetworker::NO_ERROR)
            return QString();
        return base;
    }
    QStringList peerLog() const
    {
        QFile file(m_Servers.folder() + QStringLiteral("/endingpeer-%1.log").arg(m_Port));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }
    // The connections that the peer saw ask for the path, in the order asked.
    QStringList connectionsAsking(const QString& path) const
    {
        QStringList connections;
        for (const QString& line : peerLog())
            if (line.endsWith(QStringLiteral(" asked ") + path))
                connections << line.section(' ', 0, 0);
        return connections;
    }

    static void peerKinds()
    {
        QTest::addColumn<bool>("tls");
        QTest::newRow("plain, FIN") << false;
        QTest::newRow("TLS, close_notify") << true;
    }

    int m_Port = 0;

private slots:
    void initTestCase()
    {
        // A first peer tells whether python3 and openssl are there, and
        // makes the test CA that the TLS peers use.
        int port = 0;
        REQUIRE_SERVER(m_Servers, m_Servers.startPythonPeer(script(), {}, &port));
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(m_Servers.caFile());
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    void init() { setRetries(QString()); }

    // The peer ends the kept connection while it is idle: the client closes
    // it at once, and the next request, without any retry, goes out on a new
    // connection.
    void endedWhileIdle_data() { peerKinds(); }
    void endedWhileIdle()
    {
        QFETCH(bool, tls);
        const QString base = startPeer(tls);
        QVERIFY(!base.isEmpty());
        Networker networker;
        QVERIFY(networker.fetch(base + "/end-after/client/idle"));
        QCOMPARE(networker.errors.last(), AbstractNetworker::NO_ERROR);
        const QString ended = connectionsAsking("/end-after/client/idle").value(0);
        QTRY_VERIFY_WITH_TIMEOUT(peerLog().contains(ended + " closed by client"), WAIT_MS);
        QVERIFY(networker.fetch(base + "/answer/next"));
        QCOMPARE(networker.errors.last(), AbstractNetworker::NO_ERROR);
        const QString next = connectionsAsking("/answer/next").value(0);
        QCOMPARE(networker.bodies.last(), (next + " /answer/next").toLatin1());
        QVERIFY(next != ended);
    }

    // The peer ends the kept connection once the next request is written on
    // it, before any byte of an answer: the request goes again at once on a
    // new connection, without taking a retry and without a notice. That
    // connection ends too, a real failure: the one retry of the scheme is
    // still there for it, with its notice, and a third connection answers.
    void endedAsRequestGoesOut_data() { peerKinds(); }
    void endedAsRequestGoesOut()
    {
        QFETCH(bool, tls);
        setRetries(QStringLiteral("0"));
        Networker networker;
        const QString base = keptConnectionTo(networker, tls);
        QVERIFY(!base.isEmpty());
        QSignalSpy notices(HttpNotices::instance(), &HttpNotices::trayMessage);
        const QString path = QStringLiteral("/end-instead/2/client/next");
        QVERIFY(networker.fetch(base + path));
        QCOMPARE(networker.errors.last(), AbstractNetworker::NO_ERROR);
        const QStringList asking = connectionsAsking(path);
        QCOMPARE(asking.size(), 3);
        QCOMPARE(asking.first(), connectionsAsking("/answer/first").value(0));
        QVERIFY(asking.at(1) != asking.at(0) && asking.at(2) != asking.at(1));
        QCOMPARE(networker.bodies.last(), (asking.last() + ' ' + path).toLatin1());
        QTRY_COMPARE(notices.size(), 1);
    }

    // A peer that ends each connection just after its answer, without
    // saying so, 0 to 5 ms after it, and GETs that follow each other at
    // once, each asked as the answer before it arrives: the end often comes
    // after the client looked at the kept connection and wrote the next
    // request on it. Without any retry scheme, every request is answered
    // all the same.
    void endedJustAfterEachAnswer_data() { peerKinds(); }
    void endedJustAfterEachAnswer()
    {
        QFETCH(bool, tls);
        const QString base = startPeer(tls);
        QVERIFY(!base.isEmpty());
        const int count = 100;
        const auto path = [](int i) { return QStringLiteral("/end-late/%1/n%2").arg(i * 50).arg(i); };
        // A real event loop: each answer reaches the networker at once.
        QEventLoop loop;
        QTimer::singleShot(WAIT_MS, &loop, &QEventLoop::quit);
        FollowingNetworker networker;
        networker.next = [&](int answered) {
            if (answered < count)
                networker.get(QUrl(base + path(answered)));
            else
                loop.quit();
        };
        QSignalSpy notices(HttpNotices::instance(), &HttpNotices::trayMessage);
        networker.next(0);
        loop.exec();
        QCOMPARE(networker.errors.size(), count);
        // "<request>:<result>" of those that were not answered.
        QStringList failed;
        for (int i = 0; i < count; ++i)
            if (networker.errors.at(i) != AbstractNetworker::NO_ERROR
                || !networker.bodies.at(i).endsWith(' ' + path(i).toLatin1()))
                failed << QStringLiteral("%1:%2").arg(i).arg(int(networker.errors.at(i)));
        QCOMPARE(failed, QStringList());
        QCOMPARE(notices.size(), 0);
    }

    // A request written on a kept connection that the peer ends before any
    // byte of an answer goes once more on a new connection, without any
    // retry scheme, when sending it twice does no harm: a GET, whatever its
    // retry flag, or a POST whose caller allows retries. A POST that allows
    // none fails as any request does.
    void resentOnceOnNewConnection_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<bool>("post");
        QTest::addColumn<bool>("retry");
        QTest::addColumn<int>("error");
        QTest::newRow("GET without retries") << false << false << false << 1000;
        QTest::newRow("GET without retries, TLS") << true << false << false << 1000;
        QTest::newRow("POST with retries") << false << true << true << 1000;
        QTest::newRow("POST without retries") << false << true << false << 1;
        QTest::newRow("POST without retries, TLS") << true << true << false << 1;
    }
    void resentOnceOnNewConnection()
    {
        QFETCH(bool, tls);
        QFETCH(bool, post);
        QFETCH(bool, retry);
        QFETCH(int, error);
        Networker networker;
        const QString base = keptConnectionTo(networker, tls);
        QVERIFY(!base.isEmpty());
        QSignalSpy notices(HttpNotices::instance(), &HttpNotices::trayMessage);
        const QString path = QStringLiteral("/end-instead/1/client/next");
        QVERIFY(networker.fetch(base + path, post, retry));
        QCOMPARE(int(networker.errors.last()), error);
        const QStringList asking = connectionsAsking(path);
        QCOMPARE(asking.size(), error == 1000 ? 2 : 1);
        QCOMPARE(asking.first(), connectionsAsking("/answer/first").value(0));
        if (error == 1000)
            QCOMPARE(networker.bodies.last(), (asking.last() + ' ' + path).toLatin1());
        QCOMPARE(notices.size(), 0);
    }

    // A request whose login needs a second round trip on its connection
    // (NTLM's type 3 after the type 2, a Digest login again after "stale")
    // against a peer that ends every connection after one answer: each
    // attempt's second round trip meets the end. The request goes again
    // once, then the retry scheme's retries take their turn, and it ends
    // with the socket's error. The login is typed once.
    void secondRoundTripMeetsTheEnd_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("retries");
        for (const char* scheme : {"ntlm", "digest/stale/always"}) {
            const QString path = QStringLiteral("/one-answer/%1").arg(QLatin1String(scheme));
            QTest::addRow("%s, no retries", scheme) << path << QString();
            QTest::addRow("%s, one retry", scheme) << path << QStringLiteral("0");
        }
    }
    void secondRoundTripMeetsTheEnd()
    {
        QFETCH(QString, path);
        QFETCH(QString, retries);
        if (m_Servers.authPort() == 0)
            QVERIFY(m_Servers.startAuthPeer());
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_Servers.authPort());
        authPeerConnections(base, path);
        setRetries(retries);
        LoginBoxScript boxes({LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wonder land"))});
        HttpClient client;
        const Fetched result = client.get(base + path);
        QVERIFY(result.finished);
        QCOMPARE(int(result.error), int(QAbstractSocket::RemoteHostClosedError));
        QCOMPARE(boxes.titles.size(), 1);
        // Two requests on each connection: the first answered, the second
        // ended.
        const QStringList requests = authPeerConnections(base, path);
        QStringList connections = requests;
        connections.removeDuplicates();
        QCOMPARE(connections.size(), retries.isEmpty() ? 2 : 3);
        QCOMPARE(requests.size(), 2 * connections.size());
    }

    // A TLS peer that ends a fresh connection unanswered, with close_notify
    // and its FIN a little later: one failure, reported twice by the socket,
    // takes one retry.
    void oneFailureOneRetry()
    {
        setRetries(QStringLiteral("2"));
        const QString base = startPeer(true);
        QVERIFY(!base.isEmpty());
        Networker networker;
        QSignalSpy notices(HttpNotices::instance(), &HttpNotices::trayMessage);
        const QString path = QStringLiteral("/end-instead/1/200/fresh");
        QVERIFY(networker.fetch(base + path));
        QCOMPARE(networker.errors.last(), AbstractNetworker::NO_ERROR);
        QCOMPARE(connectionsAsking(path).size(), 2);
        QTRY_COMPARE(notices.size(), 1);
    }
};

ZEL_TEST(TestKeptConnections);

} // namespace keptconnections

#include "tst_keptconnections.moc"
