#ifndef ZEL_FILETRANSFERMESSAGE_H
#define ZEL_FILETRANSFERMESSAGE_H

#include <QByteArray>
#include <QString>

// One message of the file-transfer sub-protocol, the body of a type-5
// message: the sub-type byte, the 32-bit big-endian request id, then the
// payload of the sub-type (see docs/protocol.md).
struct FileTransferMessage {
    enum Kind : quint8 {
        Request = 1, // payload: the file name, UTF-8
        Header = 2,  // payload: the size, 64-bit big-endian, then the name, UTF-8
        Data = 3,    // payload: at most MaxChunk bytes of the file
        End = 4,     // no payload
        Error = 5,   // payload: the reason, UTF-8
        Cancel = 6   // no payload
    };
    static constexpr int MaxChunk = 32000;
    static constexpr int PrefixSize = 5;

    Kind kind = Request;
    qint32 id = 0;
    QByteArray payload;

    QByteArray encode() const;
    // False for a body too short for its sub-type or of an unknown sub-type.
    static bool decode(const QByteArray& body, FileTransferMessage& message);

    static QByteArray request(qint32 id, const QString& name);
    static QByteArray header(qint32 id, quint64 size, const QString& name);
    static QByteArray data(qint32 id, const QByteArray& chunk);
    static QByteArray end(qint32 id);
    static QByteArray error(qint32 id, const QString& reason);
    static QByteArray cancel(qint32 id);

    // Of a Header: the announced size and name.
    quint64 headerSize() const;
    QString headerName() const;
    QString text() const { return QString::fromUtf8(payload); }
};

#endif
