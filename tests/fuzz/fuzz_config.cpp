// config.xml as a user's disk may hold it: any bytes loaded (older versions
// converted on the way), its options and shortcuts read as the monitor reads
// them, the same bytes registered as an imported shortcut file, then saved
// in administration mode. What was loaded must load again once saved.
#include "exe-monitor/config/configstrings.h"
#include "exe-monitor/config/configurationmanager.h"
#include "tests/fuzz/common/fuzzinit.h"
#include "exe-monitor/config/shortcut.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <memory>

namespace {

QString withoutLayout(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The shortcuts as the monitor's shortcuts model reads them from the files.
void readShortcuts(ConfigurationManager* configuration)
{
    for (const auto& entry : configuration->getShortcutPaths()) {
        const QString& path = entry.first;
        bool found = false;
        const QString type =
            configuration->getShortcutAttribute(path, Shortcut::TYPE_ATTRIBUTE, QString(), &found).toString();
        if (!found)
            continue;
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        std::unique_ptr<Shortcut> shortcut(Shortcut::create(Shortcut::stringToType(type), name, false, path));
        shortcut->localCommands();
        shortcut->serialize();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Nothing of the run may reach the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FuzzInit::scratchFolder() + QStringLiteral("/settings")));
    FuzzInit::application(FuzzInit::AppKind::Widgets);
    QDir().mkpath(FuzzInit::scratchFolder() + QStringLiteral("/etc"));
    Shortcut::setConfirmer([](const QString&) { return false; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString fileName = FuzzInit::writeScratchFile(QStringLiteral("etc/config.xml"), data, size);
    const QString imported = FuzzInit::writeScratchFile(QStringLiteral("imported.zel"), data, size);
    if (fileName.isEmpty() || imported.isEmpty())
        return 0;

    ConfigurationManager* configuration = ConfigurationManager::getInstance(fileName);
    configuration->setAdminMode(false);
    configuration->reInitialize(fileName);
    using namespace ConfigStrings;
    for (const QString& name : {VERSION_ATTRIBUTE, IMAGES_PATH_ATTRIBUTE, REPORT_FONT_ATTRIBUTE,
                                MONITOR_BUTTONS_STYLE_ATTRIBUTE, g_PingTimeout, g_SecurityLevel})
        configuration->getMonitorAttribute(name, QStringLiteral("default"));
    readShortcuts(configuration);

    if (configuration->addLocalConfigurationManager(imported, true)) {
        readShortcuts(configuration);
        configuration->setMonitorAttribute(g_PingTimeout, 30);
        configuration->toString();
        configuration->removeLocalConfigurationManager(imported);
    }

    configuration->setAdminMode(true);
    const bool written = configuration->serialize();
    configuration->toString();
    if (written) {
        // A file this program wrote loads again with the same content; only
        // the layout may change (a text of characters XML cannot carry, such
        // as NUL, is not written and no longer keeps the elements apart).
        const QString savedText = withoutLayout(configuration->toString());
        configuration->reInitialize(fileName);
        if (withoutLayout(configuration->toString()) != savedText)
            std::abort();
    }
    return 0;
}
