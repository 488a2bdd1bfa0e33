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
QString s_WebComponentPath;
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
    if (s_WebComponentPath.isNull()) {
        QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
        dir.mkdir(QStringLiteral("webcomponents"));
        dir.cd(QStringLiteral("webcomponents"));
        const QString path = dir.absolutePath();
        s_WebComponentPath = (path.startsWith(QLatin1Char('/')) ? QStringLiteral("file://") : QStringLiteral("file:///"))
            + path;
        if (!s_WebComponentPath.endsWith(QLatin1Char('/')))
            s_WebComponentPath += QLatin1Char('/');
    }
    return s_WebComponentPath;
}

QString Monitor::getFileTransferCacheLocation()
{
    return ConnectionSettings::fileTransferCacheLocation();
}

void Monitor::cleanFileTransferCacheLocation()
{
    ConnectionSettings::cleanFileTransferCache();
}
