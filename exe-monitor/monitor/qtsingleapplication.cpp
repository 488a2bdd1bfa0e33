#include "exe-monitor/monitor/qtsingleapplication.h"

#include "exe-monitor/foundation/qaeventpairs.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/qtlocalpeer.h"

#include <QFileOpenEvent>

QtSingleApplication::QtSingleApplication(const QString& appId, int& argc, char** argv)
    : QApplication(argc, argv)
{
    m_Peer = new QtLocalPeer(appId, this);
    connect(m_Peer, &QtLocalPeer::messageReceived, this, &QtSingleApplication::messageReceived);
}

QtSingleApplication::~QtSingleApplication() = default;

QtSingleApplication* QtSingleApplication::instance()
{
    return qobject_cast<QtSingleApplication*>(QCoreApplication::instance());
}

bool QtSingleApplication::isRunning()
{
    return m_Peer->isClient();
}

bool QtSingleApplication::sendMessage(const QString& message, int timeout)
{
    return m_Peer->sendMessage(message, timeout);
}

QString QtSingleApplication::id() const
{
    return m_Peer->applicationId();
}

bool QtSingleApplication::notify(QObject* receiver, QEvent* event)
{
    static bool reentrant = false;
    if (!receiver || !event || reentrant)
        return true;
    if (!QAEventPairs::take(receiver, event))
        return QApplication::notify(receiver, event);
    // A queued QA event passes once through the application's event filters,
    // addressed to nobody, before it is delivered. (Qt 5 gives no public way
    // to mark an event spontaneous.)
    reentrant = true;
    {
        QObject nobody;
        QCoreApplication::sendEvent(&nobody, event);
    }
    reentrant = false;
    return QApplication::notify(receiver, event);
}

bool QtSingleApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen)
        Monitor::getInstance()->sendZELFileOpen(static_cast<QFileOpenEvent*>(event)->file());
    return QApplication::event(event);
}

#include "moc_qtsingleapplication.cpp"
