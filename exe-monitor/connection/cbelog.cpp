/*
 * Accepts any front-end id and reports the end of a replay once, however often it is closed.
 */
#include "exe-monitor/connection/cbelog.h"

CBELog::CBELog(NetworkAuthenticationCache* cache, QObject* parent)
    : Connection(cache, parent)
{
}

bool CBELog::isConnectionAllowed(const QString&)
{
    return true;
}

void CBELog::close()
{
    if (m_closed)
        return;
    m_closed = true;
    deliverClosed();
}

#include "moc_cbelog.cpp"
