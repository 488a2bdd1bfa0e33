/*
 * Checks how passwords and last user names are kept: in the memory of one manager and, on request,
 * encrypted in the settings store. A manager object stands for one run of the program, so a test
 * writes with one, creates a second and sees what comes back from the store alone. The boolean in
 * the setters asks for storing; in the getters it allows a look into the store when memory has
 * nothing. The encryption key sits in its own file beside the settings file. Settings and key file
 * are shared by all tests, so both are cleared before each.
 */
#include "tests/exe-monitor/config/configtestenv.h"
#include "exe-monitor/config/configurationerrors.h"
#include "tests/common/recordingsink.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "tests/common/testrunner.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <memory>
#include <sys/stat.h>

class TestPasswordsManager : public QObject {
    Q_OBJECT
private:
    // Derives the key file from the settings file: same folder, same name with the last suffix
    // replaced. A settings file "dir/a.b.conf" gives "dir/a.b.key", as completeBaseName() cuts at
    // the last dot.
    QString keyFile() const
    {
        QFileInfo settings(SettingsManager::getInstance()->fileName());
        return settings.absolutePath() + QLatin1Char('/') + settings.completeBaseName() + QStringLiteral(".key");
    }
    // QSettings may hold changes back in memory, so sync() comes first; otherwise the raw file
    // could lack the entries under test.
    QByteArray storedBytes()
    {
        SettingsManager::getInstance()->sync();
        return ConfigTestEnv::readFile(SettingsManager::getInstance()->fileName());
    }

private slots:
    // A failure here makes Qt Test skip the remaining functions, so none of them clears or writes
    // settings that are not redirected.
    void initTestCase() { QVERIFY(ConfigTestEnv::settingsAreRedirected()); }
    // Without the key file the next stored password has to create a new key, which keeps a test
    // from depending on a key, or on key permissions, left by the one before.
    void init()
    {
        ConfigTestEnv::clearSettings();
        QFile::remove(keyFile());
    }

    // A user key is a password key with nothing before the "@", so both kinds can share one list
    // without clashing.
    void keys()
    {
        QCOMPARE(PasswordsManager::generateUserKey(QStringLiteral("host"), 22), QStringLiteral("@host:22"));
        QCOMPARE(PasswordsManager::generatePasswordKey(QStringLiteral("joe"), QStringLiteral("host"), 22),
                 QStringLiteral("joe@host:22"));
    }

    // A new manager stands for the next start of the program.
    void persistentPasswordsOutliveTheRunButAreNotAsked()
    {
        const QString key = QStringLiteral("joe@host:22");
        {
            PasswordsManager run;
            QVERIFY(run.setPassword(key, QStringLiteral("s3cr3t"), true));
            QVERIFY(run.setPassword(QStringLiteral("ann@host:22"), QStringLiteral("memory only"), false));
            QVERIFY(run.isPasswordAlreadyAsked(key));
            QVERIFY(!run.isPasswordAlreadyAsked(QStringLiteral("nobody@host:22")));
        }
        PasswordsManager next;
        // The order of these reads matters. The first must come back null because nothing is in
        // memory yet; the second loads from the store and fills the memory, which is why the same
        // call as the first succeeds further down.
        QVERIFY(next.getPassword(key, false).isNull());
        QCOMPARE(next.getPassword(key, true), QStringLiteral("s3cr3t"));
        // Loading from the store doesn't count as asking; setPassword does, as seen in the first
        // run.
        QVERIFY(!next.isPasswordAlreadyAsked(key));
        QCOMPARE(next.getPassword(key, false), QStringLiteral("s3cr3t")); // now held in memory
        // Stored with false, so this one ended with the first manager, and the key list below
        // doesn't contain it either.
        QVERIFY(next.getPassword(QStringLiteral("ann@host:22"), true).isNull());
        QCOMPARE(SettingsManager::getInstance()->getPasswordKeys(), QStringList(key));
    }

    void userNamesAreRememberedLikePasswords()
    {
        const QString key = PasswordsManager::generateUserKey(QStringLiteral("h"), 23);
        {
            PasswordsManager run;
            QVERIFY(run.setHostLastUserName(key, QStringLiteral("operator"), true));
            QCOMPARE(run.getLastUserNameFromHost(key, false), QStringLiteral("operator"));
        }
        PasswordsManager next;
        // Memory first, store second, as with passwords: reversed, the loaded name would already
        // be in memory.
        QVERIFY(next.getLastUserNameFromHost(key, false).isNull());
        QCOMPARE(next.getLastUserNameFromHost(key, true), QStringLiteral("operator"));
    }

    void nothingIsStoredInTheClear()
    {
        // The "ö" takes two bytes in UTF-8 and one in Latin-1, so the encodings searched for below
        // really differ.
        const QString password = QStringLiteral("Pa55-wörd!");
        const QString user = QStringLiteral("charlotte");
        PasswordsManager run;
        QVERIFY(run.setPassword(QStringLiteral("pk@h:1"), password, true));
        QVERIFY(run.setHostLastUserName(QStringLiteral("@h:1"), user, true));
        QByteArray stored = storedBytes();
        // Makes sure the right file was read: in an empty one the searches below would find
        // nothing and pass.
        QVERIFY(stored.contains("Passwords"));
        for (const QString& secret : {password, user}) {
            for (const QByteArray& form : {secret.toUtf8(), secret.toLatin1(), secret.toUtf8().toBase64(),
                                           QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)})
                QVERIFY2(!stored.contains(form), form.constData());
        }
        // Two stores of one password differ: each has its own nonce.
        QVERIFY(run.setPassword(QStringLiteral("x@h:1"), password, true));
        QVERIFY(run.setPassword(QStringLiteral("y@h:1"), password, true));
        SettingsManager* s = SettingsManager::getInstance();
        QVERIFY(s->getValue(QStringLiteral("Passwords/x@h:1")) != s->getValue(QStringLiteral("Passwords/y@h:1")));
    }

    void keyFileIsPrivateToItsOwner()
    {
        PasswordsManager run;
        // The first stored password creates the key file, which init() has removed; without this
        // call there would be nothing to stat.
        QVERIFY(run.setPassword(QStringLiteral("k"), QStringLiteral("v"), true));
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(keyFile()).constData(), &info), 0);
        // st_mode also carries the file type, so the mask keeps the nine permission bits. 0600
        // means read and write for the owner and nothing for group or others.
        QCOMPARE(int(info.st_mode & 0777), 0600);
        QCOMPARE(qint64(info.st_size), qint64(32));
    }

    void tamperedOrMovedEntriesAreNotAccepted()
    {
        {
            PasswordsManager run;
            QVERIFY(run.setPassword(QStringLiteral("a@h:1"), QStringLiteral("alpha"), true));
            QVERIFY(run.setPassword(QStringLiteral("b@h:1"), QStringLiteral("beta"), true));
        }
        SettingsManager* s = SettingsManager::getInstance();
        // The stored value is Base64 text, so it can be copied as it is or decoded, changed and
        // encoded again.
        QString a = s->getValue(QStringLiteral("Passwords/a@h:1")).toString();
        // b's entry replaced by a's: decrypts, but not under b's key.
        s->setValue(QStringLiteral("Passwords/b@h:1"), a);
        QByteArray bytes = QByteArray::fromBase64(a.toLatin1());
        // Flips the lowest bit of one byte and leaves the length and the Base64 form valid.
        bytes[14] = char(bytes[14] ^ 1);
        s->setValue(QStringLiteral("Passwords/c@h:1"), QString::fromLatin1(bytes.toBase64()));
        // Stands for an entry that was never encrypted; it must be refused, not handed out as the
        // password.
        s->setValue(QStringLiteral("Passwords/d@h:1"), QStringLiteral("plain text"));

        PasswordsManager next;
        RecordingSink sink;
        // Connected before the first read. The count of 3 at the end then means one message for
        // each refused entry and none for the good one.
        QSignalSpy logs(&sink, &RecordingSink::logWritten);
        QCOMPARE(next.getPassword(QStringLiteral("a@h:1"), true), QStringLiteral("alpha"));
        for (const char* key : {"b@h:1", "c@h:1", "d@h:1"})
            QVERIFY2(next.getPassword(QLatin1String(key), true).isNull(), key);
        QCOMPARE(logs.count(), 3);
    }

    void keyThatOthersMayReadIsNotUsed()
    {
        {
            PasswordsManager run;
            QVERIFY(run.setPassword(QStringLiteral("k"), QStringLiteral("v"), true));
        }
        // Adds read permission for others to a valid key. The key itself is unchanged, so the
        // permission alone must cause the refusal.
        QVERIFY(QFile::setPermissions(keyFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QSignalSpy errors(ConfigurationErrors::getInstance(), &ConfigurationErrors::fileError);
        PasswordsManager next;
        QVERIFY(next.getPassword(QStringLiteral("k"), true).isNull());
        // False tells that nothing was stored; the password is still kept in memory, as the last
        // check shows.
        QVERIFY(!next.setPassword(QStringLiteral("k2"), QStringLiteral("v2"), true));
        // Both the read and the write above failed for the same reason, yet the user is told once.
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), keyFile());
        QCOMPARE(next.getPassword(QStringLiteral("k2"), false), QStringLiteral("v2")); // memory still works
    }

    void emptyPasswordStaysEmptyNotNull()
    {
        {
            PasswordsManager run;
            // QString() would be null, which the getters use for "no password". This one is empty
            // but not null, and the difference has to survive encryption and storing.
            QVERIFY(run.setPassword(QStringLiteral("e"), QString(QStringLiteral("")), true));
        }
        PasswordsManager next;
        QString read = next.getPassword(QStringLiteral("e"), true);
        QVERIFY(!read.isNull());
        QVERIFY(read.isEmpty());
    }

    void disabledSettingsKeepPasswordsInMemoryOnly()
    {
        SettingsManager::getInstance()->setSettingsDisabled(true);
        PasswordsManager run;
        QVERIFY(!run.setPassword(QStringLiteral("k"), QStringLiteral("v"), true));
        QCOMPARE(run.getPassword(QStringLiteral("k"), true), QStringLiteral("v"));
        // Enabled again before the list is read: while settings are disabled reads are refused
        // too, so an empty list might prove nothing.
        SettingsManager::getInstance()->setSettingsDisabled(false);
        QVERIFY(SettingsManager::getInstance()->getPasswordKeys().isEmpty());
    }

    // The stored-passwords list shows password keys and user keys alike; each
    // chosen key must go, whichever kind it is.
    void removingAKeyForgetsWhatIsStoredUnderIt()
    {
        PasswordsManager run;
        run.setPassword(QStringLiteral("joe@h:22"), QStringLiteral("pw"), true);
        run.setHostLastUserName(QStringLiteral("@h:22"), QStringLiteral("joe"), true);
        run.setPassword(QStringLiteral("ann@h:22"), QStringLiteral("pw2"), true);
        // Two passwords and one user name: the list counts both kinds.
        QCOMPARE(SettingsManager::getInstance()->getPasswordKeys().size(), 3);

        // removePassword also takes a user key, so the caller needn't tell the kinds apart.
        run.removePassword(QStringLiteral("@h:22"), true);
        run.removePassword(QStringLiteral("joe@h:22"), true);
        QCOMPARE(SettingsManager::getInstance()->getPasswordKeys(), QStringList(QStringLiteral("ann@h:22")));
        QVERIFY(run.getPassword(QStringLiteral("joe@h:22"), true).isNull());
        QVERIFY(run.getLastUserNameFromHost(QStringLiteral("@h:22"), true).isNull());

        run.removeAllPasswordsAndUsers();
        QVERIFY(SettingsManager::getInstance()->getPasswordKeys().isEmpty());
        // Asks memory alone, so this shows that the held copy is gone along with the stored one.
        QVERIFY(run.getPassword(QStringLiteral("ann@h:22"), false).isNull());
    }

    // Four threads write and read 20 keys each through one manager, from u0@h:0 to u3@h:19. No key
    // is used twice, so each of the 80 passwords must survive whatever the order of the threads.
    void workerThreadsShareTheStore()
    {
        PasswordsManager shared;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < 4; ++t) {
            // The loop variable is captured by value because it changes while the thread runs; the
            // manager is captured by reference and has to outlive the threads, hence the wait
            // below.
            threads.emplace_back(QThread::create([&shared, t] {
                for (int i = 0; i < 20; ++i) {
                    QString key = QStringLiteral("u%1@h:%2").arg(t).arg(i);
                    shared.setPassword(key, key + QStringLiteral("-pw"), true);
                    shared.getPassword(key, true);
                }
            }));
            threads.back()->start();
        }
        for (auto& thread : threads)
            QVERIFY(thread->wait(30000));
        // A new manager has nothing in memory, so a write lost in the store can't be hidden by the
        // copy in the shared one.
        PasswordsManager next;
        for (int t = 0; t < 4; ++t) {
            for (int i = 0; i < 20; ++i) {
                QString key = QStringLiteral("u%1@h:%2").arg(t).arg(i);
                QCOMPARE(next.getPassword(key, true), key + QStringLiteral("-pw"));
            }
        }
    }
};

ZEL_TEST(TestPasswordsManager);
#include "tst_passwordsmanager.moc"
