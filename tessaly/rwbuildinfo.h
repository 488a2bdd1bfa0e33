#ifndef RWBUILDINFO_H
#define RWBUILDINFO_H

#include <QString>

// Build constants of tessaly, shown by "--version" and the about box.
// TESSALY_VERSION, TESSALY_BUILD_NUMBER and TESSALY_BUILD_TARGET come from the
// build system (tessaly/CMakeLists.txt).
namespace RWBuildInfo {
inline const char* productLine() { return "Solmar Report Viewer"; }
inline const char* version() { return TESSALY_VERSION; }
inline const char* buildNumber() { return TESSALY_BUILD_NUMBER; }
// Stored with a leading "__", removed before use.
inline const char* rawTarget() { return "__" TESSALY_BUILD_TARGET; }
inline QString target()
{
    QString t = QString::fromLatin1(rawTarget());
    if (t.startsWith(QLatin1String("__")))
        t.remove(0, 2);
    return t;
}
inline const char* trademarkNote() { return "Solmar and Solmar Report Viewer are trademarks of Solmar Software."; }
// The last line ends without a newline.
inline const char* noticeLines()
{
    return "Copyright (c) Solmar Software. All rights reserved.\n"
           "This program is part of the Solmar client suite.\n"
           "Solmar and Solmar Report Viewer are trademarks of Solmar Software.";
}
// Chooses the layout of the about box: editions whose brand contains "ORX"
// use the vertical form.
inline const char* brandName() { return "Solmar"; }
}

#endif
