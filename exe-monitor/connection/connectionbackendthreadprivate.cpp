#include "exe-monitor/connection/connectionbackendthreadprivate.h"

#include "exe-monitor/connection/framingplugin.h"
#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "controller/sessiontransport.h"

#include <QTcpSocket>
#include <QTimer>

#include <limits>

namespace {
QByteArray streamError(const QString& reason)
{
    QString text = reason;
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral("meta Error{{number \"%1\"}{text \"%2\"}}\n")
        .arg(ConnectionBackEndThreadPrivate::StreamErrorNumber)
        .arg(text)
        .toUtf8();
}
}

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
    if (m_stage != AwaitingSession)
        return;
    if (m_framing && pingSeconds > 0) {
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
    m_stage = Session;
    // What the runtime sent meanwhile is read once the caller goes on.
    QMetaObject::invokeMethod(this, &ConnectionBackEndThreadPrivate::processInput, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &ConnectionBackEndThreadPrivate::readInput, Qt::QueuedConnection);
}

void ConnectionBackEndThreadPrivate::installFraming(bool compress)
{
    if (m_stage != AwaitingSession || m_framing)
        return;
    m_framing.reset(new FramingPlugin(compress));
    emit writeLog(LogMessage::NetworkThreads, LogMessage::Detail,
                  compress ? QStringLiteral("Framed stream, zlib compression") : QStringLiteral("Framed stream"));
}

QByteArray ConnectionBackEndThreadPrivate::startPassThrough()
{
    if (m_stage == AwaitingSession) {
        m_stage = PassThrough;
        emit writeLog(LogMessage::NetworkThreads, LogMessage::Detail, QStringLiteral("Pass-through stream"));
        // What still waits in the socket follows the returned bytes.
        QMetaObject::invokeMethod(this, &ConnectionBackEndThreadPrivate::readInput, Qt::QueuedConnection);
    }
    QByteArray rest(int(m_input.m_Total), Qt::Uninitialized);
    m_input.consumeBytes(m_input.m_Total, rest.data());
    return rest;
}

void ConnectionBackEndThreadPrivate::sendUnframed(const QByteArray& bytes)
{
    if (m_stage < Closing)
        write(bytes);
}

void ConnectionBackEndThreadPrivate::send(int type, const QByteArray& body)
{
    if (m_stage >= Closing)
        return;
    if (m_framing) {
        QByteArray frame;
        m_framing->encode(quint8(type), body.constData(), body.size(), frame);
        write(frame);
    } else if (type == SessionTransport::EventMessage) {
        write(body);
    } else {
        emit writeLog(LogMessage::NetworkThreads, LogMessage::Detail,
                      QStringLiteral("Message of type %1 not sent: the stream is not framed").arg(type));
    }
}

void ConnectionBackEndThreadPrivate::close()
{
    if (m_stage >= Closing)
        return;
    m_stage = Closing;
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
    if (m_stage == Closed)
        thread()->quit();
    else
        close();
}

void ConnectionBackEndThreadPrivate::readInput()
{
    if (m_stage == AwaitingSession && m_input.m_Total >= quint64(MaxWaitingInput))
        return; // the runtime is held back until the front end has chosen
    // What the socket holds, in one allocation of its size: readAll grows its
    // array in steps and copies it at each one.
    const QByteArray bytes = m_socket->read(m_socket->bytesAvailable());
    if (bytes.isEmpty() || m_stage >= Closing)
        return;
    if (m_stage == PassThrough) {
        emit messageReceived(bytes);
        return;
    }
    m_input.append(bytes);
    if (m_ping)
        m_ping->start(); // the runtime is alive: the ping waits again
    processInput();
}

void ConnectionBackEndThreadPrivate::processInput()
{
    for (;;) {
        QByteArray message;
        if (m_stage == Hello) {
            if (!takeLine(MaxHelloLength, message))
                return;
            m_stage = AwaitingSession;
            emit messageReceived(message);
            return;
        }
        if (m_stage != Session)
            return;
        if (!m_framing) {
            if (!takeLine(FramingPlugin::MaxBodySize, message))
                return;
            emit messageReceived(message);
            continue;
        }
        quint8 type = 0;
        switch (m_framing->decode(m_input, type, message)) {
        case FramingPlugin::NeedMore:
            return;
        case FramingPlugin::Failed:
            fail(m_framing->errorString());
            return;
        case FramingPlugin::Complete:
            if (type == SessionTransport::FileTransferMessage)
                m_fileTransfer->processFileTransfer(message);
            else
                emit messageReceived(message);
            break;
        }
    }
}

// A whole line when the buffer holds its line feed. The search goes on where
// the previous one stopped, so a long line arriving in pieces is read once.
bool ConnectionBackEndThreadPrivate::takeLine(quint64 limit, QByteArray& line)
{
    const qint64 feed = m_input.indexOf('\n', m_lineScanned);
    if (feed >= 0 && quint64(feed) <= limit) {
        line = m_input.readLine();
        m_lineScanned = 0;
        return true;
    }
    m_lineScanned = m_input.m_Total;
    if (m_input.m_Total > limit)
        fail(QStringLiteral("%1 longer than %2 bytes")
                 .arg(m_stage == Hello ? QStringLiteral("hello line") : QStringLiteral("message line"))
                 .arg(limit));
    return false;
}

void ConnectionBackEndThreadPrivate::fail(const QString& reason)
{
    if (m_stage >= Closing)
        return;
    emit writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("Malformed stream, connection closed: %1").arg(reason));
    if (m_stage == Session)
        write(streamError(reason));
    close();
}

void ConnectionBackEndThreadPrivate::finish()
{
    if (m_stage == Closed)
        return;
    m_stage = Closed;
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
