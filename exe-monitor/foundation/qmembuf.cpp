/*
 * Blocks are appended at the back of a list of heap-allocated chunks and read from the front, with
 * an offset marking how far the first chunk is used up. Consuming bytes and reading lines both
 * walk the chunks from the front, free each one they finish and lower the total by what they
 * remove. Searching changes nothing, so a caller can look for a line feed before it decides to
 * read.
 */
#include "exe-monitor/foundation/qmembuf.h"

#include <cstring>

QMemBuf::QMemBuf()
    : m_Chunks(new QList<QByteArray*>)
{
}

QMemBuf::~QMemBuf()
{
    qDeleteAll(*m_Chunks);
    delete m_Chunks;
}

void QMemBuf::append(const QByteArray& bytes)
{
    m_Chunks->append(new QByteArray(bytes));
    m_Total += quint64(bytes.size());
}

void QMemBuf::dropFirstChunk()
{
    delete m_Chunks->takeFirst();
    m_ReadOffset = 0;
}

bool QMemBuf::consumeBytes(unsigned long count, char* destination)
{
    // As count is at most m_Total, the loop below finds enough bytes before the list runs empty.
    if (count == 0 || count > m_Total)
        return false;
    m_Total -= count;
    quint64 left = count;
    for (;;) {
        const QByteArray* chunk = m_Chunks->first();
        const quint64 size = quint64(chunk->size());
        const quint64 available = size - m_ReadOffset;
        // Strictly less: a chunk used up exactly is freed below, which keeps m_ReadOffset smaller
        // than the chunk. With chunks of 4 and 6 bytes, a count of 7 takes 4, frees the first
        // chunk and leaves the offset at 3 in the second.
        if (left < available) {
            if (destination)
                std::memcpy(destination, chunk->constData() + m_ReadOffset, left);
            m_ReadOffset += left;
            return true;
        }
        if (destination && available) {
            std::memcpy(destination, chunk->constData() + m_ReadOffset, available);
            destination += available;
        }
        dropFirstChunk();
        left -= available;
        if (left == 0)
            return true;
    }
}

qint64 QMemBuf::indexOf(char c, quint64 from) const
{
    quint64 position = 0; // of the chunk's first unread byte
    for (int i = 0; i < m_Chunks->size(); ++i) {
        const QByteArray* chunk = m_Chunks->at(i);
        const quint64 begin = i == 0 ? m_ReadOffset : 0;
        const quint64 length = quint64(chunk->size()) - begin;
        if (from < position + length) {
            // With "abc" read up to offset 1 and a second chunk "d\n", a search for the line feed
            // from 1 starts at index 2 of the first chunk, then finds it at index 1 of the second
            // and returns 2 + 1 = 3.
            const quint64 start = begin + (from > position ? from - position : 0);
            const void* hit = std::memchr(chunk->constData() + start, c, size_t(quint64(chunk->size()) - start));
            if (hit)
                return qint64(position + quint64(static_cast<const char*>(hit) - chunk->constData()) - begin);
        }
        position += length;
    }
    return -1;
}

QByteArray QMemBuf::readLine()
{
    QByteArray line;
    while (!m_Chunks->isEmpty()) {
        const QByteArray* chunk = m_Chunks->first();
        const int offset = int(m_ReadOffset);
        const int feed = chunk->indexOf('\n', offset);
        if (feed >= 0) {
            line.append(chunk->constData() + offset, feed - offset);
            // The line feed counts as removed although it is not returned.
            m_Total -= quint64(feed - offset) + 1;
            // Leave the rest of the chunk in place rather than copying it.
            if (feed + 1 < chunk->size())
                m_ReadOffset = quint64(feed) + 1;
            else
                dropFirstChunk();
            return line;
        }
        // The line goes on in the next chunk, so this chunk's rest is joined to it.
        line.append(chunk->constData() + offset, chunk->size() - offset);
        m_Total -= quint64(chunk->size() - offset);
        dropFirstChunk();
    }
    return line;
}
