/*
 * Turns typed messages into the framed byte stream and back, with or without compression. encode
 * appends a header and body to the caller's array; decode takes one message at a time out of the
 * receive buffer and keeps the header it has read until the body is complete. Both zlib streams
 * carry their state from one message to the next, so messages must be encoded in the order they
 * are sent and decoded in the order they arrive. The first decoding error is kept and ends
 * decoding for good.
 */
#include "exe-monitor/connection/framingplugin.h"

#include "exe-monitor/foundation/qmembuf.h"

#include <QtEndian>

#include <zlib.h>

namespace {
void putHeader(char* at, quint32 sent, quint32 original, quint8 type)
{
    qToBigEndian(sent, at);
    qToBigEndian(original, at + 4);
    at[8] = char(type);
}
}

FramingPlugin::FramingPlugin(bool compress)
    : m_compress(compress)
{
    if (!compress)
        return;
    // Value-initialised to zeros: null allocator fields make zlib use its default ones, and
    // inflateInit also looks at next_in and avail_in.
    m_deflate.reset(new z_stream{});
    m_inflate.reset(new z_stream{});
    // Both can fail only for want of memory, which ends the process anyway.
    deflateInit(m_deflate.get(), CompressionLevel);
    inflateInit(m_inflate.get());
}

FramingPlugin::~FramingPlugin()
{
    if (!m_compress)
        return;
    deflateEnd(m_deflate.get());
    inflateEnd(m_inflate.get());
}

QByteArray FramingPlugin::encode(quint8 type, const QByteArray& body)
{
    QByteArray out;
    encode(type, body.constData(), body.size(), out);
    return out;
}

void FramingPlugin::encode(quint8 type, const char* body, int size, QByteArray& out)
{
    // The array may already hold earlier messages; every offset below counts from here.
    const int start = out.size();
    // An empty body bypasses deflate even with compression. Both lengths are then 0, which decode
    // accepts without touching its inflate stream.
    if (!m_compress || size == 0) {
        out.resize(start + HeaderSize + size);
        putHeader(out.data() + start, quint32(size), quint32(size), type);
        if (size)
            memcpy(out.data() + start + HeaderSize, body, size_t(size));
        return;
    }

    z_stream* z = m_deflate.get();
    int capacity = int(deflateBound(z, uLong(size))) + 16;
    out.resize(start + HeaderSize + capacity);
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body));
    z->avail_in = uInt(size);
    int written = 0;
    for (;;) {
        z->next_out = reinterpret_cast<Bytef*>(out.data() + start + HeaderSize + written);
        z->avail_out = uInt(capacity - written);
        // The sync flush brings out everything given so far, up to a byte boundary, so the peer
        // can inflate this message without waiting for the next. The stream's history is kept for
        // later messages.
        deflate(z, Z_SYNC_FLUSH);
        written = capacity - int(z->avail_out);
        // Room left over means that the flush is complete; a full buffer may mean that output is
        // still pending.
        if (z->avail_out != 0)
            break;
        // The flush did not fit: deflate has more to give.
        capacity += capacity / 2 + 64;
        // Growing may move the array, which is why next_out is worked out anew on each pass.
        out.resize(start + HeaderSize + capacity);
    }
    out.resize(start + HeaderSize + written);
    putHeader(out.data() + start, quint32(written), quint32(size), type);
}

FramingPlugin::Status FramingPlugin::decode(QMemBuf& in, quint8& type, QByteArray& body)
{
    // After a failure the position in the stream is no longer known, so later calls fail at once
    // and take nothing more from the buffer.
    if (!m_error.isEmpty())
        return Failed;
    // A header already taken out of the buffer by an earlier call that returned NeedMore is not
    // read again.
    if (!m_haveHeader) {
        if (in.m_Total < quint64(HeaderSize))
            return NeedMore;
        char header[HeaderSize];
        in.consumeBytes(HeaderSize, header);
        m_sentSize = qFromBigEndian<quint32>(header);
        m_originalSize = qFromBigEndian<quint32>(header + 4);
        m_type = quint8(header[8]);
        if (m_sentSize > MaxBodySize || m_originalSize > MaxBodySize)
            return fail(QStringLiteral("message body too long (%1 bytes sent, %2 bytes announced, at most %3)")
                            .arg(m_sentSize)
                            .arg(m_originalSize)
                            .arg(MaxBodySize));
        // Without compression both lengths must be equal. With it they may differ, but a body is
        // empty either in both or in neither.
        if ((!m_compress && m_sentSize != m_originalSize) || (m_compress && (m_sentSize == 0) != (m_originalSize == 0)))
            return fail(QStringLiteral("message lengths do not match (%1 bytes sent, %2 bytes announced)")
                            .arg(m_sentSize)
                            .arg(m_originalSize));
        m_haveHeader = true;
    }
    // The body stays in the buffer until it is whole, so inflate gets each message in one piece.
    if (in.m_Total < m_sentSize)
        return NeedMore;

    m_haveHeader = false;
    type = m_type;
    if (m_sentSize == 0) {
        body = QByteArray();
        return Complete;
    }
    if (!m_compress) {
        body.resize(int(m_sentSize));
        in.consumeBytes(m_sentSize, body.data());
        return Complete;
    }
    m_compressed.resize(int(m_sentSize));
    in.consumeBytes(m_sentSize, m_compressed.data());
    if (!inflateBody(m_compressed.constData(), m_sentSize, body))
        return Failed;
    return Complete;
}

// Inflates into exactly the announced length: one byte of room beyond it
// shows a body that is too long. The buffer grows with what the body really
// inflates to, so a short body announcing a long message costs no more
// memory than it holds.
bool FramingPlugin::inflateBody(const char* data, quint32 size, QByteArray& body)
{
    const quint32 room = m_originalSize + 1;
    // For 100 bytes sent and 1,000,000 announced, room is 1,000,001 and the first capacity 65,536,
    // as 4 * 100 is less. The size limit checked in decode keeps the multiplication and the + 1
    // from overflowing.
    quint32 capacity = qMin(room, qMax(size * 4u, InitialInflateRoom));
    body.resize(int(capacity));
    z_stream* z = m_inflate.get();
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z->avail_in = uInt(size);
    quint32 produced = 0;
    for (;;) {
        z->next_out = reinterpret_cast<Bytef*>(body.data() + produced);
        z->avail_out = uInt(capacity - produced);
        // Each byte consumed or produced lowers this sum; if it is unchanged after inflate,
        // another pass would loop without progress.
        const uInt before = z->avail_in + z->avail_out;
        const int result = inflate(z, Z_SYNC_FLUSH);
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_STREAM_ERROR || result == Z_MEM_ERROR) {
            fail(QStringLiteral("broken compressed stream (%1)")
                     .arg(QString::fromLatin1(z->msg ? z->msg : "zlib error")));
            return false;
        }
        produced = capacity - z->avail_out;
        // In the example above capacity doubles to 131,072, 262,144 and 524,288; that is more than
        // half of room, so the next step is room itself.
        if (z->avail_out == 0 && capacity < room) {
            // Full, and inflate may hold more: more room, up to the limit.
            capacity = capacity > room / 2 ? room : capacity * 2;
            body.resize(int(capacity));
            continue;
        }
        if (z->avail_out == 0 || z->avail_in == 0 || result == Z_STREAM_END || z->avail_in + z->avail_out == before)
            break;
    }
    if (produced != m_originalSize) {
        fail(QStringLiteral("compressed message inflates to %1%2 bytes instead of %3")
                 .arg(produced > m_originalSize ? QStringLiteral("more than ") : QString())
                 .arg(produced > m_originalSize ? m_originalSize : produced)
                 .arg(m_originalSize));
        return false;
    }
    // The length can be right while input remains, for instance when the deflate stream ended
    // before the body did.
    if (z->avail_in != 0) {
        fail(QStringLiteral("broken compressed stream (%1 bytes left over)").arg(z->avail_in));
        return false;
    }
    body.resize(int(m_originalSize));
    return true;
}

FramingPlugin::Status FramingPlugin::fail(const QString& error)
{
    m_error = error;
    return Failed;
}
