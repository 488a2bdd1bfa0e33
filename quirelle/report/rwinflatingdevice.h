#ifndef RWINFLATINGDEVICE_H
#define RWINFLATINGDEVICE_H

#include "quirelle/quirelle_global.h"

#include <QByteArray>
#include <QIODevice>

#include <zlib.h>

// Reads a zlib stream from another, already open device and delivers the
// inflated bytes as the input allows (0 while it waits for more). Read-only;
// closing it leaves the source open. Corrupt input makes reads fail with the
// error string set.
class QUIRELLE_EXPORT RWInflatingDevice : public QIODevice {
    Q_OBJECT
public:
    static constexpr int InputBufferSize = 65500;

    // head: bytes already taken from the source that begin the zlib stream.
    explicit RWInflatingDevice(QIODevice* source, const QByteArray& head = QByteArray(), QObject* parent = nullptr);
    ~RWInflatingDevice() override;

    // True when the bytes look like the start of a zlib stream (RFC 1950).
    static bool isZlibHeader(const char* bytes, int length);

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool hasFailed() const { return m_failed; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QIODevice* m_source;
    QByteArray m_input;
    z_stream m_zlib;
    bool m_zlibOpen = false;
    bool m_streamEnd = false;
    bool m_failed = false;
    bool m_outputPending = false;
};

#endif
