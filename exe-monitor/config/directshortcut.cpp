/*
 * Moves a terminal shortcut's state between the object and a ShortcutStore, and hands the shortcut
 * over to be run. Loading works on an object already filled with defaults, so many missing or
 * out-of-range values fall back to what it holds. Terminal settings travel as key and value
 * differences; the full KvlttyConfig is built from them on first use and then serves both saving
 * and temporary sessions. Running goes through one launcher shared by the process, which must be
 * installed before internalRun() can succeed.
 */
#include "exe-monitor/config/directshortcut.h"

#include "exe-monitor/config/configstrings.h"

#include <QCoreApplication>

const QString DirectShortcut::KVLTTY_CONFIG = QStringLiteral(":kvltty/osx.conf");
const QString DirectShortcut::KVLTTY_TMP_SESSION = QStringLiteral("KvlttyTmpSession");
const QString DirectShortcut::TERMINALSETTINGS_TAG = QStringLiteral("TerminalSettings");
const QString DirectShortcut::TERMINALSETTING_TAG = QStringLiteral("TerminalSetting");
const QString DirectShortcut::KEY_ATTRIBUTE = QStringLiteral("key");
const QString DirectShortcut::VALUE_ATTRIBUTE = QStringLiteral("value");

namespace {

// These names are part of the stored format: load() and serializeAttributes() share them, so a
// changed spelling would leave values saved under the old one unread.
const QString PROTOCOL = QStringLiteral("protocol");
const QString EMULATION_TYPE = QStringLiteral("emulationType");
const QString MUST_SEND_CONTROL_H = QStringLiteral("mustSendControlH");
const QString IS_TERMINAL_PORT_USED = QStringLiteral("isTerminalPortUsed");
const QString SHOW_TERMINAL = QStringLiteral("showTerminal");
const QString MUST_START_SHELL = QStringLiteral("mustStartShell");
const QString FORWARDING_PASSWORD_SHARED = QStringLiteral("forwardingPasswordShared");
const QString TERMINAL_PORT = QStringLiteral("terminalPort");
const QString FORWARDING_MODE = QStringLiteral("forwardingMode");
const QString FORWARDING_AUTO_MIN_PORT = QStringLiteral("forwardingAutoMinPort");
const QString FORWARDING_AUTO_MAX_PORT = QStringLiteral("forwardingAutoMaxPort");
const QString FORWARDING_PORT = QStringLiteral("forwardingPort");
const QString FORWARDING_COMMAND = QStringLiteral("forwardingCommand");
const QString FORWARDING_URL = QStringLiteral("forwardingURL");
const QString HOST_NAME = QStringLiteral("hostName");
const QString HOST_COMMAND = QStringLiteral("hostCommand");
const QString TERMINAL_ENCODING = QStringLiteral("terminalEncoding");

// Swaps an out-of-range value for the fallback instead of clamping it: with bounds 0 to 5 and
// fallback 2, a stored 9 gives 2, not 5. load() needs this before it casts stored numbers to
// enums.
int inRange(int value, int low, int high, int fallback)
{
    return value >= low && value <= high ? value : fallback;
}

}

DirectShortcut::DirectShortcut()
    : AuthenticatedShortcut(Direct)
    , m_TerminalStrings(getDefaultTerminalStrings(SSH2))
    , m_TerminalEncoding(g_LocalEncoding)
{
}

// Only marks the built settings as stale; the next loadedKvlttyConfig() does the work. Edits made
// through kvlttyConfig() are lost unless entries contains them.
void DirectShortcut::setTerminalSettingsDiff(const SettingsDiff& entries)
{
    m_KvlttyEntries = entries;
    m_KvlttyConfigBuilt = false;
}

// The first call fills the mutable cache even on a const object, so const access is not read-only
// here. The reference is to the live cache: edits made through it show up in the next diff().
KvlttyConfig& DirectShortcut::loadedKvlttyConfig() const
{
    if (!m_KvlttyConfigBuilt) {
        m_KvlttyConfig.load(KVLTTY_CONFIG, m_KvlttyEntries);
        m_KvlttyConfigBuilt = true;
    }
    return m_KvlttyConfig;
}

DirectShortcut::DirectShortcut(const QString& name, bool storedInSettings, const QString& configurationPath)
    : DirectShortcut()
{
    // The delegated constructor has finished by now, so the defaults that load() falls back on are
    // set and a virtual call reaches this class's override.
    bindAndLoad(name, storedInSettings, configurationPath);
}

// These labels are not what is saved; the store gets the enum's number. A value outside the enum
// gives a null string.
QString DirectShortcut::emulationTypeToString(EmulationType type)
{
    switch (type) {
    case EscN:
        return QStringLiteral("ESC[n~");
    case Linux:
        return QStringLiteral("Linux");
    case XTermR6:
        return QStringLiteral("XTerm R6");
    case VT400:
        return QStringLiteral("VT400");
    case VT100Plus:
        return QStringLiteral("VT100+");
    case SCO:
        return QStringLiteral("SCO");
    }
    return QString();
}

QList<TerminalString> DirectShortcut::getDefaultTerminalStrings(TerminalProtocol)
{
    const int loginFailed = TerminalString::DoItOnce | TerminalString::Restart | TerminalString::ClearPassword |
                            TerminalString::UseMessage;
    QList<TerminalString> rules = {
        TerminalString(QStringLiteral("password:"), TerminalString::SendPassword,
                       TerminalString::DoItOnce | TerminalString::UseMessage),
        TerminalString(QStringLiteral("last login:"), TerminalString::SendCommand,
                       TerminalString::DoItOnce | TerminalString::IgnoreRemainingStrings | TerminalString::UseMessage),
        TerminalString(QStringLiteral("incorrect"), TerminalString::EndTerminal, loginFailed),
        TerminalString(QStringLiteral("Permission denied"), TerminalString::EndTerminal, loginFailed),
        TerminalString(QStringLiteral("Access denied"), TerminalString::EndTerminal, loginFailed),
        TerminalString(TerminalString::AUTO_PORTFORWARDING_STRING, TerminalString::PortForwarding,
                       TerminalString::DoItOnce),
    };
    for (TerminalString& rule : rules) {
        rule.setTimeOut(0);
        rule.setMessageLineCount(1);
        // Only the login-failure rules end the terminal, so the action is enough to pick them out.
        // translate() uses the language active at this moment; a list built earlier keeps its
        // wording.
        if (rule.getAction() == TerminalString::EndTerminal) {
            rule.setMessage(QCoreApplication::translate("QObject", "Invalid login. Please enter the login information again.\n"));
            rule.setTitle(QCoreApplication::translate("QObject", "Error"));
        }
    }
    return rules;
}

void DirectShortcut::load(const ShortcutStore& store, const QString& key)
{
    AuthenticatedShortcut::load(store, key);
    QString protocol = readString(store, key, PROTOCOL).trimmed();
    // A number is tried first because serializeAttributes() writes one: SSH2 is saved as 3 and
    // passes the range check. Names are accepted in any letter case, and SSH2 must be tested
    // before SSH because "ssh2" contains both. Text that matches nothing keeps the current
    // protocol.
    bool numeric = false;
    int number = protocol.toInt(&numeric);
    if (numeric)
        m_Protocol = TerminalProtocol(inRange(number, TELNET, SSH2, m_Protocol));
    else if (protocol.contains(QLatin1String("TELNET"), Qt::CaseInsensitive))
        m_Protocol = TELNET;
    else if (protocol.contains(QLatin1String("SSH2"), Qt::CaseInsensitive))
        m_Protocol = SSH2;
    else if (protocol.contains(QLatin1String("SSH"), Qt::CaseInsensitive))
        m_Protocol = SSH;
    m_EmulationType = EmulationType(inRange(readInt(store, key, EMULATION_TYPE, m_EmulationType), EscN, SCO, m_EmulationType));
    m_MustSendControlH = readBool(store, key, MUST_SEND_CONTROL_H, m_MustSendControlH);
    m_IsTerminalPortUsed = readBool(store, key, IS_TERMINAL_PORT_USED, m_IsTerminalPortUsed);
    m_ShowTerminal = readBool(store, key, SHOW_TERMINAL, m_ShowTerminal);
    m_MustStartShell = readBool(store, key, MUST_START_SHELL, m_MustStartShell);
    m_ForwardingPasswordShared = readBool(store, key, FORWARDING_PASSWORD_SHARED, m_ForwardingPasswordShared);
    m_TerminalPort = readInt(store, key, TERMINAL_PORT, m_TerminalPort);
    // An out-of-range mode turns forwarding off, so a stored 7 becomes ForwardingDisabled. The
    // emulation type above differs: there a bad number keeps the current type.
    m_ForwardingMode = ForwardingMode(
        inRange(readInt(store, key, FORWARDING_MODE, m_ForwardingMode), ForwardingDisabled, ForwardingAutomatic, ForwardingDisabled));
    m_ForwardingAutoMinPort = readInt(store, key, FORWARDING_AUTO_MIN_PORT, m_ForwardingAutoMinPort);
    m_ForwardingAutoMaxPort = readInt(store, key, FORWARDING_AUTO_MAX_PORT, m_ForwardingAutoMaxPort);
    m_ForwardingPort = readInt(store, key, FORWARDING_PORT, m_ForwardingPort);
    m_ForwardingCommand = readString(store, key, FORWARDING_COMMAND);
    m_ForwardingURL = QUrl(readString(store, key, FORWARDING_URL));
    m_HostName = readString(store, key, HOST_NAME);
    m_HostCommand = readString(store, key, HOST_COMMAND);
    m_TerminalEncoding = readString(store, key, TERMINAL_ENCODING, g_LocalEncoding);

    bool found = false;
    const QList<ShortcutStore::AttributeMap> rules =
        store.getShortcutRecords(key, TerminalString::TERMINALSTRINGS_TAG, TerminalString::TERMINALSTRING_TAG, &found);
    // A stored list replaces the rules even when it is empty, which leaves the shortcut with none.
    // Without a stored list the rules already held stay, on a new object the defaults.
    if (found) {
        m_TerminalStrings.clear();
        for (const ShortcutStore::AttributeMap& rule : rules)
            m_TerminalStrings.append(TerminalString::fromAttributes(rule));
    }
    // No found flag is needed here: without entries the differences are empty, which stands for
    // the unchanged base session.
    SettingsDiff differences;
    const QList<ShortcutStore::AttributeMap> entries =
        store.getShortcutRecords(key, TERMINALSETTINGS_TAG, TERMINALSETTING_TAG);
    for (const ShortcutStore::AttributeMap& entry : entries)
        differences.append(qMakePair(entry.value(KEY_ATTRIBUTE), entry.value(VALUE_ATTRIBUTE)));
    setTerminalSettingsDiff(differences);
}

void DirectShortcut::serializeAttributes(ShortcutStore& store, const QString& key) const
{
    AuthenticatedShortcut::serializeAttributes(store, key);
    store.setShortcutAttribute(key, PROTOCOL, int(m_Protocol));
    store.setShortcutAttribute(key, EMULATION_TYPE, int(m_EmulationType));
    store.setShortcutAttribute(key, MUST_SEND_CONTROL_H, m_MustSendControlH);
    store.setShortcutAttribute(key, IS_TERMINAL_PORT_USED, m_IsTerminalPortUsed);
    store.setShortcutAttribute(key, SHOW_TERMINAL, m_ShowTerminal);
    store.setShortcutAttribute(key, MUST_START_SHELL, m_MustStartShell);
    store.setShortcutAttribute(key, FORWARDING_PASSWORD_SHARED, m_ForwardingPasswordShared);
    store.setShortcutAttribute(key, TERMINAL_PORT, m_TerminalPort);
    store.setShortcutAttribute(key, FORWARDING_MODE, int(m_ForwardingMode));
    store.setShortcutAttribute(key, FORWARDING_AUTO_MIN_PORT, m_ForwardingAutoMinPort);
    store.setShortcutAttribute(key, FORWARDING_AUTO_MAX_PORT, m_ForwardingAutoMaxPort);
    store.setShortcutAttribute(key, FORWARDING_PORT, m_ForwardingPort);
    store.setShortcutAttribute(key, FORWARDING_COMMAND, m_ForwardingCommand);
    store.setShortcutAttribute(key, FORWARDING_URL, m_ForwardingURL);
    store.setShortcutAttribute(key, HOST_NAME, m_HostName);
    store.setShortcutAttribute(key, HOST_COMMAND, m_HostCommand);
    store.setShortcutAttribute(key, TERMINAL_ENCODING, m_TerminalEncoding);

    QList<ShortcutStore::AttributeMap> rules;
    for (const TerminalString& rule : m_TerminalStrings)
        rules.append(rule.toAttributes());
    // The call is made for an empty list too, because load() keeps the default rules when it finds
    // no list.
    store.setShortcutRecords(key, TerminalString::TERMINALSTRINGS_TAG, TerminalString::TERMINALSTRING_TAG, rules);
    QList<ShortcutStore::AttributeMap> entries;
    // Asking for the differences builds the settings if nothing has used them yet, so saving loads
    // the base session even for an untouched shortcut.
    for (const auto& entry : getTerminalSettingsDiff())
        entries.append({{KEY_ATTRIBUTE, entry.first}, {VALUE_ATTRIBUTE, entry.second}});
    store.setShortcutRecords(key, TERMINALSETTINGS_TAG, TERMINALSETTING_TAG, entries);
}

bool DirectShortcut::writeTempSession(const QString& name, QString* error) const
{
    // The temporary byte array lives until the whole call returns, which keeps the pointer valid.
    // removeTempSession() converts the name the same way, so both address the same session.
    return loadedKvlttyConfig().writeTempSession(name.toLocal8Bit().constData(), error);
}

void DirectShortcut::removeTempSession(const QString& name)
{
    KvlttyConfig::removeSession(name.toLocal8Bit().constData());
}

QStringList DirectShortcut::localCommands() const
{
    QStringList commands;
    for (const TerminalString& rule : m_TerminalStrings) {
        // Trimming serves only the test: blank commands are left out, the others are returned as
        // stored, in rule order and with duplicates.
        if (rule.getAction() == TerminalString::ExecuteCommand && !rule.getCommand().trimmed().isEmpty())
            commands.append(rule.getCommand());
    }
    return commands;
}

namespace {
DirectShortcut::Launcher& launcher()
{
    // A function-local static is created on first use, so a launcher can be installed even during
    // static initialisation. It starts out empty.
    static DirectShortcut::Launcher installed;
    return installed;
}
} // namespace

void DirectShortcut::setLauncher(Launcher run)
{
    launcher() = std::move(run);
}

// The terminal session belongs to the monitor; without it (tools, tests of
// this layer) nothing can run the shortcut.
bool DirectShortcut::internalRun()
{
    // Calling an empty std::function throws, so this test must come before the call. The
    // launcher's result is passed on unchanged.
    if (launcher())
        return launcher()(*this);
    writeError(QCoreApplication::translate("QObject", "The direct shortcut '%1' cannot be started: "
                                                      "the terminal launcher is not available.")
                   .arg(getName()));
    return false;
}
