/*
 * Starts and stops timers on other objects, counts the short ones and lets queued idle callbacks
 * go only while that count is zero and nothing else keeps the session busy. Whatever may end the
 * busy state calls scheduleIdle, which arms a single tick; its timerEvent runs deliverIdle, which
 * arms another if callbacks remain. The count must match the isShort entries of m_timers, or
 * callbacks stall or go too early.
 */
#include "controller/session/timermanager.h"

#include "exe-monitor/foundation/diagnostics.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <climits>

TimerManager::TimerManager(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
}

TimerManager::~TimerManager()
{
    for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it)
        it->object->killTimer(it.key());
}

int TimerManager::startTimer(QObject* object, int interval, char const* file, int line, bool idle)
{
    if (!object)
        return 0;
    int const id = object->startTimer(interval);
    if (id == 0) {
        Diagnostics::log(LogMessage::Error, LogMessage::Detail,
            QStringLiteral("Timer of %1 ms could not be started at %2:%3")
                .arg(interval).arg(QString::fromLatin1(file)).arg(line));
        return 0;
    }
    bool const isShort = !idle && interval < 101;
    m_timers.insert(id, Timer{object, isShort});
    if (isShort)
        ++m_shortTimers;
    // One connection per object is enough for all its timers; it stays watched after they are
    // killed, until it is destroyed.
    if (!m_watched.contains(object)) {
        m_watched.insert(object);
        connect(object, &QObject::destroyed, this, [this, object]() { forgetObject(object); });
    }
    return id;
}

void TimerManager::killTimer(int& id, char const* file, int line)
{
    if (id < 0) {
        killIdle(id, file, line);
        return;
    }
    if (id == 0)
        return;
    auto it = m_timers.find(id);
    if (it != m_timers.end()) {
        it->object->killTimer(id);
        if (it->isShort)
            --m_shortTimers;
        m_timers.erase(it);
        scheduleIdle();
    }
    id = 0;
}

void TimerManager::forgetObject(QObject* object)
{
    m_watched.remove(object);
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        // The object is already in its QObject destructor, which ends its timers itself, so only
        // the pointer is compared here.
        if (it->object == object) {
            if (it->isShort)
                --m_shortTimers;
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
    scheduleIdle();
}

int TimerManager::doWhenIdle(QObject* object, char const*, int)
{
    if (!object)
        return 0;
    int const id = m_nextIdleId;
    // Ids run -1, -2 and so on, and wrap before overflowing: they stay negative, which is how
    // killTimer tells them from timers, and never become 0.
    m_nextIdleId = m_nextIdleId == INT_MIN ? -1 : m_nextIdleId - 1;
    m_idle.append(IdleCallback{id, object, m_clock.elapsed()});
    scheduleIdle();
    return id;
}

void TimerManager::killIdle(int& id, char const*, int)
{
    for (int i = 0; i < m_idle.size(); ++i) {
        if (m_idle.at(i).id == id) {
            // A tick left running for an emptied queue does no harm: deliverIdle then finds
            // nothing to send.
            m_idle.removeAt(i);
            break;
        }
    }
    id = 0;
}

void TimerManager::setMessageBoxActive(bool active)
{
    m_messageBoxActive = active;
    scheduleIdle();
}

void TimerManager::setFunctionCallPending(bool pending)
{
    m_functionCallPending = pending;
    scheduleIdle();
}

bool TimerManager::isIdle() const
{
    return m_shortTimers == 0 && !m_messageBoxActive && !m_functionCallPending;
}

void TimerManager::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_idleTick.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // Makes the repeating timer one-shot; while it is active, scheduleIdle would not arm a new
    // tick.
    m_idleTick.stop();
    deliverIdle();
}

// Waiting stops while the session is busy; whatever ends the busy state
// (a short timer killed or gone, a box closed, a call answered) asks again.
void TimerManager::scheduleIdle()
{
    if (!m_idle.isEmpty() && isIdle() && !m_idleTick.isActive())
        m_idleTick.start(getIdleDelay(), this);
}

// Delivers in order the callbacks queued before this tick that have waited
// the idle delay, re-checking idleness before each: a callback may start a
// short timer or open a box. Callbacks queued meanwhile wait for a later tick.
void TimerManager::deliverIdle()
{
    qint64 const now = m_clock.elapsed();
    int budget = m_idle.size();
    // The queue is in order of queuedAt, so the first entry too young ends the pass. At 105 ms,
    // one queued at 100 goes and one queued at 103 waits for the next tick.
    while (budget-- > 0 && !m_idle.isEmpty() && isIdle()
           && now - m_idle.first().queuedAt >= getIdleDelay()) {
        // Taken off before it is sent, since the receiver may queue or kill callbacks; one whose
        // object is gone is dropped.
        IdleCallback const callback = m_idle.takeFirst();
        if (callback.object) {
            QTimerEvent event(callback.id);
            QCoreApplication::sendEvent(callback.object, &event);
        }
    }
    scheduleIdle();
}

#include "moc_timermanager.cpp"
