/*
 * Upgrades a parsed document in place, one version at a time, until it reaches the current
 * version. The static convert reads the version and looks up a converter for each step in a cache
 * that fills on demand. The converter rewrites attributes, and convert then stamps the new
 * version.
 */
#include "exe-monitor/config/configurationconverter.h"

#include "exe-monitor/config/configstrings.h"
#include "exe-monitor/foundation/utilities.h"

#include <QCoreApplication>

std::map<int, std::unique_ptr<ConfigurationConverter>>& ConfigurationConverter::converters()
{
    // Being local to the function, the map is constructed on first use and does not depend on the
    // initialization order of other globals.
    static std::map<int, std::unique_ptr<ConfigurationConverter>> map;
    return map;
}

ConfigurationConverter* ConfigurationConverter::getConverter(int fromVersion)
{
    auto& all = converters();
    const auto found = all.find(fromVersion);
    if (found != all.end())
        return found->second.get();
    // A converter exists for version 1 alone; a new format version needs its own case here, or
    // convert stops with an error at that step.
    if (fromVersion != 1)
        return nullptr;
    return all.emplace(fromVersion, std::make_unique<ConfigurationConverterV1>()).first->second.get();
}

void ConfigurationConverter::cleanUp()
{
    // Destroys the converters, so pointers from getConverter must not be kept across this call; a
    // later convert simply creates them again.
    converters().clear();
}

bool ConfigurationConverter::convert(QDomDocument& document, QString* error)
{
    QDomElement root = document.documentElement();
    const int current = Utilities::getFE_CONFIG_VERSION();
    int version = 1;
    if (root.hasAttribute(ConfigStrings::VERSION_ATTRIBUTE)) {
        bool ok = false;
        // Surrounding blanks are accepted, so " 2 " is 2, while "2.0", "0" and an empty value are
        // errors.
        version = root.attribute(ConfigStrings::VERSION_ATTRIBUTE).trimmed().toInt(&ok);
        if (!ok || version < 1) {
            *error = QCoreApplication::translate("QObject", "unknown configuration version \"%1\"")
                         .arg(root.attribute(ConfigStrings::VERSION_ATTRIBUTE));
            return false;
        }
    }
    // With current version 2, an unversioned document starts at 1 and takes one step; a document
    // of version 3 skips the loop.
    for (; version < current; ++version) {
        ConfigurationConverter* converter = getConverter(version);
        if (!converter) {
            *error = QCoreApplication::translate("QObject", "no converter for configuration version %1").arg(version);
            return false;
        }
        converter->convertToNext(document);
        // root is a handle into the document, so this changes the document itself. Stamping after
        // each step keeps the number in line with the content if a later step fails.
        root.setAttribute(ConfigStrings::VERSION_ATTRIBUTE, version + 1);
    }
    return true;
}

namespace {

bool oldBoolean(const QString& text)
{
    QString t = text.trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes");
}

void rename(QDomElement& element, const QString& oldName, const QString& newName)
{
    if (!element.hasAttribute(oldName))
        return;
    // When both names are present the new one keeps its value, and the old one is dropped either
    // way.
    if (!element.hasAttribute(newName))
        element.setAttribute(newName, element.attribute(oldName));
    element.removeAttribute(oldName);
}

// Two booleans (icons shown, buttons auto-raised) become one style:
// 2 flat with icons, 1 icons without flat buttons, 0 neither.
void mergeButtonStyle(QDomElement& element, const QString& iconName, const QString& raisedName, const QString& styleName)
{
    if (!element.hasAttribute(iconName) && !element.hasAttribute(raisedName))
        return;
    // A missing half counts as true: no icon attribute with raised "0" gives 1, while icons "0"
    // gives 0 whatever raised says.
    bool icons = oldBoolean(element.attribute(iconName, QStringLiteral("1")));
    bool raised = oldBoolean(element.attribute(raisedName, QStringLiteral("1")));
    if (!element.hasAttribute(styleName))
        element.setAttribute(styleName, !icons ? 0 : (raised ? 2 : 1));
    element.removeAttribute(iconName);
    element.removeAttribute(raisedName);
}

}

void ConfigurationConverterV1::convertToNext(QDomDocument& document) const
{
    using namespace ConfigStrings;
    QDomElement root = document.documentElement();
    for (QDomElement monitor = root.firstChildElement(MONITOR_TAG); !monitor.isNull();
         monitor = monitor.nextSiblingElement(MONITOR_TAG)) {
        rename(monitor, g_ReportFontString, REPORT_FONT_ATTRIBUTE);
        rename(monitor, g_ReportPrinterString, REPORT_PRINTER_ATTRIBUTE);
        rename(monitor, g_ReportFontType, REPORT_FONT_BEHAVIOR_ATTRIBUTE);
        rename(monitor, g_ReportPrinterType, REPORT_PRINTER_BEHAVIOR_ATTRIBUTE);
        rename(monitor, g_UserImagePath, IMAGES_PATH_ATTRIBUTE);
        rename(monitor, g_Icon, ICON_FILEPATH_ATTRIBUTE);
        mergeButtonStyle(monitor, g_WantMonitorButtonIcon, g_WantMonitorButtonAutoRaised, MONITOR_BUTTONS_STYLE_ATTRIBUTE);
        mergeButtonStyle(monitor, g_WantDialogButtonIcon, g_WantDialogButtonAutoRaised, DIALOGS_BUTTONS_STYLE_ATTRIBUTE);
    }
    for (QDomElement shortcut = root.firstChildElement(SHORTCUT_TAG); !shortcut.isNull();
         shortcut = shortcut.nextSiblingElement(SHORTCUT_TAG))
        rename(shortcut, g_Icon, ICON_FILEPATH_ATTRIBUTE);
}
