// Directories derived from the place of the program or the user's cache.

#include "exe-monitor/monitor/monitor.h"

#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>

// The path methods here ask ConnectionSettings on each call and store nothing in the monitor, so a
// path is changed there.
QString Monitor::getDefaultImagePath()
{
    return ConnectionSettings::defaultImagesPath();
}

QString Monitor::getImagesPath() const
{
    return ConnectionSettings::imagesPath();
}

QString Monitor::getWebComponentPath()
{
    return ConnectionSettings::webComponentPath();
}

QString Monitor::getFileTransferCacheLocation()
{
    return ConnectionSettings::fileTransferCacheLocation();
}

// Cleaning is left to ConnectionSettings too, the class that getFileTransferCacheLocation() asks
// for the place.
void Monitor::cleanFileTransferCacheLocation()
{
    ConnectionSettings::cleanFileTransferCache();
}
