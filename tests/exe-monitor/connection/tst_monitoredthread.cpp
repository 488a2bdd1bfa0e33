/*
 * Checks how threads enter and leave the list of monitored threads, and what the debug report and
 * the alive line say about them. The list is a single shared instance, so the tests look for their
 * own thread's address in it and never rely on its length. IdleThread supplies a thread that stays
 * in its event loop until it is told to quit.
 */
#include "exe-monitor/monitor/monitoredthread.h"
#include "tests/common/recordingsink.h"
#include "tests/common/testrunner.h"
#include "exe-monitor/foundation/utilities.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace monitoredthread {

class IdleThread : public MonitoredThread {
public:
    // The thread must have ended before this part of the object goes: run() belongs to this class,
    // and Qt aborts the program when a running QThread is destroyed. Both calls do no harm on a
    // thread that has finished or was never started.
    ~IdleThread() override
    {
        quit();
        wait();
    }

protected:
    void run() override { exec(); }
};

class TestMonitoredThread : public QObject {
    Q_OBJECT
private slots:
    // Listed from its start until its destruction, once however often it is
    // started; a finished thread stays listed.
    void listedFromStartToDestruction()
    {
        MonitoredThreadList* list = MonitoredThreadList::getInstance();
        auto* thread = new IdleThread;
        QVERIFY(!list->threads().contains(thread));
        thread->start();
        // QThread ignores a start while the thread is running; the list must not take it as a
        // second entry.
        thread->start();
        QCOMPARE(list->threads().count(thread), 1);
        thread->quit();
        thread->wait();
        QCOMPARE(list->threads().count(thread), 1);
        delete thread;
        // Only the address is compared; the deleted object is not touched.
        QVERIFY(!list->threads().contains(thread));
    }

    void reportListsStateAndPriority()
    {
        IdleThread running;
        running.start(QThread::LowPriority);
        IdleThread finished;
        finished.start();
        // Works even if the thread has not reached exec() yet, which then returns at once.
        finished.quit();
        finished.wait();
        QString report;
        RecordingSink sink;
        // The lambda writes to the local report, which is declared before the sink and so outlives
        // it, even when a failed check leaves the function early.
        auto link = connect(&sink, &RecordingSink::logWritten,
                            [&](int type, int level, const QString& text, const QString& source) {
                                if (type == LogMessage::NetworkThreads && level == LogMessage::Trace && source == "0")
                                    report = text;
                            });
        MonitoredThreadList::getInstance()->debugThreadStates();
        QTRY_VERIFY(!report.isEmpty());
        disconnect(link);
        const QString stars(80, '*');
        QVERIFY(report.startsWith(stars + "\n*Debug thread (check state, priority, ping them) ****"));
        QVERIFY(report.endsWith(stars + "\n"));
        // State 1 is the running thread and 0 the finished one. With LowPriority the line ends in
        // "state= 1, priority: 2".
        QVERIFY(report.contains(QStringLiteral("%1: state= 1, priority: %2\n")
                                    .arg(Utilities::pointerToString(&running))
                                    .arg(int(QThread::LowPriority))));
        // The pattern stops before the number, so the priority of a finished thread is left open.
        QVERIFY(report.contains(QStringLiteral("%1: state= 0, priority: ").arg(Utilities::pointerToString(&finished))));
    }

    void aliveLineNamesTheThread()
    {
        IdleThread thread;
        QSignalSpy lines(&thread, &MonitoredThread::writeLog);
        // The thread is never started. The call runs in the test's own thread and the spy has the
        // line at once, without waiting.
        thread.isAlive();
        QCOMPARE(lines.size(), 1);
        const QString line = lines.first().first().toString();
        QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} - )").match(line).hasMatch());
        QVERIFY(line.endsWith(Utilities::pointerToString(&thread) + " : Thread is alive"));
    }
};

ZEL_TEST(TestMonitoredThread);

} // namespace monitoredthread

#include "tst_monitoredthread.moc"
