/*
 * One static list holds the posted events: they are appended when posted, removed when delivered,
 * and cleared when the player moves on. Entries whose receiver has died are swept out whenever a
 * delivery is checked or the list is counted.
 */
#include "exe-monitor/foundation/qaeventpairs.h"

QList<QAEventPairs::Pair>& QAEventPairs::pairs()
{
    static QList<Pair> list;
    return list;
}

void QAEventPairs::add(QObject* receiver, QEvent* event)
{
    if (receiver && event)
        pairs().append(Pair{receiver, event, event->type()});
}

bool QAEventPairs::take(QObject* receiver, QEvent* event)
{
    QList<Pair>& list = pairs();
    if (list.isEmpty())
        return false;
    bool found = false;
    // Backwards, so that removeAt never shifts an entry still to be visited. The newest match is
    // taken, and the scan goes on to sweep dead receivers.
    for (int i = list.size() - 1; i >= 0; --i) {
        Pair const& pair = list.at(i);
        if (!pair.receiver) {
            list.removeAt(i);
        } else if (!found && pair.receiver == receiver && pair.event == event && pair.type == event->type()) {
            list.removeAt(i);
            found = true;
        }
    }
    return found;
}

void QAEventPairs::dropUndelivered()
{
    pairs().clear();
}

int QAEventPairs::count()
{
    QList<Pair>& list = pairs();
    for (int i = list.size() - 1; i >= 0; --i) {
        if (!list.at(i).receiver)
            list.removeAt(i);
    }
    return list.size();
}
