#ifndef ZEL_TEST_CROSSTHREADSIGNAL_H
#define ZEL_TEST_CROSSTHREADSIGNAL_H

#include "tests/common/testutil.h"

#include <QObject>
#include <QSemaphore>

#include <memory>

// A signal of an object in another thread, watched from the current one
// from construction on. Its slot here is connected directly, so it runs in
// the emitting thread after the slots connected before it: Qt calls a
// signal's slots in the order of their connections, and a queued one posts
// its call right there. So once the signal came, the queued calls of the
// earlier connections wait in their receivers' threads.
class CrossThreadSignal {
public:
    template <class Sender, class Signal>
    CrossThreadSignal(Sender* sender, Signal signal)
    {
        std::shared_ptr<QSemaphore> const emitted = m_emitted;
        m_connection = QObject::connect(sender, signal, sender, [emitted] { emitted->release(); },
                                        Qt::DirectConnection);
    }
    ~CrossThreadSignal() { QObject::disconnect(m_connection); }
    CrossThreadSignal(CrossThreadSignal const&) = delete;
    CrossThreadSignal& operator=(CrossThreadSignal const&) = delete;

    // Blocks the current thread, so that its event loop delivers nothing,
    // until the signal has come (at once when it came already); false when
    // it did not within 10 s.
    bool busyUntilEmitted() const { return m_emitted->tryAcquire(1, TestUtil::waitMs(10000)); }

private:
    // Shared with the slot, which may still run in the other thread while
    // this goes.
    std::shared_ptr<QSemaphore> m_emitted = std::make_shared<QSemaphore>();
    QMetaObject::Connection m_connection;
};

#endif
