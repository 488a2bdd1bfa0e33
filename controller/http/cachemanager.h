#ifndef ZEL_CACHEMANAGER_H
#define ZEL_CACHEMANAGER_H

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QString>

// Downloaded resources (chiefly pictures) kept on disk across runs: one file
// per key, named by the key's URL-safe Base64 form, and "index.dat" listing
// the stored files with a time-stamp each. The stored files together stay
// under a limit; the least recently read go first. GUI thread only.
class CacheManager : public QObject {
    Q_OBJECT
public:
    static const QString CACHE_FOLDER_NAME; // "/vantor-zel-cache"
    static const QString CACHE_INDEX;       // "index.dat"

    static CacheManager* getInstance();

    // Reads "useCache" and "cacheLimit" from the configuration, makes the
    // folder and, when the cache is on, loads the index. Public for tests,
    // which build a fresh manager per case; the program uses getInstance.
    CacheManager();
    ~CacheManager() override;

    static QString getCacheFolder();
    static QString getCacheIndex();
    static QString keyToFilePath(const QString& key);

    bool isEnabled() const { return m_Enabled; }
    bool isFolderUsable() const { return m_FolderUsable; }
    int getLimit() const { return m_Limit; }
    qint64 getTotal() const { return m_Total; }
    const QHash<QString, QDateTime>& getIndex() const { return m_Index; }

    // From the disk, not the index; an empty QFileInfo on a miss or while the
    // cache is off or its folder unusable.
    QFileInfo find(const QString& key) const;
    // False when off, when the key is a readable local file, when it is
    // already stored, when it cannot fit or cannot be written.
    bool insert(const QString& key, const QDateTime& timeStamp, const QByteArray& data);
    // The time stamp the index records for a stored file (looked up by the
    // file's name); a null date-time when the index has no entry.
    QDateTime getCachedFileDateTime(const QFileInfo& file) const;
    // Switched on and its folder usable.
    bool isActive() const { return m_Enabled && m_FolderUsable; }
    // Works whether the cache is on or off.
    bool remove(const QString& key);
    void clear();

    void setEnabled(bool on);
    // Applies from the next insert; nothing is evicted at once.
    void setLimit(int bytes);

    bool loadCachedIndex();
    // Makes room for size bytes, evicting the least recently read files.
    bool requestCache(int size);

public slots:
    bool serializeCachedIndex() const;

private:
    void sweepFolder(bool keepIndexed);

    bool m_Enabled = false;
    bool m_FolderUsable = false;
    // The index is written back at quit only once it was loaded: written
    // unloaded, it would list nothing and the next load would delete every
    // stored file.
    bool m_IndexLoaded = false;
    int m_Limit = 0;
    qint64 m_Total = 0;
    QHash<QString, QDateTime> m_Index;
};

#endif
