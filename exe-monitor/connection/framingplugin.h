#ifndef ZEL_FRAMINGPLUGIN_H
#define ZEL_FRAMINGPLUGIN_H

#include <QByteArray>
#include <QString>

#include <memory>

class QMemBuf;
struct z_stream_s;

// The framed stream of one connection, both directions. A message is a
// 9-byte header (length of the body as sent and of the body before
// compression, both 32-bit big-endian, then the type byte) and its body.
// With compression every non-empty body is the deflate output of one zlib
// stream per direction (level 3, sync flush after each message) that lasts
// as long as the connection. Used by one thread only.
class FramingPlugin {
public:
    static constexpr int HeaderSize = 9;
    // Longest body accepted in either length.
    static constexpr quint32 MaxBodySize = 64u * 1024u * 1024u;
    static constexpr int CompressionLevel = 3;
    // First room for an inflated body; it grows as the data needs.
    static constexpr quint32 InitialInflateRoom = 64u * 1024u;

    enum Status { NeedMore, Complete, Failed };

    explicit FramingPlugin(bool compress);
    ~FramingPlugin();
    FramingPlugin(const FramingPlugin&) = delete;
    FramingPlugin& operator=(const FramingPlugin&) = delete;

    bool isCompressed() const { return m_compress; }

    // Appends one framed message to `out`.
    void encode(quint8 type, const char* body, int size, QByteArray& out);
    QByteArray encode(quint8 type, const QByteArray& body);

    // Takes the next message out of `in`: Complete with its type and body,
    // NeedMore while it has not fully arrived, Failed for a malformed
    // message (errorString() says why); the stream is unusable after that.
    Status decode(QMemBuf& in, quint8& type, QByteArray& body);
    const QString& errorString() const { return m_error; }

private:
    Status fail(const QString& error);
    bool inflateBody(const char* data, quint32 size, QByteArray& body);

    bool m_compress;
    std::unique_ptr<z_stream_s> m_deflate;
    std::unique_ptr<z_stream_s> m_inflate;
    QByteArray m_compressed; // received deflate output, reused
    bool m_haveHeader = false;
    quint32 m_sentSize = 0;
    quint32 m_originalSize = 0;
    quint8 m_type = 0;
    QString m_error;
};

#endif
