#include "exe-monitor/connection/connection.h"

#include "controller/http/networkauthentication.h"

#include "exe-monitor/connection/cbehttp.h"
#include "exe-monitor/connection/cbelog.h"
#include "exe-monitor/connection/cbesocket.h"
#include "controller/session/cfeaui.h"
#include "controller/reports/cfereport.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "exe-monitor/connection/ktbftimagemanager.h"
#include "exe-monitor/connection/peerasker.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/utilities.h"

#include <atomic>

namespace {
std::atomic<int> s_lastId{0};
PeerAsker* s_asker = nullptr;

// Compares the runtime's key with ours in a time that depends on the length
// of our key only. A missing key is a wrong key.
bool isClientKey(const QString& key)
{
    const QByteArray given = key.toUtf8();
    const QByteArray ours = Utilities::getFEID().toUtf8();
    unsigned difference = unsigned(given.size() ^ ours.size());
    for (int i = 0; i < ours.size(); ++i)
        difference |= unsigned(quint8(ours.at(i)) ^ (i < given.size() ? quint8(given.at(i)) : 0u));
    return difference == 0 && !given.isEmpty();
}
}

Connection::Connection(NetworkAuthenticationCache* cache, QObject* parent)
    : SessionTransport(parent)
    , m_id(++s_lastId)
    , m_cache(cache)
{
    qRegisterMetaType<LogMessage::MessageType>();
    qRegisterMetaType<LogMessage::MessageLevel>();
    if (m_cache)
        m_cache->addOwner(this);
    else
        m_cache = new NetworkAuthenticationCache(this);
}

Connection::~Connection()
{
    m_cache->removeOwner(this);
}

Connection* Connection::createFromSocket(qintptr socketDescriptor, NetworkAuthenticationCache* cache, QObject* parent)
{
    auto* connection = new CBESocket(socketDescriptor, cache, parent);
    connection->m_makesFrontEnd = true;
    return connection;
}

Connection* Connection::createFromLog(NetworkAuthenticationCache* cache, QObject* parent)
{
    return new CBELog(cache, parent);
}

Connection* Connection::createFromHttp(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache,
                                      const QByteArray& cookie, QObject* parent)
{
    auto* connection = new CBEHttp(shortcut, cache, cookie, parent);
    connection->m_makesFrontEnd = true;
    return connection;
}

KTBFTImageManager* Connection::makeImageManager(KTBFileTransferManager* files)
{
    if (!files)
        return nullptr;
    auto* images = new KTBFTImageManager(this);
    connect(images, &KTBFTImageManager::mustGetFTPicture, files, &KTBFileTransferManager::getPicture);
    connect(images, &KTBFTImageManager::mustCancelFTPicture, files, &KTBFileTransferManager::cancelTransfer);
    connect(images, &KTBFTImageManager::mustSetSlowSteps, files, &KTBFileTransferManager::setSlowSteps);
    connect(files, &KTBFileTransferManager::pictureReceived, images, &KTBFTImageManager::pictureReceived);
    connect(files, &KTBFileTransferManager::transferFailed, images, &KTBFTImageManager::transferFailed);
    return images;
}

void Connection::writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text) const
{
    Diagnostics::log(type, level, text, QString::number(m_id));
}

// The hello chooses the front end, which takes the connection over: a
// report stream is relayed without its hello, any other hello is the first
// message of an AUI session.
void Connection::deliverMessage(const QByteArray& bytes)
{
    if (m_makesFrontEnd && !m_hasFrontEnd) {
        m_hasFrontEnd = true;
        if (selectFrontEnd(bytes) == FrontEndKind::Report) {
            startReportStream();
            return;
        }
        new CFEAui(this);
    }
    emit messageReceived(bytes);
}

// A report stream carries no key: the security level judges it as a
// runtime without one. A refused stream gets no answer.
void Connection::startReportStream()
{
    if (!isConnectionAllowed(QString())) {
        close();
        deleteLater();
        return;
    }
    auto* frontEnd = new CFEReport(this);
    // Later chunks, and the end of the stream, are queued behind this one.
    const QByteArray rest = startPassThrough();
    frontEnd->start();
    if (!rest.isEmpty())
        emit messageReceived(rest);
}

void Connection::deliverClosed()
{
    if (m_checking) {
        m_closedWhileChecking = true;
        return;
    }
    if (m_makesFrontEnd && !m_hasFrontEnd) {
        writeLog(LogMessage::Comment, LogMessage::Normal, tr("The runtime closed the connection before its hello"));
        deleteLater();
        return;
    }
    emit closed();
}

bool Connection::checkPeer(const QString& frontEndId, const QString& peer)
{
    const int level = ConnectionSettings::securityLevelInForce();
    const bool rightKey = isClientKey(frontEndId);
    bool allowed = true;
    if (level == 3 || (level == 2 && rightKey)) {
        allowed = rightKey;
    } else if (level != 0) {
        // The question keeps the event loop running: an end of the stream
        // meanwhile is kept until the answer, and then refuses the runtime.
        m_checking = true;
        allowed = getPeerAsker()->allowConnection(m_id, peer, level == 2);
        m_checking = false;
        if (m_closedWhileChecking)
            allowed = false;
    }
    const QString key = rightKey ? tr("correct key") : frontEndId.isEmpty() ? tr("no key") : tr("wrong key");
    if (allowed)
        writeLog(LogMessage::Comment, LogMessage::Normal,
                 tr("Runtime at %1 accepted (security level %2, %3)").arg(peer).arg(level).arg(key));
    else
        writeLog(LogMessage::Error, LogMessage::Important,
                 tr("Runtime at %1 refused (security level %2, %3)").arg(peer).arg(level).arg(key));
    return allowed;
}

PeerAsker* Connection::getPeerAsker()
{
    static MessageBoxPeerAsker messageBox;
    return s_asker ? s_asker : &messageBox;
}

void Connection::setPeerAsker(PeerAsker* asker)
{
    s_asker = asker;
}

#include "moc_connection.cpp"
