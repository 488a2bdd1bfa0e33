/*
 * Swaps itself in as the diagnostics sink for its lifetime and gathers lines in its own thread,
 * where record() stores each one and then announces it.
 */
#include "tests/common/recordingsink.h"

#include <QThread>

RecordingSink::RecordingSink()
    : m_previous(Diagnostics::installed())
    , m_debug(m_previous && m_previous->isDebug())
{
    Diagnostics::install(this);
}

RecordingSink::~RecordingSink()
{
    Diagnostics::install(m_previous);
}

void RecordingSink::writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text,
                             const QString& connectionId)
{
    const Line line{int(type), int(level), text, connectionId};
    // Lines from other threads are queued, so this thread's event loop must run before they show
    // up in lines().
    if (QThread::currentThread() == thread())
        record(line);
    else
        QMetaObject::invokeMethod(this, [this, line] { record(line); }, Qt::QueuedConnection);
}

void RecordingSink::record(const Line& line)
{
    m_lines.append(line);
    emit logWritten(line.type, line.level, line.text, line.connectionId);
}

QStringList RecordingSink::texts(int type, const QString& connectionId) const
{
    QStringList result;
    // A null connectionId matches every line.
    for (const Line& line : m_lines)
        if ((type == -1 || line.type == type) && (connectionId.isNull() || line.connectionId == connectionId))
            result.append(line.text);
    return result;
}
