#ifndef ZEL_CONNECTIONBACKENDTHREAD_H
#define ZEL_CONNECTIONBACKENDTHREAD_H

#include "exe-monitor/monitor/monitoredthread.h"

#include <QSemaphore>

#include <functional>

// The thread of one connection's back end. Its thread-side object (socket,
// framing, ping, file transfer) is made by the factory inside the thread,
// lives there until the thread is stopped and is deleted there.
class ConnectionBackEndThread : public MonitoredThread {
    Q_OBJECT
public:
    using Factory = std::function<QObject*()>;

    explicit ConnectionBackEndThread(Factory factory, QObject* parent = nullptr);
    ~ConnectionBackEndThread() override;

    // Starts the thread and returns its thread-side object once it exists.
    QObject* startBackEnd();
    QObject* backEndObject() const { return m_object; }

    // The owner of the thread-side object `backEnd` is going: its signals to
    // `owner` are cut in the back-end thread (where none can be under way),
    // the thread passes to the application object, and `closeAndQuit` runs
    // there, so that the last bytes still reach the peer before the thread
    // ends and deletes itself.
    void releaseAfterClose(QObject* backEnd, QObject* owner, std::function<void()> closeAndQuit);

public slots:
    // Ends the event loop, which deletes the thread-side object, and waits
    // for the thread to finish.
    void stop();

protected:
    void run() override;

private:
    Factory m_factory;
    QObject* m_object = nullptr;
    QSemaphore m_ready;
};

#endif
