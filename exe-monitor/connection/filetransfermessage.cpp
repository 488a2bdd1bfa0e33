/*
 * Packs and unpacks the bodies of file-transfer messages. The static builders fill a message and
 * pass it to encode, which writes sub-type byte, big-endian id and payload into one array. decode
 * does the reverse and checks length and sub-type first, so the accessors for a Header can read
 * the payload without checks of their own.
 */
#include "exe-monitor/connection/filetransfermessage.h"

#include <QtEndian>

QByteArray FileTransferMessage::encode() const
{
    QByteArray body(PrefixSize + payload.size(), Qt::Uninitialized);
    body[0] = char(kind);
    qToBigEndian(id, body.data() + 1);
    if (!payload.isEmpty())
        memcpy(body.data() + PrefixSize, payload.constData(), size_t(payload.size()));
    return body;
}

bool FileTransferMessage::decode(const QByteArray& body, FileTransferMessage& message)
{
    // End and Cancel consist of this prefix alone, so exactly 5 bytes is still a valid length.
    if (body.size() < PrefixSize)
        return false;
    const quint8 kind = quint8(body.at(0));
    if (kind < Request || kind > Cancel)
        return false;
    message.kind = Kind(kind);
    message.id = qFromBigEndian<qint32>(body.constData() + 1);
    message.payload = body.mid(PrefixSize);
    // headerSize and headerName read the 8 size bytes unchecked, so a shorter Header is refused
    // here: with an empty name it has 5 + 8 = 13 bytes. The message is already overwritten when
    // this returns false.
    return message.kind != Header || message.payload.size() >= 8;
}

namespace {
QByteArray make(FileTransferMessage::Kind kind, qint32 id, const QByteArray& payload)
{
    FileTransferMessage message;
    message.kind = kind;
    message.id = id;
    message.payload = payload;
    return message.encode();
}
}

QByteArray FileTransferMessage::request(qint32 id, const QString& name)
{
    return make(Request, id, name.toUtf8());
}

QByteArray FileTransferMessage::header(qint32 id, quint64 size, const QString& name)
{
    QByteArray payload(8, Qt::Uninitialized);
    qToBigEndian(size, payload.data());
    return make(Header, id, payload + name.toUtf8());
}

QByteArray FileTransferMessage::data(qint32 id, const QByteArray& chunk)
{
    return make(Data, id, chunk);
}

QByteArray FileTransferMessage::end(qint32 id)
{
    return make(End, id, QByteArray());
}

QByteArray FileTransferMessage::error(qint32 id, const QString& reason)
{
    return make(Error, id, reason.toUtf8());
}

QByteArray FileTransferMessage::cancel(qint32 id)
{
    return make(Cancel, id, QByteArray());
}

quint64 FileTransferMessage::headerSize() const
{
    return qFromBigEndian<quint64>(payload.constData());
}

QString FileTransferMessage::headerName() const
{
    return QString::fromUtf8(payload.constData() + 8, payload.size() - 8);
}
