/*
 * Runs a TimerManager under the real Qt event loop and checks what it delivers to a Receiver.
 * Timers and idle callbacks both arrive as timer events and are told apart by the sign of the id:
 * above 0 for a timer, below 0 for an idle callback. The tests read the recorded ids and the
 * manager's own queries. Each test builds its own manager, so no timer carries over.
 */
#include "tests/common/testrunner.h"
#include "controller/session/timermanager.h"

#include <QTest>
#include <QTimerEvent>

namespace timermanager {

class Receiver : public QObject {
public:
    QList<int> ids;
    TimerManager* manager = nullptr;
    // Takes effect only once manager is set as well.
    bool startShortTimerOnIdle = false;
    int shortTimer = 0;

protected:
    void timerEvent(QTimerEvent* event) override
    {
        ids << event->timerId();
        // Makes the session busy from inside an idle callback, since a 50 ms timer counts as
        // short. While the flag stays set, a further callback would start another timer and
        // overwrite the id kept in shortTimer.
        if (event->timerId() < 0 && startShortTimerOnIdle && manager)
            shortTimer = manager->startTimer(this, 50, __FILE__, __LINE__);
    }
};

class TestTimerManager : public QObject {
    Q_OBJECT
private slots:
    void timerEventsReachTheObjectAndKillResetsTheId()
    {
        TimerManager manager;
        Receiver receiver;
        // A null object gets no timer. The result is 0, the same value killTimer() leaves in an
        // id.
        QCOMPARE(manager.startTimer(nullptr, 10, __FILE__, __LINE__), 0);
        int id = manager.startTimer(&receiver, 5, __FILE__, __LINE__);
        QVERIFY(id > 0);
        QTRY_VERIFY(receiver.ids.contains(id));
        manager.killTimer(id, __FILE__, __LINE__);
        QCOMPARE(id, 0);
        manager.killTimer(id, __FILE__, __LINE__); // harmless
        QCOMPARE(manager.runningTimers(), 0);
    }

    void destroyedObjectIsForgotten()
    {
        TimerManager manager;
        auto* receiver = new Receiver;
        // No event loop runs before the delete, so the timer goes because its object dies, not
        // because it fired.
        manager.startTimer(receiver, 20, __FILE__, __LINE__);
        QVERIFY(manager.hasShortTimers());
        delete receiver;
        QCOMPARE(manager.runningTimers(), 0);
        QVERIFY(manager.isIdle());
    }

    // Idle callbacks wait for every busy condition, arrive once with their
    // negative id, and a callback that makes the session busy holds back the
    // ones after it.
    void idleCallbacksWaitUntilTheSessionIsIdle()
    {
        TimerManager manager;
        Receiver busy;
        Receiver receiver;
        receiver.manager = &manager;
        int shortTimer = manager.startTimer(&busy, 100, __FILE__, __LINE__);
        QVERIFY(manager.hasShortTimers());
        QVERIFY(manager.startTimer(&busy, 1000, __FILE__, __LINE__) > 0); // long: no effect
        int const first = manager.doWhenIdle(&receiver, __FILE__, __LINE__);
        QVERIFY(first < 0);
        // Each wait below gives a callback that must not come the time to.
        QTest::qWait(30);
        QVERIFY(receiver.ids.isEmpty());
        manager.killTimer(shortTimer, __FILE__, __LINE__);

        // Both conditions are set together and lifted one at a time, so the end of the message box
        // alone must not release the callback.
        manager.setMessageBoxActive(true);
        manager.setFunctionCallPending(true);
        QTest::qWait(30);
        QVERIFY(receiver.ids.isEmpty());
        manager.setMessageBoxActive(false);
        QTest::qWait(30);
        QVERIFY(receiver.ids.isEmpty());
        manager.setFunctionCallPending(false);
        QTRY_COMPARE(receiver.ids, QList<int>{first});

        receiver.startShortTimerOnIdle = true;
        // Both are queued before the event loop runs again. The event for second starts the short
        // timer, which must then hold back third.
        int const second = manager.doWhenIdle(&receiver, __FILE__, __LINE__);
        int const third = manager.doWhenIdle(&receiver, __FILE__, __LINE__);
        QTRY_VERIFY(receiver.ids.contains(second));
        QVERIFY(!receiver.ids.contains(third));
        // Cleared before the kill, or the event for third would start yet another short timer.
        receiver.startShortTimerOnIdle = false;
        manager.killTimer(receiver.shortTimer, __FILE__, __LINE__);
        QTRY_VERIFY(receiver.ids.contains(third));
    }

    void killedIdleCallbackNeverArrives()
    {
        TimerManager manager;
        Receiver receiver;
        // Idle callbacks are cancelled through killTimer() too, by their negative id.
        int id = manager.doWhenIdle(&receiver, __FILE__, __LINE__);
        manager.killTimer(id, __FILE__, __LINE__);
        QCOMPARE(id, 0);
        // Time for the killed callback, which must not come.
        QTest::qWait(30);
        QVERIFY(receiver.ids.isEmpty());
        QCOMPARE(manager.pendingIdleCallbacks(), 0);
    }
};

ZEL_TEST(TestTimerManager);

} // namespace timermanager

#include "tst_timermanager.moc"
