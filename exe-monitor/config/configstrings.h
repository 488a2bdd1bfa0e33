#ifndef ZEL_CONFIGSTRINGS_H
#define ZEL_CONFIGSTRINGS_H

#include <QString>

// Words of the configuration file shared by several units.

// Root element of config.xml and of shortcut files.
extern const QString g_XMLvnr;
// Encoding value of a shortcut that stands for the local encoding.
extern const QString g_LocalEncoding;

// Monitor options under the names of the oldest configuration format
// (documents without a version or of version 1), read by its converter.
extern const QString g_ReportFontString;
extern const QString g_ReportPrinterString;
extern const QString g_ReportPrinterType;
extern const QString g_ReportFontType;
extern const QString g_SecurityLevel;
extern const QString g_UserImagePath;
extern const QString g_Icon;
extern const QString g_PingTimeout;
extern const QString g_WantMonitorButtonIcon;
extern const QString g_WantDialogButtonIcon;
extern const QString g_WantMonitorButtonAutoRaised;
extern const QString g_WantDialogButtonAutoRaised;

// Elements and attributes of the current format.
namespace ConfigStrings {
extern const QString VERSION_ATTRIBUTE;
extern const QString MONITOR_TAG;
extern const QString SHORTCUT_TAG;
extern const QString NAME_ATTRIBUTE;
extern const QString TYPE_ATTRIBUTE;
extern const QString ICON_FILEPATH_ATTRIBUTE;
extern const QString IMAGES_PATH_ATTRIBUTE;
extern const QString REPORT_FONT_ATTRIBUTE;
extern const QString REPORT_PRINTER_ATTRIBUTE;
extern const QString REPORT_FONT_BEHAVIOR_ATTRIBUTE;
extern const QString REPORT_PRINTER_BEHAVIOR_ATTRIBUTE;
extern const QString MONITOR_BUTTONS_STYLE_ATTRIBUTE;
extern const QString DIALOGS_BUTTONS_STYLE_ATTRIBUTE;
}

#endif
