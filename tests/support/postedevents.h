#ifndef ZEL_TEST_POSTEDEVENTS_H
#define ZEL_TEST_POSTEDEVENTS_H

#include "tests/common/testutil.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTest>
#include <QThread>
#include <QtCore/private/qthread_p.h>

// Whether an event posted to `receiver` waits in the current thread's queue,
// not delivered yet. It is read without delivering anything.
inline bool eventWaitsFor(QObject const* receiver)
{
    QThreadData* const data = QThreadData::get2(QThread::currentThread());
    QMutexLocker const lock(&data->postEventList.mutex);
    for (int i = data->postEventList.startOffset; i < data->postEventList.size(); ++i) {
        QPostEvent const& posted = data->postEventList.at(i);
        if (posted.receiver == receiver && posted.event)
            return true;
    }
    return false;
}

// Keeps the current thread busy, delivering nothing, until another thread
// (a connection's) has posted an event to `receiver`, so that the event and
// what was due already wait for the same turn of the event loop; false when
// none came within 10 s.
inline bool busyUntilEventWaitsFor(QObject const* receiver)
{
    QElapsedTimer clock;
    clock.start();
    while (!eventWaitsFor(receiver)) {
        if (clock.elapsed() > TestUtil::waitMs(10000))
            return false;
        QTest::qSleep(1);
    }
    return true;
}

#endif
