#include "controller/http/guinetworkmanager.h"
#include "controller/http/networkauthentication.h"
#include "exe-monitor/config/authorizedhostsmanager.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"

#include <QFile>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

// Trust in a server certificate that fails verification, against nginx with
// a self-signed certificate: the user's answer, the cache of one
// application connection and the hosts file.
class TestTlsTrust : public QObject {
    Q_OBJECT
private:
    HttpServers m_Servers;
    QTemporaryDir m_Dir;
    QStringList m_Questions;
    QMessageBox::StandardButton m_Answer = QMessageBox::No;

    QString selfSigned() const
    {
        return QStringLiteral("https://localhost:%1/method").arg(m_Servers.tlsSelfSignedPort());
    }

private slots:
    void initTestCase()
    {
        REQUIRE_SERVER(m_Servers, m_Servers.startNginx());
        setRetries(QString());
        AuthorizedHostsManager::getInstance()->setAsker([this](const QString& text, QMessageBox::StandardButtons) {
            m_Questions << text;
            return m_Answer;
        });
    }
    void cleanupTestCase() { AuthorizedHostsManager::getInstance()->setAsker(nullptr); }
    void init()
    {
        m_Questions.clear();
        QFile::remove(m_Dir.filePath("hosts.xml"));
        AuthorizedHostsManager::getInstance()->reInitialize(m_Dir.filePath("hosts.xml"));
    }

    void answers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("sameCacheAsksAgain");
        QTest::addColumn<bool>("newCacheAsksAgain"); // a later connection, e.g. a later run
        QTest::newRow("yes") << int(QMessageBox::Yes) << 1000 << false << true;
        QTest::newRow("yes to all") << int(QMessageBox::YesToAll) << 1000 << false << false;
        QTest::newRow("no") << int(QMessageBox::No) << 13 << true << true;
    }

    void answers()
    {
        QFETCH(int, answer);
        QFETCH(int, code);
        QFETCH(bool, sameCacheAsksAgain);
        QFETCH(bool, newCacheAsksAgain);
        m_Answer = QMessageBox::StandardButton(answer);
        HttpHeaderData close;
        close.insert("Connection", "close"); // the next request needs a new handshake
        {
            HttpClient client;
            QCOMPARE(int(client.get(selfSigned(), close).error), code);
            QCOMPARE(m_Questions.size(), 1);
            QCOMPARE(int(client.get(selfSigned(), close).error), code);
            QCOMPARE(m_Questions.size(), sameCacheAsksAgain ? 2 : 1);
        }
        m_Questions.clear();
        HttpClient later;
        QCOMPARE(int(later.get(selfSigned()).error), code);
        QCOMPARE(m_Questions.size(), newCacheAsksAgain ? 1 : 0);
        QCOMPARE(QFile::exists(m_Dir.filePath("hosts.xml")), answer == QMessageBox::YesToAll);
    }

    // Two workers of one connection meet the certificate at once: the user
    // is asked once, and the second handshake passes on the first answer.
    void secondWorkerIsNotAsked()
    {
        m_Answer = QMessageBox::Yes;
        HttpClient first;
        HttpClient second(HTTPShortcut(), first.cache());
        QSignalSpy firstDone(first.http(), &FHttp::requestFinished);
        QSignalSpy secondDone(second.http(), &FHttp::requestFinished);
        FHttpRequestHeader header;
        header.m_Method = QStringLiteral("GET");
        header.m_Url = QUrl(selfSigned());
        first.http()->request(header, QByteArray(), true, true);
        second.http()->request(header, QByteArray(), true, true);
        QTRY_VERIFY_WITH_TIMEOUT(firstDone.count() == 1 && secondDone.count() == 1, 20000);
        QCOMPARE(int(first.http()->m_NetworkError), 1000);
        QCOMPARE(int(second.http()->m_NetworkError), 1000);
        QCOMPARE(m_Questions.size(), 1);
    }

    // The question shows the server's fields as text, never as markup.
    void questionEscapesTheCertificate()
    {
        HttpClient client;
        client.get(selfSigned());
        QCOMPARE(m_Questions.size(), 1);
        const QString& text = m_Questions.first();
        QVERIFY2(text.contains("Self &lt;b&gt;signed&lt;b&gt;"), qPrintable(text));
        QVERIFY(!text.contains("<b>"));
        QVERIFY(text.startsWith("<p>Could not confirm the identity of the host \"localhost - (127.0.0.1:"));
        QVERIFY(text.contains("<tr><td>Common Name</td><td>localhost</td></tr>"));
    }

    void errorTableIsLastFirst()
    {
        const QList<QSslError> errors = {QSslError(QSslError::CertificateExpired),
                                         QSslError(QSslError::HostNameMismatch)};
        const QString html = GUINetworkManager::sslErrorsToHTML(errors);
        QVERIFY(html.indexOf(errors.at(1).errorString()) < html.indexOf(errors.at(0).errorString()));
        QVERIFY(html.startsWith("<table width=\"100%\" bgcolor=#ffffff><tr><td>"));
        QCOMPARE(GUINetworkManager::sslErrorsToHTML({}), QString("<table width=\"100%\" bgcolor=#ffffff></table>"));
    }
};

ZEL_TEST(TestTlsTrust);
#include "tst_tlstrust.moc"
