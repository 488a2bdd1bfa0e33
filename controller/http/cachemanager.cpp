/*
 * Stores resources as single files in one folder under the platform's cache location, named by an
 * encoding of their key, and keeps an index from file name to time stamp in memory. Loading the
 * index also sweeps out files it does not list, and quitting the application writes it back. An
 * insertion first evicts the least recently read files until the running total fits the limit,
 * while a lookup asks the disk and not the index. Index and total change without a lock, so calls
 * belong in one thread.
 */
#include "controller/http/cachemanager.h"

#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/foundation/sharedfileinfo.h"
#include "exe-monitor/foundation/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPixmapCache>
#include <QStandardPaths>

// The leading slash is needed because this is appended to a path; CACHE_INDEX has none, since its
// users add the separator or compare the bare name.
const QString CacheManager::CACHE_FOLDER_NAME = QStringLiteral("/vantor-zel-cache");
const QString CacheManager::CACHE_INDEX = QStringLiteral("index.dat");

namespace {
const QString USE_CACHE_ATTRIBUTE = QStringLiteral("useCache");
const QString CACHE_LIMIT_ATTRIBUTE = QStringLiteral("cacheLimit");
// In bytes, 32 * 1024 * 1024. The pixmap limit below is the same amount, but QPixmapCache counts
// in kilobytes.
const int DEFAULT_LIMIT = 33554432;
const int PIXMAP_CACHE_KB = 32768;

bool isReadableFile(const QFileInfo& info)
{
    return info.exists() && info.isFile() && info.isReadable();
}

QString folderEntry(const QString& name)
{
    return CacheManager::getCacheFolder() + QLatin1Char('/') + name;
}
} // namespace

// The first call should come after the application object exists, or the constructor finds nothing
// to connect the saving of the index to.
CacheManager* CacheManager::getInstance()
{
    static CacheManager instance;
    return &instance;
}

CacheManager::CacheManager()
{
    ConfigurationManager* configuration = ConfigurationManager::getInstance(QString());
    m_Enabled = configuration->getMonitorAttribute(USE_CACHE_ATTRIBUTE, false).toBool();
    bool ok = false;
    m_Limit = configuration->getMonitorAttribute(CACHE_LIMIT_ATTRIBUTE, DEFAULT_LIMIT).toInt(&ok);
    if (!ok)
        m_Limit = DEFAULT_LIMIT;

    {
        SharedFileInfo folder(getCacheFolder());
        if (!folder->exists()) {
            QDir().mkpath(getCacheFolder());
            // File information may be remembered from before mkpath, so without the refresh a new
            // folder could still count as missing.
            folder->refresh();
        }
        m_FolderUsable = folder->exists() && folder->isDir() && folder->isWritable();
    }
    // Loading deletes unlisted files, so a disabled cache leaves the folder's contents alone.
    if (m_Enabled)
        loadCachedIndex();
    QPixmapCache::setCacheLimit(PIXMAP_CACHE_KB);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        // Without the flag, a run with the cache disabled throughout would overwrite the saved
        // index with an empty one.
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            if (m_IndexLoaded)
                serializeCachedIndex();
        });
    }
}

CacheManager::~CacheManager() = default;

QString CacheManager::getCacheFolder()
{
    // Computed once; the location depends on the application's name, which must therefore be set
    // before the first call.
    static const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + CACHE_FOLDER_NAME;
    return folder;
}

QString CacheManager::getCacheIndex()
{
    static const QString index = getCacheFolder() + QLatin1Char('/') + CACHE_INDEX;
    return index;
}

// A key of three question marks encodes to "Pz8_", where the standard alphabet would give "Pz8/".
QString CacheManager::keyToFilePath(const QString& key)
{
    // The URL-safe alphabet: with "/" most URL keys would name a sub-folder
    // and could never be stored.
    const QByteArray name = key.toLocal8Bit().toBase64(QByteArray::Base64UrlEncoding);
    return folderEntry(QString::fromLatin1(name));
}

// Returns an empty QFileInfo on a miss, so callers can test exists().
QFileInfo CacheManager::find(const QString& key) const
{
    if (!m_Enabled || !m_FolderUsable)
        return QFileInfo();
    SharedFileInfo shared(keyToFilePath(key));
    return isReadableFile(*shared) ? QFileInfo(*shared) : QFileInfo();
}

bool CacheManager::insert(const QString& key, const QDateTime& timeStamp, const QByteArray& data)
{
    if (!m_Enabled || !m_FolderUsable)
        return false;
    if (isReadableFile(*SharedFileInfo(key)))
        return false; // local files are never copied into the cache

    const QString path = keyToFilePath(key);
    const QString name = QFileInfo(path).fileName();
    SharedFileInfo shared(path);
    // A stored resource is not overwritten; to replace it, call remove first.
    if (m_Index.contains(name) && isReadableFile(*shared))
        return false;
    if (!requestCache(data.size()))
        return false;

    QFile file(path);
    // A partial file must go, because find looks only at the disk and would return it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) < data.size()) {
        file.close();
        if (file.exists())
            file.remove();
        return false;
    }
    file.close();
    m_Total += data.size();
    m_Index.insert(name, timeStamp);
    return true;
}

QDateTime CacheManager::getCachedFileDateTime(const QFileInfo& file) const
{
    // An unknown file yields an invalid QDateTime.
    return m_Index.value(file.fileName());
}

bool CacheManager::remove(const QString& key)
{
    const QString path = keyToFilePath(key);
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    m_Total -= info.size();
    m_Index.remove(info.fileName());
    return QFile::remove(path);
}

void CacheManager::clear()
{
    // The index file stays; its old lines are skipped on loading because their files are gone.
    sweepFolder(false);
    m_Index.clear();
    m_Total = 0;
    SharedFileInfo(getCacheFolder())->refresh();
}

void CacheManager::setEnabled(bool on)
{
    ConfigurationManager::getInstance(QString())->setMonitorAttribute(USE_CACHE_ATTRIBUTE, on);
    m_Enabled = on;
    if (on && m_Index.isEmpty())
        loadCachedIndex();
}

void CacheManager::setLimit(int bytes)
{
    ConfigurationManager::getInstance(QString())->setMonitorAttribute(CACHE_LIMIT_ATTRIBUTE, bytes);
    // A lower limit evicts nothing now; the next insert that needs room does.
    m_Limit = bytes;
}

bool CacheManager::loadCachedIndex()
{
    // Set even when no index can be opened, as on a first run, so that files added later are still
    // recorded at quit.
    m_IndexLoaded = true;
    QFile file(getCacheIndex());
    const bool opened = file.open(QIODevice::ReadOnly);
    if (opened) {
        m_Total = 0;
        for (QByteArray line = file.readLine(); !line.isEmpty(); line = file.readLine()) {
            const QStringList parts = QString::fromLatin1(line).split(QLatin1Char(';'));
            // Only the index writer makes this file; a line without ";" is
            // not one of its lines.
            if (parts.size() < 2)
                continue;
            const QString& name = parts.at(0);
            if (name.isEmpty() || name.contains(QLatin1Char('/')))
                continue;
            SharedFileInfo shared(folderEntry(name));
            if (!isReadableFile(*shared))
                continue;
            // readLine keeps the line break, which has to be trimmed before the date can be
            // parsed.
            m_Index.insert(name, QDateTime::fromString(parts.at(1).trimmed(), Qt::TextDate));
            m_Total += shared->size();
        }
    }
    sweepFolder(true);
    return opened;
}

bool CacheManager::serializeCachedIndex() const
{
    QFile file(getCacheIndex());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (auto it = m_Index.constBegin(); it != m_Index.constEnd(); ++it) {
        // The URL-safe Base64 alphabet has no semicolon, so the first one ends the name.
        const QString line = it.key() + QLatin1Char(';') + it.value().toString(Qt::TextDate) + QLatin1Char('\n');
        file.write(line.toLocal8Bit());
    }
    file.close();
    return true;
}

// Makes room for size bytes: with a limit of 100, a total of 90 and a size of 30, files go until
// the total is 70 or less. A size above the limit is refused first, before anything is evicted in
// vain.
bool CacheManager::requestCache(int size)
{
    if (size > m_Limit)
        return false;
    while (m_Total + size > m_Limit) {
        // The least recently read file; a file gone from the disk has no
        // time and goes first.
        QString victim;
        QFileInfo victimInfo;
        for (auto it = m_Index.constBegin(); it != m_Index.constEnd(); ++it) {
            const QFileInfo info(folderEntry(it.key()));
            const QDateTime read = info.exists() ? info.lastRead() : QDateTime();
            const QDateTime candidateRead = victimInfo.exists() ? victimInfo.lastRead() : QDateTime();
            // Once a missing file is the candidate, only another missing one replaces it;
            // otherwise the earlier read time wins.
            if (victim.isNull() || !read.isValid() || (candidateRead.isValid() && read <= candidateRead)) {
                victim = it.key();
                victimInfo = info;
            }
        }
        if (victim.isNull())
            return false;
        // An entry whose file is gone holds no room: it is dropped, where
        // failing on it would refuse every later resource until a restart.
        if (victimInfo.exists()) {
            if (!QFile::remove(victimInfo.absoluteFilePath()))
                return false;
            m_Total -= victimInfo.size();
        }
        m_Index.remove(victim);
    }
    return true;
}

void CacheManager::sweepFolder(bool keepIndexed)
{
    // Without NoDotAndDotDot the removal below would be handed the cache folder itself and its
    // parent.
    const QFileInfoList entries =
        QDir(getCacheFolder())
            .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.canonicalFilePath().contains(CACHE_INDEX))
            continue;
        if (keepIndexed && m_Index.contains(entry.fileName()))
            continue;
        Utilities::recursiveRemove(entry.absoluteFilePath());
    }
}

#include "moc_cachemanager.cpp"
