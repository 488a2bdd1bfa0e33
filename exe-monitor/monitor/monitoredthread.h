#ifndef ZEL_MONITOREDTHREAD_H
#define ZEL_MONITOREDTHREAD_H

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

// Base of every worker thread of the client. A started thread is listed in
// MonitoredThreadList until it is destroyed, so that the debug watchdog can
// report it. Subclasses stop their thread before it is destroyed.
class MonitoredThread : public QThread {
    Q_OBJECT
public:
    explicit MonitoredThread(QObject* parent = nullptr);
    ~MonitoredThread() override;

    // Lists the thread (once), then starts it.
    void start(QThread::Priority priority = QThread::InheritPriority);

public slots:
    // Answers the watchdog's ping with a time-stamped "alive" line.
    void isAlive();

signals:
    void writeLog(const QString& text);
};

// The process-wide list of running monitored threads and the debug watchdog
// that reports them (switched on by ZEL_HTTPDEBUG and ZEL_THREADPINGVALUE).
class MonitoredThreadList : public QObject {
    Q_OBJECT
public:
    static MonitoredThreadList* getInstance();

    void add(MonitoredThread* thread);
    void remove(MonitoredThread* thread);
    QList<MonitoredThread*> threads() const;

    // Writes the state and priority of every listed thread, then pings them.
    void debugThreadStates();

public slots:
    void writeLog(const QString& text);

signals:
    void pingThreads();

private:
    MonitoredThreadList() = default;

    mutable QMutex m_mutex;
    QList<MonitoredThread*> m_threads;
};

#endif
