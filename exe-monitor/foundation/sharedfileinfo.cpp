/*
 * The constructor locks the mutex before it points the one shared QFileInfo at the path.
 */
#include "exe-monitor/foundation/sharedfileinfo.h"

#include <QMutex>

namespace {
struct Shared {
    QMutex mutex;
    QFileInfo info;
};

Shared& shared()
{
    static Shared instance;
    return instance;
}
}

// The mutex is not recursive: a thread that holds one of these must not create a second.
SharedFileInfo::SharedFileInfo(const QString& path)
    : m_lock(&shared().mutex)
    , m_info(shared().info)
{
    m_info.setFile(path);
}
