#include "exe-monitor/connection/connectionbackendthreadprivate.h"

#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "controller/session/sessiontransport.h"

#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <limits>

ConnectionBackEndThreadPrivate::ConnectionBackEndThreadPrivate(qintptr socketDescriptor, int connectionId)
    : RuntimeStreamWorker(connectionId)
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
    beginSession(cacheLocation);
    // What the runtime sent meanwhile is read once the caller goes on.
    QMetaObject::invokeMethod(this, &ConnectionBackEndThreadPrivate::processInput, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &ConnectionBackEndThreadPrivate::readInput, Qt::QueuedConnection);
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

void ConnectionBackEndThreadPrivate::readInput()
{
    if (m_decoder.stage() == RuntimeStreamDecoder::AwaitingSession && m_decoder.buffered() >= quint64(MaxWaitingInput))
        return; // the runtime is held back until the front end has chosen
    // What the socket holds, in one allocation of its size: readAll grows its
    // array in steps and copies it at each one.
    const QByteArray bytes = m_socket->read(m_socket->bytesAvailable());
    if (bytes.isEmpty() || m_end != Open)
        return;
    m_decoder.append(bytes);
    if (m_ping)
        m_ping->start(); // the runtime is alive: the ping waits again
    processInput();
}

void ConnectionBackEndThreadPrivate::aboutToFinish()
{
    if (m_ping)
        m_ping->stop();
}

void ConnectionBackEndThreadPrivate::queueForRuntime(const QByteArray& bytes)
{
    m_socket->write(bytes);
}

#include "moc_connectionbackendthreadprivate.cpp"
