/*
 * Tests how the authorized hosts manager asks about a host, remembers the answer and keeps its
 * file. The manager is a singleton, so init points it at a fresh file before each test and
 * replaces the question box with a lambda that records the offered buttons and returns m_Answer.
 * Tests call reInitialize again to imitate a restart, which shows what was really stored.
 */
#include "exe-monitor/config/authorizedhostsmanager.h"
#include "tests/exe-monitor/config/configtestenv.h"
#include "exe-monitor/config/configurationerrors.h"
#include "tests/common/testrunner.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Lets the enum travel through QVariant, which the data table's column and QFETCH need.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestAuthorizedHosts : public QObject {
    Q_OBJECT
private:
    // Replaced in init, which also deletes the folder of the previous test.
    std::unique_ptr<QTemporaryDir> m_Dir;
    QString m_File;
    // One entry per question asked, so its size tells whether the manager asked at all.
    QList<QMessageBox::StandardButtons> m_Offered;
    // Not reset by init: Qt Test uses one object for all tests, so a test that depends on the
    // answer sets it first.
    QMessageBox::StandardButton m_Answer = QMessageBox::No;

    AuthorizedHostsManager* hosts() { return AuthorizedHostsManager::getInstance(); }

private slots:
    void init()
    {
        m_Dir = std::make_unique<QTemporaryDir>();
        // The etc folder does not exist yet, so storing a host also requires creating it.
        m_File = m_Dir->filePath(QStringLiteral("etc/hosts.xml"));
        hosts()->reInitialize(m_File);
        m_Offered.clear();
        hosts()->setAsker([this](const QString&, QMessageBox::StandardButtons buttons) {
            m_Offered.append(buttons);
            return m_Answer;
        });
    }

    // The manager outlives this object, and the lambda holds its this pointer.
    void cleanup() { hosts()->setAsker(nullptr); }

    void answersDecideTrustAndStorage_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("stored");
        QTest::newRow("yes") << QMessageBox::Yes << true << false;
        QTest::newRow("yes to all") << QMessageBox::YesToAll << true << true;
        QTest::newRow("no") << QMessageBox::No << false << false;
        QTest::newRow("box closed") << QMessageBox::NoButton << false << false;
    }

    void answersDecideTrustAndStorage()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, trusted);
        QFETCH(bool, stored);
        m_Answer = answer;
        QCOMPARE(hosts()->askAuthorization(QStringLiteral("<p>?</p>"), QStringLiteral("10.0.0.1"), QStringLiteral("srv"),
                                           QStringLiteral("q83v/digest=")),
                 trusted);
        QCOMPARE(m_Offered, QList<QMessageBox::StandardButtons>({QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No}));
        QCOMPARE(QFile::exists(m_File), stored);

        // A stored host is trusted at once, also after a restart; another
        // digest for it is asked again.
        hosts()->reInitialize(m_File);
        // After plain "yes" the question comes again and is answered yes again; after "yes to all"
        // the file answers.
        QCOMPARE(hosts()->askAuthorization(QString(), QStringLiteral("10.0.0.1"), QStringLiteral("srv"), QStringLiteral("q83v/digest=")),
                 stored || trusted);
        // The first question is still counted: a stored host stays at 1, any other reaches 2.
        QCOMPARE(m_Offered.size(), stored ? 1 : 2);
        m_Answer = QMessageBox::No;
        QVERIFY(!hosts()->askAuthorization(QString(), QStringLiteral("10.0.0.1"), QStringLiteral("srv"), QStringLiteral("other")));
    }

    void fileRoundTrip()
    {
        hosts()->addHost(QStringLiteral("::1"), QStringLiteral("a&b"), QStringLiteral("d1"));
        hosts()->addHost(QStringLiteral("10.0.0.2"), QString(), QStringLiteral("d2"));
        QVERIFY(hosts()->serialize());
        QString text = QString::fromUtf8(ConfigTestEnv::readFile(m_File));
        QVERIFY2(text.contains(QLatin1String("\n<hosts>\n  <host name=\"a&amp;b\" address=\"::1\" digest=\"d1\"/>")), qPrintable(text));
        QCOMPARE(hosts()->toString(), text);
        hosts()->reInitialize(m_File);
        QVERIFY(hosts()->isAuthorized(QStringLiteral("::1"), QStringLiteral("a&b"), QStringLiteral("d1")));
        QVERIFY(hosts()->isAuthorized(QStringLiteral("10.0.0.2"), QString(), QStringLiteral("d2")));
        // A host stored without a name does not match every name at that address.
        QVERIFY(!hosts()->isAuthorized(QStringLiteral("10.0.0.2"), QStringLiteral("x"), QStringLiteral("d2")));
    }

    void damagedFileIsReportedAndKept()
    {
        // Cut off inside a tag, so it cannot be parsed as XML.
        const QByteArray broken = "<hosts><host address=\"1.2.3.4\" digest=";
        ConfigTestEnv::writeFile(m_File, broken);
        // The spy must exist before reInitialize, which reports the error while loading.
        QSignalSpy errors(ConfigurationErrors::getInstance(), &ConfigurationErrors::fileError);
        hosts()->reInitialize(m_File);
        QCOMPARE(errors.count(), 1);
        QVERIFY(!hosts()->isWritable());
        m_Answer = QMessageBox::Yes;
        QVERIFY(hosts()->askAuthorization(QString(), QStringLiteral("1.2.3.4"), QString(), QStringLiteral("d")));
        // Without a writable file "Yes to all" is not offered.
        QCOMPARE(m_Offered, QList<QMessageBox::StandardButtons>({QMessageBox::Yes | QMessageBox::No}));
        hosts()->addHost(QStringLiteral("1.2.3.4"), QString(), QStringLiteral("d"));
        QVERIFY(!hosts()->serialize());
        // Byte equality shows that the failed save left the damaged file for the user to repair.
        QCOMPARE(ConfigTestEnv::readFile(m_File), broken);
    }
};

ZEL_TEST(TestAuthorizedHosts);
#include "tst_authorizedhosts.moc"
