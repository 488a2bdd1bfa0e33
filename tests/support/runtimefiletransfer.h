#ifndef ZEL_RUNTIMEFILETRANSFER_H
#define ZEL_RUNTIMEFILETRANSFER_H

// The runtime's side of the file transfer over a TcpRuntime (messages of
// type 5): the client's requests, and the files or errors sent back.

#include "exe-monitor/foundation/connectionsettings.h"
#include "tests/support/filetransferframes.h"
#include "tests/support/tcpruntime.h"

#include <QDir>
#include <QMap>
#include <QPixmapCache>
#include <QtEndian>

namespace RuntimeFileTransfer {

using namespace FileTransferFrames;

// Points the transfer cache and both images folders into `folder`, all
// empty, and forgets decoded pictures: every picture must come by transfer.
inline void isolatePictures(QDir const& folder)
{
    ConnectionSettings::setFileTransferCacheLocation(folder.filePath(QStringLiteral("ftcache")));
    ConnectionSettings::setImagesPath(folder.filePath(QStringLiteral("images")));
    ConnectionSettings::setDefaultImagesPath(folder.filePath(QStringLiteral("default")));
    QPixmapCache::clear();
}

// The client's next request: the transfer's id and the file's name; false
// when none came within the time.
inline bool nextRequest(TcpRuntime& runtime, qint32& id, QByteArray& name, int timeout = 5000)
{
    quint8 type = 0;
    QByteArray body;
    while (runtime.read(type, body, timeout)) {
        if (type == 5 && body.size() > 5 && body.at(0) == Request) {
            id = qFromBigEndian<qint32>(body.constData() + 1);
            name = body.mid(5);
            return true;
        }
    }
    return false;
}

// The client's next `count` requests, their ids by file name (fewer when
// they did not come).
inline QMap<QByteArray, qint32> requests(TcpRuntime& runtime, int count)
{
    QMap<QByteArray, qint32> byName;
    qint32 id = 0;
    QByteArray name;
    while (byName.size() < count && nextRequest(runtime, id, name))
        byName.insert(name, id);
    return byName;
}

// A whole file for a request: header (size and name), data, end.
inline void sendFile(TcpRuntime& runtime, qint32 id, QByteArray const& content, QByteArray const& fileName)
{
    for (QByteArray const& frame : ftFile(id, content, fileName))
        runtime.send(5, frame);
}

} // namespace RuntimeFileTransfer

#endif
