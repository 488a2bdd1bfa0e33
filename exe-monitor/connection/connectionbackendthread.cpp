#include "exe-monitor/connection/connectionbackendthread.h"

#include <QCoreApplication>

ConnectionBackEndThread::ConnectionBackEndThread(Factory factory, QObject* parent)
    : MonitoredThread(parent)
    , m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("ConnectionBackEndThread"));
}

ConnectionBackEndThread::~ConnectionBackEndThread()
{
    stop();
}

QObject* ConnectionBackEndThread::startBackEnd()
{
    start();
    m_ready.acquire();
    return m_object;
}

void ConnectionBackEndThread::stop()
{
    quit();
    wait();
}

void ConnectionBackEndThread::run()
{
    m_object = m_factory();
    m_ready.release();
    exec();
    delete m_object;
    m_object = nullptr;
}

void ConnectionBackEndThread::releaseAfterClose(QObject* backEnd, QObject* owner, std::function<void()> closeAndQuit)
{
    if (!QCoreApplication::instance()) {
        stop(); // nothing would stop it later
        return;
    }
    // Cut by the owner's destruction instead, the signals would race an
    // emission and Qt may then lose the slot object.
    if (isRunning())
        QMetaObject::invokeMethod(
            backEnd, [backEnd, owner] { QObject::disconnect(backEnd, nullptr, owner, nullptr); },
            Qt::BlockingQueuedConnection);
    setParent(QCoreApplication::instance());
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    QMetaObject::invokeMethod(backEnd, std::move(closeAndQuit), Qt::QueuedConnection);
    // Log lines the thread wrote before still reach the log.
    QCoreApplication::sendPostedEvents(owner, QEvent::MetaCall);
}

#include "moc_connectionbackendthread.cpp"
