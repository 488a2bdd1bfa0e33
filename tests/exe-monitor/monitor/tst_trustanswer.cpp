// A scripted run answers the question about a server certificate that fails
// verification like any other box of the monitor's queue.
#include "exe-monitor/config/authorizedhostsmanager.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

namespace trustanswer {
// Keeps the text format of every message box shown.
class BoxFormats : public QObject {
public:
    QList<Qt::TextFormat> formats;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                formats << box->textFormat();
        return false;
    }
};

class TestTrustAnswer : public QObject {
    Q_OBJECT
private:
    HttpServers m_Servers;
    QTemporaryDir m_Dir;

private slots:
    void initTestCase()
    {
        Monitor::getInstance();
        QuestionBox::setAsker(MessageBoxManager::getInstance());
        AuthorizedHostsManager::getInstance()->reInitialize(m_Dir.filePath("hosts.xml"));
        REQUIRE_SERVER(m_Servers, m_Servers.startNginx());
        setRetries(QString());
    }
    void cleanupTestCase()
    {
        QuestionBox::setAsker(nullptr);
        qunsetenv("ZEL_MESSAGEBOX_ANSWER");
    }

    void scriptedAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::newRow("No") << QByteArray("No") << 13;
        QTest::newRow("Yes") << QByteArray("Yes") << 1000;
    }

    void scriptedAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        qputenv("ZEL_MESSAGEBOX_ANSWER", answer);
        // The question is this client's markup around escaped certificate
        // fields: shown as rich text, not as tags.
        BoxFormats boxes;
        qApp->installEventFilter(&boxes);
        HttpClient client;
        const Fetched result =
            client.get(QStringLiteral("https://localhost:%1/method").arg(m_Servers.tlsSelfSignedPort()));
        QVERIFY(result.finished);
        QCOMPARE(int(result.error), code);
        QCOMPARE(boxes.formats, QList<Qt::TextFormat>{Qt::RichText});
    }
};

ZEL_TEST(TestTrustAnswer);

} // namespace trustanswer

#include "tst_trustanswer.moc"
