#include "controller/http/guinetworkmanager.h"
#include "controller/http/networkauthentication.h"
#include "controller/http/networkworker.h"
#include "controller/http/networkworkerthread.h"
#include "exe-monitor/config/loginbox.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/idlethreader.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace guirelay {

// A server that takes requests and never answers: the workers wait on it
// while their login boxes are asked.
class SilentServer : public QTcpServer {
public:
    SilentServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    requests += socket->readAll().count("GET ");
                });
        });
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
    int requests = 0;
};

// A relay whose box stays "on screen" for a while (a nested event loop, as
// the real dialog) and answers from the test's script.
class ScriptedRelay : public GUINetworkManager {
public:
    struct Answer {
        bool accept;
        QString user;
        QString password;
    };
    void loginBoxRequested(const HTTPShortcut&, NetworkAuthentication* authentication) override
    {
        QVERIFY2(!m_OnScreen, "two boxes at once");
        m_OnScreen = true;
        shown << authentication->m_Url.path();
        if (duringBox)
            QTimer::singleShot(0, this, [this] { duringBox(shown.size()); });
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        const Answer answer = answers.isEmpty() ? Answer{false, {}, {}} : answers.takeFirst();
        if (answer.accept) {
            authentication->m_Url.setUserName(answer.user);
            authentication->m_Url.setPassword(answer.password);
            authentication->m_State = NetworkAuthentication::AUTHENTICATION_STATE_ENTERED;
        } else {
            authentication->m_State = NetworkAuthentication::AUTHENTICATION_STATE_CANCELLED;
        }
        m_OnScreen = false;
    }
    QStringList shown;
    QList<Answer> answers;
    std::function<void(int box)> duringBox;

private:
    bool m_OnScreen = false;
};

template <class Relay>
class RelayThreader : public IdleThreader {
public:
    AbstractGUINetworkThreader* getGUINetworkThreader() override { return &relay; }
    Relay relay;
};

class CacheNetworker : public AbstractNetworker {
public:
    CacheNetworker(AbstractNetworkThreader* threader) : AbstractNetworker(threader), m_Cache(new NetworkAuthenticationCache(this)) {}
    ~CacheNetworker() override { m_Cache->removeOwner(this); }
    NetworkAuthenticationCache* getNetworkAuthenticationCache() override { return m_Cache; }
    void on_getFinished(const QHostAddress&, const QUrl&, int, const HttpHeaderData&, const QByteArray&,
                        NetworkError error) override
    {
        errors << int(error);
    }
    void on_postFinished(const QHostAddress&, const QUrl&, int, const HttpHeaderData&, const QByteArray&,
                         NetworkError) override {}
    QList<int> errors;

private:
    NetworkAuthenticationCache* m_Cache;
};

// One worker thread of the test, driven by hand.
class Worker {
public:
    Worker(AbstractNetworkThreader* threader, AbstractNetworker* networker, const QUrl& url)
        : m_Networker(networker)
        , m_Thread(new NetworkWorkerThread(threader, networker, AbstractNetworkThreader::GET, url, HTTPShortcut(),
                                           QByteArray(), HttpHeaderData(), AbstractNetworker::RequestParameter()))
    {
        m_Thread->MonitoredThread::start();
        QTRY_VERIFY(m_Thread->networkWorker());
        QTRY_COMPARE(m_Thread->networkWorker()->state(), NetworkWorker::WORKER_STATE_REQUEST_SENT);
    }
    ~Worker()
    {
        m_Thread->emitQuitRequested();
        m_Thread->wait(5000);
        delete m_Thread;
    }
    NetworkWorker* worker() const { return m_Thread->networkWorker(); }
    void askLogin()
    {
        NetworkWorker* w = worker();
        QMetaObject::invokeMethod(w, [w] { w->requestLoginBox(NetworkAuthentication::AUTHENTICATION_SCHEME_BASIC, false); },
                                  Qt::BlockingQueuedConnection);
    }
    void newRequest(const QUrl& url)
    {
        m_Thread->reset(m_Networker, AbstractNetworkThreader::GET, url, HTTPShortcut(), QByteArray(),
                        HttpHeaderData(), AbstractNetworker::RequestParameter());
    }
    // Answers the worker's own request as if the relay had, so that it
    // leaves the authentication state while its request is still queued.
    void answerDirectly()
    {
        NetworkWorker* w = worker();
        NetworkAuthentication answer(QUrl("http://joe:pw@127.0.0.1/"));
        answer.m_State = NetworkAuthentication::AUTHENTICATION_STATE_ENTERED;
        QMetaObject::invokeMethod(w, "on_loginBoxClosed", Qt::BlockingQueuedConnection,
                                  Q_ARG(long, NetworkAuthentication::AUTHENTICATION_SCHEME_BASIC),
                                  Q_ARG(NetworkAuthentication, answer), Q_ARG(bool, false),
                                  Q_ARG(quint64, w->requestGeneration()));
    }
    bool quit()
    {
        m_Thread->emitQuitRequested();
        return m_Thread->wait(5000);
    }
    void abort()
    {
        NetworkWorker* w = worker();
        QMetaObject::invokeMethod(w, "on_abort", Qt::QueuedConnection);
    }

private:
    AbstractNetworker* m_Networker;
    NetworkWorkerThread* m_Thread;
};

bool authenticating(const Worker& w)
{
    return w.worker()->state() == NetworkWorker::WORKER_STATE_AUTHENTICATE;
}

class TestGuiRelay : public QObject {
    Q_OBJECT
private slots:
    // Requests of different caches: one box at a time, first come first
    // served; a cancelled box ends its request with 1008.
    void boxesAreServedInOrderOneAtATime()
    {
        SilentServer server;
        RelayThreader<ScriptedRelay> threader;
        CacheNetworker a(&threader), b(&threader), c(&threader);
        Worker wa(&threader, &a, server.url("/a")), wb(&threader, &b, server.url("/b")), wc(&threader, &c, server.url("/c"));
        threader.relay.duringBox = [&](int box) {
            if (box == 1) {
                wb.askLogin();
                wc.askLogin();
            }
        };
        wa.askLogin();
        QTRY_COMPARE_WITH_TIMEOUT(threader.relay.shown.size(), 3, 5000);
        QCOMPARE(threader.relay.shown, QStringList({"/a", "/b", "/c"}));
        QTRY_COMPARE(a.errors, QList<int>{1008});
        QTRY_COMPARE(b.errors, QList<int>{1008});
        QTRY_COMPARE(c.errors, QList<int>{1008});
        QCOMPARE(threader.relay.queuedLoginBoxCount(), 0);
    }

    // Two workers of one cache challenged for the same place: one box; the
    // accepted answer reaches the second worker too. A cancelled box is not
    // shared: the second request gets its own box.
    void answerIsSharedWithinACache_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("boxes");
        QTest::newRow("accepted") << true << 1;
        QTest::newRow("cancelled") << false << 2;
    }

    void answerIsSharedWithinACache()
    {
        QFETCH(bool, accept);
        QFETCH(int, boxes);
        SilentServer server;
        RelayThreader<ScriptedRelay> threader;
        threader.relay.answers << ScriptedRelay::Answer{accept, "joe", "pw"};
        CacheNetworker shared(&threader), other(&threader);
        Worker first(&threader, &shared, server.url("/dir/")), second(&threader, &shared, server.url("/dir/"));
        Worker stranger(&threader, &other, server.url("/dir/"));
        // The others ask while the first box is on screen.
        threader.relay.duringBox = [&](int box) {
            if (box == 1) {
                second.askLogin();
                stranger.askLogin();
            }
        };
        first.askLogin();
        QTRY_COMPARE_WITH_TIMEOUT(threader.relay.shown.size(), boxes + 1, 5000);
        QTest::qWait(400);
        QCOMPARE(threader.relay.shown.size(), boxes + 1);
        QTRY_COMPARE(threader.relay.queuedLoginBoxCount(), 0);
        if (accept) {
            // Both went out again with the credentials.
            QTRY_VERIFY(!authenticating(first) && !authenticating(second));
            QTRY_COMPARE(server.requests, 3 + 2);
            const NetworkAuthentication stored = shared.getNetworkAuthenticationCache()->findNetworkAuthentication(
                QUrl(server.url("/dir/")));
            QCOMPARE(stored.m_Url.userName(), QString("joe"));
            QVERIFY(!other.getNetworkAuthenticationCache()->findNetworkAuthentication(QUrl(server.url("/dir/"))).m_Schemes);
        } else {
            QTRY_COMPARE(shared.errors, QList<int>({1008, 1008}));
        }
        QTRY_COMPARE(other.errors, QList<int>{1008});
    }

    // A worker that gives up its request while its box waits is withdrawn
    // and never shown.
    void withdrawnRequestIsNeverShown()
    {
        SilentServer server;
        RelayThreader<ScriptedRelay> threader;
        CacheNetworker a(&threader), b(&threader);
        Worker wa(&threader, &a, server.url("/a")), wb(&threader, &b, server.url("/b"));
        threader.relay.duringBox = [&](int box) {
            if (box == 1)
                wb.abort();
        };
        wa.askLogin();
        wb.askLogin();
        QTRY_COMPARE(a.errors, QList<int>{1008});
        QTest::qWait(500);
        QCOMPARE(threader.relay.shown, QStringList{"/a"});
        QCOMPARE(threader.relay.queuedLoginBoxCount(), 0);
    }

    // A queued request whose worker left the authentication state without
    // releasing is purged before the next box: no box, and the worker is no
    // longer held (its thread can end).
    void purgedRequestIsNeverShown()
    {
        SilentServer server;
        RelayThreader<ScriptedRelay> threader;
        CacheNetworker a(&threader), b(&threader);
        Worker wa(&threader, &a, server.url("/a")), wb(&threader, &b, server.url("/b"));
        threader.relay.duringBox = [&](int box) {
            if (box == 1) {
                wb.askLogin();
                QTRY_COMPARE(threader.relay.queuedLoginBoxCount(), 1);
                wb.answerDirectly();
            }
        };
        wa.askLogin();
        QTRY_COMPARE(a.errors, QList<int>{1008});
        QTest::qWait(500);
        QCOMPARE(threader.relay.shown, QStringList{"/a"});
        QCOMPARE(threader.relay.queuedLoginBoxCount(), 0);
        QVERIFY(wb.quit());
    }

    // The worker moved on to a new request and asked again while its first
    // box was on screen: the first box's answer (cancel) belongs to the old
    // request and must not end the new one.
    void lateAnswerIsDropped()
    {
        SilentServer server;
        RelayThreader<ScriptedRelay> threader;
        threader.relay.answers << ScriptedRelay::Answer{false, {}, {}} << ScriptedRelay::Answer{true, "joe", "pw"};
        CacheNetworker a(&threader);
        Worker wa(&threader, &a, server.url("/old"));
        bool renewed = false;
        threader.relay.duringBox = [&](int box) {
            if (box != 1)
                return;
            wa.newRequest(QUrl(server.url("/new"))); // ends the old request (1011)
            wa.newRequest(QUrl(server.url("/new"))); // takes the new one
            QTRY_COMPARE(wa.worker()->state(), NetworkWorker::WORKER_STATE_REQUEST_SENT);
            wa.askLogin();
            renewed = true;
        };
        wa.askLogin();
        QTRY_VERIFY_WITH_TIMEOUT(renewed, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(threader.relay.shown.size(), 2, 5000);
        QCOMPARE(threader.relay.shown, QStringList({"/old", "/new"}));
        // 1011 for the old request; the new one goes out again with the
        // second box's credentials instead of ending with the old cancel.
        QTRY_COMPARE(server.requests, 3);
        QTest::qWait(200);
        QCOMPARE(a.errors, QList<int>{1011});
    }

    // The real box, filled in offscreen: the typed name and password reach
    // the authentication, the title names the target without secrets, and
    // the trace says what happened without the fields.
    void loginBoxFillsTheAuthentication()
    {
        GUINetworkManager relay;
        NetworkAuthentication authentication(QUrl("http://olduser:oldpw@127.0.0.1:1/app?q=1"));
        QString title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<LoginBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            QCOMPARE(box->m_UserNameLineEdit->text(), QString("olduser"));
            box->m_UserNameLineEdit->setText("joe");
            box->m_PasswordLineEdit->setText("s3cret");
            box->m_OKPushButton->click();
        });
        relay.loginBoxRequested(HTTPShortcut(), &authentication);
        QCOMPARE(title, QString("http://127.0.0.1:1/app login:"));
        QCOMPARE(authentication.m_Url.userName(), QString("joe"));
        QCOMPARE(authentication.m_Url.password(), QString("s3cret"));
        QCOMPARE(int(authentication.m_State), int(NetworkAuthentication::AUTHENTICATION_STATE_ENTERED));
        QVERIFY(authentication.m_PasswordKey.startsWith("joe"));

        authentication.m_ChallengeText = QByteArray("Basic realm=\"Zone\"\0junk", 23);
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<LoginBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            box->m_CancelPushButton->click();
        });
        relay.loginBoxRequested(HTTPShortcut(), &authentication);
        QCOMPARE(title, QString("Basic realm=\"Zone\" login:"));
        QCOMPARE(int(authentication.m_State), int(NetworkAuthentication::AUTHENTICATION_STATE_CANCELLED));
        QCOMPARE(authentication.m_Url.password(), QString("s3cret"));
    }
};

ZEL_TEST(TestGuiRelay);

} // namespace guirelay

#include "tst_guirelay.moc"
