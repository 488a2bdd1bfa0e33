/*
 * Hands out a file in limited portions: queuedSlot sets m_chunk and announces it, readData counts
 * it down and asks for the next one when it is used up. A file of 5,000,000 bytes is announced as
 * 4,194,300, then 805,700, then as finished.
 */
#include "quirelle/report/rwsignallingfile.h"

RWSignallingFile::RWSignallingFile(const QString& name)
    : QFile(name)
{
    connectQueue();
    emit queuedSignal();
}

RWSignallingFile::RWSignallingFile(QObject* parent)
    : QFile(parent)
{
    connectQueue();
}

RWSignallingFile::RWSignallingFile(const QString& name, QObject* parent)
    : QFile(name, parent)
{
    connectQueue();
}

void RWSignallingFile::connectQueue()
{
    connect(this, &RWSignallingFile::queuedSignal, this, &RWSignallingFile::queuedSlot, Qt::QueuedConnection);
}

void RWSignallingFile::queuedSlot()
{
    if (!isOpen())
        return;
    m_chunk = qMin(QFile::size() - QFile::pos(), ChunkSize);
    if (m_chunk > 0)
        emit readyRead();
    else
        emit readChannelFinished();
}

qint64 RWSignallingFile::readData(char* data, qint64 maxSize)
{
    // Nothing is readable between two announcements, which makes a reader return to the event
    // loop.
    if (m_chunk <= 0)
        return 0;
    qint64 n = QFile::readData(data, qMin(maxSize, m_chunk));
    if (n <= 0) {
        // The file became shorter than announced.
        m_chunk = 0;
        emit queuedSignal();
        return n;
    }
    m_chunk -= n;
    if (m_chunk == 0)
        emit queuedSignal();
    return n;
}

#include "moc_rwsignallingfile.cpp"
