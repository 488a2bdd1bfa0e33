// Start-up, end and the small services of the monitor.

#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/foundation/sharedcookiejar.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/monitor/monitorhooks.h"

#include "exe-monitor/config/authorizedhostsmanager.h"
#include "exe-monitor/foundation/branding.h"
#include "controller/session/cfeaui.h"
#include "controller/frontcalls/fcstandard.h"
#include "controller/http/cachemanager.h"
#include "controller/http/httpnotices.h"
#include "exe-monitor/config/configurationconverter.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/connection/cbehttp.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/monitor/zelterminal.h"
#include "exe-monitor/monitor/ftcpserver.h"
#include "exe-monitor/monitor/aboutbox.h"
#include "exe-monitor/monitor/debugconsole.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/monitor/juvmanager.h"
#include "exe-monitor/foundation/logger.h"
#include "exe-monitor/config/loginbox.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitoredthread.h"
#include "exe-monitor/config/passwordsmanager.h"
#include "exe-monitor/monitor/qtsingleapplication.h"
#include "exe-monitor/foundation/questionbox.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/utilities.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QNetworkCookieJar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <cstdio>

// Builds the monitor up from its start options, takes it down again and offers small services
// around it. initialize() works in a fixed order: hooks for the lower layers, the listening port,
// defaults, command-line values, configuration, tray icon and window, protocol logs, and at last
// the requested start. Help and a port that cannot be bound leave this path early. finalize()
// first removes the hooks, then deletes the sessions, the shared managers and the windows. The
// services share the default parent, a widget that owns or stands in for windows when no main
// window is registered.
const int Monitor::LOG_TIMEOUT_DEFAULT = -1;
const int Monitor::DEFAULT_PORT = 6400;
const int Monitor::RELISTEN_DELAY = 120000;
// In milliseconds: the time endMonitor() leaves to running applications before it emits
// aboutToQuit.
const int Monitor::QUIT_DELAY = 3000;
const QString Monitor::DATE_FORMAT_STRING = QStringLiteral("yyyy/MM/dd hh:mm:ss");
const QString Monitor::KERBEROS_REALM_DEFAULT;

namespace {

// The default port 6400 is written out here and has to be changed together with DEFAULT_PORT.
const char Usage[] =
    "Usage: zel [options] [zel file or URL]\n"
    "  -V, --version              show the version and this help\n"
    "  -h, --help                 show the version and this help\n"
    "  -p, --port <port>          listening port (1-65535, default 6400)\n"
    "  -q, --strictPort           do not move to the next free port\n"
    "      --listen[=<mode>]      NONE, ANY, LOCALHOST or AUTO (default AUTO)\n"
    "  -n, --new                  start a new monitor even when one runs\n"
    "  -M, --Minimized            start minimised\n"
    "  -a, --admin                administration mode\n"
    "  -D, --Debug                debug mode\n"
    "  -X, --Close, --close       end after the last connection\n"
    "  -S, --Start <name>         start the stored shortcut\n"
    "  -s, --startDirect          start minimised\n"
    "  -T, --Type <protocol>      TELNET, SSH or SSH2\n"
    "  -H, --Host <host>          -U, --User <user>   -P, --Password <password>\n"
    "  -C, --Cmd <command>        -k, --PuttyKey <key file>\n"
    "  -w, --ShowTerminal         -K, --KeepPassword\n"
    "  -e, --AllowPersistentSave  -f, --ShowFirstLogin\n"
    "  -l, --logplay <file>       replay a protocol log, then end\n"
    "  -L, --logdir <folder>      replay the protocol logs of a folder\n"
    "  -r, --logrec[=<file>]      record a protocol log\n"
    "  -t, --logtimeout <ms>      fixed delay between replayed orders\n"
    "  -A, --Authentication <n>   security level of incoming runtimes (0-3)\n"
    "  -i, --ignoreSettings       -c, --config <file>\n"
    "  -E, --preventErrorBox      -m, --small\n"
    "  -g, --zelfile <file|URL>   -u, --url <URL>\n";

// QFontInfo tells the family that the system matched, not the one asked for: where "arial" is not
// installed, the name of its replacement comes back.
QString familyFor(const QString& name)
{
    return QFontInfo(QFont(name)).family();
}

}

// The generic families stand for the families the system really provides.
void Monitor::resolveFontDefaults()
{
    // Must be read before the options are loaded, as loading sets the application font and uses
    // this copy to go back from a custom one.
    fonts().lineEditFont = QApplication::font("QLineEdit");
    fonts().defaultFont = QFont();
    MONOSPACE_FONT_DEFAULT = familyFor(QStringLiteral("Courier New"));
    // The match for "Courier New" can be a proportional family. In that case the match for
    // "Courier" is taken, whatever its pitch.
    if (!QFontDatabase().isFixedPitch(MONOSPACE_FONT_DEFAULT))
        MONOSPACE_FONT_DEFAULT = familyFor(MONOSPACE_FONT_DEFAULT2);
    SERIF_FONT_DEFAULT = familyFor(QStringLiteral("times new roman"));
    SANSSERIF_FONT_DEFAULT = familyFor(QStringLiteral("arial"));
    CURSIVE_FONT_DEFAULT = familyFor(QStringLiteral("comic sans ms"));
    FANTASY_FONT_DEFAULT = familyFor(QStringLiteral("Techno"));
}

void Monitor::setUp()
{
    // The work is done once, however often the method is called; a repeat would double the
    // connections below, and each signal would then be handled twice.
    if (m_SetUp)
        return;
    m_SetUp = true;
    cleanFileTransferCacheLocation();
    // This link drives the shutdown: endMonitor() only emits aboutToQuit and relies on it to close
    // the windows.
    connect(this, &Monitor::aboutToQuit, this, &Monitor::closeRegisteredZEL);
    connect(HttpNotices::instance(), &HttpNotices::trayMessage, this, &Monitor::displayTrayMessage);
    if (Utilities::debugHttp() != 0) {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/http")
            + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        // Takes the first free number, so the logs of earlier runs on the same day are kept: with
        // 0 and 1 in use, n ends at 2.
        int n = 0;
        while (QFileInfo::exists(folder + QString::number(n) + QStringLiteral(".log")))
            ++n;
        loggingRecord(folder + QString::number(n) + QStringLiteral(".log"), true);
    }
    // Needs both a ping interval of at least 1 ms and an HTTP debug value of at least 256.
    // Deleting the former timer is harmless when there is none.
    if (Utilities::threadPingValue() >= 1 && Utilities::debugHttp() >= 256) {
        delete m_ThreadPingTimer;
        m_ThreadPingTimer = new QTimer(this);
        connect(m_ThreadPingTimer, &QTimer::timeout, MonitoredThreadList::getInstance(),
                &MonitoredThreadList::debugThreadStates);
        m_ThreadPingTimer->start(Utilities::threadPingValue());
    }
}

void Monitor::initialize(const StartOptions& options)
{
    setUp();
    // The lower layers' questions queue with the other boxes, and scripted
    // runs answer them like any box.
    QuestionBox::setAsker(MessageBoxManager::getInstance());
    // The function holds a pointer to this monitor, so finalize() has to take it back before the
    // monitor goes.
    LoginBox::setDefaultParentProvider([this] { return getZELParent(); });
    DirectShortcut::setLauncher(&ZELTerminal::start);
    HTTPShortcut::setLauncher(&CBEHttp::run);
    FCStandard::setResourceCacheClearer([](const QStringList& keys) {
        CacheManager* cache = CacheManager::getInstance();
        // An empty list of keys stands for the whole cache; the loop then has nothing to do.
        if (keys.isEmpty())
            cache->clear();
        for (const QString& key : keys)
            cache->remove(key);
    });
    m_ListeningMode = stringToListeningMode(options.listeningMode);
    if (m_Server && m_Server->isListening())
        setPort(m_Port, false, false);
    // The port is bound first: runtimes may connect while the rest of the
    // start-up runs (the help path binds nothing).
    if (!options.aboutBox && !options.help) {
        // Set ahead of the port, since a runtime may connect as soon as the port is open and its
        // end has to find the flag in place.
        setFlag(CloseAfterLastConnection, options.closeAfterLastConnection);
        setPort(options.port, false, options.strictPort);
        // A port of -1 counts as a failure only if the monitor was to listen; in mode NONE the
        // start goes on.
        if (m_ListeningMode != NONE && m_Port == -1)
            return; // main ends the process
    }
    // A first icon and image path for whatever needs them early; loading the options replaces both
    // with the configured ones where these can be used.
    m_Icon = Branding::getDefaultIcon();
    ConnectionSettings::setImagesPath(getDefaultImagePath());
    AuthorizedHostsManager::getInstance();
    PasswordsManager::getInstance();
    MonitoredThreadList::getInstance();
    Utilities::initStaticCheckBoxes();
    Utilities::initStaticRadioButtons();
    // Has to come before both calls of loadConfigurationAndSettings(), which take the resolved
    // families as their defaults.
    resolveFontDefaults();
    if (options.aboutBox || options.help) {
        loadConfigurationAndSettings();
        // Scripts read the version and the usage on the standard output.
        std::fprintf(stdout, "%s %s\n%s", qPrintable(Utilities::getFE_NAME()),
                     qPrintable(Utilities::getFE_VERSIONBUILD()), Usage);
        // Output to a pipe is buffered. Without the flush a script would wait for the text until
        // the about box is closed.
        std::fflush(stdout);
        showAboutBox();
        return;
    }
    JUVManager::getInstance()->checkJUVVersion();
    setDebug(options.debug);
    setAdmin(options.admin);

    // Must be set before the options are loaded: loading fills in the configured level only while
    // the level is still -1.
    if (options.securityLevel != -1)
        setSecurityLevel(options.securityLevel);
    // Here and in the tests below, -1 or an empty text means that the option was not given, and
    // the member keeps the value it has.
    if (options.terminalProtocol != -1)
        m_TerminalProtocol = options.terminalProtocol;
    if (!options.host.isEmpty())
        m_Host = options.host;
    if (!options.user.isEmpty())
        m_User = options.user;
    if (!options.password.isEmpty())
        m_Password = options.password;
    if (!options.keyFile.isEmpty())
        m_KeyFile = options.keyFile;
    if (!options.command.isEmpty())
        m_Command = options.command;
    if (options.terminalPolicy != -1)
        m_TerminalPolicy = options.terminalPolicy;
    if (options.passwordPolicy != -1)
        m_PasswordPolicy = options.passwordPolicy;
    if (options.persistencePolicy != -1)
        m_PersistencePolicy = options.persistencePolicy;
    if (options.loginBoxPolicy != -1)
        m_LoginBoxPolicy = options.loginBoxPolicy;

    if (!options.configurationFile.isEmpty()) {
        // The other file is brought in before the options are loaded, so the load below already
        // reads from it. If it cannot be used, the user is told by a scheduled box, which does not
        // hold up the start, and the configuration is set up again before the load.
        ConfigurationManager* configuration = ConfigurationManager::getInstance(options.configurationFile);
        if (!configuration->addLocalConfigurationManager(options.configurationFile, false)) {
            MessageBoxManager::getInstance()->scheduleMessage(
                Utilities::getFE_NAME(),
                tr("Alternative configuration file '%1' cannot be used. ZEL will fallback to default configuration file.")
                    .arg(Utilities::normalizePath(options.configurationFile)),
                nullptr, QMessageBox::Warning, QMessageBox::Ok);
            configuration->reInitialize(QString());
        }
    }
    loadConfigurationAndSettings();

    // Without a QtSingleApplication there is neither a tray icon nor messages from further
    // instances. The unique connection keeps a second initialize() from handling each message
    // twice.
    if (QtSingleApplication* application = QtSingleApplication::instance()) {
        createSystemTrayIcon();
        connect(application, &QtSingleApplication::messageReceived, this, &Monitor::processInstanceMessage,
                Qt::UniqueConnection);
    }
    // The options are loaded by now, so the window starts with the configured fonts and icon.
    // Without a window factory the monitor runs with no main window.
    if (MonitorWindowHooks* window = createZEL()) {
        if (options.minimized) {
            window->asWidget()->showMinimized();
        } else {
            window->asWidget()->show();
            window->asWidget()->raise();
            window->asWidget()->activateWindow();
        }
    }

    if (options.ignoreSettings) {
        SettingsManager* settings = SettingsManager::getInstance();
        settings->setSettingsDisabled(true);
        settings->setValue(SettingsManager::SETTINGS_DISABLED_ATTRIBUTE, true, true);
    }
    m_LogTimeOut = options.logTimeOut;
    if (!options.logPlayFile.isEmpty()) {
        loggingPlay(options.logPlayFile, true);
        // With no delay given (-1) the replay runs with 0, and its end closes the monitor through
        // exitAppAfterLog(). With a delay such as 500 the value is kept and this connection is not
        // made, so the monitor stays open afterwards.
        if (m_LogTimeOut == -1) {
            m_LogTimeOut = 0;
            connect(this, &Monitor::loggingStopped, this, &Monitor::exitAppAfterLog, Qt::UniqueConnection);
        }
    }
    if (!options.logDirectory.isEmpty())
        loggingPlay(QDir(options.logDirectory));
    if (!options.logRecordFile.isEmpty()) {
        const QString file = options.logRecordFile;
        const QFileInfo info(file);
        const bool existed = info.exists();
        // An existing regular file that reports itself writable needs no further test. For the
        // rest only an attempt to open tells, for instance whether a new file can be created in
        // the folder.
        bool writable = existed && info.isFile() && info.isWritable();
        if (!writable) {
            QFile probe(file);
            // Append mode keeps the content of a file that exists. A file that the test itself
            // created is removed again, so testing leaves nothing behind.
            writable = probe.open(QIODevice::WriteOnly | QIODevice::Append);
            probe.close();
            if (writable && !existed)
                QFile::remove(file);
        }
        if (writable) {
            // Log controls start from "stopped"; a replay started above is
            // not told that it stopped.
            if (m_ReplaySteps.isEmpty())
                emit loggingStopped();
            loggingRecord(file, true);
        } else {
            writeLog(LogMessage::Error, LogMessage::Important,
                     tr("The protocol log %1 cannot be written").arg(file));
        }
    }
    // Comes last, so that an application started by the options finds the settings, the window and
    // the log recording ready.
    applyStartRequest(options);
}

void Monitor::finalize()
{
    setFlag(Destroying, true);
    // The hooks go before anything is deleted, because some of them lead back to this monitor and
    // would be called on an object that is ending.
    QuestionBox::setAsker(nullptr);
    LoginBox::setDefaultParentProvider(nullptr);
    DirectShortcut::setLauncher(nullptr);
    HTTPShortcut::setLauncher(nullptr);
    FCStandard::setResourceCacheClearer(nullptr);
    // Sessions still open at the end (a replay's, whose log has no end of
    // connection) go while their extensions and report viewers are there.
    qDeleteAll(CFEAui::getSessions());
    JUVManager::deleteInstance();
    VNR_terminateMVC();
    ConfigurationConverter::cleanUp();
    // Deleting the widget normally takes the window out of the list through destroyed() and
    // forgetZEL(). The explicit removal guarantees that the loop ends; it only compares the
    // pointer, which is no longer valid by then.
    while (!m_RegisteredZEL.isEmpty()) {
        MonitorWindowHooks* window = m_RegisteredZEL.first();
        delete window->asWidget();
        m_RegisteredZEL.removeAll(window);
    }
    delete m_DefaultParent;
    m_DefaultParent = nullptr;
    delete m_SystemTrayIcon;
    m_SystemTrayIcon = nullptr;
    stopLogRecording();
    cleanFileTransferCacheLocation();
}

void Monitor::setAdmin(bool on)
{
    // The configuration manager is told even if the mode stays the same, while the signal to the
    // windows is sent only on a change.
    ConfigurationManager::getInstance()->setAdminMode(on);
    if (isAdmin() == on)
        return;
    setFlag(AdminFlag, on);
    emit adminChanged(on);
}

// A number that is neither TELNET nor SSH2 gives "SSH", which matches the fallback of
// stringToTerminalProtocol().
QString Monitor::terminalProtocolToString(int protocol)
{
    if (protocol == TELNET)
        return QStringLiteral("TELNET");
    if (protocol == SSH2)
        return QStringLiteral("SSH2");
    return QStringLiteral("SSH");
}

// Looks for the name anywhere in the text and ignores case, so "use ssh2" gives SSH2. TELNET is
// tested first and wins if both names occur; an empty or unknown text gives SSH.
int Monitor::stringToTerminalProtocol(const QString& text)
{
    if (text.contains(QLatin1String("TELNET"), Qt::CaseInsensitive))
        return TELNET;
    if (text.contains(QLatin1String("SSH2"), Qt::CaseInsensitive))
        return SSH2;
    return SSH;
}

QWidget* Monitor::getDefaultParent()
{
    if (!m_DefaultParent) {
        // Has no parent of its own, so the monitor must delete it, as quitMonitor() and finalize()
        // do. Both reset the pointer, and a later call would create a new widget.
        m_DefaultParent = new QWidget;
        m_DefaultParent->setObjectName(QStringLiteral("MonitorDefaultParent"));
        m_DefaultParent->setWindowTitle(Utilities::getFE_NAME());
        m_DefaultParent->setWindowIconText(Utilities::getFE_NAME());
        m_DefaultParent->setWindowIcon(m_Icon);
    }
    return m_DefaultParent;
}

QWidget* Monitor::getZELParent()
{
    // The result can be a main window that the user closes later, so ask for it each time instead
    // of keeping it.
    return m_RegisteredZEL.isEmpty() ? getDefaultParent() : m_RegisteredZEL.first()->asWidget();
}

void Monitor::startBusyCursor()
{
    // Override cursors form a stack. Each call pushes one and its own timer pops one after 2000
    // ms, so overlapping calls stay balanced: two calls one second apart show the busy cursor for
    // three seconds.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QTimer::singleShot(2000, this, &Monitor::resetCursor);
}

void Monitor::resetCursor()
{
    // The stack may be empty by now if other code has already restored the cursor.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void Monitor::clearSettings()
{
    SettingsManager* settings = SettingsManager::getInstance();
    // Only the application and form settings are removed here. The signal then reaches the
    // registered windows, which update their clear button.
    settings->remove(SettingsManager::getAPPLICATION_TAG());
    settings->remove(SettingsManager::getFORM_TAG());
    emit settingsCleared();
}

void Monitor::showAboutBox()
{
    // The box lives on the stack, so execDialog() has to return only after the box is closed.
    AboutBox box(getZELParent());
    MessageBoxManager::getInstance()->execDialog(&box);
}

void Monitor::showDebugConsole()
{
    DebugConsoleSink* console = getDebugConsole();
    if (!console) {
        // The default parent owns the console, so the console does not depend on a main window and
        // goes when that parent is deleted.
        console = new DebugConsole(getDefaultParent());
        setDebugConsole(console);
    }
    QWidget* window = console->asWidget();
    window->show();
    window->raise();
    window->activateWindow();
}

QNetworkCookieJar* Monitor::getCookieJar()
{
    // The monitor keeps no jar itself. This method and setCookieJar() both work on the shared one,
    // after naming the monitor as its owner.
    SharedCookieJar::setOwner(this);
    return SharedCookieJar::get();
}

void Monitor::setCookieJar(QNetworkCookieJar* jar)
{
    SharedCookieJar::setOwner(this);
    SharedCookieJar::replace(jar);
}
