/*
 * Inflates a zlib stream on demand while its input arrives. The constructor keeps the head bytes,
 * open() makes them zlib's first input, and readData() inflates straight into the caller's buffer,
 * refilling m_input from the source whenever zlib has used it up. m_zlib points into m_input, so
 * that buffer may change only while no input is left in it. Stream end and failure are kept in
 * flags, from which later reads are answered.
 */
#include "quirelle/report/rwinflatingdevice.h"

#include <climits>
#include <cstring>

RWInflatingDevice::RWInflatingDevice(QIODevice* source, const QByteArray& head, QObject* parent)
    : QIODevice(parent)
    , m_source(source)
{
    std::memset(&m_zlib, 0, sizeof m_zlib);
    m_input.reserve(qMax(InputBufferSize, head.size()));
    m_input = head;
    // New compressed input is announced as readable data, though a read may still yield 0 bytes.
    connect(source, &QIODevice::readyRead, this, &QIODevice::readyRead);
}

RWInflatingDevice::~RWInflatingDevice()
{
    if (m_zlibOpen)
        inflateEnd(&m_zlib);
}

bool RWInflatingDevice::isZlibHeader(const char* bytes, int length)
{
    if (length < 2)
        return false;
    // For example 78 9C passes: method 8, window code 7, and 0x789C = 30876 = 31 * 996.
    const unsigned cmf = static_cast<unsigned char>(bytes[0]);
    const unsigned flg = static_cast<unsigned char>(bytes[1]);
    // deflate, window of at most 32 KiB, no preset dictionary, check bits
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (flg & 0x20) == 0 && ((cmf << 8) | flg) % 31 == 0;
}

bool RWInflatingDevice::open(OpenMode mode)
{
    if ((mode & WriteOnly) || !(mode & ReadOnly)) {
        setErrorString(QStringLiteral("The inflating device can only be read"));
        return false;
    }
    if (inflateInit(&m_zlib) != Z_OK) {
        setErrorString(QStringLiteral("Cannot initialise zlib"));
        return false;
    }
    m_zlibOpen = true;
    m_zlib.next_in = reinterpret_cast<Bytef*>(m_input.data());
    m_zlib.avail_in = uInt(m_input.size());
    return QIODevice::open(mode | Unbuffered);
}

void RWInflatingDevice::close()
{
    if (m_zlibOpen) {
        inflateEnd(&m_zlib);
        m_zlibOpen = false;
    }
    QIODevice::close();
}

qint64 RWInflatingDevice::bytesAvailable() const
{
    qint64 own = QIODevice::bytesAvailable();
    if (!m_zlibOpen || m_streamEnd || m_failed)
        return own;
    // Compressed bytes are counted as they are, so the sum tells that a read is worth trying, not
    // how much it yields. The extra 1 stands for output zlib may still hold after filling the last
    // buffer, even with no input left.
    return own + m_zlib.avail_in + m_source->bytesAvailable() + (m_outputPending ? 1 : 0);
}

qint64 RWInflatingDevice::readData(char* data, qint64 maxSize)
{
    if (m_failed)
        return -1;
    if (!m_zlibOpen || m_streamEnd || maxSize <= 0)
        return 0;
    m_zlib.next_out = reinterpret_cast<Bytef*>(data);
    m_zlib.avail_out = uInt(qMin<qint64>(maxSize, UINT_MAX));
    const uInt requested = m_zlib.avail_out;
    while (m_zlib.avail_out > 0) {
        if (m_zlib.avail_in == 0) {
            m_input.resize(InputBufferSize);
            qint64 n = m_source->read(m_input.data(), m_input.size());
            // No input for now: what was inflated so far is returned, possibly 0 bytes. avail_in
            // stays 0, so the next call asks the source again.
            if (n <= 0) {
                m_input.clear();
                break;
            }
            m_input.resize(int(n));
            m_zlib.next_in = reinterpret_cast<Bytef*>(m_input.data());
            m_zlib.avail_in = uInt(n);
        }
        int rc = inflate(&m_zlib, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            m_streamEnd = true;
            break;
        }
        if (rc == Z_BUF_ERROR && m_zlib.avail_in == 0)
            continue; // needs more input
        if (rc != Z_OK) {
            m_failed = true;
            setErrorString(QStringLiteral("Corrupt compressed report stream (%1)")
                               .arg(QString::fromLatin1(m_zlib.msg ? m_zlib.msg : "zlib error")));
            break;
        }
    }
    m_outputPending = m_zlib.avail_out == 0;
    const qint64 produced = requested - m_zlib.avail_out;
    // Bytes inflated before the corrupt spot are delivered first; the next call then returns -1.
    return produced == 0 && m_failed ? -1 : produced;
}

qint64 RWInflatingDevice::writeData(const char*, qint64)
{
    return -1;
}

#include "moc_rwinflatingdevice.cpp"
