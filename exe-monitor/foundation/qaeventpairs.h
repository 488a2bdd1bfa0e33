#ifndef ZEL_QAEVENTPAIRS_H
#define ZEL_QAEVENTPAIRS_H

#include <QEvent>
#include <QList>
#include <QPointer>

// The synthetic input events the QA automation posts, each with its
// receiver, remembered until the application delivers that very event to
// that receiver, so that it can pass as window-system input. A pair matches
// only while its receiver lives and the event still has the type it was
// posted with: Qt deletes the events of a destroyed receiver unseen, and a
// reused address must not make an unrelated event look like user input.
// GUI thread only.
class QAEventPairs {
public:
    static void add(QObject* receiver, QEvent* event);
    // Forgets the pair of this delivery; false when the event is none of
    // them.
    static bool take(QObject* receiver, QEvent* event);
    // The player's next step finds the events it posted delivered; any
    // pair left is stale.
    static void dropUndelivered();
    static int count();

private:
    struct Pair {
        QPointer<QObject> receiver;
        QEvent* event;
        QEvent::Type type;
    };
    static QList<Pair>& pairs();
};

#endif
