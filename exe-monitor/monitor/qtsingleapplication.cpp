/*
 * Ties Qt's application object to the channel between instances and gives events of the QA
 * automation a delivery path of their own. The constructor creates the peer; the questions and
 * messages of a start pass straight to it, and what later starts send comes back out through the
 * application's own signal. Events reach deliver through notify, which picks the QA path or Qt's
 * plain one. File-open events are also handed to the monitor.
 */
#include "exe-monitor/monitor/qtsingleapplication.h"

#include "controller/qa/qa.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/qaeventpairs.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/qtlocalpeer.h"

#include <QFileOpenEvent>

#include <cstdio>
#include <cstdlib>

QtSingleApplication::QtSingleApplication(const QString& appId, int& argc, char** argv)
    : QApplication(argc, argv)
{
    // As a child of the application the peer is deleted with it, so the destructor has nothing to
    // do.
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
    return deliver(*this, receiver, event);
}

bool QtSingleApplication::deliver(QApplication& app, QObject* receiver, QEvent* event)
{
    static bool reentrant = false;
    // A dropped event reports true, as if it had been handled, so the sender sees no failure.
    if (!receiver || !event || reentrant)
        return true;
    // The qualified call skips the virtual notify, which would lead straight back into deliver
    // without end.
    if (!QA::isActive() || !QAEventPairs::take(receiver, event))
        return app.QApplication::notify(receiver, event);
    // Qt's own delivery to a parentless object runs the application's event
    // filters; what they send meanwhile is dropped, as nested window-system
    // input would be. (Qt 5 gives no public way to mark an event
    // spontaneous.)
    reentrant = true;
    {
        QObject nobody;
        app.QApplication::notify(&nobody, event);
    }
    reentrant = false;
    return app.QApplication::notify(receiver, event);
}

void QtSingleApplication::messageHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    switch (type) {
    case QtDebugMsg:
        if (QA::isActive() || g_DndDebug || g_QADebug || g_TreeDebug || g_InterfaceDebug) {
            std::fprintf(stdout, "%s\n", bytes.constData());
            std::fflush(stdout);
        }
        break;
    case QtWarningMsg:
        std::fprintf(stderr, "Warning: %s\n", bytes.constData());
        break;
    case QtCriticalMsg:
        std::fprintf(stderr, "Critical: %s\n", bytes.constData());
        break;
    case QtFatalMsg:
        std::fprintf(stderr, "Fatal: %s\n", bytes.constData());
        std::abort();
    default:
        break;
    }
}

bool QtSingleApplication::event(QEvent* event)
{
    // The event still goes on to QApplication, so this adds to Qt's own handling instead of
    // replacing it.
    if (event->type() == QEvent::FileOpen)
        Monitor::getInstance()->sendZELFileOpen(static_cast<QFileOpenEvent*>(event)->file());
    return QApplication::event(event);
}

#include "moc_qtsingleapplication.cpp"
