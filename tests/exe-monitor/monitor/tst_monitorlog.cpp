/*
 * Checks that a log line written on a worker thread reaches a receiver in the GUI thread, by
 * letting the slot note the text and the thread it ran in.
 */
#include "exe-monitor/monitor/monitor.h"
#include "tests/common/testrunner.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

class TestMonitorLog : public QObject {
    Q_OBJECT
private slots:
    void lineFromWorkerThreadArrivesInGuiThread()
    {
        Monitor* monitor = Monitor::getInstance();
        QThread* seenIn = nullptr;
        QString seenText;
        auto c = connect(monitor, &Monitor::logWritten, this,
                         [&](int, int, const QString& text, const QString&) {
                             seenIn = QThread::currentThread();
                             seenText = text;
                         });
        QThread* worker = QThread::create([monitor] {
            monitor->writeLog(LogMessage::NetworkThreads, LogMessage::Detail, QStringLiteral("from worker"), QStringLiteral("7"));
        });
        worker->start();
        worker->wait();
        // wait() runs no event loop, so a queued signal is still pending here; the retrying
        // compare processes events until it arrives.
        QTRY_COMPARE(seenText, QStringLiteral("from worker"));
        QCOMPARE(seenIn, QThread::currentThread());
        disconnect(c);
        delete worker;
    }
};

ZEL_TEST(TestMonitorLog);
#include "tst_monitorlog.moc"
