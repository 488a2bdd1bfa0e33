/*
 * Defines the spellings that the code reading, writing and converting configuration files has in
 * common. The values are part of the file format: if one changes, elements or attributes in
 * existing files are no longer found under it.
 */
#include "exe-monitor/config/configstrings.h"

// A const at namespace scope is local to its file by default; the extern declarations in the
// included header make these visible to other units.
const QString g_XMLvnr = QStringLiteral("vnr");
const QString g_LocalEncoding = QStringLiteral("<local>");

const QString g_ReportFontString = QStringLiteral("ReportFontString");
const QString g_ReportPrinterString = QStringLiteral("ReportPrinterString");
const QString g_ReportPrinterType = QStringLiteral("ReportPrinterType");
const QString g_ReportFontType = QStringLiteral("ReportFontType");
// The version 1 converter does not rename this attribute, so it stays in the document under this
// spelling.
const QString g_SecurityLevel = QStringLiteral("securityLevel");
const QString g_UserImagePath = QStringLiteral("userImagePath");
const QString g_Icon = QStringLiteral("icon");
const QString g_PingTimeout = QStringLiteral("pingTimeout");
const QString g_WantMonitorButtonIcon = QStringLiteral("WantMonitorButtonIcon");
const QString g_WantDialogButtonIcon = QStringLiteral("WantDialogButtonIcon");
const QString g_WantMonitorButtonAutoRaised = QStringLiteral("WantMonitorButtonAutoRaised");
const QString g_WantDialogButtonAutoRaised = QStringLiteral("WantDialogButtonAutoRaised");

namespace ConfigStrings {
const QString VERSION_ATTRIBUTE = QStringLiteral("version");
// XML names are case-sensitive, so the capital letter here and in the shortcut tag matters.
const QString MONITOR_TAG = QStringLiteral("Monitor");
const QString SHORTCUT_TAG = QStringLiteral("Shortcut");
const QString NAME_ATTRIBUTE = QStringLiteral("name");
const QString TYPE_ATTRIBUTE = QStringLiteral("type");
const QString ICON_FILEPATH_ATTRIBUTE = QStringLiteral("iconFilePath");
const QString IMAGES_PATH_ATTRIBUTE = QStringLiteral("imagesPath");
const QString REPORT_FONT_ATTRIBUTE = QStringLiteral("reportFont");
const QString REPORT_PRINTER_ATTRIBUTE = QStringLiteral("reportPrinter");
const QString REPORT_FONT_BEHAVIOR_ATTRIBUTE = QStringLiteral("reportFontBehavior");
const QString REPORT_PRINTER_BEHAVIOR_ATTRIBUTE = QStringLiteral("reportPrinterBehavior");
const QString MONITOR_BUTTONS_STYLE_ATTRIBUTE = QStringLiteral("monitorButtonsStyle");
const QString DIALOGS_BUTTONS_STYLE_ATTRIBUTE = QStringLiteral("dialogsButtonsStyle");
}
