#include "exe-monitor/connection/connectionbackendthreadprivate.h"

#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "controller/sessiontransport.h"

#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <limits>

ConnectionBackEndThreadPrivate::ConnectionBackEndThreadPrivate(qintptr socketDescriptor, int connectionId)
    : m_connectionId(connectionId)
    , m_socket(new QTcpSocket(this))
{
    if (!m_socket->setSocketDescriptor(socketDescriptor)) {
        // Reported once the GUI side listens: the thread hands the object
        // over before its event loop runs this.
        const QString error = m_socket->errorString();
        QTimer::singleShot(0, this, [this, error] {
            emit writeLog(LogMessage::Error, LogMessage::Important,
                          QStringLiteral("Cannot take the runtime's socket over: %1").arg(error));
            finish();
        });
        return;
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A socket that is not read stops reading from the network.
    m_socket->setReadBufferSize(MaxWaitingInput);
    m_localPort = m_socket->localPort();
    m_localAddress = m_socket->localAddress().toString();
    m_peerName = QStringLiteral("%1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort());
    connect(m_socket, &QTcpSocket::readyRead, this, &ConnectionBackEndThreadPrivate::readInput);
    connect(m_socket, &QTcpSocket::disconnected, this, &ConnectionBackEndThreadPrivate::finish);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this] {
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            finish();
    });
    // Bytes that came before the connections were made.
    QTimer::singleShot(0, this, &ConnectionBackEndThreadPrivate::readInput);
}

ConnectionBackEndThreadPrivate::~ConnectionBackEndThreadPrivate() = default;

void ConnectionBackEndThreadPrivate::startSession(int pingSeconds, const QString& cacheLocation)
{
    if (m_end != Open || m_decoder.stage() != RuntimeStreamDecoder::AwaitingSession)
        return;
    if (m_decoder.isFramed() && pingSeconds > 0) {
        m_ping = new QTimer(this);
        m_ping->setTimerType(Qt::PreciseTimer); // never before the time-out
        m_ping->setInterval(qMin(pingSeconds, std::numeric_limits<int>::max() / 1000) * 1000);
        connect(m_ping, &QTimer::timeout, this, [this] { send(SessionTransport::PingMessage, QByteArray()); });
        m_ping->start();
    }
    m_fileTransfer = new KTBFileTransferManager(m_connectionId, cacheLocation, this);
    connect(m_fileTransfer, &KTBFileTransferManager::sendMessage, this,
            [this](const QByteArray& body) { send(SessionTransport::FileTransferMessage, body); });
    connect(m_fileTransfer, &KTBFileTransferManager::writeLog, this, &ConnectionBackEndThreadPrivate::writeLog);
    m_decoder.startSession();
    // What the runtime sent meanwhile is read once the caller goes on.
    QMetaObject::invokeMethod(this, &ConnectionBackEndThreadPrivate::processInput, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &ConnectionBackEndThreadPrivate::readInput, Qt::QueuedConnection);
}

void ConnectionBackEndThreadPrivate::installFraming(bool compress)
{
    if (m_decoder.stage() != RuntimeStreamDecoder::AwaitingSession || m_decoder.isFramed())
        return;
    m_decoder.installFraming(compress);
    emit writeLog(LogMessage::NetworkThreads, LogMessage::Detail,
                  compress ? QStringLiteral("Framed stream, zlib compression") : QStringLiteral("Framed stream"));
}

QByteArray ConnectionBackEndThreadPrivate::startPassThrough()
{
    if (m_decoder.startPassThrough()) {
        emit writeLog(LogMessage::NetworkThreads, LogMessage::Detail, QStringLiteral("Pass-through stream"));
        // What still waits in the socket follows the returned bytes.
        QMetaObject::invokeMethod(this, &ConnectionBackEndThreadPrivate::readInput, Qt::QueuedConnection);
    }
    return m_decoder.takeAll();
}

void ConnectionBackEndThreadPrivate::sendUnframed(const QByteArray& bytes)
{
    if (m_end == Open)
        write(bytes);
}

void ConnectionBackEndThreadPrivate::send(int type, const QByteArray& body)
{
    if (m_end != Open)
        return;
    QByteArray frame;
    if (m_decoder.encode(type, body, frame)) {
        write(frame);
    } else {
        emit writeLog(LogMessage::NetworkThreads, LogMessage::Detail,
                      QStringLiteral("Message of type %1 not sent: the stream is not framed").arg(type));
    }
}

void ConnectionBackEndThreadPrivate::close()
{
    if (m_end != Open)
        return;
    m_end = Closing;
    if (m_ping)
        m_ping->stop();
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        finish();
        return;
    }
    m_socket->disconnectFromHost(); // after the bytes still buffered
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        finish();
        return;
    }
    QTimer::singleShot(CloseGraceMs, this, [this] {
        m_socket->abort();
        finish();
    });
}

void ConnectionBackEndThreadPrivate::closeAndQuit()
{
    m_quitWhenClosed = true;
    if (m_end == Closed)
        thread()->quit();
    else
        close();
}

void ConnectionBackEndThreadPrivate::readInput()
{
    if (m_decoder.stage() == RuntimeStreamDecoder::AwaitingSession && m_decoder.buffered() >= quint64(MaxWaitingInput))
        return; // the runtime is held back until the front end has chosen
    // What the socket holds, in one allocation of its size: readAll grows its
    // array in steps and copies it at each one.
    const QByteArray bytes = m_socket->read(m_socket->bytesAvailable());
    if (bytes.isEmpty() || m_end != Open)
        return;
    if (m_decoder.stage() == RuntimeStreamDecoder::PassThrough) {
        emit messageReceived(bytes);
        return;
    }
    m_decoder.append(bytes);
    if (m_ping)
        m_ping->start(); // the runtime is alive: the ping waits again
    processInput();
}

void ConnectionBackEndThreadPrivate::processInput()
{
    const bool ok = m_decoder.deliverMessages([this] { return m_end == Open; },
                                              [this](quint8 type, const QByteArray& message) {
                                                  if (type == SessionTransport::FileTransferMessage)
                                                      m_fileTransfer->processFileTransfer(message);
                                                  else
                                                      emit messageReceived(message);
                                              });
    if (!ok)
        fail(m_decoder.errorString());
}

void ConnectionBackEndThreadPrivate::fail(const QString& reason)
{
    if (m_end != Open)
        return;
    emit writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("Malformed stream, connection closed: %1").arg(reason));
    if (m_decoder.stage() == RuntimeStreamDecoder::Session)
        write(RuntimeStreamDecoder::streamError(reason));
    close();
}

void ConnectionBackEndThreadPrivate::finish()
{
    if (m_end == Closed)
        return;
    m_end = Closed;
    if (m_ping)
        m_ping->stop();
    emit closed();
    if (m_quitWhenClosed)
        thread()->quit();
}

void ConnectionBackEndThreadPrivate::write(const QByteArray& bytes)
{
    m_socket->write(bytes);
}
