/*
 * Keeps a process-wide list of worker threads and reports on them for debugging. A thread enters
 * the list when it is started and leaves it in its destructor, so a finished one stays listed
 * until then. debugThreadStates logs the listed threads and then emits pingThreads; connected
 * threads answer through isAlive, whose writeLog signal leads back to the list and on to
 * Diagnostics. The mutex guards the list alone and is not held while signals are connected or
 * emitted.
 */
#include "exe-monitor/monitor/monitoredthread.h"

#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/utilities.h"

#include <QDateTime>
#include <QMutexLocker>

namespace {
// From this HTTP debug level on, listed threads answer the watchdog's ping.
const int PingLevel = 255;
const QString Stars = QString(80, QLatin1Char('*'));
}

MonitoredThread::MonitoredThread(QObject* parent)
    : QThread(parent)
{
}

MonitoredThread::~MonitoredThread()
{
    // The report dereferences the listed pointers, so the entry must go before the object does.
    MonitoredThreadList::getInstance()->remove(this);
}

void MonitoredThread::start(QThread::Priority priority)
{
    if (!isRunning())
        MonitoredThreadList::getInstance()->add(this);
    QThread::start(priority);
}

void MonitoredThread::isAlive()
{
    emit writeLog(QStringLiteral("%1 - %2 : Thread is alive")
                      .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                           Utilities::pointerToString(this)));
}

MonitoredThreadList* MonitoredThreadList::getInstance()
{
    // Never deleted, so threads destroyed late during exit can still remove themselves.
    static MonitoredThreadList* instance = new MonitoredThreadList;
    return instance;
}

void MonitoredThreadList::add(MonitoredThread* thread)
{
    {
        QMutexLocker lock(&m_mutex);
        m_threads.append(thread);
    }
    if (Utilities::debugHttp() >= PingLevel) {
        connect(this, &MonitoredThreadList::pingThreads, thread, &MonitoredThread::isAlive);
        connect(thread, &MonitoredThread::writeLog, this, &MonitoredThreadList::writeLog);
    }
}

void MonitoredThreadList::remove(MonitoredThread* thread)
{
    {
        QMutexLocker lock(&m_mutex);
        // Removes every entry, as a thread started again after finishing is listed twice. A thread
        // that was never started is simply not found.
        m_threads.removeAll(thread);
    }
    if (Utilities::debugHttp() >= PingLevel) {
        disconnect(this, &MonitoredThreadList::pingThreads, thread, &MonitoredThread::isAlive);
        disconnect(thread, &MonitoredThread::writeLog, this, &MonitoredThreadList::writeLog);
    }
}

QList<MonitoredThread*> MonitoredThreadList::threads() const
{
    // The caller gets its own list and can walk it without the lock, but the lock no longer keeps
    // those threads from being destroyed.
    QMutexLocker lock(&m_mutex);
    return m_threads;
}

void MonitoredThreadList::debugThreadStates()
{
    QString report = Stars + QLatin1Char('\n')
        + QStringLiteral("*Debug thread (check state, priority, ping them) *******************************\n");
    {
        // While this is held, a thread being destroyed waits in remove(), so the pointers stay
        // valid for the loop.
        QMutexLocker lock(&m_mutex);
        for (MonitoredThread* thread : qAsConst(m_threads))
            report += QStringLiteral("%1: state= %2, priority: %3\n")
                          .arg(Utilities::pointerToString(thread))
                          .arg(thread->isRunning() ? 1 : 0)
                          .arg(int(thread->priority()));
    }
    report += Stars + QLatin1Char('\n');
    writeLog(report);
    emit pingThreads();
}

void MonitoredThreadList::writeLog(const QString& text)
{
    Diagnostics::log(LogMessage::NetworkThreads, LogMessage::Trace, text, QStringLiteral("0"));
}

#include "moc_monitoredthread.cpp"
