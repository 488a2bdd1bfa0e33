/*
 * Remembers passwords and last user names in memory and, for persistent entries, encrypted in the
 * settings file. A lookup tries memory first, then decrypts the stored entry and keeps it; a
 * change goes to memory first and then to the file. The operations that use this state hold one
 * mutex for their whole run, file access included, which also serialises the cipher. The helpers
 * for stored entries take no lock themselves and rely on the caller's.
 */
#include "exe-monitor/config/passwordsmanager.h"

#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/config/settingsmanager.h"

#include <QCoreApplication>
#include <QFileInfo>

PasswordsManager* PasswordsManager::getInstance()
{
    static PasswordsManager* instance = new PasswordsManager;
    return instance;
}

namespace {

QString keyFileBeside(const QString& settingsFileName)
{
    // Only the last suffix is replaced: "/home/u/app.conf" gives "/home/u/app.key", and "a.b.conf"
    // gives "a.b.key".
    QFileInfo info(settingsFileName);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".key");
}

}

// Members are initialised in the order of their declaration, so m_SettingsFileName has to be
// declared before m_Cipher, whose key path is derived from it.
PasswordsManager::PasswordsManager()
    : m_SettingsFileName(SettingsManager::getInstance()->fileName())
    , m_SettingsFormat(SettingsManager::getInstance()->format())
    , m_Cipher(keyFileBeside(m_SettingsFileName))
{
}

// User "anna" on host "srv", port 8080, gives "anna@srv:8080"; the user key for the same host is
// "@srv:8080".
QString PasswordsManager::generatePasswordKey(const QString& user, const QString& host, int port)
{
    return user + generateUserKey(host, port);
}

QString PasswordsManager::generateUserKey(const QString& host, int port)
{
    return QLatin1Char('@') + host + QLatin1Char(':') + QString::number(port);
}

std::unique_ptr<QSettings> PasswordsManager::settings() const
{
    return std::make_unique<QSettings>(m_SettingsFileName, m_SettingsFormat);
}

QString PasswordsManager::settingsKey(Group group, const QString& key)
{
    const QString& tag = group == Passwords ? SettingsManager::PASSWORDS_TAG : SettingsManager::USERS_TAG;
    return SettingsManager::fullKey(tag + QLatin1Char('/') + SettingsManager::encodeKey(key));
}

// The group is part of the data, so a stored user name cannot be decrypted as a password even
// under the same key. Changing a prefix would make the existing entries of that group unreadable.
QByteArray PasswordsManager::associatedData(Group group, const QString& key)
{
    return (group == Passwords ? QByteArrayLiteral("password:") : QByteArrayLiteral("user:")) + key.toUtf8();
}

// Null means that nothing usable is stored; an entry that exists but fails to decrypt is logged as
// well. An empty stored password comes back empty, not null.
QString PasswordsManager::readStored(Group group, const QString& key)
{
    if (SettingsManager::getInstance()->isSettingsDisabled())
        return QString();
    QVariant stored = settings()->value(settingsKey(group, key));
    if (!stored.isValid())
        return QString();
    QString value = m_Cipher.decrypt(stored.toString(), associatedData(group, key));
    if (value.isNull())
        Diagnostics::log(LogMessage::Error, LogMessage::Important,
                         QCoreApplication::translate("QObject", "The stored entry '%1' cannot be decrypted; it is ignored.")
                             .arg(key));
    return value;
}

bool PasswordsManager::writeStored(Group group, const QString& key, const QString& value)
{
    SettingsManager* manager = SettingsManager::getInstance();
    if (manager->isSettingsDisabled() || manager->isSettingsWriteProtected())
        return false;
    QString encrypted = m_Cipher.encrypt(value, associatedData(group, key));
    if (encrypted.isNull())
        return false;
    std::unique_ptr<QSettings> store = settings();
    if (!store->isWritable())
        return false;
    store->setValue(settingsKey(group, key), encrypted);
    // setValue reports no errors, so the change is written out at once and the status then tells
    // whether it reached the file.
    store->sync();
    return store->status() == QSettings::NoError;
}

void PasswordsManager::removeStored(Group group, const QString& key)
{
    // The temporary QSettings object writes the removal out when it is destroyed at the end of
    // this statement.
    settings()->remove(settingsKey(group, key));
}

QString PasswordsManager::getPassword(const QString& passwordKey, bool persistent)
{
    QMutexLocker lock(&m_Mutex);
    auto it = m_Passwords.constFind(passwordKey);
    if (it != m_Passwords.cend())
        return it->password;
    if (!persistent)
        return QString();
    QString password = readStored(Passwords, passwordKey);
    // A miss is not cached, so the next persistent lookup reads the file again. The entry is
    // marked as not asked because it came from the store.
    if (!password.isNull())
        m_Passwords.insert(passwordKey, Entry{password, false});
    return password;
}

bool PasswordsManager::setPassword(const QString& passwordKey, const QString& password, bool persistent)
{
    QMutexLocker lock(&m_Mutex);
    // Memory is updated whatever happens to the file, so false means that the password is usable
    // in this session but was not stored.
    m_Passwords.insert(passwordKey, Entry{password, true});
    return !persistent || writeStored(Passwords, passwordKey, password);
}

void PasswordsManager::removePassword(const QString& passwordKey, bool persistent)
{
    QMutexLocker lock(&m_Mutex);
    m_Passwords.remove(passwordKey);
    // The key is dropped from both groups, so either kind of key may be passed. Removing
    // "anna@srv:8080" leaves the last user name under "@srv:8080" in place.
    m_Users.remove(passwordKey);
    if (persistent) {
        removeStored(Passwords, passwordKey);
        removeStored(Users, passwordKey);
    }
}

// True only after setPassword in this session; a password that was merely loaded from the file
// gives false, so a caller can tell the two apart.
bool PasswordsManager::isPasswordAlreadyAsked(const QString& passwordKey)
{
    QMutexLocker lock(&m_Mutex);
    auto it = m_Passwords.constFind(passwordKey);
    return it != m_Passwords.cend() && it->asked;
}

QString PasswordsManager::getLastUserNameFromHost(const QString& userKey, bool persistent)
{
    QMutexLocker lock(&m_Mutex);
    auto it = m_Users.constFind(userKey);
    if (it != m_Users.cend())
        return *it;
    if (!persistent)
        return QString();
    QString user = readStored(Users, userKey);
    // An empty user name is not null and is cached like any other.
    if (!user.isNull())
        m_Users.insert(userKey, user);
    return user;
}

bool PasswordsManager::setHostLastUserName(const QString& userKey, const QString& user, bool persistent)
{
    QMutexLocker lock(&m_Mutex);
    m_Users.insert(userKey, user);
    return !persistent || writeStored(Users, userKey, user);
}

void PasswordsManager::removeAllPasswordsAndUsers()
{
    QMutexLocker lock(&m_Mutex);
    m_Passwords.clear();
    m_Users.clear();
    std::unique_ptr<QSettings> store = settings();
    // Removing a group name in QSettings removes all keys below it, so the single entries need not
    // be known.
    store->remove(SettingsManager::fullKey(SettingsManager::PASSWORDS_TAG));
    store->remove(SettingsManager::fullKey(SettingsManager::USERS_TAG));
}
