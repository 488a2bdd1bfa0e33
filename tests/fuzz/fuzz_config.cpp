// config.xml as a user's disk may hold it: any bytes loaded (older versions
// converted on the way), its options and shortcuts read as the monitor reads
// them, the same bytes registered as an imported shortcut file, then saved
// in administration mode. What was loaded must load again once saved.
//
// The bytes go to the documents as their files' content (no file is read or
// written): config.xml and the imported file are loaded as the manager loads
// them, and what saving config.xml would write is loaded again in memory.
#include "exe-monitor/config/configstrings.h"
#include "exe-monitor/config/configurationdocument.h"
#include "exe-monitor/config/configurationmanager.h"
#include "tests/fuzz/common/fuzzinit.h"
#include "exe-monitor/config/shortcut.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

QString s_configName;
QString s_importedName;

QString withoutLayout(QString text)
{
    text.truncate(int(std::remove_if(text.begin(), text.end(), [](QChar c) { return c.isSpace(); }) - text.begin()));
    return text;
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

std::unique_ptr<ConfigurationDocument> loaded(const QString& name, const QByteArray& bytes,
                                              ConfigurationDocument::LoadResult* result)
{
    auto document = std::make_unique<ConfigurationDocument>(name);
    *result = document->load(bytes);
    return document;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Nothing of the run may reach the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FuzzInit::scratchFolder() + QStringLiteral("/settings")));
    FuzzInit::application(FuzzInit::AppKind::Widgets);
    s_configName = FuzzInit::scratchFolder() + QStringLiteral("/etc/config.xml");
    s_importedName = FuzzInit::scratchFolder() + QStringLiteral("/imported.zel");
    ConfigurationManager::getInstance(s_configName);
    Shortcut::setConfirmer([](const QString&) { return false; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzInit::bytes(data, size);
    ConfigurationManager* configuration = ConfigurationManager::getInstance();
    ConfigurationDocument::LoadResult result;
    configuration->reInitialize(loaded(s_configName, bytes, &result));
    const bool damaged = result == ConfigurationDocument::Damaged;
    using namespace ConfigStrings;
    for (const QString& name : {VERSION_ATTRIBUTE, IMAGES_PATH_ATTRIBUTE, REPORT_FONT_ATTRIBUTE,
                                MONITOR_BUTTONS_STYLE_ATTRIBUTE, g_PingTimeout, g_SecurityLevel})
        configuration->getMonitorAttribute(name, QStringLiteral("default"));
    readShortcuts(configuration);

    auto imported = loaded(s_importedName, bytes, &result);
    if (result != ConfigurationDocument::Damaged && configuration->addLocalDocument(std::move(imported), true)) {
        readShortcuts(configuration);
        configuration->setMonitorAttribute(g_PingTimeout, 30);
        configuration->toString();
        configuration->removeLocalConfigurationManager(s_importedName);
    }

    // What saving config.xml writes (no extra file is registered any more):
    // a damaged file is never written, nor a document too deep or too large.
    const QString saved = configuration->toString();
    if (!damaged && !saved.isEmpty()) {
        // A file this program wrote loads again with the same content; only
        // the layout may change (a text of characters XML cannot carry, such
        // as NUL, is not written and no longer keeps the elements apart).
        const QString savedText = withoutLayout(saved);
        configuration->reInitialize(loaded(s_configName, saved.toUtf8(), &result));
        if (withoutLayout(configuration->toString()) != savedText)
            std::abort();
    }
    // Nothing of this input is kept for the next.
    configuration->reInitialize(std::make_unique<ConfigurationDocument>(s_configName));
    return 0;
}
