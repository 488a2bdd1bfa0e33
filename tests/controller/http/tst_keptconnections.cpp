// Kept connections that the peer ends, plain (FIN) or TLS (close_notify):
// while they are idle, as the next request goes out on them, and with the
// end reported twice. Each case has a peer of its own, so the pool holds no
// other connection to it.
#include "controller/http/httpnotices.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"

#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

namespace keptconnections {

const int WAIT_MS = 20000;

// Asks one request at a time, with the tray notices shown.
class Networker : public RecordingNetworker {
public:
    // Asks and waits for the answer; tray notices are shown (not silent).
    bool fetch(const QString& url)
    {
        const int before = errors.size();
        RequestParameter parameters;
        parameters.silent = false;
        get(QUrl(url), HTTPShortcut(), QByteArray(), HttpHeaderData(), parameters);
        return QTest::qWaitFor([&] { return errors.size() > before; }, WAIT_MS);
    }
};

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
        const QString base = startPeer(tls);
        QVERIFY(!base.isEmpty());
        Networker networker;
        QVERIFY(networker.fetch(base + "/answer/first"));
        QCOMPARE(networker.errors.last(), AbstractNetworker::NO_ERROR);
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
