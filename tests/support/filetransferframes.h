#ifndef ZEL_FILETRANSFERFRAMES_H
#define ZEL_FILETRANSFERFRAMES_H

// The runtime's side of file transfer (message type 5) for the tests that
// play the runtime: a kind byte, the transfer's id (big-endian) and the
// kind's payload.

#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace FileTransferFrames {

enum Kind { Request = 1, Header = 2, Data = 3, End = 4, Error = 5, Cancel = 6 };

inline QByteArray ftBody(quint8 kind, qint32 id, const QByteArray& payload = QByteArray())
{
    QByteArray body(5, '\0');
    body[0] = char(kind);
    qToBigEndian(id, body.data() + 1);
    return body + payload;
}

// The messages that answer a request with a whole file: its size and name,
// the data in one piece, the end.
inline QList<QByteArray> ftFile(qint32 id, const QByteArray& content, const QByteArray& name)
{
    QByteArray size(8, '\0');
    qToBigEndian(quint64(content.size()), size.data());
    return {ftBody(Header, id, size + name), ftBody(Data, id, content), ftBody(End, id)};
}

} // namespace FileTransferFrames

#endif
