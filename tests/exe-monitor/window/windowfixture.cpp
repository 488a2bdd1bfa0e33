/*
 * Points the monitor's shared managers at an empty throw-away configuration for the life of one
 * object. The constructor remembers the configuration in use, switches to the new file, then
 * empties the settings and reloads the shortcuts model; the destructor empties both and switches
 * back. Since each object returns to the file it found, two that overlap must go in reverse order.
 */
#include "tests/exe-monitor/window/windowfixture.h"

#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/shortcutsmodel.h"
#include "tests/support/monitortestenv.h"

#include <QFile>
#include <QTest>

WindowEnvironment::WindowEnvironment(bool writableConfiguration)
{
    QVERIFY(!MonitorTestEnv::folder().isEmpty());
    QFile file(path(QStringLiteral("config.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vnr version=\"2\"/>\n");
    file.close();
    ConfigurationManager* configuration = ConfigurationManager::getInstance();
    // Read before reInitialize, which replaces the file name.
    m_PreviousConfiguration = configuration->getFileName();
    configuration->setAdminMode(writableConfiguration);
    configuration->reInitialize(file.fileName());
    forgetWindowSettings();
    SettingsManager::getInstance()->clearShortcuts();
    Monitor::getInstance()->getShortcutsModel()->loadShortcuts();
    Monitor::getInstance()->setDebug(false);
    Monitor::getInstance()->setAdmin(false);
}

WindowEnvironment::~WindowEnvironment()
{
    Monitor::getInstance()->getShortcutsModel()->clearShortcuts();
    SettingsManager::getInstance()->clearShortcuts();
    ConfigurationManager* configuration = ConfigurationManager::getInstance();
    configuration->setAdminMode(false);
    // The folder member is destroyed after this body, so the configuration has left the temporary
    // file before it is removed.
    configuration->reInitialize(m_PreviousConfiguration);
}

void WindowEnvironment::forgetWindowSettings()
{
    for (const char* key : {"width", "height", "x", "y", "ShortcutsTable", "ConnectionsTable", "TerminalsTable",
                            "lastLoggingFile"})
        SettingsManager::getInstance()->remove(QStringLiteral("Monitor/") + QLatin1String(key));
}
