#ifndef ZEL_DIRECTSHORTCUT_H
#define ZEL_DIRECTSHORTCUT_H

#include "exe-monitor/config/authenticatedshortcut.h"
#include "exe-monitor/config/terminalstring.h"
#include "terminalconf/kvlttyconfig.h"

#include <QList>
#include <QPair>
#include <QUrl>

#include <functional>

// A shortcut that starts the runtime through a terminal session (telnet or
// ssh in kvltty) whose script is its list of terminal strings. Its terminal
// settings are a KvlttyConfig, stored as the entries (key, value) in which
// they differ from the base session KVLTTY_CONFIG.
class DirectShortcut : public AuthenticatedShortcut {
public:
    // Values match the monitor's terminal protocols; RLOGIN is retired and
    // only accepted when read.
    enum TerminalProtocol { TELNET = 0, RLOGIN = 1, SSH = 2, SSH2 = 3 };
    enum EmulationType { EscN = 0, Linux = 1, XTermR6 = 2, VT400 = 3, VT100Plus = 4, SCO = 5 };
    enum ForwardingMode { ForwardingDisabled = 0, ForwardingPort = 1, ForwardingCommand = 2, ForwardingURL = 3,
                          ForwardingAutomatic = 4 };

    static const QString KVLTTY_CONFIG;      // ":kvltty/osx.conf"
    static const QString KVLTTY_TMP_SESSION; // "KvlttyTmpSession"
    static const QString TERMINALSETTINGS_TAG; // "TerminalSettings"
    static const QString TERMINALSETTING_TAG;  // "TerminalSetting"
    static const QString KEY_ATTRIBUTE;        // "key"
    static const QString VALUE_ATTRIBUTE;      // "value"

    using SettingsDiff = KvlttyConfig::Differences;

    // SSH 2, "XTerm R6", port 22, forwarding disabled (automatic range 1025 to
    // 65535, port 6401), the default rules, the local encoding.
    DirectShortcut();
    DirectShortcut(const QString& name, bool storedInSettings, const QString& configurationPath);
    DirectShortcut(const DirectShortcut& other) = default;
    DirectShortcut& operator=(const DirectShortcut& other) = default;

    Shortcut* clone() const override { return new DirectShortcut(*this); }
    void load(const ShortcutStore& store, const QString& key) override;
    QStringList localCommands() const override;

    static QString emulationTypeToString(EmulationType type);
    static QList<TerminalString> getDefaultTerminalStrings(TerminalProtocol protocol);

    TerminalProtocol getProtocol() const { return m_Protocol; }
    void setProtocol(TerminalProtocol protocol) { m_Protocol = protocol; }
    EmulationType getEmulationType() const { return m_EmulationType; }
    void setEmulationType(EmulationType type) { m_EmulationType = type; }
    bool mustSendControlH() const { return m_MustSendControlH; }
    void setMustSendControlH(bool on) { m_MustSendControlH = on; }
    bool isTerminalPortUsed() const { return m_IsTerminalPortUsed; }
    void setTerminalPortUsed(bool on) { m_IsTerminalPortUsed = on; }
    bool showTerminal() const { return m_ShowTerminal; }
    void setShowTerminal(bool on) { m_ShowTerminal = on; }
    bool mustStartShell() const { return m_MustStartShell; }
    void setMustStartShell(bool on) { m_MustStartShell = on; }
    bool isForwardingPasswordShared() const { return m_ForwardingPasswordShared; }
    void setForwardingPasswordShared(bool on) { m_ForwardingPasswordShared = on; }
    int getTerminalPort() const { return m_TerminalPort; }
    void setTerminalPort(int port) { m_TerminalPort = port; }
    ForwardingMode getForwardingMode() const { return m_ForwardingMode; }
    void setForwardingMode(ForwardingMode mode) { m_ForwardingMode = mode; }
    int getForwardingAutoMinPort() const { return m_ForwardingAutoMinPort; }
    void setForwardingAutoMinPort(int port) { m_ForwardingAutoMinPort = port; }
    int getForwardingAutoMaxPort() const { return m_ForwardingAutoMaxPort; }
    void setForwardingAutoMaxPort(int port) { m_ForwardingAutoMaxPort = port; }
    int getForwardingPort() const { return m_ForwardingPort; }
    void setForwardingPort(int port) { m_ForwardingPort = port; }
    const QString& getForwardingCommand() const { return m_ForwardingCommand; }
    void setForwardingCommand(const QString& command) { m_ForwardingCommand = command; }
    const QUrl& getForwardingURL() const { return m_ForwardingURL; }
    void setForwardingURL(const QUrl& url) { m_ForwardingURL = url; }
    const QList<TerminalString>& getTerminalStrings() const { return m_TerminalStrings; }
    void setTerminalStrings(const QList<TerminalString>& rules) { m_TerminalStrings = rules; }
    const QString& getHostName() const { return m_HostName; }
    void setHostName(const QString& host) { m_HostName = host; }
    const QString& getHostCommand() const { return m_HostCommand; }
    void setHostCommand(const QString& command) { m_HostCommand = command; }
    const QString& getTerminalEncoding() const { return m_TerminalEncoding; }
    void setTerminalEncoding(const QString& encoding) { m_TerminalEncoding = encoding; }
    // The terminal settings; a copy of the shortcut has a store of its own.
    // They are built from the base session when first asked for: a
    // configuration of many shortcuts loads without building any.
    KvlttyConfig& kvlttyConfig() { return loadedKvlttyConfig(); }
    const KvlttyConfig& kvlttyConfig() const { return loadedKvlttyConfig(); }
    SettingsDiff getTerminalSettingsDiff() const { return loadedKvlttyConfig().diff(); }
    // Rebuilds the terminal settings from the base session and entries.
    void setTerminalSettingsDiff(const SettingsDiff& entries);
    // Writes the settings as kvltty's session `name` (KVLTTY_TMP_SESSION and
    // a suffix of the launch), just before kvltty starts; false (and logged,
    // the reason in error) when the file cannot be created.
    bool writeTempSession(const QString& name, QString* error = nullptr) const;
    // Removes such a session once its kvltty has read it.
    static void removeTempSession(const QString& name);
    // Runs a direct shortcut's terminal session; the monitor installs it.
    using Launcher = std::function<bool(const DirectShortcut&)>;
    static void setLauncher(Launcher launcher);

protected:
    bool internalRun() override;
    void serializeAttributes(ShortcutStore& store, const QString& key) const override;

private:
    TerminalProtocol m_Protocol = SSH2;
    EmulationType m_EmulationType = XTermR6;
    bool m_MustSendControlH = false;
    bool m_IsTerminalPortUsed = false;
    bool m_ShowTerminal = false;
    bool m_MustStartShell = false;
    bool m_ForwardingPasswordShared = false;
    int m_TerminalPort = 22;
    ForwardingMode m_ForwardingMode = ForwardingDisabled;
    int m_ForwardingAutoMinPort = 1025;
    int m_ForwardingAutoMaxPort = 65535;
    int m_ForwardingPort = 6401;
    QString m_ForwardingCommand;
    QUrl m_ForwardingURL;
    QList<TerminalString> m_TerminalStrings;
    QString m_HostName;
    QString m_HostCommand;
    QString m_TerminalEncoding;
    KvlttyConfig& loadedKvlttyConfig() const;

    // Built from m_KvlttyEntries on first use.
    mutable KvlttyConfig m_KvlttyConfig;
    mutable bool m_KvlttyConfigBuilt = false;
    SettingsDiff m_KvlttyEntries;
};

#endif
