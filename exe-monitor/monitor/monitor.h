#ifndef ZEL_MONITOR_H
#define ZEL_MONITOR_H

#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/connection/replaylogreader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class DebugConsoleSink;
class FTcpServer;
class NetworkAuthenticationCache;
class Logger;
class MonitorWindowHooks;
class QAction;
class QMenu;
class QNetworkAccessManager;
class QNetworkCookieJar;
class QNetworkReply;
class QStyle;
class QSystemTrayIcon;
class QTimer;
class Shortcut;

// The application controller of zel: one object per process, reached from
// everywhere through getInstance(). It listens for runtimes, keeps the model
// of open connections, the registered main windows, the monitor options and
// the command-line overrides of started shortcuts, records and replays
// protocol logs and ends the process in order.
//
// The layers below it never name it: they log and read the debug flag
// through the foundation's Diagnostics, whose sink the monitor installs when
// it is created.
class Monitor : public QObject, public Diagnostics::Sink {
    Q_OBJECT
public:
    class ConnectionsModel;
    struct ModelConnection;

    enum ListeningMode { NONE = 0, ANY = 1, LOCALHOST = 2, AUTO = 3 };
    enum TerminalProtocol { TELNET = 0, SSH = 2, SSH2 = 3 };

    static const int LOG_TIMEOUT_DEFAULT;      // -1: the recorded times
    static const int DEFAULT_PORT;             // 6400
    static const int RELISTEN_DELAY;           // 120000 ms
    static const int QUIT_DELAY;               // 3000 ms
    static const QString DATE_FORMAT_STRING;   // "yyyy/MM/dd hh:mm:ss"
    static const QString KERBEROS_REALM_DEFAULT;

    // Instance-message types.
    static const QString INSTANCE_MESSAGE_TYPE_SHORTCUT_STRING;      // "shortcut"
    static const QString INSTANCE_MESSAGE_TYPE_SHORTCUT_FILE_STRING; // "shortcutFile"
    static const QString INSTANCE_MESSAGE_URL_STRING;                // "\r"
    static const QString INSTANCE_MESSAGE_DIRECT_STRING;             // "direct"
    static const QString INSTANCE_MESSAGE_HELP_STRING;               // "help"
    static const QString INSTANCE_MESSAGE_SHOW_STRING;               // "show"

    // Monitor options: names of their keys (configuration file or settings).
    static const QString IMAGES_PATH_ATTRIBUTE;
    static const QString ICON_FILEPATH_ATTRIBUTE;
    static const QString FONT_TAG;
    static const QString OVERRIDE_DEFAULT_FONT_ATTRIBUTE;
    static const QString DEFAULT_FONT_ATTRIBUTE;
    static const QString OVERRIDE_MONOSPACE_FONT_ATTRIBUTE;
    static const QString MONOSPACE_FONT_ATTRIBUTE;
    static const QString SERIF_FONT_ATTRIBUTE;
    static const QString SANSSERIF_FONT_ATTRIBUTE;
    static const QString CURSIVE_FONT_ATTRIBUTE;
    static const QString FANTASY_FONT_ATTRIBUTE;
    static const QString PING_TIMEOUT_ATTRIBUTE;
    static const QString DIALOGS_BUTTONS_STYLE_ATTRIBUTE;
    static const QString PROXY_TYPE_ATTRIBUTE;
    static const QString PROXY_URL_ATTRIBUTE;
    static const QString PROXY_BYPASS_ATTRIBUTE;
    static const QString HTTP_RETRIES_ATTRIBUTE;
    static const QString HTTP_RETRIES_SCHEME_ATTRIBUTE;
    static const QString NOTIFICATIONS_TRAY_MESSAGES_ATTRIBUTE;
    static const QString SECURITY_LEVEL_ATTRIBUTE;
    static const QString REPORT_PRINTER_BEHAVIOR_ATTRIBUTE;
    static const QString REPORT_PRINTER_ATTRIBUTE;
    static const QString REPORT_FONT_BEHAVIOR_ATTRIBUTE;
    static const QString REPORT_FONT_ATTRIBUTE;
    static const QString CONSOLE_DISPLAYS_ERRORS_ATTRIBUTE;
    static const QString CONSOLE_DISPLAYS_NETWORKTHREADS_ATTRIBUTE;
    static const QString CONSOLE_DISPLAYS_JUV_ATTRIBUTE;
    static const QString CONSOLE_DISPLAYS_HTTP_ATTRIBUTE;
    static const QString CONSOLE_DISPLAYS_SHORTCUTS_ATTRIBUTE;
    static const QString CONSOLE_DISPLAYS_WEBCONTAINER_ATTRIBUTE;
    static const QString CONSOLE_DISPLAYS_FILETRANSFER_ATTRIBUTE;
    static const QString CONSOLE_MINIMUM_LEVEL_ATTRIBUTE;
    static const QString WEBCOMPONENT_DEBUG_ATTRIBUTE;
    static const QString MONITOR_BUTTONS_STYLE_ATTRIBUTE;
    static const QString HTTP_RETRIES_SCHEME_DEFAULT;   // "1;1;1;2;2;2;4;4;4"
    static const QString REPORT_PRINTER_DEFAULT;        // null: none chosen
    static const int OVERRIDE_DEFAULT_FONT_DEFAULT;     // 0: unchecked
    static const int OVERRIDE_MONOSPACE_FONT_DEFAULT;   // 0: unchecked
    static const int MONITOR_BUTTONS_STYLE_DEFAULT;     // 2: flat, with icons
    // Generic font families and the families that stand for them; start-up
    // replaces each default by the family the system really provides.
    static QString MONOSPACE_FONT_DEFAULT;
    static const QString MONOSPACE_FONT_DEFAULT2;
    static QString SERIF_FONT_DEFAULT;
    static QString SANSSERIF_FONT_DEFAULT;
    static QString CURSIVE_FONT_DEFAULT;
    static QString FANTASY_FONT_DEFAULT;

    // Bits of the flag word.
    enum Flag {
        AlwaysAcceptHostKey = 0x1,
        DebugFlag = 0x2,
        AdminFlag = 0x4,
        CloseAfterLastConnection = 0x8,
        OverrideDefaultFont = 0x10,
        ProxyBypass = 0x20,
        HttpRetries = 0x40,
        PingTimeoutFixed = 0x80,
        Recording = 0x100,
        Destroying = 0x200,
        Quitting = 0x400,
        ConsoleErrors = 0x800,
        ConsoleNetworkThreads = 0x1000,
        ConsoleJUV = 0x2000,
        ConsoleHTTP = 0x4000,
        ConsoleShortcuts = 0x8000,
        ConsoleWebContainer = 0x10000,
        ConsoleFileTransfer = 0x20000,
        WebComponentDebug = 0x40000
    };

    // Start-up values handed over by main (see Monitor::initialize).
    struct StartOptions {
        int port = 6400;
        QString logDirectory;
        QString logRecordFile;
        int logTimeOut = -1;
        QString logPlayFile;
        bool strictPort = false;
        bool help = false;
        bool aboutBox = false;
        bool debug = false;
        bool admin = false;
        bool closeAfterLastConnection = false;
        bool preventErrorBox = false;
        bool minimized = false;
        int terminalPolicy = -1;
        int passwordPolicy = -1;
        int persistencePolicy = -1;
        int loginBoxPolicy = -1;
        int securityLevel = -1;
        QString user, host, command, password;
        int terminalProtocol = -1;
        QString shortcutName;
        QUrl shortcutFileUrl;
        QString keyFile;
        bool ignoreSettings = false;
        QString configurationFile;
        QString applicationUrl;
        QString listeningMode;
    };

    static Monitor* getInstance();

    // ---- Start-up and end (monitor.cpp) -------------------------------------
    void initialize(const StartOptions& options);
    // The end-of-process steps of the monitor (cache emptied, extension
    // libraries unloaded, windows and styles deleted); main runs them after
    // the event loop, while the application object still exists.
    void finalize();

    bool isDebug() const override { return testFlag(DebugFlag); }
    bool isAdmin() const { return testFlag(AdminFlag); }
    bool isQuitting() const { return testFlag(Quitting); }
    bool isDestroying() const { return testFlag(Destroying); }
    bool testFlag(Flag flag) const { return (m_Flags & flag) != 0; }
    void setFlag(Flag flag, bool on);

    static QString terminalProtocolToString(int protocol);
    static int stringToTerminalProtocol(const QString& text);

    QWidget* getDefaultParent();
    QWidget* getZELParent();
    const QIcon& getIcon() const { return m_Icon; }
    // The busy cursor for two seconds: the start feedback of shortcuts.
    void startBusyCursor();
    void clearSettings();
    // The About box, modal, parented to the monitor window (or the default
    // parent until one is registered); a scripted run accepts it at once.
    void showAboutBox();
    // Builds the debug console on first use (and again after its Close
    // button), then shows, raises and activates it.
    void showDebugConsole();
    QNetworkCookieJar* getCookieJar();
    void setCookieJar(QNetworkCookieJar* jar);

    // ---- Listening server (monitor_server.cpp) ------------------------------
    static int stringToListeningMode(const QString& text);
    void setListeningMode(int mode) { m_ListeningMode = mode; }
    int getListeningMode() const { return m_ListeningMode; }
    int getPort() const { return m_Port; }
    void setPort(int port, bool anyAddressRequested, bool strict);
    bool isListening() const;
    // True while the server listens on every address (not localhost only).
    bool isListeningOnAnyAddress() const;
    void stopRelistenTimer() override;
    bool isRelistenPending() const;
    void endMonitorIfNeeded();
    // Under -X, the last session ended while the report viewer ran: the
    // viewer's end (a version probe's too) checks again.
    bool isEndAwaitingViewer() const { return m_EndAwaitsViewer; }

    // ---- Shutdown and main windows (monitor_shutdown.cpp) -------------------
    // A main window registers itself while it exists; it is given the debug
    // and admin flags, the clearing of the settings and their reload through
    // its hooks. A window destroyed without unregistering leaves the list.
    void registerZEL(MonitorWindowHooks* window);
    void unRegisterZEL(MonitorWindowHooks* window);
    QList<QWidget*> registeredZEL() const;
    // The main window lives in a layer above the monitor: the program sets
    // the factory that builds one (the window registers itself). Without a
    // factory (tools, tests of the monitor alone) no window is created.
    using WindowFactory = std::function<MonitorWindowHooks*()>;
    static void setWindowFactory(WindowFactory factory);
    // A new main window from the factory, not yet shown; null without one.
    MonitorWindowHooks* createZEL();
    // Opens the AUI tree viewer on the session of that row of the
    // connections model; debug mode only, nothing for a row that is not there.
    void openConnectionDebugTree(int row) const;

    // ---- Main-window properties (monitor_shutdown.cpp) ----------------------
    // Texts that test automation writes through the main window's properties.
    struct WindowProperties {
        QString serverUrl, applicationName, proxy, proxyMode, pkcs12ClientCertificate,
            kerberosRealm, forcedUserName;
    };
    WindowProperties& windowProperties() { return m_WindowProperties; }
    // Stores the name and starts that application at once through a
    // temporary HTTP shortcut on the server URL, the proxy and the forced
    // user of the properties.
    void setAppName(const QString& name);

    // ---- Settings (monitor_settings.cpp) ------------------------------------
    void loadConfigurationAndSettings();
    void setRetryOnHTTPError(bool on);
    bool mustRetryOnHTTPError();
    void setHTTPRetriesScheme(const QString& scheme);
    QString getHTTPRetriesScheme();
    QList<int> getHTTPRetriesList();
    // Kept in ConnectionSettings, where the sessions' image services read it.
    QString getImagesPath() const;
    const QFont& getDefaultFont() const { return fonts().defaultFont; }
    // The line-edit font of the start, before any overriding: what the
    // default font returns to when overriding is off.
    const QFont& getStartupFont() const { return fonts().lineEditFont; }
    // The connections' settings live in ConnectionSettings; these read and
    // write them there. A ping time-out set here wins over the configuration.
    int getPingTimeout() const;
    void setPingTimeout(int seconds);
    int getDialogsButtonsStyle() const { return m_DialogsButtonsStyle; }
    // The proxy settings live where the HTTP workers read them (HttpSettings).
    int getProxyType() const;
    QUrl getProxyURL() const;
    bool areTrayNotificationsOn() const { return m_TrayNotifications; }
    void setTrayNotifications(bool on) { m_TrayNotifications = on; }
    // -1 until -A or a load of the configuration gives one.
    int getSecurityLevel() const;
    void setSecurityLevel(int level);
    int getReportPrinterBehavior() const { return m_ReportPrinterBehavior; }
    const QString& getReportPrinter() const { return m_ReportPrinter; }
    int getReportFontBehavior() const { return m_ReportFontBehavior; }
    const QFont& getReportFont() const { return fonts().reportFont; }
    int getConsoleMinimumLevel() const { return m_ConsoleMinimumLevel; }
    void setConsoleMinimumLevel(int level) { m_ConsoleMinimumLevel = level; }

    // ---- Paths and caches (monitor_paths.cpp) -------------------------------
    static QString getDefaultImagePath();
    static QString getWebComponentPath();
    static QString getFileTransferCacheLocation();
    static void cleanFileTransferCacheLocation();

    // ---- Diagnostic log (monitor_core.cpp) ----------------------------------
    // Safe from any thread: lines written outside the GUI thread are carried
    // to it by a queued call.
    Q_INVOKABLE void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level,
                              const QString& text, const QString& connectionId = QStringLiteral("-1")) override;
    // Whether a line of that type and level is shown on the debug console.
    bool isShownOnConsole(int type, int level) const;
    // The debug console registers itself (null unregisters); lines reach it
    // while its widget is visible and until that widget is destroyed.
    void setDebugConsole(DebugConsoleSink* console);
    DebugConsoleSink* getDebugConsole() const { return m_DebugConsoleWidget ? m_DebugConsole : nullptr; }

    // Protocol log writer (GUI thread). Starting again while recording moves
    // on to the new file.
    void startLogRecording(const QString& fileName);
    void stopLogRecording();
    bool isLogRecording() const { return testFlag(Recording); }
    // The file being recorded to; empty while nothing is recorded.
    const QString& getLogRecordingFile() const { return m_LogRecordingFile; }

    // ---- Log recording and replay (monitor_logging.cpp) ---------------------
    void loggingRecord(const QString& path, bool start);
    bool loggingPlay(const QString& path, bool play);
    bool loggingPlay(const QDir& dir);
    void loggingPause(bool pause);
    void loggingStop();
    void loggingTimeOut();
    void setLogTimeOut(int milliseconds) { m_LogTimeOut = milliseconds; }

    // ---- Instance messages and shortcut start (monitor_instance.cpp) --------
    // The message a second start sends; null when there is nothing to send.
    static QString buildInstanceMessage(const StartOptions& options);
    Shortcut* overrideShortcutAttributesWithMonitor(Shortcut* shortcut) const;
    Shortcut* overrideShortcutAttributesWithInstanceMessage(Shortcut* shortcut, const QStringList& fields) const;
    bool startShortcut(const QString& name, bool silent);
    // The stored shortcut of that row of the shortcuts model.
    bool startShortcut(int row);
    void sendZELFileOpen(const QString& path);

    // ---- @-variables (monitor_variables.cpp) --------------------------------
    QString mapAtVariables(const QString& text, int port, const QString& userName, const QString& ipAddress,
                           bool automaticPort);
    static QString mapEnvironmentVariables(const QString& text);

    // ---- Services for connections (monitor_services.cpp) --------------------
    ConnectionsModel* getConnectionsModel();
    // A session that built its user interface takes its row (the user-
    // interface root calls it); the row leaves when the session ends.
    void addConnection(int connectionId, const QString& name, const QString& type) override;
    void changeConnectionText(int connectionId, const QString& text) override;
    void changeConnectionWindowTitles(int connectionId, const QStringList& titles) override;
    void ktbMessage(const QString& type, const QString& number, const QString& text);

    // ---- Tray, shortcuts, terminals, system information ---------------------
    // (monitor_tray.cpp, shortcutsmodel.*, terminalsmodel.*, systeminformation.cpp)
    class ShortcutsModel;
    class TerminalsModel;
    ShortcutsModel* getShortcutsModel();
    TerminalsModel* getTerminalsModel();
    // Creates the tray icon where the desktop has a system tray; without one
    // the monitor says so once in the log and works the same.
    void createSystemTrayIcon();
    QSystemTrayIcon* getSystemTrayIcon() const { return m_SystemTrayIcon; }
    // Rebuild requests of one pass of the event loop give one rebuild.
    void updateTrayMenu();
    void realUpdateTrayMenu();
    // The tray menu's entries: a submenu per kind of shortcut, Show or Hide,
    // Quit. Fills the given (empty) menu.
    void fillTrayMenu(QMenu* menu);
    void showRegisteredZEL();
    void hideRegisteredZEL();
    void on_m_SystemTrayIcon_activated(int activationReason);
    void on_m_SystemTrayMenu_triggered(QAction* action);
    void displayTrayMessage(const QString& title, const QString& message);
    // The credentials that the terminal sessions and the dictionary downloads
    // share: created with its first owner, gone 100 ms after its last one.
    NetworkAuthenticationCache* addTerminalAuthenticationCacheOwner(QObject* owner);
    void removeTerminalAuthenticationCacheOwner(QObject* owner);
    // One line describing the machine (platform, system, screen); blocks
    // while uname and xprop run.
    QString getSystemInformation() const;
    // ---- end of tray, shortcuts, terminals, system information --------------

    // ---- Styles (monitor_core.cpp) ------------------------------------------
    // The widget style of a look-and-feel name, created once and kept (an
    // unknown name is remembered as null). GUI thread.
    static QStyle* getLFStyle(const QString& name);

signals:
    void debugChanged(bool debug);
    void adminChanged(bool admin);
    void settingsCleared();
    void connectionRemoved(int connectionId);
    void loggingTotalStepsChanged(int total);
    void loggingProgressChanged(int progress);
    void loggingStopped();
    void loggingRecord(QString path);
    void loggingAddTooltipRequested(QString text);
    void loggingRemoveTooltipRequested();
    void aboutToQuit();
    // Every line that reached the GUI thread, for tests and tools.
    void logWritten(int type, int level, const QString& text, const QString& connectionId);

public slots:
    void setDebug(bool on) override;

public:
    void setAdmin(bool on);
    int newConnectionForReplay();
    void endMonitor();
    void resetCursor();
    void processInstanceMessage(const QString& message);
    void exitAppAfterLog();
    void closeRegisteredZEL();
    void quitMonitor();
    void on_shortcut_replyfinished(QNetworkReply* reply);

private:
    Monitor();
    void dispatchLog(int type, int level, const QString& text, const QString& connectionId);
    void setUp();
    void resolveFontDefaults();
    void applyStartRequest(const StartOptions& options);
    Shortcut* findStoredShortcut(const QString& name);
    bool runCopy(Shortcut* shortcut, const QStringList& fields);
    void downloadShortcutFile(const QUrl& url, const QStringList& fields);
    Shortcut* makeApplicationShortcut(const QUrl& url) const;
    Shortcut* applyOverrides(Shortcut* shortcut, const QStringList& values, bool fromMessage) const;
    bool loadLogFile(const QString& path);
    void stopReplayTimer();
    void startReplayTimer(int milliseconds);
    bool waitsForReplayedInput(const ReplayStep& step);
    void watchSession(int connectionId);
    void onSessionRemoved(int connectionId);
    void forgetZEL(MonitorWindowHooks* window);
    void onRelistenTimeout();

    quint32 m_Flags = HttpRetries;
    QMutex m_AtVariablesMutex;

    // Log dispatch and recording.
    Logger* m_Logger = nullptr;
    QString m_LogRecordingFile;
    DebugConsoleSink* m_DebugConsole = nullptr;
    QPointer<QWidget> m_DebugConsoleWidget;
    int m_ConsoleMinimumLevel = 10;
    QString m_SystemInformation;

    // Replay.
    QList<ReplayStep> m_ReplaySteps;
    QList<int> m_ReplayConnections;
    QStringList m_ReplayFiles;
    int m_ReplayFileIndex = 0;
    int m_LogVersion = 1;
    int m_LogTimeOut = -1;
    int m_LogTotal = 0;
    int m_LogProgress = 0;
    int m_LogIndex = 0;
    // Since when the next step waits for its session's input.
    QElapsedTimer m_ReplayInputWait;

    // Timers, created by zel_monitor.
    QTimer* m_ReplayTimer = nullptr;
    QTimer* m_ThreadPingTimer = nullptr;
    QTimer* m_RelistenTimer = nullptr;
    bool m_EndAwaitsViewer = false;

    // Listening.
    FTcpServer* m_Server = nullptr;
    int m_Port = -1;
    int m_ListeningMode = AUTO;

    // Windows and helpers (children of the monitor or top-level windows).
    QWidget* m_DefaultParent = nullptr;
    QSystemTrayIcon* m_SystemTrayIcon = nullptr;
    QList<MonitorWindowHooks*> m_RegisteredZEL;
    WindowProperties m_WindowProperties;
    ConnectionsModel* m_ConnectionsModel = nullptr;
    QNetworkAccessManager* m_NetworkAccessManager = nullptr;
    QIcon m_Icon;
    bool m_SetUp = false;

    // Command-line overrides of started shortcuts.
    int m_TerminalProtocol = -1;
    QString m_Host, m_User, m_Password, m_KeyFile, m_Command;
    int m_TerminalPolicy = -1, m_PasswordPolicy = -1, m_PersistencePolicy = -1, m_LoginBoxPolicy = -1;
    // The fields of each later start whose shortcut file is still
    // downloading, by its answer: starts overlap, and each runs with its own.
    QMap<QNetworkReply*, QStringList> m_ShortcutDownloads;

    // Options.
    int m_DialogsButtonsStyle = 2;
    bool m_TrayNotifications = true;
    int m_ReportPrinterBehavior = 2;
    QString m_ReportPrinter;
    int m_ReportFontBehavior = 2;
    // Made on first use: a QFont loads the font database, which the start-up
    // does only after the port is bound.
    struct Fonts {
        QFont defaultFont;
        QFont lineEditFont;
        QFont reportFont;
    };
    Fonts& fonts() const
    {
        if (!m_Fonts)
            m_Fonts.reset(new Fonts);
        return *m_Fonts;
    }
    mutable std::unique_ptr<Fonts> m_Fonts;

    // ---- Tray, shortcuts, terminals (monitor_tray.cpp) ----------------------
    ShortcutsModel* m_ShortcutsModel = nullptr;
    TerminalsModel* m_TerminalsModel = nullptr;
    QPointer<QMenu> m_SystemTrayMenu;
    QMap<QAction*, Shortcut*> m_TrayMenuShortcuts;
    QTimer* m_TrayMenuTimer = nullptr;
    bool m_NoTrayLogged = false;
    // ---- end of tray, shortcuts, terminals ----------------------------------
};

#endif
