#ifndef ZEL_PASSWORDSMANAGER_H
#define ZEL_PASSWORDSMANAGER_H

#include "exe-monitor/config/passwordcipher.h"

#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <memory>

// Passwords and last user names of logins, kept in memory for this run and,
// when persistent, in the user settings ("ZEL/Passwords/<key>" and
// "ZEL/Users/<key>"), encrypted by PasswordCipher: never in the clear.
// Every operation holds the manager's mutex; callable from any thread (the
// HTTP workers use it). The process-wide instance is getInstance(); it must
// first be called in the GUI thread, after the settings store exists.
class PasswordsManager {
public:
    static PasswordsManager* getInstance();
    // A manager over the user settings, its key in "<settings file>.key"
    // beside them. Each instance starts with an empty memory.
    PasswordsManager();

    static QString generatePasswordKey(const QString& user, const QString& host, int port);
    static QString generateUserKey(const QString& host, int port);

    // From memory, else (persistent) from the settings, then kept in memory
    // as not asked in this run. Null when none is known.
    QString getPassword(const QString& passwordKey, bool persistent);
    // Kept in memory as asked in this run; persistent: also stored. Returns
    // whether the settings write succeeded (true when not persistent).
    bool setPassword(const QString& passwordKey, const QString& password, bool persistent);
    // Forgets the password of the key, and a last user name remembered under
    // the very same key (the stored-passwords list shows both kinds of keys).
    void removePassword(const QString& passwordKey, bool persistent);
    bool isPasswordAlreadyAsked(const QString& passwordKey);

    QString getLastUserNameFromHost(const QString& userKey, bool persistent);
    bool setHostLastUserName(const QString& userKey, const QString& user, bool persistent);

    void removeAllPasswordsAndUsers();

private:
    struct Entry {
        QString password;
        bool asked = false;
    };
    enum Group { Passwords, Users };

    QString readStored(Group group, const QString& key);
    bool writeStored(Group group, const QString& key, const QString& value);
    void removeStored(Group group, const QString& key);
    // A settings object of this thread on the shared settings file.
    std::unique_ptr<QSettings> settings() const;
    static QString settingsKey(Group group, const QString& key);
    static QByteArray associatedData(Group group, const QString& key);

    QMutex m_Mutex;
    QString m_SettingsFileName;
    QSettings::Format m_SettingsFormat;
    PasswordCipher m_Cipher;
    QHash<QString, Entry> m_Passwords;
    QHash<QString, QString> m_Users;
};

#endif
