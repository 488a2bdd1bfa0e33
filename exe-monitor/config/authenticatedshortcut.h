/*
 * Holds the login settings common to its derived shortcuts, with the yes-or-no options packed into
 * one byte. The setters change memory only; load() fills the settings from a store and
 * serializeAttributes() writes them out, both extending what Shortcut does. Constructors and
 * assignment are protected, so objects are made and copied only through derived classes.
 */
#ifndef ZEL_AUTHENTICATEDSHORTCUT_H
#define ZEL_AUTHENTICATEDSHORTCUT_H

#include "exe-monitor/config/shortcut.h"

// A shortcut that logs a user in: the base of direct and HTTP shortcuts.
// The password itself is never stored with the shortcut; a password given
// for one run (command line) and the show-first-login flag live only in
// memory.
class AuthenticatedShortcut : public Shortcut {
public:
    // The numbers matter: load() also accepts the text "1" for Kerberos.
    enum AuthenticationMode { Standard = 0, Kerberos = 1 };
    // Each option is one bit, and together they use up all eight bits of m_Options. A ninth would
    // need a wider type there and in the casts of setOption().
    enum Option {
        PasswordRequired = 0x01,
        KeepPassword = 0x02,
        AskPasswordAgain = 0x04,
        AskPasswordAfterRestart = 0x08,
        AllowPersistentSave = 0x10,
        ForwardKerberosTicket = 0x20,
        ShowFirstLogin = 0x40, // not stored
        LoginBoxOnTop = 0x80
    };

    // The names are public because the option table in the source file lies outside the class and
    // takes their addresses.
    static const QString AUTHENTICATION_MODE_ATTRIBUTE;
    static const QString USER_NAME_ATTRIBUTE;
    static const QString PASSWORD_REQUIRED_ATTRIBUTE;
    static const QString KEEP_PASSWORD_ATTRIBUTE;
    static const QString ASK_PASSWORD_AGAIN_ATTRIBUTE;
    static const QString ASK_PASSWORD_AFTER_RESTART_ATTRIBUTE;
    static const QString ALLOW_PERSISTENT_SAVE_ATTRIBUTE;
    static const QString FORWARD_KERBEROS_TICKET_ATTRIBUTE;
    static const QString LOGIN_BOX_ON_TOP_ATTRIBUTE;
    static const QString KERBEROS_REALM_ATTRIBUTE;
    static const QString KEY_FILE_ATTRIBUTE;
    static const QString CUSTOM_LOGIN_FILE_ATTRIBUTE;

    AuthenticationMode getAuthenticationMode() const { return m_AuthenticationMode; }
    void setAuthenticationMode(AuthenticationMode mode) { m_AuthenticationMode = mode; }
    // The reference points into this object: it shows later changes and must not outlive the
    // shortcut.
    const QString& getUserName() const { return m_UserName; }
    void setUserName(const QString& name) { m_UserName = name; }

    // With m_Options at 0xBB, KeepPassword gives 0xBB & 0x02 = 0x02, so true; AskPasswordAgain
    // gives 0xBB & 0x04 = 0, so false.
    bool testOption(Option option) const { return (m_Options & option) != 0; }
    void setOption(Option option, bool on);
    bool passwordRequired() const { return testOption(PasswordRequired); }
    bool keepPassword() const { return testOption(KeepPassword); }
    bool askPasswordAgain() const { return testOption(AskPasswordAgain); }
    bool askPasswordAfterRestart() const { return testOption(AskPasswordAfterRestart); }
    bool allowPersistentSave() const { return testOption(AllowPersistentSave); }
    bool forwardKerberosTicket() const { return testOption(ForwardKerberosTicket); }
    bool showFirstLogin() const { return testOption(ShowFirstLogin); }
    bool loginBoxOnTop() const { return testOption(LoginBoxOnTop); }

    const QString& getKerberosREALM() const { return m_KerberosREALM; }
    void setKerberosREALM(const QString& realm) { m_KerberosREALM = realm; }
    const QString& getKeyFile() const { return m_KeyFile; }
    void setKeyFile(const QString& path) { m_KeyFile = path; }
    const QString& getCustomLoginFile() const { return m_CustomLoginFile; }
    void setCustomLoginFile(const QString& path) { m_CustomLoginFile = path; }
    // The password for this run only; null when none was given.
    const QString& getPassword() const { return m_Password; }
    // load() does not touch this value, so a password set beforehand survives it.
    void setPassword(const QString& password) { m_Password = password; }

    void load(const ShortcutStore& store, const QString& key) override;

protected:
    explicit AuthenticatedShortcut(Type type);
    // A copy takes everything along, including the password and the ShowFirstLogin bit that are
    // never stored.
    AuthenticatedShortcut(const AuthenticatedShortcut& other) = default;
    AuthenticatedShortcut& operator=(const AuthenticatedShortcut& other) = default;

    void serializeAttributes(ShortcutStore& store, const QString& key) const override;

private:
    // Kerberos forwarding and the key file belong to terminal logins.
    bool storesTerminalOptions() const { return getType() == Direct; }

    AuthenticationMode m_AuthenticationMode = Standard;
    QString m_UserName;
    // The defaults add up to 0xBB: every option is on except AskPasswordAgain (0x04) and
    // ShowFirstLogin (0x40). load() starts from these bits on a new object.
    quint8 m_Options = PasswordRequired | KeepPassword | AskPasswordAfterRestart | AllowPersistentSave |
                       ForwardKerberosTicket | LoginBoxOnTop;
    QString m_KerberosREALM;
    QString m_KeyFile;
    QString m_CustomLoginFile;
    QString m_Password;
};

#endif
