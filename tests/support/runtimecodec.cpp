/*
 * Builds and takes apart frames of a 9 byte header (sent size, original size, type) and a body.
 * Each direction has one zlib stream that runs on from frame to frame, so compressed frames must
 * be decoded completely and in the order they were made.
 */
#include "tests/support/runtimecodec.h"

#include <QtEndian>

RuntimeCodec::RuntimeCodec(bool compress)
    : m_compress(compress)
{
    deflateInit(&m_deflate, 3);
    inflateInit(&m_inflate);
}

RuntimeCodec::~RuntimeCodec()
{
    deflateEnd(&m_deflate);
    inflateEnd(&m_inflate);
}

QByteArray RuntimeCodec::deflateMessage(const QByteArray& body)
{
    QByteArray out;
    char chunk[4096];
    m_deflate.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    m_deflate.avail_in = uInt(body.size());
    do {
        m_deflate.next_out = reinterpret_cast<Bytef*>(chunk);
        m_deflate.avail_out = sizeof chunk;
        // A sync flush puts out the whole message on a byte boundary but keeps the stream open, so
        // the receiver can decode it at once.
        deflate(&m_deflate, Z_SYNC_FLUSH);
        out.append(chunk, int(sizeof chunk - m_deflate.avail_out));
    } while (m_deflate.avail_out == 0);
    return out;
}

QByteArray RuntimeCodec::header(quint32 sent, quint32 original, quint8 type)
{
    QByteArray bytes(9, '\0');
    qToBigEndian(sent, bytes.data());
    qToBigEndian(original, bytes.data() + 4);
    bytes[8] = char(type);
    return bytes;
}

// An empty body is sent as a bare header, since a flush would produce bytes even for no input.
QByteArray RuntimeCodec::frame(quint8 type, const QByteArray& body)
{
    const QByteArray sent = m_compress && !body.isEmpty() ? deflateMessage(body) : body;
    return header(quint32(sent.size()), quint32(body.size()), type) + sent;
}

bool RuntimeCodec::takeFrame(QByteArray& buffer, quint8& type, QByteArray& body)
{
    if (buffer.size() < 9)
        return false;
    const quint32 sent = qFromBigEndian<quint32>(buffer.constData());
    const quint32 original = qFromBigEndian<quint32>(buffer.constData() + 4);
    // The buffer stays untouched until the frame is whole, so the caller can append bytes and try
    // again.
    if (quint32(buffer.size()) < 9 + sent)
        return false;
    type = quint8(buffer.at(8));
    const QByteArray payload = buffer.mid(9, int(sent));
    buffer.remove(0, 9 + int(sent));
    if (!m_compress || sent == 0) {
        body = payload;
        return true;
    }
    body = QByteArray(int(original), '\0');
    m_inflate.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.constData()));
    m_inflate.avail_in = uInt(payload.size());
    m_inflate.next_out = reinterpret_cast<Bytef*>(body.data());
    m_inflate.avail_out = uInt(body.size());
    // Runs until the input is used up, including the flush marker, so that the next frame starts
    // at the right place in the stream.
    while (m_inflate.avail_in > 0 && inflate(&m_inflate, Z_SYNC_FLUSH) == Z_OK) {
    }
    body.resize(int(original - m_inflate.avail_out));
    return true;
}
