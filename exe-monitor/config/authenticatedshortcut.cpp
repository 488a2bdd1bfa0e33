/*
 * Moves the login settings of a shortcut between memory and a ShortcutStore, one named attribute
 * per setting. The yes-or-no options are bits of m_Options, and a single table pairs each stored
 * bit with its attribute, so load() and serializeAttributes() cover the same options. The
 * remaining settings are listed by hand in both methods and have to be kept in step there.
 * Settings that belong to terminal logins are left out in both directions unless the shortcut is
 * of type Direct.
 */
#include "exe-monitor/config/authenticatedshortcut.h"

// These names are the stored format: after a rename, load() no longer finds values written under
// the old name.
const QString AuthenticatedShortcut::AUTHENTICATION_MODE_ATTRIBUTE = QStringLiteral("authenticationMode");
const QString AuthenticatedShortcut::USER_NAME_ATTRIBUTE = QStringLiteral("userName");
const QString AuthenticatedShortcut::PASSWORD_REQUIRED_ATTRIBUTE = QStringLiteral("passwordRequired");
const QString AuthenticatedShortcut::KEEP_PASSWORD_ATTRIBUTE = QStringLiteral("keepPassword");
const QString AuthenticatedShortcut::ASK_PASSWORD_AGAIN_ATTRIBUTE = QStringLiteral("askPasswordAgain");
const QString AuthenticatedShortcut::ASK_PASSWORD_AFTER_RESTART_ATTRIBUTE = QStringLiteral("askPasswordAfterRestart");
const QString AuthenticatedShortcut::ALLOW_PERSISTENT_SAVE_ATTRIBUTE = QStringLiteral("allowPersistentSave");
const QString AuthenticatedShortcut::FORWARD_KERBEROS_TICKET_ATTRIBUTE = QStringLiteral("forwardKerberosTicket");
const QString AuthenticatedShortcut::LOGIN_BOX_ON_TOP_ATTRIBUTE = QStringLiteral("loginBoxOnTop");
const QString AuthenticatedShortcut::KERBEROS_REALM_ATTRIBUTE = QStringLiteral("kerberosREALM");
const QString AuthenticatedShortcut::KEY_FILE_ATTRIBUTE = QStringLiteral("keyFile");
const QString AuthenticatedShortcut::CUSTOM_LOGIN_FILE_ATTRIBUTE = QStringLiteral("customLoginFile");

namespace {

// The attribute is held by address, so the table copies no strings. Rows marked terminalOnly apply
// only where storesTerminalOptions() holds.
struct StoredOption {
    AuthenticatedShortcut::Option option;
    const QString* attribute;
    bool terminalOnly;
};

// An option is stored only if it has a row here; ShowFirstLogin has none and so stays in memory.
const StoredOption STORED_OPTIONS[] = {
    {AuthenticatedShortcut::PasswordRequired, &AuthenticatedShortcut::PASSWORD_REQUIRED_ATTRIBUTE, false},
    {AuthenticatedShortcut::KeepPassword, &AuthenticatedShortcut::KEEP_PASSWORD_ATTRIBUTE, false},
    {AuthenticatedShortcut::AskPasswordAgain, &AuthenticatedShortcut::ASK_PASSWORD_AGAIN_ATTRIBUTE, false},
    {AuthenticatedShortcut::AskPasswordAfterRestart, &AuthenticatedShortcut::ASK_PASSWORD_AFTER_RESTART_ATTRIBUTE, false},
    {AuthenticatedShortcut::AllowPersistentSave, &AuthenticatedShortcut::ALLOW_PERSISTENT_SAVE_ATTRIBUTE, false},
    {AuthenticatedShortcut::ForwardKerberosTicket, &AuthenticatedShortcut::FORWARD_KERBEROS_TICKET_ATTRIBUTE, true},
    {AuthenticatedShortcut::LoginBoxOnTop, &AuthenticatedShortcut::LOGIN_BOX_ON_TOP_ATTRIBUTE, false},
};

}

AuthenticatedShortcut::AuthenticatedShortcut(Type type)
    : Shortcut(type)
{
}

void AuthenticatedShortcut::setOption(Option option, bool on)
{
    // Starting from 0x05, switching 0x02 on gives 0x07, and switching 0x04 off gives 0x01. The
    // operators work on int, so the result is cast back to eight bits.
    m_Options = on ? quint8(m_Options | option) : quint8(m_Options & ~option);
}

void AuthenticatedShortcut::load(const ShortcutStore& store, const QString& key)
{
    Shortcut::load(store, key);
    QString mode = readString(store, key, AUTHENTICATION_MODE_ATTRIBUTE);
    // "Kerberos", "KERBEROS" and " 1 " all select Kerberos; other text, including none at all,
    // selects Standard. The two words that serializeAttributes() writes are both read back
    // correctly.
    m_AuthenticationMode = mode.contains(QLatin1String("kerberos"), Qt::CaseInsensitive) || mode.trimmed() == QLatin1String("1")
                               ? Kerberos
                               : Standard;
    m_UserName = readString(store, key, USER_NAME_ATTRIBUTE);
    for (const StoredOption& o : STORED_OPTIONS) {
        // The current bit is handed in as the fallback value. Options skipped for this type of
        // shortcut keep the bit they have.
        if (!o.terminalOnly || storesTerminalOptions())
            setOption(o.option, readBool(store, key, *o.attribute, testOption(o.option)));
    }
    m_KerberosREALM = readString(store, key, KERBEROS_REALM_ATTRIBUTE);
    if (storesTerminalOptions())
        m_KeyFile = readString(store, key, KEY_FILE_ATTRIBUTE);
    m_CustomLoginFile = readString(store, key, CUSTOM_LOGIN_FILE_ATTRIBUTE);
}

void AuthenticatedShortcut::serializeAttributes(ShortcutStore& store, const QString& key) const
{
    store.setShortcutAttribute(key, AUTHENTICATION_MODE_ATTRIBUTE,
                               m_AuthenticationMode == Kerberos ? QStringLiteral("kerberos") : QStringLiteral("standard"));
    store.setShortcutAttribute(key, USER_NAME_ATTRIBUTE, m_UserName);
    for (const StoredOption& o : STORED_OPTIONS) {
        // This is the same condition as in load(), so an attribute is written only where it would
        // also be read.
        if (!o.terminalOnly || storesTerminalOptions())
            store.setShortcutAttribute(key, *o.attribute, testOption(o.option));
    }
    store.setShortcutAttribute(key, KERBEROS_REALM_ATTRIBUTE, m_KerberosREALM);
    if (storesTerminalOptions())
        store.setShortcutAttribute(key, KEY_FILE_ATTRIBUTE, m_KeyFile);
    store.setShortcutAttribute(key, CUSTOM_LOGIN_FILE_ATTRIBUTE, m_CustomLoginFile);
}
