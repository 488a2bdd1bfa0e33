#include "exe-monitor/connection/cbesocket.h"

#include "exe-monitor/connection/connectionbackendthread.h"
#include "exe-monitor/connection/connectionbackendthreadprivate.h"
#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "exe-monitor/connection/ktbftimagemanager.h"
#include "exe-monitor/foundation/connectionsettings.h"

CBESocket::CBESocket(qintptr socketDescriptor, NetworkAuthenticationCache* cache, QObject* parent)
    : Connection(cache, parent)
{
    const int id = connectionId();
    // The object is made, and joined to this one, in its own thread before
    // that thread's event loop can read anything.
    m_thread = new ConnectionBackEndThread(
        [this, socketDescriptor, id]() -> QObject* {
            auto* backEnd = new ConnectionBackEndThreadPrivate(socketDescriptor, id);
            connectBackEnd(backEnd);
            return backEnd;
        },
        this);
    m_backEnd = static_cast<ConnectionBackEndThreadPrivate*>(m_thread->startBackEnd());
}

// The session may delete its transport right after asking it to close: the
// thread outlives this object until the socket has handed its last bytes to
// the runtime (or the grace time is over), then goes with its object. Until
// then the application holds it, so that the end of the program still stops
// it.
CBESocket::~CBESocket()
{
    m_tearingDown = true;
    ConnectionBackEndThreadPrivate* backEnd = m_backEnd;
    m_thread->releaseAfterClose(backEnd, this, [backEnd] { backEnd->closeAndQuit(); });
}

void CBESocket::connectBackEnd(ConnectionBackEndThreadPrivate* backEnd)
{
    connect(backEnd, &ConnectionBackEndThreadPrivate::messageReceived, this, [this](const QByteArray& bytes) {
        if (!m_tearingDown)
            deliverMessage(bytes);
    });
    connect(backEnd, &ConnectionBackEndThreadPrivate::closed, this, [this] {
        if (!m_tearingDown)
            deliverClosed();
    });
    connect(backEnd, &ConnectionBackEndThreadPrivate::writeLog, this, &Connection::writeLog);
}

quint16 CBESocket::localPort() const
{
    return m_backEnd->localPort();
}

QString CBESocket::localAddress() const
{
    return m_backEnd->localAddress();
}

QString CBESocket::peerName() const
{
    return m_backEnd->peerName();
}

bool CBESocket::isConnectionAllowed(const QString& frontEndId)
{
    return checkPeer(frontEndId, peerName());
}

void CBESocket::startSession()
{
    const int ping = ConnectionSettings::pingTimeout();
    const QString cache = ConnectionSettings::fileTransferCacheLocation();
    ConnectionBackEndThreadPrivate* backEnd = m_backEnd;
    QMetaObject::invokeMethod(backEnd, [backEnd, ping, cache] { backEnd->startSession(ping, cache); },
                              Qt::BlockingQueuedConnection);
    if (!m_images)
        m_images = makeImageManager(backEnd->fileTransferManager());
}

void CBESocket::installFraming(bool compress)
{
    ConnectionBackEndThreadPrivate* backEnd = m_backEnd;
    QMetaObject::invokeMethod(backEnd, [backEnd, compress] { backEnd->installFraming(compress); }, Qt::QueuedConnection);
}

QByteArray CBESocket::startPassThrough()
{
    ConnectionBackEndThreadPrivate* backEnd = m_backEnd;
    QByteArray rest;
    QMetaObject::invokeMethod(backEnd, [backEnd, &rest] { rest = backEnd->startPassThrough(); },
                              Qt::BlockingQueuedConnection);
    return rest;
}

void CBESocket::sendUnframed(const QByteArray& bytes)
{
    ConnectionBackEndThreadPrivate* backEnd = m_backEnd;
    QMetaObject::invokeMethod(backEnd, [backEnd, bytes] { backEnd->sendUnframed(bytes); }, Qt::QueuedConnection);
}

void CBESocket::send(MessageType type, const QByteArray& bytes)
{
    ConnectionBackEndThreadPrivate* backEnd = m_backEnd;
    QMetaObject::invokeMethod(backEnd, [backEnd, type, bytes] { backEnd->send(type, bytes); }, Qt::QueuedConnection);
}

void CBESocket::close()
{
    ConnectionBackEndThreadPrivate* backEnd = m_backEnd;
    QMetaObject::invokeMethod(backEnd, [backEnd] { backEnd->close(); }, Qt::QueuedConnection);
}

PictureTransfer* CBESocket::pictureTransfer() const
{
    return m_images;
}

#include "moc_cbesocket.cpp"
