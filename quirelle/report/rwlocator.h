/*
 * Holds a byte range by its first and last position, so that ranges can be measured, nested and
 * ordered by comparing two numbers.
 */
#ifndef RWLOCATOR_H
#define RWLOCATOR_H

#include "quirelle/quirelle_global.h"

#include <QtGlobal>

// An inclusive byte range [start, end] of a report's stored stream; an empty
// range has end = start - 1.
class QUIRELLE_EXPORT RWLocator {
public:
    // The default range is [0, 0], which is one byte long and not empty.
    RWLocator() = default;
    RWLocator(qint64 start, qint64 end) : m_start(start), m_end(end) {}
    virtual ~RWLocator() = default;

    virtual void setPos(long long start, long long end)
    {
        m_start = start;
        m_end = end;
    }
    virtual void setStartPos(long long start) { m_start = start; }
    void setEndPos(long long end) { m_end = end; }
    qint64 getStartPos() const { return m_start; }
    qint64 getEndPos() const { return m_end; }
    // [10, 14] gives 5, and the empty range [0, -1] gives 0.
    qint64 getLength() const { return m_end + 1 - m_start; }
    bool contains(const RWLocator& other) const
    {
        return other.m_start >= m_start && other.m_end <= m_end;
    }
    // Orders by start, then by end: [5, 7] comes before [5, 9].
    bool operator<(const RWLocator& other) const
    {
        return m_start < other.m_start || (m_start == other.m_start && m_end < other.m_end);
    }

protected:
    qint64 m_start = 0;
    qint64 m_end = 0;
};

#endif
