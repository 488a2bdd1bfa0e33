#ifndef ZEL_TEST_RUNTIMECODEC_H
#define ZEL_TEST_RUNTIMECODEC_H

#include <QByteArray>

#include <zlib.h>

// The runtime's end of the framed stream, written directly on zlib so that
// the client's framing is checked against an independent implementation.
class RuntimeCodec {
public:
    explicit RuntimeCodec(bool compress);
    ~RuntimeCodec();
    RuntimeCodec(const RuntimeCodec&) = delete;
    RuntimeCodec& operator=(const RuntimeCodec&) = delete;

    bool isCompressed() const { return m_compress; }
    // The deflate output of one message on the runtime's stream.
    QByteArray deflateMessage(const QByteArray& body);
    QByteArray frame(quint8 type, const QByteArray& body);
    static QByteArray header(quint32 sent, quint32 original, quint8 type);

    // Takes one frame out of `buffer`; false while it is incomplete.
    bool takeFrame(QByteArray& buffer, quint8& type, QByteArray& body);

private:
    bool m_compress;
    z_stream m_deflate{};
    z_stream m_inflate{};
};

#endif
