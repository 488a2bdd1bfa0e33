// Applications through a scripted application server (appserver.py, with a
// scripted runtime behind it) over loopback: HTTP shortcuts run, sessions
// with their View, events and polls, resends, announced applications, the
// end of a session and the failures of a start.
#include "controller/session/cfeaui.h"
#include "controller/session/view.h"
#include "controller/http/httpsettings.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/connection/cbehttp.h"
#include "exe-monitor/connection/connectionbackendthread.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/foundation/utilities.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "tests/common/testutil.h"
#include "tests/httpsupport/httpservers.h"
#include "tests/httpsupport/loginboxscript.h"
#include "tests/support/picturenode.h"

#include <QElapsedTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace appserver {

// Takes the boxes of the lower layers instead of showing them.
struct BoxRecorder : QuestionBox::Asker {
    QStringList texts;
    void ask(const QuestionBox::Question& question, QObject*, const QuestionBox::Answer&) override
    {
        texts << question.text;
    }
    void showRuntimeMessage(const QString&, const QString&, const QString&) override {}
};

using Records = QList<QJsonObject>;

class TestAppServer : public QObject {
    Q_OBJECT
    HttpServers m_servers;
    int m_port = 0;
    int m_tlsPort = 0;
    RecordingSink m_sink;
    BoxRecorder m_boxes;

    QString logFile() const { return m_servers.folder() + QStringLiteral("/appserver.log"); }

    // The server's records of this test function. The closing POST of an
    // earlier function's session may reach the server after the log was
    // emptied: posts and polls of sessions not started here are left out.
    Records records(const QString& what) const
    {
        Records all;
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly))
            return all;
        QSet<QString> sessions;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            if (object.value(QStringLiteral("what")).toString() == QLatin1String("session"))
                sessions.insert(object.value(QStringLiteral("id")).toString());
            all << object;
        }
        Records list;
        for (const QJsonObject& object : all) {
            const QJsonValue session = object.value(QStringLiteral("session"));
            if (object.value(QStringLiteral("what")).toString() == what
                && (session.isUndefined() || sessions.contains(session.toString())))
                list << object;
        }
        return list;
    }

    QString appUrl(const QString& options, bool tls = false) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/app?%3")
            .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
            .arg(tls ? m_tlsPort : m_port)
            .arg(options);
    }

    static bool runShortcut(const QString& url)
    {
        HTTPShortcut shortcut;
        shortcut.setUrl(QUrl(url));
        shortcut.setProxyType(HTTPShortcut::ProxyNone);
        return shortcut.run();
    }

    // The session whose runtime has the client's handshake answer.
    CFEAui* startSession(const QString& options, bool tls = false)
    {
        const int before = CFEAui::getSessions().size();
        if (!runShortcut(appUrl(options, tls)))
            return nullptr;
        if (!QTest::qWaitFor([&] { return records(QStringLiteral("handshake")).size() > before; }, 20000))
            return nullptr;
        const QList<CFEAui*> sessions = CFEAui::getSessions();
        return sessions.size() > before ? sessions.last() : nullptr;
    }

    // Sends one event batch and returns the milliseconds until the runtime's
    // answer arrived, -1 when it did not or the session could not send
    // again within 5 s.
    static double eventRoundTrip(CFEAui* session, const QString& records = QString())
    {
        QEventLoop loop;
        QElapsedTimer clock;
        double elapsed = -1;
        const auto connection = QObject::connect(session->getTransport(), &SessionTransport::messageReceived, &loop,
                                                 [&] {
                                                     elapsed = clock.nsecsElapsed() / 1e6;
                                                     loop.quit();
                                                 });
        QTimer::singleShot(15000, &loop, &QEventLoop::quit);
        clock.start();
        session->sendEvents(records, records);
        loop.exec();
        QObject::disconnect(connection);
        return QTest::qWaitFor([&] { return session->canSend(); }, 5000) ? elapsed : -1;
    }

    static bool endSession(CFEAui* session)
    {
        QPointer<CFEAui> guard(session);
        session->endConnection();
        return QTest::qWaitFor([&] { return guard.isNull(); }, 10000);
    }

    QStringList logTexts() const { return m_sink.texts(); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QString script = TestUtil::fixture(QStringLiteral("exe-monitor/connection/appserver.py"));
        REQUIRE_SERVER(m_servers, m_servers.startPythonPeer(script, {}, &m_port)
                                      && m_servers.startPythonPeer(script, {QStringLiteral("tls")}, &m_tlsPort));
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(m_servers.caFile());
        QSslConfiguration::setDefaultConfiguration(configuration);
        HttpSettings::setRetriesScheme(QStringLiteral("0;0;0"));
        HTTPShortcut::setLauncher(&CBEHttp::run);
        QuestionBox::setAsker(&m_boxes);
        ConnectionSettings::setListeningPort(6400);
    }
    void cleanupTestCase()
    {
        QuestionBox::setAsker(nullptr);
        HTTPShortcut::setLauncher(nullptr);
    }
    void init()
    {
        QFile::remove(logFile());
        m_boxes.texts.clear();
    }
    void cleanup()
    {
        for (CFEAui* session : CFEAui::getSessions())
            endSession(session);
    }

    // Start, handshake, event batches and polls, the close; over plain HTTP,
    // without compression, with gzip answers and over TLS.
    void protocol_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("tls");
        QTest::newRow("zlib") << "hold=25" << false;
        QTest::newRow("no compression") << "zlib=0" << false;
        QTest::newRow("gzip answers") << "gzip=1" << false;
        QTest::newRow("tls") << "" << true;
    }
    void protocol()
    {
        QFETCH(QString, options);
        QFETCH(bool, tls);
        CFEAui* session = startSession(options, tls);
        QVERIFY(session);
        QVERIFY(session->getView());
        QCOMPARE(session->getType(), 1);

        const QJsonObject start = records(QStringLiteral("start")).value(0);
        QCOMPARE(start.value(QStringLiteral("protocol")).toString(), QStringLiteral("1"));
        QCOMPARE(start.value(QStringLiteral("feid2")).toString(), Utilities::getFEID2());
        // The listening port's key never leaves the client.
        QVERIFY(!start.value(QStringLiteral("values")).toVariant().toStringList().contains(Utilities::getFEID()));
        const QJsonObject handshake = records(QStringLiteral("handshake")).value(0);
        QVERIFY(handshake.value(QStringLiteral("ok")).toBool());
        QVERIFY(!handshake.value(QStringLiteral("text")).toString().contains(Utilities::getFEID()));
        QVERIFY(handshake.value(QStringLiteral("text")).toString().contains(QStringLiteral("{port \"6400\"}")));

        QVector<double> times;
        for (int i = 0; i < (QTest::currentDataTag() == QLatin1String("zlib") ? 41 : 5); ++i)
            times << eventRoundTrip(session, QStringLiteral("{KeyEvent 0{{keyName \"F%1\"}}{}}").arg(i));
        QVERIFY(*std::min_element(times.begin(), times.end()) >= 0);
        std::sort(times.begin(), times.end());
        if (times.size() > 5)
            qInfo("median time from an event batch to the runtime's answer: %.2f ms (%d batches)",
                  times.at(times.size() / 2), times.size());

        // The runtime read every batch whole and in order.
        const Records messages = records(QStringLiteral("message"));
        QCOMPARE(messages.size(), times.size());
        for (int i = 0; i < messages.size(); ++i) {
            QVERIFY(messages.at(i).value(QStringLiteral("length_ok")).toBool());
            QVERIFY(messages.at(i).value(QStringLiteral("text")).toString().startsWith(
                QStringLiteral("event _om %1{}{{KeyEvent 0{{keyName \"F%1\"}}{}}}").arg(i)));
        }
        // POSTs counted 1, 2, ... and polls by the batches received.
        const Records posts = records(QStringLiteral("post"));
        for (int i = 0; i < posts.size(); ++i)
            QCOMPARE(posts.at(i).value(QStringLiteral("sequence")).toInt(), i + 1);
        QVERIFY(QTest::qWaitFor([&] {
            const Records polls = records(QStringLiteral("poll"));
            return !polls.isEmpty() && polls.last().value(QStringLiteral("sequence")).toInt() == times.size();
        }));
        int lastPoll = -1;
        for (const QJsonObject& poll : records(QStringLiteral("poll"))) {
            const int m = poll.value(QStringLiteral("sequence")).toInt();
            QVERIFY(m == lastPoll || m == lastPoll + 1);
            lastPoll = m;
        }

        QVERIFY(endSession(session));
        QVERIFY(QTest::qWaitFor([&] {
            const Records all = records(QStringLiteral("post"));
            return !all.isEmpty() && all.last().value(QStringLiteral("close")).toBool();
        }));
        QVERIFY(m_boxes.texts.isEmpty());
    }

    // A poll that the runtime leaves unanswered comes back 204 and is asked
    // again; the session goes on.
    void pollCycleOn204()
    {
        CFEAui* session = startSession(QStringLiteral("hold=0.2"));
        QVERIFY(session);
        QVERIFY(QTest::qWaitFor([&] { return records(QStringLiteral("204")).size() >= 3; }, 5000));
        for (const QJsonObject& empty : records(QStringLiteral("204")))
            QCOMPARE(empty.value(QStringLiteral("sequence")).toInt(), 0);
        QVERIFY(eventRoundTrip(session) >= 0);
        QVERIFY(CFEAui::getSessions().contains(session));
    }

    // The server applies POST 2 and drops its connection: the client sends
    // the same bytes with the same number again, the runtime does not apply
    // them twice, and the zlib streams stay in step for the batches after.
    void resendAppliedOnce()
    {
        CFEAui* session = startSession(QStringLiteral("drop=2"));
        QVERIFY(session);
        for (int i = 0; i < 3; ++i)
            QVERIFY(eventRoundTrip(session, QStringLiteral("{KeyEvent 0{{keyName \"F%1\"}}{}}").arg(i)) >= 0);
        Records second;
        for (const QJsonObject& post : records(QStringLiteral("post")))
            if (post.value(QStringLiteral("sequence")).toInt() == 2)
                second << post;
        QCOMPARE(second.size(), 2);
        QVERIFY(second.at(0).value(QStringLiteral("dropped")).toBool());
        QCOMPARE(second.at(1).value(QStringLiteral("digest")), second.at(0).value(QStringLiteral("digest")));
        QVERIFY(!second.at(1).value(QStringLiteral("applied")).toBool());
        const Records messages = records(QStringLiteral("message"));
        QCOMPARE(messages.size(), 3);
        for (const QJsonObject& message : messages)
            QVERIFY(message.value(QStringLiteral("length_ok")).toBool());
        QVERIFY(messages.at(2).value(QStringLiteral("text")).toString().contains(QStringLiteral("F2")));
    }

    // The announced application shares the login and the cookie: one box
    // for both. No credential or cookie reaches the log.
    void announcedApplicationSharesTheLogin_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("basic") << "basic";
        QTest::newRow("digest") << "digest";
    }
    void announcedApplicationSharesTheLogin()
    {
        QFETCH(QString, scheme);
        LoginBoxScript boxes({LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wonder land"))});
        CFEAui* first = startSession(QStringLiteral("auth=") + scheme);
        QVERIFY(first);
        QVERIFY(eventRoundTrip(first, QStringLiteral("{ActionEvent 0{{idRef \"announce\"}}{}}")) >= 0);
        QVERIFY(QTest::qWaitFor([&] { return records(QStringLiteral("handshake")).size() == 2; }, 20000));
        QCOMPARE(boxes.titles.size(), 1);
        QCOMPARE(CFEAui::getSessions().size(), 2);

        const Records sessions = records(QStringLiteral("session"));
        const Records starts = records(QStringLiteral("start"));
        QCOMPARE(sessions.last().value(QStringLiteral("app")).toString(), QStringLiteral("2"));
        const QString cookie = sessions.first().value(QStringLiteral("cookie")).toString();
        QCOMPARE(starts.last().value(QStringLiteral("cookie")).toString(), cookie);

        const QString log = logTexts().join(QLatin1Char('\n'));
        QVERIFY(!log.contains(QStringLiteral("wonder land")));
        QVERIFY(!log.contains(cookie.section(QLatin1Char('='), 1)));
        QVERIFY(!log.contains(QString::fromLatin1(QByteArray("alice:wonder land").toBase64())));
    }

    // A new cookie from a poll goes with the next POST.
    void cookieOfAPollGoesWithThePosts()
    {
        CFEAui* session = startSession(QString());
        QVERIFY(session);
        const QString first = records(QStringLiteral("session")).value(0).value(QStringLiteral("cookie")).toString();
        QCOMPARE(records(QStringLiteral("post")).value(0).value(QStringLiteral("cookie")).toString(), first);
        QVERIFY(eventRoundTrip(session, QStringLiteral("{ActionEvent 0{{idRef \"rotate\"}}{}}")) >= 0);
        QVERIFY(QTest::qWaitFor([&] { return !records(QStringLiteral("cookie")).isEmpty(); }));
        const QString rotated = records(QStringLiteral("cookie")).value(0).value(QStringLiteral("value")).toString();
        QVERIFY(eventRoundTrip(session) >= 0);
        QCOMPARE(records(QStringLiteral("post")).last().value(QStringLiteral("cookie")).toString(), rotated);
    }

    void sessionEndsOn410()
    {
        QPointer<CFEAui> session = startSession(QString());
        QVERIFY(session);
        session->sendEvents(QStringLiteral("{ActionEvent 0{{idRef \"bye\"}}{}}"), QString());
        QVERIFY(QTest::qWaitFor([&] { return session.isNull(); }, 10000));
        QVERIFY(logTexts().filter(QStringLiteral("ended the session")).size() == 1);
    }

    // Each failed start shows the box with the URL without its user
    // information, logs the error and leaves no session.
    void startFailures_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("error");
        QTest::newRow("status") << "fail=status" << "status 404";
        QTest::newRow("empty hello") << "fail=empty" << "no hello";
        QTest::newRow("no session") << "fail=nosession" << "named no session";
        QTest::newRow("foreign session") << "fail=foreign" << "127.0.0.2";
        QTest::newRow("refused") << "" << "refused";
    }
    void startFailures()
    {
        QFETCH(QString, options);
        QFETCH(QString, error);
        const int port = options.isEmpty() ? HttpServers::freePort() : m_port;
        const int errorsBefore = logTexts().filter(QStringLiteral("could not be started")).size();
        const QString url = QStringLiteral("http://bob:secret@127.0.0.1:%1/app?%2").arg(port).arg(options);
        QVERIFY(runShortcut(url));
        QVERIFY(QTest::qWaitFor([&] { return !m_boxes.texts.isEmpty(); }, 20000));
        const QString text = m_boxes.texts.first();
        QVERIFY2(text.startsWith(QStringLiteral("The application at 'http://127.0.0.1:%1/app?%2' could not be started: ")
                                     .arg(port)
                                     .arg(options)),
                 qPrintable(text));
        QVERIFY2(text.contains(error, Qt::CaseInsensitive), qPrintable(text));
        QVERIFY(!logTexts().join(QLatin1Char('\n')).contains(QStringLiteral("secret")));
        QCOMPARE(logTexts().filter(QStringLiteral("could not be started")).size(), errorsBefore + 1);
        // No session may start: time for a late one.
        QTest::qWait(100);
        QVERIFY(CFEAui::getSessions().isEmpty());
        QVERIFY(records(QStringLiteral("post")).isEmpty());
    }

    void urlThatNoServerCanHave()
    {
        QVERIFY(!runShortcut(QStringLiteral("ftp://127.0.0.1/app")));
        QCOMPARE(m_boxes.texts.size(), 1);
    }

    // A relative picture name of the session is downloaded through its
    // picture URL with the session's own login: no second login box.
    void picturesComeWithTheSessionsLogin()
    {
        QVERIFY(QDir(m_servers.folder()).mkpath(QStringLiteral("pics")));
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(Qt::cyan);
        QVERIFY(image.save(m_servers.folder() + QStringLiteral("/pics/logo.png")));
        QTemporaryDir images;
        ConnectionSettings::setImagesPath(images.path());
        ConnectionSettings::setDefaultImagesPath(images.path());
        LoginBoxScript boxes({LoginBoxScript::type(QStringLiteral("alice"), QStringLiteral("wonder land"))});
        CFEAui* session = startSession(QStringLiteral("auth=basic&picture=pics/"));
        QVERIFY(session);
        auto* node = new PictureNode(session->getView(), Shared<Node>(), 900);
        session->getView()->getPixmap(Shared<Node>(node), QStringLiteral("logo.png"), false, false, false);
        QVERIFY(QTest::qWaitFor([&] { return !node->waiting(); }, 20000));
        QCOMPARE(node->final().pixmap.size(), QSize(4, 3));
        QCOMPARE(node->final().name, QStringLiteral("file:logo.png"));
        QCOMPARE(boxes.titles.size(), 1);
        QCOMPARE(records(QStringLiteral("picture")).size(), 1);
    }

    // The picture, host and component URLs, the back end's kind, port and
    // thread priority.
    void urlsOfTheSession()
    {
        qputenv("ZEL_LOWPRIORITYDEBUG", "1");
        CFEAui* session = startSession(QStringLiteral("picture=pics/&component=/comp"));
        qunsetenv("ZEL_LOWPRIORITYDEBUG");
        QVERIFY(session);
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_port);
        QCOMPARE(session->getPictureUrl(), base + QStringLiteral("/pics/"));
        QCOMPARE(session->getHostUrl(), base);
        QCOMPARE(session->getView()->getWebComponentPath(), base + QStringLiteral("/comp/"));
        session->getView()->setQAActive(true);
        session->getView()->setIgnoreBIQComponentUrl(true);
        QCOMPARE(session->getView()->getWebComponentPath(), ConnectionSettings::webComponentPath());

        auto* transport = qobject_cast<CBEHttp*>(session->getTransport());
        QVERIFY(transport);
        QCOMPARE(transport->localPort(), quint16(6400));
        QCOMPARE(transport->localAddress(), QStringLiteral("127.0.0.1"));
        QVERIFY(transport->endsSessionOnRootRemoval());
        QCOMPARE(transport->backEndThread()->priority(), QThread::LowestPriority);

        CFEAui* plain = startSession(QString());
        QVERIFY(plain);
        QVERIFY(plain->getPictureUrl().isEmpty());
        QCOMPARE(plain->getView()->getWebComponentPath(), ConnectionSettings::webComponentPath());
        QCOMPARE(qobject_cast<CBEHttp*>(plain->getTransport())->backEndThread()->priority(),
                 QThread::InheritPriority);
    }
};

ZEL_TEST(TestAppServer);

} // namespace appserver

#include "tst_appserver.moc"
