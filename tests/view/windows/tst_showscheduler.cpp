#include "tests/common/testrunner.h"
#include "tests/view/messagefixture.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/showscheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace showscheduler {

// Keeps the event queue busy: each event it receives posts one more, so the
// posted-event count stands still; growing, a 1 ms timer adds one more each
// time, so the count keeps changing.
class Flood : public QObject {
public:
    explicit Flood(bool growing)
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        if (growing)
            m_timer = startTimer(1);
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        else if (event->type() != QEvent::User)
            return QObject::event(event);
        else if (m_running)
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
    void stop()
    {
        m_running = false;
        if (m_timer)
            killTimer(m_timer);
        m_timer = 0;
    }

private:
    int m_timer = 0;
    bool m_running = true;
};

// Counts the timer events that reach an object: the scheduler's ticks.
struct TickCounter : QObject {
    int count = 0;
    explicit TickCounter(QObject* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        return false;
    }
};

// A container program, whose root shows its main window through the
// scheduler.
struct Scheduled : TimedStyleSession {
    QPointer<QWidget> widget;
    explicit Scheduled(QString const& rootAttributes = QStringLiteral("{type \"container\"}{name \"c\"}"))
        : TimedStyleSession(rootAttributes)
    {
        view.updateGraphicalView();
        widget = root()->getMainWidget();
        // Whatever the render pass queued is shown by now.
        QTRY_VERIFY(view.getShowScheduler().isReadyWithTimers());
        if (widget)
            widget->hide();
    }
    Shared<Node> root() const { return node(0); }
    ShowScheduler& scheduler() { return view.getShowScheduler(); }
};

class TestShowScheduler : public QObject {
    Q_OBJECT
private slots:
    // A node stands once, at its last queueing; the flag mirrors the list;
    // the pass shows it, and the scheduler reports itself done once idle.
    void queueShowAndFinish()
    {
        Scheduled s;
        s.order(QStringLiteral("{an 0 Window 1 {{name \"w\"}} {}}"));
        Shared<Node> const window = s.node(1);
        QSignalSpy done(&s.scheduler(), &ShowScheduler::schedulingPerformed);
        s.scheduler().addNodeToBeShown(s.root());
        s.scheduler().addNodeToBeShown(window);
        s.scheduler().addNodeToBeShown(s.root());
        QCOMPARE(s.scheduler().nodesToBeShown(), (QList<Shared<Node>>{window, s.root()}));
        QVERIFY(s.root()->flags().scheduledToBeShown);
        QVERIFY(!s.scheduler().isReadyWithTimers());
        QVERIFY(!s.widget->isVisible());

        QTRY_VERIFY(s.widget->isVisible());
        QVERIFY(!s.root()->flags().scheduledToBeShown);
        // The window without widget left the list unshown.
        QVERIFY(s.scheduler().nodesToBeShown().isEmpty());
        QVERIFY(!window->flags().showStateApplied);
        QTRY_VERIFY(s.scheduler().isReadyWithTimers());
        QCOMPARE(done.count(), 1);
    }

    // Unscheduling clears the flag and the pending resets of that window,
    // touching no timer; nothing is shown.
    void unschedule()
    {
        Scheduled s;
        s.order(QStringLiteral("{an 0 Window 1 {} {}}"));
        Shared<Node> const window = s.node(1);
        s.scheduler().addNodeToBeShown(s.root());
        s.scheduler().scheduleResetCurrentWindow(Shared<NWindow>(window));
        s.scheduler().scheduleResetCurrentFocus(Shared<NWindow>(window));
        s.scheduler().unscheduleNode(s.root());
        s.scheduler().unscheduleNode(window);
        QVERIFY(!s.root()->flags().scheduledToBeShown);
        QVERIFY(s.scheduler().nodesToBeShown().isEmpty());
        QVERIFY(!s.scheduler().pendingResetCurrentWindow());
        QVERIFY(!s.scheduler().pendingResetCurrentFocus());
        QTRY_VERIFY(s.scheduler().isReadyWithTimers());
        QVERIFY(!s.widget->isVisible());
    }

    // A node removed from the tree leaves the scheduler.
    void removedNodeUnscheduled()
    {
        Scheduled s;
        s.order(QStringLiteral("{an 0 Window 1 {} {}}"));
        Shared<Node> const window = s.node(1);
        s.scheduler().addNodeToBeShown(window);
        s.order(QStringLiteral("{rn 1}"));
        QVERIFY(s.scheduler().nodesToBeShown().isEmpty());
        QVERIFY(!window->flags().scheduledToBeShown);
    }

    void nullResetStartsNoTimer()
    {
        Scheduled s;
        s.scheduler().scheduleResetCurrentWindow(Shared<NWindow>());
        QVERIFY(s.scheduler().isReadyWithTimers());
        s.scheduler().scheduleResetCurrentFocus(Shared<NWindow>());
        QVERIFY(!s.scheduler().isReadyWithTimers());
    }

    // A QA remote controller shows nothing; each tick only stops and reports.
    void qaRemoteControllerShowsNothing()
    {
        Scheduled s(QStringLiteral("{type \"qa_remote_controller\"}"));
        QSignalSpy done(&s.scheduler(), &ShowScheduler::schedulingPerformed);
        s.scheduler().addNodeToBeShown(s.root());
        QTRY_COMPARE(done.count(), 1);
        QVERIFY(s.scheduler().isReadyWithTimers());
        QVERIFY(!s.widget || !s.widget->isVisible());
        QCOMPARE(s.scheduler().nodesToBeShown().size(), 1);
    }

    // With the QA automation running, a list entry whose flag went astray is
    // reported and repaired.
    void wrongFlagReported()
    {
        Scheduled s;
        s.view.setQAActive(true);
        QSignalSpy errors(&s.view, &View::qaError);
        s.scheduler().addNodeToBeShown(s.root());
        s.root()->flags().scheduledToBeShown = false;
        s.scheduler().addNodeToBeShown(s.root());
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.at(0).at(0).toString().startsWith(QStringLiteral("Wrong node flag(getToBeShown) of node 0(UserInterface) in ")));
        QCOMPARE(s.scheduler().nodesToBeShown().size(), 1);
    }

    // While a front-end call is pending, a new window waits until it is
    // 800 ms old, or until the call's node goes.
    void frontEndCallHoldsNewWindows_data()
    {
        QTest::addColumn<bool>("callEnds");
        QTest::newRow("shown 800 ms after creation") << false;
        QTest::newRow("shown when the call ends") << true;
    }
    void frontEndCallHoldsNewWindows()
    {
        QFETCH(bool, callEnds);
        TimedStyleSession s;
        s.order(QStringLiteral("{an 0 FunctionCall 5 {{moduleName \"standard\"}{name \"feinfo\"}} {}}"));
        s.view.setFunctionCallNode(s.node(5));
        QElapsedTimer clock;
        clock.start();
        s.order(QStringLiteral("{an 0 Window 10 {{name \"w\"}} {}}"));
        s.view.updateGraphicalView();
        QPointer<QWidget> window = s.node(10)->getMainWidget();
        QVERIFY(window);
        QVERIFY(s.node(10)->flags().scheduledToBeShown);
        // The window must not show while the call runs: time for a late show.
        QTest::qWait(300);
        QVERIFY(!window->isVisible());
        if (callEnds)
            s.view.setFunctionCallNode(Shared<Node>());
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 3000);
        qint64 const elapsed = clock.elapsed();
        if (callEnds)
            QVERIFY2(elapsed < 700, qPrintable(QString::number(elapsed)));
        else
            QVERIFY2(elapsed >= 780, qPrintable(QString::number(elapsed)));
        QTRY_VERIFY(s.view.getShowScheduler().isReadyWithTimers());
    }

    // A busy queue delays the show by about 100 ms when its posted-event
    // count keeps changing, by one tick when the count stands still. The
    // ticks are counted, not timed: on a loaded machine one tick may take
    // longer than the whole wait of a changing count.
    void busyQueue_data()
    {
        QTest::addColumn<bool>("growing");
        QTest::newRow("changing count waits 100 ms") << true;
        QTest::newRow("count standing still waits one tick") << false;
    }
    void busyQueue()
    {
        QFETCH(bool, growing);
        Scheduled s;
        TickCounter ticks(&s.scheduler());
        Flood flood(growing);
        QElapsedTimer clock;
        clock.start();
        s.scheduler().addNodeToBeShown(s.root());
        while (!s.widget->isVisible() && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        qint64 const elapsed = clock.elapsed();
        flood.stop();
        QCoreApplication::processEvents();
        QVERIFY(s.widget->isVisible());
        if (growing) {
            QVERIFY2(elapsed >= 95, qPrintable(QString::number(elapsed)));
        } else {
            // The first tick remembers the count, the next finds it
            // unchanged; one more where an event of Qt's own came between.
            QVERIFY2(ticks.count <= 3, qPrintable(QString::number(ticks.count)));
        }
    }
};

ZEL_TEST(TestShowScheduler);

} // namespace showscheduler

#include "tst_showscheduler.moc"
