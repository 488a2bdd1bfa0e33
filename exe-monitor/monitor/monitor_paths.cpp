// Directories derived from the place of the program or the user's cache.

#include "exe-monitor/monitor/monitor.h"

#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {
QString s_DefaultImagePath;
QMutex s_ImagePathMutex;
QFileInfo s_ImagePathInfo;
}

QString Monitor::getDefaultImagePath()
{
    QMutexLocker lock(&s_ImagePathMutex);
    if (s_DefaultImagePath.isEmpty()) {
        const QString application = QCoreApplication::applicationDirPath();
        QString candidate = application + QStringLiteral("/../pics");
        s_ImagePathInfo.setFile(candidate);
        if (!s_ImagePathInfo.exists()) {
            candidate = application + QStringLiteral("/../misc/pics");
            s_ImagePathInfo.setFile(candidate);
            if (!s_ImagePathInfo.exists())
                candidate = application;
        }
        s_DefaultImagePath = Utilities::normalizePath(candidate);
    }
    return s_DefaultImagePath;
}

QString Monitor::getWebComponentPath()
{
    return ConnectionSettings::webComponentPath();
}

QString Monitor::getFileTransferCacheLocation()
{
    return ConnectionSettings::fileTransferCacheLocation();
}

void Monitor::cleanFileTransferCacheLocation()
{
    ConnectionSettings::cleanFileTransferCache();
}
