#ifndef ZEL_TEST_SETTINGSFIXTURE_H
#define ZEL_TEST_SETTINGSFIXTURE_H

#include "exe-monitor/config/settingsmanager.h"

#include <QSettings>
#include <QTemporaryDir>

// The settings of the test process live in a folder of its own; only the
// first call redirects, so that a test file with a folder of its own that
// redirects later keeps it.
inline bool redirectSettings()
{
    static QTemporaryDir dir;
    static bool const redirected = [] {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, dir.path());
        return true;
    }();
    return redirected;
}

// A fresh, enabled settings store for each test.
inline void resetSettings()
{
    SettingsManager* settings = SettingsManager::getInstance();
    settings->clear();
    settings->setSettingsDisabled(false);
}

#endif
