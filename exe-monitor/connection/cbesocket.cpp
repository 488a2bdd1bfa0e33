#include "exe-monitor/connection/cbesocket.h"

#include "exe-monitor/connection/connectionbackendthread.h"
#include "exe-monitor/connection/connectionbackendthreadprivate.h"
#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "exe-monitor/connection/ktbftimagemanager.h"
#include "exe-monitor/foundation/connectionsettings.h"

#include <QCoreApplication>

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
    ConnectionBackEndThread* thread = m_thread;
    if (!QCoreApplication::instance()) {
        thread->stop(); // nothing would stop it later
        return;
    }
    ConnectionBackEndThreadPrivate* backEnd = m_backEnd;
    // The back end's signals are cut in its own thread, where none of them
    // can be under way: cut here, by this object's destruction, they race
    // an emission and Qt may then lose the slot object.
    if (thread->isRunning())
        QMetaObject::invokeMethod(
            backEnd, [backEnd, this] { QObject::disconnect(backEnd, nullptr, this, nullptr); },
            Qt::BlockingQueuedConnection);
    thread->setParent(QCoreApplication::instance());
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QMetaObject::invokeMethod(backEnd, [backEnd] { backEnd->closeAndQuit(); }, Qt::QueuedConnection);
    // Log lines the thread wrote before still reach the log.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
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
    KTBFileTransferManager* files = backEnd->fileTransferManager();
    if (!files || m_images)
        return;
    m_images = new KTBFTImageManager(this);
    connect(m_images, &KTBFTImageManager::mustGetFTPicture, files, &KTBFileTransferManager::getPicture);
    connect(m_images, &KTBFTImageManager::mustCancelFTPicture, files, &KTBFileTransferManager::cancelTransfer);
    connect(files, &KTBFileTransferManager::pictureReceived, m_images, &KTBFTImageManager::pictureReceived);
    connect(files, &KTBFileTransferManager::transferFailed, m_images, &KTBFTImageManager::transferFailed);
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
