/*
 * Lets a later start of the program find the one already running and hand it a message over a
 * local socket. The constructor derives the socket path from the identifier and user; isClient
 * then settles the role, as it either reaches a listening peer or makes this object the server. A
 * client calls sendMessage, which sends a four-byte length and UTF-8 text and waits for one
 * acknowledging byte. The server answers in receiveConnection and emits messageReceived.
 */
#include "exe-monitor/monitor/qtlocalpeer.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const char Ack = 'A';
const quint32 MaximumMessageSize = 1 << 20;

// lstat does not follow links, so a symbolic link is refused even if it leads to a suitable
// folder. Mode 0700 passes; 0750 fails because 0750 & 077 leaves 050.
bool isPrivateFolder(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}
}

QtLocalPeer::QtLocalPeer(const QString& appId, QObject* parent)
    : QObject(parent)
    , m_Id(appId)
{
    const QString folder = socketFolder();
    if (folder.isEmpty())
        return;
    // Socket names are short on Unix: a digest of the identifier and user.
    const QByteArray key = (appId + QLatin1Char('\n') + QString::number(::getuid())).toUtf8();
    // Keeps 16 of the 40 hex digits, so the file name has 20 characters however long the
    // identifier is.
    m_SocketPath = folder + QStringLiteral("/zel-")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

QString QtLocalPeer::socketFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    const QString folder = base + QStringLiteral("/zel-") + QString::number(::getuid());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    // mkdir also fails when the folder already exists, so its result says little; this check
    // judges whatever is there.
    return isPrivateFolder(folder) ? folder : QString();
}

bool QtLocalPeer::isClient()
{
    // A server that probed its own path would reach itself and report a client.
    if (m_Server)
        return false;
    if (m_SocketPath.isEmpty())
        return false; // no private channel: this start stays alone
    QLocalSocket probe;
    probe.connectToServer(m_SocketPath);
    if (probe.waitForConnected(1000))
        return true;
    // A socket file left by a crashed process would make listen() fail. It may be removed only
    // after the probe failed, or a running server would lose its address.
    QLocalServer::removeServer(m_SocketPath);
    m_Server = new QLocalServer(this);
    // Takes effect only if set before listen().
    m_Server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_Server->listen(m_SocketPath)) {
        delete m_Server;
        m_Server = nullptr;
        return false;
    }
    connect(m_Server, &QLocalServer::newConnection, this, &QtLocalPeer::receiveConnection);
    return false;
}

bool QtLocalPeer::sendMessage(const QString& message, int timeout)
{
    // A server sending to itself would block the event loop that has to answer.
    if (m_SocketPath.isEmpty() || m_Server)
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_SocketPath);
    if (!socket.waitForConnected(timeout))
        return false;
    const QByteArray bytes = message.toUtf8();
    QByteArray frame;
    // The length counts bytes, not characters, in big-endian order: "Hi" is sent as 00 00 00 02 48
    // 69.
    QDataStream(&frame, QIODevice::WriteOnly) << quint32(bytes.size());
    frame += bytes;
    socket.write(frame);
    if (!socket.waitForBytesWritten(timeout))
        return false;
    // The timeout applies to each of the three waits, so the call can last up to three times as
    // long.
    if (!socket.waitForReadyRead(timeout))
        return false;
    return socket.read(1) == QByteArray(1, Ack);
}

void QtLocalPeer::receiveConnection()
{
    // One signal may stand for several waiting connections.
    while (QLocalSocket* socket = m_Server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->property("done").toBool())
                return;
            if (socket->bytesAvailable() < 4)
                return;
            quint32 size = 0;
            // peek leaves the length in the buffer, so an incomplete frame is read from its start
            // at the next readyRead. With size 10, nothing is consumed until 14 bytes are there.
            QDataStream(socket->peek(4)) >> size;
            // Checked before waiting for the text, so an oversized frame is not buffered; the
            // limit also keeps 4 + size from wrapping around.
            if (size > MaximumMessageSize) {
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < qint64(4 + size))
                return;
            socket->read(4);
            const QString message = QString::fromUtf8(socket->read(size));
            // Set before the signal is emitted, so further data on this connection is ignored even
            // if a slot runs an event loop.
            socket->setProperty("done", true);
            socket->write(&Ack, 1);
            // The answer goes out before the slots run, so slow handling does not use up the
            // sender's timeout.
            socket->flush();
            emit messageReceived(message);
        });
    }
}

#include "moc_qtlocalpeer.cpp"
