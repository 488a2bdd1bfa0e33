#include "exe-monitor/connection/connectionbackendthread.h"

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
