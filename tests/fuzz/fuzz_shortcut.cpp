// A .zel shortcut file as a user double-clicks it: any bytes, its first
// shortcut looked up as the monitor does, every field read, and the shortcut
// written into another store as an export does. Local commands are refused.
#include "exe-monitor/config/configurationdocument.h"
#include "exe-monitor/config/directshortcut.h"
#include "tests/fuzz/common/fuzzinit.h"
#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/config/localshortcut.h"
#include "exe-monitor/config/shortcutfile.h"

#include <QFile>

#include <memory>

namespace {

void readFields(const Shortcut& shortcut)
{
    shortcut.getName();
    shortcut.getConfigurationPath();
    shortcut.getIconFilePath();
    Shortcut::typeToString(shortcut.getType());
    shortcut.localCommands();
    if (const auto* direct = dynamic_cast<const DirectShortcut*>(&shortcut)) {
        direct->getUserName();
        direct->getTerminalPort();
        direct->getForwardingURL().toString();
        for (const TerminalString& rule : direct->getTerminalStrings()) {
            rule.toAttributes();
            TerminalString::actionToTranslatedString(rule.getAction());
        }
        direct->getTerminalSettingsDiff();
    } else if (const auto* http = dynamic_cast<const HTTPShortcut*>(&shortcut)) {
        http->getUrl().toString();
        HTTPShortcut::proxyTypeToString(http->getProxyType());
        HTTPShortcut::isPKCS12(http->getCertificateFile());
    } else if (const auto* local = dynamic_cast<const LocalShortcut*>(&shortcut)) {
        local->getExecutable();
        local->getParameters();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FuzzInit::scratchFolder() + QStringLiteral("/settings")));
    FuzzInit::application(FuzzInit::AppKind::Widgets);
    Shortcut::setConfirmer([](const QString&) { return false; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString fileName = FuzzInit::writeScratchFile(QStringLiteral("opened.zel"), data, size);
    if (fileName.isEmpty())
        return 0;

    std::unique_ptr<Shortcut> shortcut(ShortcutFile::findShortcut(fileName, QString()));
    if (!shortcut)
        return 0;
    readFields(*shortcut);
    std::unique_ptr<Shortcut> copy(shortcut->clone());
    readFields(*copy);

    // Exported and read back, the shortcut keeps its type.
    ConfigurationDocument exported(FuzzInit::scratchFolder() + QStringLiteral("/exported.zel"));
    copy->serializeTo(exported, copy->getName());
    exported.toString();
    std::unique_ptr<Shortcut> back(Shortcut::create(copy->getType(), exported, copy->getName()));
    readFields(*back);
    return 0;
}
