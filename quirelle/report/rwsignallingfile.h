#ifndef RWSIGNALLINGFILE_H
#define RWSIGNALLINGFILE_H

#include "quirelle/quirelle_global.h"

#include <QFile>

// A file whose content is announced in chunks through the event loop, so that
// it loads like a connection and the event loop runs between the chunks.
class QUIRELLE_EXPORT RWSignallingFile : public QFile {
    Q_OBJECT
public:
    static constexpr qint64 ChunkSize = 4194300;

    // Announces the first chunk from the event loop.
    explicit RWSignallingFile(const QString& name);
    // The owner starts with startNextChunk().
    explicit RWSignallingFile(QObject* parent);
    RWSignallingFile(const QString& name, QObject* parent);

    using QFile::open;
    // Always unbuffered, so that the chunk counts what the file still holds.
    bool open(OpenMode mode) override { return QFile::open(mode | Unbuffered); }
    void startNextChunk() { emit queuedSignal(); }
    qint64 bytesAvailable() const override { return m_chunk; }

signals:
    void queuedSignal();

public slots:
    void queuedSlot();

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void connectQueue();

    qint64 m_chunk = 0;
};

#endif
