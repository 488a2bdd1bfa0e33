/*
 * Holds the one link object; a replay without player is ignored.
 */
#include "controller/qamonitorlink.h"

QAMonitorLink* QAMonitorLink::instance()
{
    static QAMonitorLink link;
    return &link;
}

void QAMonitorLink::playLog(QString const& file) const
{
    if (m_player)
        m_player(file);
}
