#ifndef ZEL_TIMERMANAGER_H
#define ZEL_TIMERMANAGER_H

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

// The timers of one session. A timer's events reach the object's timerEvent;
// the manager forgets an object's timers when the object is destroyed.
// Timers shorter than 101 ms hold back idle callbacks (hasShortTimers()).
//
// Idle callbacks are one-shot timer events with negative ids, delivered to
// the object's timerEvent once the session is idle: no short timer runs, no
// message box of the View is open, no front-end call waits for its answer,
// and the idle delay has passed since the callback was asked for.
class TimerManager : public QObject {
    Q_OBJECT
public:
    explicit TimerManager(QObject* parent = nullptr);
    ~TimerManager() override;

    // Starts a timer of `interval` ms on the object; returns its id, 0 for a
    // null object. `file` and `line` name the caller for diagnostics. An
    // `idle` timer never holds back idle callbacks, whatever its interval:
    // work that may come after them.
    int startTimer(QObject* object, int interval, char const* file, int line, bool idle = false);
    // Stops the timer (or drops the idle callback of a negative id) and sets
    // the id to 0; an id of 0 is harmless.
    void killTimer(int& id, char const* file, int line);

    int runningTimers() const { return m_timers.size(); }
    bool hasShortTimers() const { return m_shortTimers > 0; }
    int shortTimers() const { return m_shortTimers; }

    // ---- Idle callbacks --------------------------------------------------
    // Queues a callback; returns its negative id, 0 for a null object.
    int doWhenIdle(QObject* object, char const* file, int line);
    void killIdle(int& id, char const* file, int line);
    static int getIdleDelay() { return 5; }
    void setMessageBoxActive(bool active);
    void setFunctionCallPending(bool pending);
    bool isIdle() const;
    int pendingIdleCallbacks() const { return m_idle.size(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct IdleCallback {
        int id;
        QPointer<QObject> object;
        qint64 queuedAt;
    };
    void scheduleIdle();
    void deliverIdle();

    QList<IdleCallback> m_idle;
    QBasicTimer m_idleTick;
    QElapsedTimer m_clock;
    int m_nextIdleId = -1;
    bool m_messageBoxActive = false;
    bool m_functionCallPending = false;

    struct Timer {
        QObject* object;
        bool isShort;
    };
    void forgetObject(QObject* object);

    QHash<int, Timer> m_timers;
    QSet<QObject*> m_watched;
    int m_shortTimers = 0;
};

#endif
