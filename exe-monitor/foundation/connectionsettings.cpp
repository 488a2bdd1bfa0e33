/*
 * Holds process-wide connection settings in file-level variables guarded by one mutex. Plain
 * getters return copies taken under the lock, while the cache folder, the web component location
 * and the default images folder are worked out on first read and then kept. The mutex is not
 * recursive, so a method that builds on another getter must call it without holding the lock.
 */
#include "exe-monitor/foundation/connectionsettings.h"

#include "exe-monitor/foundation/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {
const int DefaultSecurityLevel = 2;
const int DefaultPingTimeout = 120;

QMutex s_mutex;
// -1 marks a level not yet given, which securityLevelInForce() tells apart from the valid level 0.
int s_securityLevel = -1;
int s_pingTimeout = DefaultPingTimeout;
QString s_cacheLocation;
int s_listeningPort = -1;
QString s_webComponentPath;
bool s_webComponentDebug = false;
QString s_imagesPath;
QString s_defaultImagesPath;
QString s_pictureUrl;
}

int ConnectionSettings::securityLevel()
{
    QMutexLocker lock(&s_mutex);
    return s_securityLevel;
}

void ConnectionSettings::setSecurityLevel(int level)
{
    QMutexLocker lock(&s_mutex);
    s_securityLevel = level;
}

int ConnectionSettings::securityLevelInForce()
{
    // securityLevel() takes and frees the lock itself. A level of -1 yields 2, 0 stays 0 and 7 is
    // cut to 3.
    const int level = securityLevel();
    return level < 0 ? DefaultSecurityLevel : qMin(level, 3);
}

int ConnectionSettings::pingTimeout()
{
    QMutexLocker lock(&s_mutex);
    return s_pingTimeout;
}

void ConnectionSettings::setPingTimeout(int seconds)
{
    QMutexLocker lock(&s_mutex);
    s_pingTimeout = seconds;
}

QString ConnectionSettings::fileTransferCacheLocation()
{
    QMutexLocker lock(&s_mutex);
    if (s_cacheLocation.isEmpty())
        s_cacheLocation = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/ftcache");
    // Repeated on each call, since the folder may have been deleted after the path was fixed.
    QDir().mkpath(s_cacheLocation);
    return s_cacheLocation;
}

void ConnectionSettings::setFileTransferCacheLocation(const QString& path)
{
    QMutexLocker lock(&s_mutex);
    // cleanPath() leaves an empty path empty, which the isEmpty() test in the getter relies on.
    s_cacheLocation = QDir::cleanPath(path);
}

void ConnectionSettings::cleanFileTransferCache()
{
    const QString location = fileTransferCacheLocation();
    // Hidden and system files are listed too, or they would survive the cleaning; symbolic links
    // are left in place.
    const QStringList files = QDir(location).entryList(
        QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString& name : files)
        QFile::remove(location + QLatin1Char('/') + name);
}

int ConnectionSettings::listeningPort()
{
    QMutexLocker lock(&s_mutex);
    return s_listeningPort;
}

void ConnectionSettings::setListeningPort(int port)
{
    QMutexLocker lock(&s_mutex);
    s_listeningPort = port;
}

QString ConnectionSettings::webComponentPath()
{
    QMutexLocker lock(&s_mutex);
    if (s_webComponentPath.isNull()) {
        QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
        dir.mkdir(QStringLiteral("webcomponents"));
        dir.cd(QStringLiteral("webcomponents"));
        const QString path = dir.absolutePath();
        s_webComponentPath =
            (path.startsWith(QLatin1Char('/')) ? QStringLiteral("file://") : QStringLiteral("file:///")) + path;
        if (!s_webComponentPath.endsWith(QLatin1Char('/')))
            s_webComponentPath += QLatin1Char('/');
    }
    return s_webComponentPath;
}

void ConnectionSettings::setWebComponentPath(const QString& path)
{
    QMutexLocker lock(&s_mutex);
    // Stored as a null string because webComponentPath() tests isNull(), which is false for a
    // string that is empty but not null.
    s_webComponentPath = path.isEmpty() ? QString() : path;
}

bool ConnectionSettings::webComponentDebug()
{
    QMutexLocker lock(&s_mutex);
    return s_webComponentDebug;
}

void ConnectionSettings::setWebComponentDebug(bool on)
{
    QMutexLocker lock(&s_mutex);
    s_webComponentDebug = on;
}

QString ConnectionSettings::defaultImagesPath()
{
    QMutexLocker lock(&s_mutex);
    if (s_defaultImagesPath.isEmpty()) {
        const QString application = QCoreApplication::applicationDirPath();
        QString candidate = application + QStringLiteral("/../pics");
        if (!QFileInfo::exists(candidate)) {
            candidate = application + QStringLiteral("/../misc/pics");
            if (!QFileInfo::exists(candidate))
                candidate = application;
        }
        // Runs with the mutex held, so normalizePath() must not call back into these settings.
        s_defaultImagesPath = Utilities::normalizePath(candidate);
    }
    return s_defaultImagesPath;
}

void ConnectionSettings::setDefaultImagesPath(const QString& path)
{
    QMutexLocker lock(&s_mutex);
    s_defaultImagesPath = path;
}

QString ConnectionSettings::imagesPath()
{
    {
        // The inner block frees the mutex before defaultImagesPath() locks it again; holding it
        // across that call would deadlock.
        QMutexLocker lock(&s_mutex);
        if (!s_imagesPath.isEmpty())
            return s_imagesPath;
    }
    return defaultImagesPath();
}

void ConnectionSettings::setImagesPath(const QString& path)
{
    QMutexLocker lock(&s_mutex);
    s_imagesPath = path;
}

QString ConnectionSettings::pictureUrl()
{
    QMutexLocker lock(&s_mutex);
    return s_pictureUrl;
}

void ConnectionSettings::setPictureUrl(const QString& url)
{
    QMutexLocker lock(&s_mutex);
    s_pictureUrl = url;
}
