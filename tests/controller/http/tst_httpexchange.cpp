// Whole exchanges against the scripted raw peer: framing, limits, status
// classes, retries, unsolicited bytes and the pool's limits.
#include "controller/http/httpresponsereader.h"
#include "controller/http/networkmanager.h"
#include "controller/http/networkworker.h"
#include "controller/http/networkworkerthread.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"
#include "tests/httpsupport/idlethreader.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace httpexchange {

// Counts the queued calls that reach an object.
class QueuedCallCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
    int count = 0;
};

// size bytes counting 0..250 over and over, as the raw peer's pattern.
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// A peer that answers every request with "<connection> <path>", and /overlong
// with 300,000 bytes. It writes on the descriptor, so that a caller knows
// when the bytes went out and, by the send queue, when the client's kernel
// has taken them all (or the client has dropped them).
class CountingPeer : public QTcpServer {
public:
    static QByteArray fake() { return "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfake"; }

    CountingPeer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                const int number = ++m_Connections;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, number] { serve(socket, number); });
            }
        });
    }
    ~CountingPeer() override
    {
        if (m_LastDescriptor >= 0)
            ::close(int(m_LastDescriptor));
    }
    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path)); }
    // Writes on the connection of the last answer, or ends it, from any thread.
    void writeAfterAnswer(const QByteArray& bytes) const { writeAll(m_LastDescriptor, bytes); }
    void endAfterAnswer() const { ::shutdown(int(m_LastDescriptor.load()), SHUT_WR); }
    // Whether every byte written, and the end, has been taken by the client's
    // kernel, or the client has ended the connection (then nothing will be).
    bool settled() const
    {
        const int descriptor = int(m_LastDescriptor.load());
        int queued = -1;
        pollfd ended{descriptor, POLLRDHUP, 0};
        return m_Written
            && ((::ioctl(descriptor, TIOCOUTQ, &queued) == 0 && queued == 0)
                || (::poll(&ended, 1, 0) == 1 && (ended.revents & (POLLRDHUP | POLLHUP | POLLERR))));
    }

private:
    void serve(QTcpSocket* socket, int number)
    {
        QByteArray& pending = m_Pending[socket];
        pending += socket->readAll();
        for (int end = pending.indexOf("\r\n\r\n"); end >= 0; end = pending.indexOf("\r\n\r\n")) {
            const QByteArray path = pending.left(pending.indexOf('\r')).split(' ').value(1);
            pending.remove(0, end + 4);
            const QByteArray body = path == "/overlong" ? QByteArray(300000, 'o') : QByteArray::number(number) + ' ' + path;
            const QByteArray answer =
                "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
            // A descriptor of its own: the socket closes its one when the
            // client drops the connection.
            m_Written = false;
            const qintptr previous = m_LastDescriptor.exchange(::dup(int(socket->socketDescriptor())));
            if (previous >= 0)
                ::close(int(previous));
            writeAll(m_LastDescriptor, answer);
            m_Written = true;
        }
    }
    static void writeAll(qintptr descriptor, const QByteArray& bytes)
    {
        for (qint64 sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(int(descriptor), bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n >= 0) {
                sent += n;
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd writable{int(descriptor), POLLOUT, 0};
                ::poll(&writable, 1, 10000);
            } else if (errno != EINTR) {
                return;
            }
        }
    }

    int m_Connections = 0;
    QHash<QTcpSocket*, QByteArray> m_Pending;
    std::atomic<qintptr> m_LastDescriptor{-1};
    std::atomic<bool> m_Written{false};
};

// The pool's counts for a key, read in the pool's thread.
int poolCount(const QString& key, int (NetworkManager::*count)(const QString&) const)
{
    NetworkManager* pool = NetworkManager::getInstance();
    int value = -1;
    QMetaObject::invokeMethod(pool, [&] { value = (pool->*count)(key); }, Qt::BlockingQueuedConnection);
    return value;
}

class TestHttpExchange : public QObject {
    Q_OBJECT
    HttpServers m_Servers;
    QString m_Base;

    QStringList peerLog()
    {
        HttpClient client;
        const Fetched log = client.get(m_Base + "/__log");
        return QString::fromLatin1(log.body).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_SERVER(m_Servers, m_Servers.startRawPeer());
        m_Base = QStringLiteral("http://127.0.0.1:%1").arg(m_Servers.rawPort());
    }
    void init() { setRetries(QString()); }

    // Answers that arrive in any shape give the same result.
    void framing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("split at every byte") << "/split" << QByteArray("split body");
        QTest::newRow("bare LF") << "/bare-lf" << QByteArray("body");
        QTest::newRow("HTTP/1.0 until close") << "/http10-close" << QByteArray("until close");
        QTest::newRow("HTTP/1.1 without length, until close") << "/http11-close" << QByteArray("no length given");
        QTest::newRow("two interim answers") << "/interim" << QByteArray("after interim");
        QTest::newRow("chunked with trailer") << "/trailer" << QByteArray("abcdefgh");
        QTest::newRow("gzip header split over chunks") << "/gzip-split-header" << QByteArray("decoded text ").repeated(50);
        QTest::newRow("chunk holding only the gzip header") << "/gzip-header-only-chunk" << QByteArray("after the header");
        QTest::newRow("chunked as last of two codings") << "/te-gzip-chunked" << QByteArray("coded twice");
        QTest::newRow("3 MiB with length, in pieces") << "/pieces" << pattern(3 << 20);
        QTest::newRow("large chunks cut anywhere") << "/chunked-pieces"
                                                   << pattern((1 << 20) + 7) + pattern(3) + pattern(1 << 20);
        QTest::newRow("gzip with length, in pieces") << "/gzip-pieces"
                                                     << QByteArray("decoded in place ").repeated(150000);
    }
    void framing()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, path);
        HttpClient client;
        const Fetched result = client.get(m_Base + path);
        QVERIFY(result.finished);
        QCOMPARE(int(result.error), 1000);
        QCOMPARE(result.status, 200);
        QCOMPARE(result.body, body);
    }

    // A body read straight into its place takes no byte of the next answer:
    // the connection serves the next request.
    void largeBodiesKeepTheConnection()
    {
        peerLog();
        HttpClient client;
        for (const char* path : {"/pieces", "/chunked-pieces", "/gzip-pieces"}) {
            const Fetched result = client.get(m_Base + path);
            QCOMPARE(int(result.error), 1000);
            QCOMPARE(client.get(m_Base + "/hello").body, QByteArray("hello"));
        }
        const QStringList log = peerLog();
        QCOMPARE(log.size(), 6);
        for (const QString& line : log)
            QCOMPARE(line.section(' ', 0, 0), log.first().section(' ', 0, 0));
    }

    void trailerFieldsJoinTheHeader()
    {
        HttpClient client;
        const Fetched result = client.get(m_Base + "/trailer");
        QCOMPARE(result.fields.value("x-sum"), QByteArray("8"));
        QVERIFY(result.fields.contains("Transfer-Encoding"));
    }

    // What an answer may make the client hold is bounded; beyond it the
    // request ends with a code, and memory stays small.
    void limits_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::newRow("header over 64 KiB") << "/huge-header" << 1010;
        QTest::newRow("more than 8 interim answers") << "/interim-flood" << 1010;
        QTest::newRow("chunk-size line over 1 KiB") << "/long-chunk-line" << 1005;
        QTest::newRow("endless blank lines before a chunk size") << "/endless-blank-lines" << 1005;
        QTest::newRow("unusable chunk size") << "/bad-chunk" << 1005;
        QTest::newRow("1 GiB body") << "/huge-body" << 1014;
        QTest::newRow("gzip bomb") << "/gzip-bomb" << 1014;
        QTest::newRow("claims gzip but is none") << "/not-gzip" << 1013;
    }
    void limits()
    {
        QFETCH(int, code);
        QFETCH(QString, path);
        HttpClient client;
        const Fetched result = client.get(m_Base + path, HttpHeaderData(), 120000);
        QVERIFY(result.finished);
        QCOMPARE(int(result.error), code);
        QVERIFY(result.body.size() <= HttpResponseReader::MAX_BODY_SIZE);
    }

    void halfHeaderThenClose()
    {
        setRetries(QStringLiteral("0;0"));
        HttpClient client;
        const Fetched result = client.get(m_Base + "/half-header");
        QCOMPARE(int(result.error), 1);
        QCOMPARE(result.status, 0);
        QCOMPARE(result.body, QByteArray("HTTP/1.1 200 OK\r\nContent-Le"));
    }

    void statusClasses_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::newRow("200") << 200 << 1000;
        QTest::newRow("204") << 204 << 1000;
        QTest::newRow("404") << 404 << 4040;
        QTest::newRow("418") << 418 << 4180;
        QTest::newRow("419") << 419 << 1003;
        QTest::newRow("401 without a challenge") << 401 << 1006;
        QTest::newRow("407 without a challenge") << 407 << 1007;
        QTest::newRow("500") << 500 << 5000;
        QTest::newRow("508") << 508 << 1004;
        QTest::newRow("600") << 600 << 1002;
    }
    void statusClasses()
    {
        QFETCH(int, code);
        QFETCH(int, status);
        HttpClient client;
        const Fetched result = client.get(m_Base + "/status/" + QString::number(status));
        QCOMPARE(int(result.error), code);
        QCOMPARE(result.status, status);
        if (status != 204)
            QCOMPARE(result.body, "page " + QByteArray::number(status));
    }

    // Server errors are sent again once per delay, then end with their code;
    // client errors are never retried.
    void serverErrorRetrySchedule()
    {
        setRetries(QStringLiteral("0;1"));
        peerLog();
        HttpClient client;
        QElapsedTimer clock;
        clock.start();
        const Fetched result = client.get(m_Base + "/status/503");
        QCOMPARE(int(result.error), 5030);
        QVERIFY(clock.elapsed() >= 900); // coarse timers may fire 5 % early
        QCOMPARE(peerLog().filter("/status/503").size(), 3);
        client.get(m_Base + "/status/404");
        QCOMPARE(peerLog().filter("/status/404").size(), 1);
    }

    void noLocationIsRetriedThenUnknown()
    {
        setRetries(QStringLiteral("0"));
        peerLog();
        HttpClient client;
        QCOMPARE(int(client.get(m_Base + "/no-location").error), 1002);
        QCOMPARE(peerLog().filter("/no-location").size(), 2);
    }

    void socketErrorTable_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("code");
        QTest::newRow("refused") << QStringLiteral("http://127.0.0.1:%1/x").arg(HttpServers::freePort()) << 0;
        QTest::newRow("host not found") << "http://no-such-host.invalid/x" << 2;
        QTest::newRow("no path") << QStringLiteral("http://127.0.0.1:%1").arg(m_Servers.rawPort()) << 1001;
    }
    void socketErrorTable()
    {
        QFETCH(QString, url);
        QFETCH(int, code);
        HttpClient client;
        const Fetched result = client.get(url);
        QCOMPARE(int(result.error), code);
        QCOMPARE(result.status, 0);
    }

    void refusedConnectionIsRetriedPerDelay()
    {
        setRetries(QStringLiteral("1;1"));
        HttpClient client;
        QElapsedTimer clock;
        clock.start();
        const Fetched result = client.get(QStringLiteral("http://127.0.0.1:%1/x").arg(HttpServers::freePort()));
        QCOMPARE(int(result.error), 0);
        QVERIFY(clock.elapsed() >= 1800);
    }

    void relativeRedirectAndSeeOther()
    {
        HttpClient client;
        Fetched result = client.get(m_Base + "/redirect-relative/a/b?old=1");
        QCOMPARE(int(result.error), 1000);
        QCOMPARE(result.body, QByteArray("/redirect-relative/a/c"));
        QCOMPARE(result.redirectedUrl.query(), QStringLiteral("x=1"));
        result = client.post(m_Base + "/redirect-303", "the body");
        QCOMPARE(int(result.error), 1000);
        QCOMPARE(result.body, QByteArray("GET "));
    }

    // Reuse: one connection for a series; bytes on an idle connection close it.
    void keepAliveAndUnsolicitedBytes()
    {
        peerLog();
        HttpClient client;
        for (int i = 0; i < 3; ++i)
            QCOMPARE(client.get(m_Base + "/hello").body, QByteArray("hello"));
        QStringList log = peerLog().filter("/hello");
        QCOMPARE(log.size(), 3);
        QCOMPARE(log.at(0).section(' ', 0, 0), log.at(2).section(' ', 0, 0));

        QCOMPARE(client.get(m_Base + "/unsolicited").body, QByteArray("first"));
        QTest::qWait(200);
        QCOMPARE(client.get(m_Base + "/hello").body, QByteArray("hello"));
        log = peerLog();
        const QString before = log.filter("/unsolicited").value(0).section(' ', 0, 0);
        const QString after = log.filter("/hello").value(0).section(' ', 0, 0);
        QVERIFY(!before.isEmpty() && before != after);
    }

    // Bytes behind an answer, in whatever buffer they wait, are no answer to
    // the next request, and a connection that the peer has ended carries
    // none: the next request goes out on a new connection. The worst case is
    // made certain: the peer writes behind the answer once the client has
    // read all of it (a body read straight from the descriptor too), so the
    // bytes wait in the client's kernel, not in the socket's buffer; and the
    // next request reaches the worker before it looks at its socket again,
    // once the client's kernel holds all the peer sent.
    void leftoverBytesAnswerNoRequest_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("end");
        QTest::newRow("a fake answer after a short answer") << "/short" << CountingPeer::fake() << false;
        QTest::newRow("a fake answer after 300,000 bytes") << "/overlong" << CountingPeer::fake() << false;
        QTest::newRow("the peer's end after its answer") << "/short" << QByteArray() << true;
    }
    void leftoverBytesAnswerNoRequest()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, after);
        QFETCH(bool, end);
        CountingPeer peer;
        IdleThreader threader;
        RecordingNetworker networker(&threader);
        auto* thread = new NetworkWorkerThread(&threader, &networker, AbstractNetworkThreader::GET, peer.url("/first"),
                                               HTTPShortcut(), QByteArray(), HttpHeaderData(),
                                               AbstractNetworker::RequestParameter());
        thread->MonitoredThread::start();
        QTRY_COMPARE(networker.bodies, QList<QByteArray>{"1 /first"});
        NetworkWorker* worker = thread->networkWorker();
        QMutex lock;
        QList<QByteArray> answers;
        bool settled = true;
        connect(worker, &NetworkWorker::getFinished,
                [&, worker](QHostAddress, const QUrl& url, int, const HttpHeaderData&, const QByteArray& body,
                            AbstractNetworker::NetworkError error) {
                    {
                        QMutexLocker locker(&lock);
                        answers << (error == AbstractNetworker::NO_ERROR ? body.left(20) : "error");
                    }
                    if (url.path() != path)
                        return;
                    // In the worker's thread, before it returns to its loop.
                    peer.writeAfterAnswer(after);
                    if (end)
                        peer.endAfterAnswer();
                    QDeadlineTimer deadline(10000);
                    while (!peer.settled() && !deadline.hasExpired())
                        QThread::msleep(1);
                    settled = peer.settled();
                    const QUrl next = peer.url("/third");
                    QMetaObject::invokeMethod(worker, [worker, next] {
                        worker->on_m_NetworkWorkerThread_reseted(AbstractNetworkThreader::GET, next, HTTPShortcut(),
                                                                 QByteArray(), HttpHeaderData(),
                                                                 AbstractNetworker::RequestParameter(), false);
                    }, Qt::QueuedConnection);
                });
        thread->reset(&networker, AbstractNetworkThreader::GET, peer.url(path), HTTPShortcut(), QByteArray(),
                      HttpHeaderData(), AbstractNetworker::RequestParameter());
        auto answered = [&] {
            QMutexLocker locker(&lock);
            return answers.size();
        };
        QTRY_COMPARE(answered(), 2);
        thread->emitQuitRequested();
        QVERIFY(thread->wait(5000));
        delete thread;
        QVERIFY(settled);
        const QByteArray first = path == "/overlong" ? QByteArray(20, 'o') : "1 " + path.toLatin1();
        QCOMPARE(answers, QList<QByteArray>({first, "2 /third"}));
    }

    // Networkers taking turns on one kept connection: each answer reaches
    // the networker that asked, once; and exchanges that ask no login box
    // send nothing to the GUI thread's relay.
    void keptConnectionChangesHands()
    {
        peerLog();
        RecordingNetworker a, b;
        QObject* relay = NetworkManager::getInstance()->getGUINetworkThreader();
        QueuedCallCounter toRelay;
        relay->installEventFilter(&toRelay);
        for (RecordingNetworker* asking : {&a, &a, &b, &a, &b, &b}) {
            const int before = asking->bodies.size();
            asking->get(QUrl(m_Base + "/hello"));
            QTRY_COMPARE(asking->bodies.size(), before + 1);
        }
        // A second delivery of any result would arrive meanwhile.
        QTest::qWait(200);
        relay->removeEventFilter(&toRelay);
        QCOMPARE(toRelay.count, 0);
        for (const RecordingNetworker* n : {&a, &b}) {
            QCOMPARE(n->bodies, QList<QByteArray>({"hello", "hello", "hello"}));
            QCOMPARE(n->errors, QVector<AbstractNetworker::NetworkError>(3, AbstractNetworker::NO_ERROR).toList());
        }
        const QStringList log = peerLog().filter("/hello");
        QCOMPARE(log.size(), 6);
        for (const QString& line : log)
            QCOMPARE(line.section(' ', 0, 0), log.first().section(' ', 0, 0));
    }

    // FHttp keeps the answer's cookie and sends it back, also after an answer
    // without one; it is busy until the answer, and tells the content type
    // before requestFinished and done.
    void cookieAndSignalOrder()
    {
        HttpClient client;
        FHttp* http = client.http();
        QStringList order;
        connect(http, &FHttp::contentTypeReceived, this, [&](const QString& type) { order << "type " + type; });
        connect(http, &FHttp::requestFinished, this, [&](bool error) { order << QStringLiteral("finished %1").arg(error); });
        connect(http, &FHttp::done, this, [&](bool error) { order << QStringLiteral("done %1").arg(error); });
        FHttpRequestHeader header;
        header.m_Method = QStringLiteral("GET");
        header.m_Url = QUrl(m_Base + "/set-cookie");
        QSignalSpy finished(http, &FHttp::done);
        http->request(header, QByteArray(), false, true);
        QVERIFY(http->isBusy());
        QVERIFY(finished.wait(10000));
        QVERIFY(!http->isBusy());
        QCOMPARE(order, QStringList() << "type text/plain" << "finished 0" << "done 0");
        QVERIFY(http->m_HasCookie);
        for (int i = 0; i < 2; ++i) {
            const Fetched echoed = client.get(m_Base + "/__head");
            QVERIFY(echoed.body.split('\n').contains("Cookie: sid=SECRETCOOKIE\r")
                    || echoed.body.endsWith("\r\nCookie: sid=SECRETCOOKIE"));
        }
        order.clear();
        client.get(m_Base + "/status/404");
        QCOMPARE(order, QStringList() << "finished 1" << "done 1");
    }

    // A stalled body is resent like a missing answer.
    void stalledBodyIsResent()
    {
        HttpClient client;
        client.http()->m_Timeout = 1000;
        const Fetched result = client.get(m_Base + "/stall-body");
        client.http()->m_Timeout = -1;
        QCOMPARE(int(result.error), 1000);
        QCOMPARE(result.body, QByteArray("complete"));
    }

    void busyWorkerAnswersPending()
    {
        IdleThreader threader;
        RecordingNetworker networker(&threader);
        auto* thread = new NetworkWorkerThread(&threader, &networker, AbstractNetworkThreader::GET,
                                               QUrl(m_Base + "/slow"), HTTPShortcut(), QByteArray(),
                                               HttpHeaderData(), AbstractNetworker::RequestParameter());
        thread->MonitoredThread::start();
        QTest::qWait(150);
        thread->reset(&networker, AbstractNetworkThreader::GET, QUrl(m_Base + "/hello"), HTTPShortcut(),
                      QByteArray(), HttpHeaderData(), AbstractNetworker::RequestParameter());
        QTRY_COMPARE(networker.errors.size(), 1);
        QCOMPARE(int(networker.errors.first()), 1011);
        thread->emitQuitRequested();
        QVERIFY(thread->wait(5000));
        delete thread;
    }

    // With a limit of one, the second request waits and then goes out on the
    // first one's connection.
    void poolLimitHoldsBack()
    {
        peerLog();
        RecordingNetworker first, second;
        AbstractNetworker::RequestParameter one;
        one.maxConnections = 1;
        const QString key = QStringLiteral("127.0.0.1:%1").arg(m_Servers.rawPort());
        first.get(QUrl(m_Base + "/slow"), HTTPShortcut(), QByteArray(), HttpHeaderData(), one);
        second.get(QUrl(m_Base + "/hello"), HTTPShortcut(), QByteArray(), HttpHeaderData(), one);
        QCOMPARE(poolCount(key, &NetworkManager::waitingCount), 1);
        QTRY_COMPARE(second.bodies.size(), 1);
        QTRY_COMPARE(first.bodies.size(), 1);
        QCOMPARE(first.bodies.value(0), QByteArray("slow"));
        QCOMPARE(second.bodies.value(0), QByteArray("hello"));
        const QStringList log = peerLog();
        QCOMPARE(log.filter("/slow").value(0).section(' ', 0, 0), log.filter("/hello").value(0).section(' ', 0, 0));
        QCOMPARE(poolCount(key, &NetworkManager::waitingCount), 0);
    }

    // Last: the application's end drains the pool and ends its thread.
    void drainAtTheEnd()
    {
        HttpClient client;
        QCOMPARE(client.get(m_Base + "/hello").body, QByteArray("hello"));
        QPointer<NetworkManagerThread> poolThread = NetworkManagerThread::existingInstance();
        QVERIFY(poolThread);
        NetworkManagerThread::drainPool();
        QTRY_VERIFY_WITH_TIMEOUT(poolThread.isNull(), 10000);
        QVERIFY(!NetworkManagerThread::existingInstance());
    }
};

ZEL_TEST(TestHttpExchange);

} // namespace httpexchange

#include "tst_httpexchange.moc"
