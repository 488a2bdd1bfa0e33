/*
 * Points QSettings at one temporary folder for the whole test process and gives tests helpers to
 * check this, reset the store and handle raw files. The redirection runs during static
 * initialisation, so it is in place before main starts. The helpers share that folder and the flag
 * set with it.
 */
#include "tests/exe-monitor/config/configtestenv.h"

#include "exe-monitor/config/settingsmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace configtestenv {

QTemporaryDir& folder()
{
    // Built on the first call, so s_Redirected can use it while statics are still being
    // initialised.
    static QTemporaryDir dir;
    return dir;
}

const bool s_Redirected = [] {
    QString path = folder().path();
    qputenv("XDG_CONFIG_HOME", path.toLocal8Bit());
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, path);
        QSettings::setPath(format, QSettings::SystemScope, path + QStringLiteral("/system"));
    }
    return true;
}();

} // namespace configtestenv

QString ConfigTestEnv::settingsFolder()
{
    return configtestenv::folder().path();
}

bool ConfigTestEnv::settingsAreRedirected()
{
    using configtestenv::folder;
    // The added slash keeps a sibling from matching: with folder /tmp/ab, the file /tmp/ab1/x is
    // refused.
    return configtestenv::s_Redirected && folder().isValid() &&
           SettingsManager::getInstance()->fileName().startsWith(folder().path() + QLatin1Char('/'));
}

void ConfigTestEnv::clearSettings()
{
    SettingsManager* settings = SettingsManager::getInstance();
    settings->clear();
    settings->sync();
    settings->setSettingsDisabled(false);
    settings->setSettingsWriteProtected(false);
}

QByteArray ConfigTestEnv::readFile(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ConfigTestEnv::writeFile(const QString& fileName, const QByteArray& bytes)
{
    // QFile creates no folders, so missing parents are made first.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}
