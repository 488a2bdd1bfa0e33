#ifndef ZEL_QMEMBUF_H
#define ZEL_QMEMBUF_H

#include <QByteArray>
#include <QList>

// Receive buffer of one connection: a FIFO of byte chunks. Received blocks
// are queued without copying; bytes are copied once, into the caller's
// memory, when consumed, and a chunk is freed as soon as it is used up.
// Owned and used by one back-end thread only.
//
// Invariants: m_Total == sum of chunk sizes - m_ReadOffset, and m_ReadOffset
// is 0 or smaller than the size of the first chunk.
class QMemBuf {
public:
    QMemBuf();
    ~QMemBuf();
    QMemBuf(const QMemBuf&) = delete;
    QMemBuf& operator=(const QMemBuf&) = delete;

    // Queues a received block; shares its bytes (implicit sharing).
    void append(const QByteArray& bytes);

    // Removes count bytes from the front into destination, or discards them
    // when destination is null. False, and nothing changed, when count is 0
    // or more than the buffer holds.
    bool consumeBytes(unsigned long count, char* destination);

    // Removes everything up to and including the first line feed and returns
    // it without the line feed (a preceding carriage return stays). Without
    // a line feed, returns and removes all the buffer holds.
    QByteArray readLine();

    // Where the first byte c lies at or after `from`, counted from the front
    // of the buffer; -1 when none does. A caller waiting for a line feed
    // passes what it has already searched, so that each byte is read once.
    qint64 indexOf(char c, quint64 from = 0) const;

    QList<QByteArray*>* m_Chunks;
    quint64 m_Total = 0;
    quint64 m_ReadOffset = 0;

private:
    void dropFirstChunk();
};

#endif
