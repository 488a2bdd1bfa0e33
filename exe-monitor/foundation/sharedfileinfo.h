#ifndef ZEL_SHAREDFILEINFO_H
#define ZEL_SHAREDFILEINFO_H

#include <QFileInfo>
#include <QMutexLocker>

// The one file information object that the path helpers of Utilities point
// at a path in turn. While a SharedFileInfo lives it holds the lock, so what
// it read after setting the path stays its own even with several threads.
class SharedFileInfo {
public:
    explicit SharedFileInfo(const QString& path);
    SharedFileInfo(const SharedFileInfo&) = delete;
    SharedFileInfo& operator=(const SharedFileInfo&) = delete;

    QFileInfo& operator*() { return m_info; }
    QFileInfo* operator->() { return &m_info; }

private:
    QMutexLocker m_lock;
    QFileInfo& m_info;
};

#endif
