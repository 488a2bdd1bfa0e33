#include "controller/http/networkauthentication.h"
#include "controller/http/opensslwrapper.h"
#include "controller/http/pkcs12context.h"
#include "exe-monitor/config/authorizedhostsmanager.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/loginbox.h"
#include "exe-monitor/foundation/questionbox.h"
#include "tests/common/testrunner.h"
#include "tests/httpsupport/httpclient.h"
#include "tests/httpsupport/httpservers.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace clientcertificate {

// Answers every login box that opens with the next scripted password; a
// null entry cancels the box.
class BoxFiller : public QObject {
public:
    BoxFiller()
    {
        connect(&m_Poll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<LoginBox*>(QApplication::activeModalWidget());
            if (!box || box == m_Last)
                return;
            m_Last = box;
            ++shown;
            const QString password = passwords.isEmpty() ? QString() : passwords.takeFirst();
            if (password.isNull()) {
                box->m_CancelPushButton->click();
                return;
            }
            box->m_PasswordLineEdit->setText(password);
            box->m_OKPushButton->click();
        });
        m_Poll.start(20);
    }
    QStringList passwords;
    int shown = 0;

private:
    QTimer m_Poll;
    QPointer<LoginBox> m_Last;
};

// Records the messages and questions; a question is answered Ok.
class MessageRecorder : public QuestionBox::Asker {
public:
    MessageRecorder() { QuestionBox::setAsker(this); }
    ~MessageRecorder() override { QuestionBox::setAsker(nullptr); }
    void ask(const QuestionBox::Question& question, QObject* context, const QuestionBox::Answer& answer) override
    {
        messages << question.title.section(QLatin1String(" - "), 1) + QLatin1String(": ") + question.text;
        QPointer<QObject> guard(context);
        QTimer::singleShot(0, [guard, answer] {
            if (guard && answer)
                answer(QMessageBox::Ok);
        });
    }
    void showRuntimeMessage(const QString&, const QString&, const QString&) override {}
    QStringList messages;
};

// Client certificates against nginx with "ssl_verify_client on": PEM files
// and PKCS#12 bundles made by the openssl command at test time.
class TestClientCertificate : public QObject {
    Q_OBJECT
private:
    HttpServers m_Servers;
    QTemporaryDir m_Settings;
    int m_Copies = 0;

    QString path(const QString& name) const { return m_Servers.folder() + QLatin1Char('/') + name; }

    // A copy under a name of its own: the relay keeps what it loaded per file
    // for the rest of the run.
    QString fresh(const QString& name)
    {
        const QString copy = QStringLiteral("copy%1-%2").arg(++m_Copies).arg(name);
        QFile::copy(path(name), path(copy));
        return path(copy);
    }

    HTTPShortcut shortcut(const QString& certificate, const QString& key = QString())
    {
        HTTPShortcut result;
        result.setCertificateMode(HTTPShortcut::CertificateFile);
        result.setCertificateFile(certificate);
        result.setCertificateKeyFile(key);
        // Nothing is kept: the tests own the password store's folder anyway.
        result.setOption(AuthenticatedShortcut::KeepPassword, false);
        result.setOption(AuthenticatedShortcut::AllowPersistentSave, false);
        return result;
    }

    Fetched whoami(const HTTPShortcut& shortcut)
    {
        HttpClient client(shortcut);
        return client.get(QStringLiteral("https://localhost:%1/whoami").arg(m_Servers.tlsClientCertPort()));
    }

    bool openssl(const QString& arguments) { return m_Servers.openssl(arguments.split(QLatin1Char(' '))); }

    // A wrong password whose decryption of the key happens to end in valid
    // padding, so that OpenSSL reports a malformed key, not a bad decrypt.
    QString luckyWrongPassword()
    {
        QFile file(path(QStringLiteral("client-enc.key")));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray pem = file.readAll();
        for (int i = 0; i < 20000; ++i) {
            const QByteArray candidate = "wrong" + QByteArray::number(i);
            QList<unsigned long> errors;
            if (!OpenSSLWrapper::readPrivateKey(pem, candidate, &errors).isNull())
                continue;
            // Read as an unencrypted key's errors: no "bad decrypt" among them.
            if (!errors.isEmpty() && !OpenSSLWrapper::isWrongPassPhrase(QByteArray(), errors))
                return QString::fromLatin1(candidate);
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        // The password store lives beside the settings: a folder of the test.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Settings.path()));
        REQUIRE_SERVER(m_Servers, m_Servers.startNginx());
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificates(m_Servers.caFile());
        QSslConfiguration::setDefaultConfiguration(configuration);
        setRetries(QString());
        const QString ca = "-CA ca.pem -CAkey ca.key -CAcreateserial -days 2";
        QVERIFY(openssl("req -newkey rsa:2048 -nodes -keyout client.key -out client.csr -subj /CN=zel_client"));
        QVERIFY(openssl("x509 -req -in client.csr -out client.pem " + ca));
        QVERIFY(openssl("pkey -in client.key -aes256 -passout pass:secret -out client-enc.key"));
        QVERIFY(openssl("pkcs12 -export -in client.pem -inkey client.key -out client.p12 -passout pass:secret"));
        QVERIFY(openssl("pkcs12 -export -in client.pem -inkey client.key -out open.p12 -passout pass:"));
        QVERIFY(openssl("pkcs12 -export -legacy -in client.pem -inkey client.key -out legacy.p12 -passout pass:secret"));
        // A client of an intermediate CA that the server does not know: the
        // bundle's chain must reach it.
        m_Servers.openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "inter.key", "-out", "inter.csr",
                           "-subj", "/CN=zel_intermediate"});
        QFile ext(path("inter.ext"));
        QVERIFY(ext.open(QIODevice::WriteOnly));
        ext.write("basicConstraints=critical,CA:TRUE\nkeyUsage=keyCertSign,cRLSign\n");
        ext.close();
        QVERIFY(openssl("x509 -req -in inter.csr -out inter.pem -extfile inter.ext " + ca));
        QVERIFY(openssl("req -newkey rsa:2048 -nodes -keyout chained.key -out chained.csr -subj /CN=zel_chained"));
        QVERIFY(openssl("x509 -req -in chained.csr -out chained.pem -CA inter.pem -CAkey inter.key -CAcreateserial -days 2"));
        QVERIFY(openssl("pkcs12 -export -in chained.pem -inkey chained.key -certfile inter.pem -out chained.p12 -passout pass:secret"));
        // The CA of the server on tlsOtherCaPort, known to this bundle only.
        QVERIFY(openssl("pkcs12 -export -in client.pem -inkey client.key -certfile other-ca.pem -out otherca.p12 -passout pass:secret"));
        // A key and a certificate that is not its own.
        QVERIFY(openssl("pkcs12 -export -nocerts -inkey chained.key -certfile client.pem -out mismatch.p12 -passout pass:secret"));
        // DES, as older tools encrypt keys: OpenSSL 3 has it in its legacy provider only.
        QVERIFY(openssl("rsa -in client.key -des -traditional -passout pass:secret -out client-des.key "
                        "-provider legacy -provider default"));
        QFile des(path("client-des.key"));
        QVERIFY(des.open(QIODevice::ReadOnly));
        QFile unknown(path("client-unknown-cipher.key"));
        QVERIFY(unknown.open(QIODevice::WriteOnly));
        unknown.write(des.readAll().replace("DEK-Info: DES-CBC", "DEK-Info: NONE-CBC"));
    }

    // First, before any test loads OpenSSL's legacy provider into this
    // process: a stored key password that is right for a legacy cipher is
    // taken without a box, and one that was not refused by the key (its
    // cipher unknown) is kept; only a password that did not decrypt the key
    // is forgotten, and asked again.
    void storedKeyPassword_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("DES key, right password") << "client-des.key" << "secret" << "" << 1000 << QStringList()
                                                 << "secret";
        QTest::newRow("unknown cipher")
            << "client-unknown-cipher.key" << "secret" << "" << 13
            << QStringList{"PEM certificate error: No valid certificate key found in the file \"KEY\" or password is invalid."}
            << "secret";
        QTest::newRow("AES key, wrong password")
            << "client-enc.key" << "wrong" << "secret" << 1000
            << QStringList{"Invalid password: The password for the private certificate key file \"KEY\" is invalid. Please re-enter it."}
            << "secret";
    }

    void storedKeyPassword()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, code);
        QFETCH(QStringList, messages);
        QFETCH(QString, storedAfter);
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(path("client.pem"));
        QCOMPARE(certificates.size(), 1);
        const QString passwordKey = QString::fromLatin1(certificates.first().digest(QCryptographicHash::Sha1).toBase64());
        PasswordsManager* passwords = PasswordsManager::getInstance();
        passwords->setPassword(passwordKey, stored, true);
        BoxFiller filler;
        if (!typed.isEmpty())
            filler.passwords << typed;
        MessageRecorder recorder;
        const QString keyPath = fresh(key);
        HTTPShortcut client = shortcut(fresh("client.pem"), keyPath);
        client.setOption(AuthenticatedShortcut::KeepPassword, true);
        client.setOption(AuthenticatedShortcut::AllowPersistentSave, true);
        const Fetched result = whoami(client);
        QCOMPARE(int(result.error), code);
        QTRY_COMPARE(recorder.messages.size(), messages.size());
        messages.replaceInStrings("KEY", keyPath);
        QCOMPARE(recorder.messages, messages);
        QCOMPARE(filler.shown, typed.isEmpty() ? 0 : 1);
        QCOMPARE(passwords->getPassword(passwordKey, true), storedAfter);
        passwords->removePassword(passwordKey, true);
    }

    void presentsTheCertificate_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QByteArray>("subject");
        QTest::newRow("PEM, plain key") << "client.pem" << "client.key" << 0 << QByteArray("CN=zel_client");
        QTest::newRow("PEM, encrypted key") << "client.pem" << "client-enc.key" << 1 << QByteArray("CN=zel_client");
        QTest::newRow("PKCS#12, AES") << "client.p12" << "" << 1 << QByteArray("CN=zel_client");
        QTest::newRow("PKCS#12, no password") << "open.p12" << "" << 0 << QByteArray("CN=zel_client");
        QTest::newRow("PKCS#12, legacy ciphers") << "legacy.p12" << "" << 1 << QByteArray("CN=zel_client");
        QTest::newRow("PKCS#12, CA chain") << "chained.p12" << "" << 1 << QByteArray("CN=zel_chained");
    }

    void presentsTheCertificate()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, key);
        QFETCH(int, boxes);
        QFETCH(QByteArray, subject);
        BoxFiller filler;
        filler.passwords << "secret";
        MessageRecorder recorder;
        const HTTPShortcut client = shortcut(fresh(certificate), key.isEmpty() ? QString() : path(key));
        const Fetched first = whoami(client);
        QCOMPARE(int(first.error), 1000);
        QCOMPARE(first.body, subject);
        QCOMPARE(filler.shown, boxes);
        QCOMPARE(recorder.messages, QStringList());
        // Loaded once per run: the next connection asks nothing.
        QCOMPARE(int(whoami(client).error), 1000);
        QCOMPARE(filler.shown, boxes);
    }

    // The CA certificates of a bundle certify the server too, for the
    // connections that present that bundle only; nobody is asked to trust
    // the server then. The worker that served the bundle serves the next
    // request to the same server, with a bundle that lacks the CA.
    void bundleCaCertifiesTheServer()
    {
        QStringList questions;
        AuthorizedHostsManager::getInstance()->setAsker([&questions](const QString& text, QMessageBox::StandardButtons) {
            questions << text;
            return QMessageBox::No;
        });
        BoxFiller filler;
        filler.passwords << "secret" << "secret";
        MessageRecorder recorder;
        const QString url = QStringLiteral("https://localhost:%1/whoami").arg(m_Servers.tlsOtherCaPort());
        const Fetched trusted = HttpClient(shortcut(fresh("otherca.p12"))).get(url);
        const Fetched untrusted = HttpClient(shortcut(fresh("client.p12"))).get(url);
        AuthorizedHostsManager::getInstance()->setAsker(nullptr);
        QCOMPARE(int(trusted.error), 1000);
        QCOMPARE(trusted.body, QByteArray("CN=zel_client"));
        QCOMPARE(int(untrusted.error), 13);
        QCOMPARE(questions.size(), 1);
        QCOMPARE(filler.shown, 2);
        QCOMPARE(recorder.messages, QStringList());
    }

    void withoutCertificateTheServerRefuses()
    {
        const Fetched result = whoami(HTTPShortcut());
        QVERIFY(result.error == 4000 || result.status == 400);
    }

    // What the user is told when no certificate can be given. Three wrong
    // passwords: asked to re-enter twice, then told it is over; a cancelled
    // box ends the request without a message; a bundle whose key is not its
    // certificate's says so once.
    void certificateNotGiven_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<QStringList>("messages");
        const QString pem = "private certificate key file";
        const QString p12 = "PKCS12 certificate file";
        auto three = [](const QString& what, const QString& file) {
            const QString again = QString("Invalid password: The password for the %1 \"%2\" is invalid. Please re-enter it.").arg(what, file);
            return QStringList{again, again,
                               QString("Invalid password: Too many tries to enter the password for the %1 \"%2\".").arg(what, file)};
        };
        // A bundle that did not load is then read as a PEM file, which says
        // that it holds no certificate.
        const QString asPem = "PEM certificate error: No valid certificate found in the file \"CERT\".";
        QTest::newRow("PEM, three wrong") << "client.pem" << "client-enc.key" << QStringList{"a", "b", "c"}
                                          << three(pem, "KEY");
        const QString lucky = luckyWrongPassword();
        QVERIFY(!lucky.isEmpty());
        QTest::newRow("PEM, wrong but decrypts") << "client.pem" << "client-enc.key" << QStringList{lucky, lucky, lucky}
                                                 << three(pem, "KEY");
        QTest::newRow("PKCS#12, three wrong") << "client.p12" << "" << QStringList{"a", "b", "c"}
                                              << three(p12, "CERT") + QStringList{asPem};
        QTest::newRow("PEM, cancel") << "client.pem" << "client-enc.key" << QStringList{QString()} << QStringList();
        QTest::newRow("PKCS#12, cancel") << "client.p12" << "" << QStringList{QString()} << QStringList{asPem};
        QTest::newRow("PKCS#12, key of another certificate")
            << "mismatch.p12" << "" << QStringList{"secret"}
            << QStringList{"PKCS12 certificate error: The certificate and the private key from the PKCS12 file \"CERT\" don't match."};
    }

    void certificateNotGiven()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, key);
        QFETCH(QStringList, passwords);
        QFETCH(QStringList, messages);
        BoxFiller filler;
        filler.passwords = passwords;
        MessageRecorder recorder;
        const QString certificatePath = fresh(certificate);
        const QString keyPath = key.isEmpty() ? QString() : fresh(key);
        const Fetched result = whoami(shortcut(certificatePath, keyPath));
        QCOMPARE(int(result.error), 13);
        QCOMPARE(filler.shown, passwords.size());
        QTRY_COMPARE(recorder.messages.size(), messages.size());
        for (QString& message : messages)
            message.replace("KEY", keyPath).replace("CERT", certificatePath);
        QCOMPARE(recorder.messages, messages);
    }

    // Where a key password comes from: the run's password, the store (once
    // asked in this run when the shortcut says so), or the box.
    void keyPasswordSources_data()
    {
        QTest::addColumn<QString>("runPassword");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("stored"); // "asked", "not asked" or none
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("result");
        const int keep = AuthenticatedShortcut::KeepPassword | AuthenticatedShortcut::AllowPersistentSave;
        const int again = AuthenticatedShortcut::AskPasswordAgain;
        const int restart = AuthenticatedShortcut::AskPasswordAfterRestart;
        const int force = AuthenticatedShortcut::ShowFirstLogin;
        QTest::newRow("run password") << "run" << 0 << "" << false << "run";
        QTest::newRow("run password, asking forced") << "run" << force << "" << true << "typed";
        QTest::newRow("kept, asking forced") << "" << keep + force << "asked" << true << "typed";
        QTest::newRow("kept") << "" << keep << "asked" << false << "kept";
        QTest::newRow("kept, ask again") << "" << keep + again << "asked" << true << "typed";
        QTest::newRow("kept, asked in this run") << "" << keep + restart << "asked" << false << "kept";
        QTest::newRow("kept, not yet asked in this run") << "" << keep + restart << "not asked" << true << "typed";
        QTest::newRow("kept but not to be kept") << "" << 0 << "asked" << true << "typed";
        QTest::newRow("nothing") << "" << 0 << "" << true << "typed";
    }

    void keyPasswordSources()
    {
        QFETCH(QString, runPassword);
        QFETCH(int, options);
        QFETCH(QString, stored);
        QFETCH(bool, box);
        QFETCH(QString, result);
        const QString key = QStringLiteral("sources-%1").arg(QTest::currentDataTag());
        PasswordsManager* passwords = PasswordsManager::getInstance();
        if (!stored.isEmpty()) {
            passwords->setPassword(key, "kept", true);
            if (stored == "not asked")
                passwords->removePassword(key, false); // the stored one stays, as after a restart
        }
        HTTPShortcut shortcut;
        for (int option = 1; option <= AuthenticatedShortcut::LoginBoxOnTop; option <<= 1)
            shortcut.setOption(AuthenticatedShortcut::Option(option), options & option);
        if (!runPassword.isEmpty())
            shortcut.setPassword(runPassword);
        BoxFiller filler;
        filler.passwords << "typed";
        QCOMPARE(PKCS12Context::askPassword(shortcut, key), result);
        QCOMPARE(filler.shown, box ? 1 : 0);
        passwords->removePassword(key, true);
    }

    void unreadableFilesAreReported()
    {
        MessageRecorder recorder;
        QCOMPARE(int(whoami(shortcut(path("absent.p12"))).error), 13);
        QCOMPARE(int(whoami(shortcut(path("client.key"), path("client.key"))).error), 13);
        QTRY_COMPARE(recorder.messages.size(), 3);
        QCOMPARE(recorder.messages,
                 QStringList({QString("PKCS12 certificate error: Cannot open PKCS12 certificate file \"%1\".").arg(path("absent.p12")),
                              QString("PEM certificate error: Cannot open certificate file \"%1\".").arg(path("absent.p12")),
                              QString("PEM certificate error: No valid certificate found in the file \"%1\".").arg(path("client.key"))}));
    }
};

ZEL_TEST(TestClientCertificate);

} // namespace clientcertificate

#include "tst_clientcertificate.moc"
