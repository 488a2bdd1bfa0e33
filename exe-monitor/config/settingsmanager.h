#ifndef ZEL_SETTINGSMANAGER_H
#define ZEL_SETTINGSMANAGER_H

#include "exe-monitor/config/shortcutstore.h"

#include <QSettings>
#include <QStringList>
#include <atomic>

// The per-user settings store: QSettings of the organisation
// Utilities::getFE_VANTOR() and the application Utilities::getFE_NAME(),
// every key below the group "ZEL/". Groups: "Monitor/" (monitor options),
// "Shortcuts/<name>/" (shortcuts kept in the settings), "Passwords/" and
// "Users/" (encrypted passwords and last user names, PasswordsManager),
// "Application/" and "Forms/" (window, form and table states).
//
// Flags: settings disabled (reads answer their default, writes are refused,
// unless forced), settings write-protected (writes refused unless forced);
// writes are always refused when the store cannot be written. The flags are
// read at start from "Monitor/settingsDisabled" and
// "Monitor/settingsWriteProtected"; they may be read from any thread.
// Every other operation belongs to the GUI thread.
class SettingsManager : public QSettings, public ShortcutStore {
    Q_OBJECT
public:
    static const QString SETTINGS_DISABLED_ATTRIBUTE;       // "Monitor/settingsDisabled"
    static const QString SETTINGS_WRITEPROTECTED_ATTRIBUTE; // "Monitor/settingsWriteProtected"
    static const QString MONITOR_TAG;                       // "Monitor"
    static const QString SHORTCUTS_TAG;                     // "Shortcuts"
    static const QString PASSWORDS_TAG;                     // "Passwords"
    static const QString USERS_TAG;                         // "Users"

    static SettingsManager* getInstance();

    // "ZEL/" + key: the key as given to QSettings.
    static QString fullKey(const QString& key);
    // Makes any text (a shortcut name, a password key) one key component:
    // "%", "/" and "\" are percent-encoded.
    static QString encodeKey(const QString& text);
    static QString decodeKey(const QString& key);

    static QString getAPPLICATION_TAG();
    static QString getFORM_TAG();
    static QString getFormKey(const QString& form);
    static QString getFormAttributeKey(const QString& form, const QString& name);

    bool isSettingsDisabled() const { return m_SettingsDisabled; }
    void setSettingsDisabled(bool on) { m_SettingsDisabled = on; }
    bool isSettingsWriteProtected() const { return m_SettingsWriteProtected; }
    void setSettingsWriteProtected(bool on) { m_SettingsWriteProtected = on; }

    QVariant getValue(const QString& key, const QVariant& defaultValue = QVariant(), bool* found = nullptr,
                      bool force = false) const;
    bool setValue(const QString& key, const QVariant& value, bool force = false);
    // Removes the key and every key below it.
    virtual void remove(const QString& key);

    QVariant getMonitorAttribute(const QString& name, const QVariant& defaultValue = QVariant(), bool* found = nullptr,
                                 bool force = false) const;
    bool setMonitorAttribute(const QString& name, const QVariant& value, bool force = false);

    QStringList getShortcutNames() const;
    void clearShortcuts();

    bool isApplicationSettingsCleared() const;
    bool isFormSettingsCleared() const;
    // Keys of the stored passwords, then of the remembered user names.
    QStringList getPasswordKeys() const;

    QVariant getShortcutAttribute(const QString& name, const QString& attribute, const QVariant& defaultValue,
                                  bool* found = nullptr) const override;
    bool setShortcutAttribute(const QString& name, const QString& attribute, const QVariant& value) override;
    QList<AttributeMap> getShortcutRecords(const QString& name, const QString& listTag, const QString& itemTag,
                                           bool* found = nullptr) const override;
    bool setShortcutRecords(const QString& name, const QString& listTag, const QString& itemTag,
                            const QList<AttributeMap>& records) override;
    void clearShortcut(const QString& name) override;

signals:
    // Emitted by the callers after they stored or removed form settings.
    void formSettingsChanged();

private:
    SettingsManager();
    static QString shortcutKey(const QString& name);
    bool mayWrite(bool force) const;
    QStringList childKeysOf(const QString& group) const;
    bool hasGroup(const QString& group) const;

    std::atomic<bool> m_SettingsDisabled{false};
    std::atomic<bool> m_SettingsWriteProtected{false};
};

#endif
