// The monitor options, each read from its one home: the monitor element of
// the configuration file or the per-user settings ("ZEL/Monitor/").

#include "exe-monitor/monitor/monitor.h"

#include "controller/http/httpsettings.h"
#include "exe-monitor/monitor/monitorhooks.h"

#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/foundation/branding.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "view/widget/wpushbutton.h"

#include <QApplication>
#include <QIcon>
#include <QMutexLocker>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

// Reads the options of the monitor and spreads them over their users: members and flags of the
// monitor, ConnectionSettings, HttpSettings, and the fonts of Qt. The constants are the keys and
// fallbacks; the small helpers pick the store and turn its text into a bool or a number.
// loadConfigurationAndSettings() does the whole load and can run again, ending with the registered
// windows and the shortcuts. A ping timeout set by setPingTimeout() and a security level other
// than -1 survive such a reload.
const QString Monitor::IMAGES_PATH_ATTRIBUTE = QStringLiteral("imagesPath");
const QString Monitor::ICON_FILEPATH_ATTRIBUTE = QStringLiteral("iconFilePath");
const QString Monitor::FONT_TAG = QStringLiteral("Fonts/");
// Built from FONT_TAG, here "Fonts/overrideDefaultFont", so FONT_TAG has to stay defined above it:
// statics of one file are initialised from top to bottom.
const QString Monitor::OVERRIDE_DEFAULT_FONT_ATTRIBUTE = FONT_TAG + QStringLiteral("overrideDefaultFont");
const QString Monitor::DEFAULT_FONT_ATTRIBUTE = FONT_TAG + QStringLiteral("default");
const QString Monitor::OVERRIDE_MONOSPACE_FONT_ATTRIBUTE = FONT_TAG + QStringLiteral("overrideMonospaceFont");
const QString Monitor::MONOSPACE_FONT_ATTRIBUTE = FONT_TAG + QStringLiteral("monospace");
const QString Monitor::SERIF_FONT_ATTRIBUTE = FONT_TAG + QStringLiteral("serif");
const QString Monitor::SANSSERIF_FONT_ATTRIBUTE = FONT_TAG + QStringLiteral("sans-serif");
const QString Monitor::CURSIVE_FONT_ATTRIBUTE = FONT_TAG + QStringLiteral("cursive");
const QString Monitor::FANTASY_FONT_ATTRIBUTE = FONT_TAG + QStringLiteral("fantasy");
const QString Monitor::PING_TIMEOUT_ATTRIBUTE = QStringLiteral("pingTimeout");
const QString Monitor::DIALOGS_BUTTONS_STYLE_ATTRIBUTE = QStringLiteral("dialogsButtonsStyle");
const QString Monitor::PROXY_TYPE_ATTRIBUTE = QStringLiteral("proxyType");
const QString Monitor::PROXY_URL_ATTRIBUTE = QStringLiteral("proxyURL");
const QString Monitor::PROXY_BYPASS_ATTRIBUTE = QStringLiteral("proxyBypass");
const QString Monitor::HTTP_RETRIES_ATTRIBUTE = QStringLiteral("httpRetries");
const QString Monitor::HTTP_RETRIES_SCHEME_ATTRIBUTE = QStringLiteral("httpRetriesScheme");
const QString Monitor::NOTIFICATIONS_TRAY_MESSAGES_ATTRIBUTE = QStringLiteral("notificationsTrayMessages");
const QString Monitor::SECURITY_LEVEL_ATTRIBUTE = QStringLiteral("securityLevel");
const QString Monitor::REPORT_PRINTER_BEHAVIOR_ATTRIBUTE = QStringLiteral("reportPrinterBehavior");
const QString Monitor::REPORT_PRINTER_ATTRIBUTE = QStringLiteral("reportPrinter");
const QString Monitor::REPORT_FONT_BEHAVIOR_ATTRIBUTE = QStringLiteral("reportFontBehavior");
const QString Monitor::REPORT_FONT_ATTRIBUTE = QStringLiteral("reportFont");
const QString Monitor::REPORT_PRINTER_DEFAULT;
const int Monitor::OVERRIDE_DEFAULT_FONT_DEFAULT = 0;
const int Monitor::OVERRIDE_MONOSPACE_FONT_DEFAULT = 0;
const int Monitor::MONITOR_BUTTONS_STYLE_DEFAULT = 2;
const QString Monitor::CONSOLE_DISPLAYS_ERRORS_ATTRIBUTE = QStringLiteral("consoleDisplaysErrors");
const QString Monitor::CONSOLE_DISPLAYS_NETWORKTHREADS_ATTRIBUTE = QStringLiteral("consoleDisplaysNetworkThreads");
const QString Monitor::CONSOLE_DISPLAYS_JUV_ATTRIBUTE = QStringLiteral("consoleDisplaysJUV");
const QString Monitor::CONSOLE_DISPLAYS_HTTP_ATTRIBUTE = QStringLiteral("consoleDisplaysHTTP");
const QString Monitor::CONSOLE_DISPLAYS_SHORTCUTS_ATTRIBUTE = QStringLiteral("consoleDisplaysShortcuts");
const QString Monitor::CONSOLE_DISPLAYS_WEBCONTAINER_ATTRIBUTE = QStringLiteral("consoleDisplaysWebContainer");
const QString Monitor::CONSOLE_DISPLAYS_FILETRANSFER_ATTRIBUTE = QStringLiteral("consoleDisplaysFileTransfer");
const QString Monitor::CONSOLE_MINIMUM_LEVEL_ATTRIBUTE = QStringLiteral("consoleMinimumLevel");
const QString Monitor::WEBCOMPONENT_DEBUG_ATTRIBUTE = QStringLiteral("webComponentDebug");
const QString Monitor::MONITOR_BUTTONS_STYLE_ATTRIBUTE = QStringLiteral("monitorButtonsStyle");
const QString Monitor::HTTP_RETRIES_SCHEME_DEFAULT = QStringLiteral("1;1;1;2;2;2;4;4;4");
// The generic family defaults without const are only start values. resolveFontDefaults()
// overwrites them with families the system provides, and has to run before the options are loaded.
QString Monitor::MONOSPACE_FONT_DEFAULT = QStringLiteral("Courier New");
const QString Monitor::MONOSPACE_FONT_DEFAULT2 = QStringLiteral("Courier");
QString Monitor::SERIF_FONT_DEFAULT = QStringLiteral("times new roman");
QString Monitor::SANSSERIF_FONT_DEFAULT = QStringLiteral("arial");
QString Monitor::CURSIVE_FONT_DEFAULT = QStringLiteral("comic sans ms");
QString Monitor::FANTASY_FONT_DEFAULT = QStringLiteral("Techno");

namespace {

// The choice between configured() and stored() decides which store an option comes from; the wrong
// one would look up the key in a place where it is not kept.
QVariant configured(const QString& name, const QVariant& defaultValue)
{
    return ConfigurationManager::getInstance()->getMonitorAttribute(name, defaultValue);
}

QVariant stored(const QString& name, const QVariant& defaultValue)
{
    return SettingsManager::getInstance()->getMonitorAttribute(name, defaultValue, nullptr, true);
}

// A value that is already a bool, such as the default passed in, is taken as it is. Text from the
// store goes through isSAYesLike() instead, because QVariant::toBool() would count a word like
// "no" as true.
bool storedBool(const QString& name, bool defaultValue)
{
    const QVariant value = stored(name, defaultValue);
    return value.type() == QVariant::Bool ? value.toBool() : Utilities::isSAYesLike(value.toString());
}

bool configuredBool(const QString& name, bool defaultValue)
{
    const QVariant value = configured(name, defaultValue);
    return value.type() == QVariant::Bool ? value.toBool() : Utilities::isSAYesLike(value.toString());
}

// The value passes through text, so numbers and strings from the store are treated alike: "12"
// gives 12, while "abc" or an empty text gives the default. No range is applied, "-5" gives -5.
int configuredInt(const QString& name, int defaultValue)
{
    bool ok = false;
    const int value = configured(name, defaultValue).toString().toInt(&ok);
    return ok ? value : defaultValue;
}

}

void Monitor::loadConfigurationAndSettings()
{
    ConfigurationManager::getInstance();
    SettingsManager::getInstance();

    ConnectionSettings::setImagesPath(
        Utilities::normalizePath(configured(IMAGES_PATH_ATTRIBUTE, getDefaultImagePath()).toString()));
    const QString iconPath = configured(ICON_FILEPATH_ATTRIBUTE, QString()).toString();
    const QIcon icon = iconPath.isEmpty() ? QIcon() : QIcon(iconPath);
    // Qt 5 makes an icon of any file name and reads the file when it is
    // drawn, so the icon that falls back is the one that draws nothing (no
    // file, no picture in it). Its list of sizes tells nothing: an SVG icon
    // lists none, as it draws at any size.
    const bool drawn = !icon.isNull() && !icon.pixmap(QSize(16, 16)).isNull();
    // The icon is pushed to the default parent and the tray icon only if they exist already. A
    // default parent created later takes m_Icon by itself in getDefaultParent().
    m_Icon = drawn ? icon : Branding::getDefaultIcon();
    if (m_DefaultParent)
        m_DefaultParent->setWindowIcon(m_Icon);
    if (m_SystemTrayIcon)
        m_SystemTrayIcon->setIcon(m_Icon);

    // The flag set at the end is true only if the override is on, a font is stored and its text
    // can be parsed. It therefore tells whether a custom font is in use, not merely whether one
    // was asked for.
    bool overrideFont = storedBool(OVERRIDE_DEFAULT_FONT_ATTRIBUTE, false);
    if (overrideFont) {
        const QString text = stored(DEFAULT_FONT_ATTRIBUTE, QString()).toString();
        if (!text.isEmpty()) {
            overrideFont = fonts().defaultFont.fromString(text);
            QApplication::setFont(fonts().defaultFont);
            WPushButton::ms_MinimumHeight = -1;
        } else {
            // The override is on but no font is stored: the application font stays as it is and
            // the flag goes off.
            overrideFont = false;
        }
    } else {
        // Returns to the line edit font that resolveFontDefaults() kept, so switching the override
        // off undoes a custom font set by an earlier load.
        fonts().defaultFont = fonts().lineEditFont;
        QApplication::setFont(fonts().defaultFont);
        WPushButton::ms_MinimumHeight = -1;
    }
    setFlag(OverrideDefaultFont, overrideFont);

    const QString generic[] = {QStringLiteral("monospace"), QStringLiteral("serif"), QStringLiteral("sans-serif"),
                               QStringLiteral("cursive"), QStringLiteral("fantasy")};
    // Qt keeps a list of substitutes for each family and adds new ones to it. Without this
    // removal, a reload would leave the former choice in the list, ahead of the new one.
    for (const QString& name : generic)
        QFont::removeSubstitutions(name);
    // The stored value may be a full font description, of which only the family before the first
    // comma is wanted: "Courier New,10,-1,5" gives "Courier New". Without the override the family
    // found at start-up is used.
    QString monospace = MONOSPACE_FONT_DEFAULT;
    if (storedBool(OVERRIDE_MONOSPACE_FONT_ATTRIBUTE, false))
        monospace = stored(MONOSPACE_FONT_ATTRIBUTE, MONOSPACE_FONT_DEFAULT).toString().section(QLatin1Char(','), 0, 0);
    QFont::insertSubstitution(generic[0], monospace);
    QFont::insertSubstitution(generic[1], stored(SERIF_FONT_ATTRIBUTE, SERIF_FONT_DEFAULT).toString());
    QFont::insertSubstitution(generic[2], stored(SANSSERIF_FONT_ATTRIBUTE, SANSSERIF_FONT_DEFAULT).toString());
    QFont::insertSubstitution(generic[3], stored(CURSIVE_FONT_ATTRIBUTE, CURSIVE_FONT_DEFAULT).toString());
    QFont::insertSubstitution(generic[4], stored(FANTASY_FONT_ATTRIBUTE, FANTASY_FONT_DEFAULT).toString());

    if (!testFlag(PingTimeoutFixed))
        ConnectionSettings::setPingTimeout(configuredInt(PING_TIMEOUT_ATTRIBUTE, 120));

    m_DialogsButtonsStyle = configuredInt(DIALOGS_BUTTONS_STYLE_ATTRIBUTE, 2);
    // Has to be set before the proxy call below, which reads the flag back.
    setFlag(ProxyBypass, configuredBool(PROXY_BYPASS_ATTRIBUTE, false));
    HttpSettings::setProxy(configuredInt(PROXY_TYPE_ATTRIBUTE, 0),
                           QUrl(configured(PROXY_URL_ATTRIBUTE, QString()).toString(), QUrl::TolerantMode),
                           testFlag(ProxyBypass));
    setRetryOnHTTPError(configuredBool(HTTP_RETRIES_ATTRIBUTE, true));
    setHTTPRetriesScheme(configured(HTTP_RETRIES_SCHEME_ATTRIBUTE, HTTP_RETRIES_SCHEME_DEFAULT).toString());
    m_TrayNotifications = configuredBool(NOTIFICATIONS_TRAY_MESSAGES_ATTRIBUTE, true);

    // A level of -1 means that none was set yet. initialize() applies the one of the command line
    // before it loads the options, so with 1 given there and 3 configured, 1 stays. For the same
    // reason a reload keeps the level of the first load.
    if (getSecurityLevel() == -1)
        setSecurityLevel(configuredInt(SECURITY_LEVEL_ATTRIBUTE, 2));

    m_ReportPrinterBehavior = configuredInt(REPORT_PRINTER_BEHAVIOR_ATTRIBUTE, 2);
    m_ReportPrinter = configured(REPORT_PRINTER_ATTRIBUTE, QString()).toString();
    m_ReportFontBehavior = configuredInt(REPORT_FONT_BEHAVIOR_ATTRIBUTE, 2);
    // The default is the text of QFont(), so a missing option parses back to the application's
    // font. A configured text that cannot be parsed ends there too.
    const QString reportFont = configured(REPORT_FONT_ATTRIBUTE, QFont().toString()).toString();
    if (!fonts().reportFont.fromString(reportFont))
        fonts().reportFont = QFont();

    setFlag(ConsoleErrors, storedBool(CONSOLE_DISPLAYS_ERRORS_ATTRIBUTE, false));
    setFlag(ConsoleNetworkThreads, storedBool(CONSOLE_DISPLAYS_NETWORKTHREADS_ATTRIBUTE, false));
    setFlag(ConsoleJUV, storedBool(CONSOLE_DISPLAYS_JUV_ATTRIBUTE, false));
    setFlag(ConsoleHTTP, storedBool(CONSOLE_DISPLAYS_HTTP_ATTRIBUTE, false));
    setFlag(ConsoleShortcuts, storedBool(CONSOLE_DISPLAYS_SHORTCUTS_ATTRIBUTE, false));
    setFlag(ConsoleWebContainer, storedBool(CONSOLE_DISPLAYS_WEBCONTAINER_ATTRIBUTE, false));
    setFlag(ConsoleFileTransfer, storedBool(CONSOLE_DISPLAYS_FILETRANSFER_ATTRIBUTE, false));
    bool ok = false;
    // A missing level becomes empty text, which does not parse, and so gives 10. The bounds 0 and
    // 100 are accepted; -1 or 101 also falls back to 10.
    const int level = stored(CONSOLE_MINIMUM_LEVEL_ATTRIBUTE, QVariant()).toString().toInt(&ok);
    m_ConsoleMinimumLevel = ok && level >= 0 && level <= 100 ? level : 10;
    setFlag(WebComponentDebug, storedBool(WEBCOMPONENT_DEBUG_ATTRIBUTE, false));

    // Windows come after the options above, so they load with the new values in place. Going
    // backwards keeps the remaining indexes valid if a window leaves the list during its call.
    for (int i = m_RegisteredZEL.size() - 1; i >= 0; --i)
        m_RegisteredZEL.at(i)->loadConfigurationAndSettings();
    getShortcutsModel()->loadShortcuts();
}

int Monitor::getPingTimeout() const
{
    return ConnectionSettings::pingTimeout();
}

// Setting the timeout here pins it: the flag makes later loads skip the configured value, which
// would otherwise replace it.
void Monitor::setPingTimeout(int seconds)
{
    setFlag(PingTimeoutFixed, true);
    ConnectionSettings::setPingTimeout(seconds);
}

// The level is kept in ConnectionSettings, not in the monitor; -1 is the value that lets the
// configuration choose.
int Monitor::getSecurityLevel() const
{
    return ConnectionSettings::securityLevel();
}

void Monitor::setSecurityLevel(int level)
{
    ConnectionSettings::setSecurityLevel(level);
}

