/*
 * Moves messages between the runtime's stream and the rest of the client and keeps the state of
 * the connection's end. Incoming bytes collect in m_decoder; processInput() sends file-transfer
 * messages to m_fileTransfer and the others out as messageReceived. Outgoing ones are encoded,
 * queued and flushed through the virtual methods of the back end. Sending works only while m_end
 * is Open, and finish() is the single step to Closed.
 */
#include "exe-monitor/connection/runtimestreamworker.h"

#include "controller/session/sessiontransport.h"
#include "exe-monitor/connection/ktbfiletransfermanager.h"

#include <QThread>

RuntimeStreamWorker::RuntimeStreamWorker(int connectionId) : m_connectionId(connectionId) {}

RuntimeStreamWorker::~RuntimeStreamWorker() = default;

void RuntimeStreamWorker::installFraming(bool compress)
{
    // The decoder makes the same check itself; it is repeated so that the log line appears only
    // when framing is really installed.
    if (m_decoder.stage() != RuntimeStreamDecoder::AwaitingSession || m_decoder.isFramed())
        return;
    m_decoder.installFraming(compress);
    emit writeLog(LogMessage::NetworkThreads, LogMessage::Detail,
                  compress ? QStringLiteral("Framed stream, zlib compression") : QStringLiteral("Framed stream"));
}

void RuntimeStreamWorker::sendUnframed(const QByteArray& bytes)
{
    if (m_end != Open)
        return;
    queueForRuntime(bytes);
    flushToRuntime();
}

void RuntimeStreamWorker::send(int type, const QByteArray& body)
{
    if (m_end != Open)
        return;
    QByteArray frame;
    if (!m_decoder.encode(type, body, frame)) {
        emit writeLog(LogMessage::NetworkThreads, LogMessage::Detail,
                      QStringLiteral("Message of type %1 not sent: the stream is not framed").arg(type));
        return;
    }
    queueForRuntime(frame);
    flushToRuntime();
}

void RuntimeStreamWorker::closeAndQuit()
{
    // Set before close(), because a close that completes at once runs finish(), which reads the
    // flag. When already closed, finish() would return early, so the thread is ended directly.
    m_quitWhenClosed = true;
    if (m_end == Closed)
        thread()->quit();
    else
        close();
}

void RuntimeStreamWorker::beginSession(const QString& cacheLocation)
{
    // Must exist before startSession(): from then on the decoder can hand out file-transfer
    // messages, and processInput() uses the pointer unchecked. The worker is its parent and
    // deletes it.
    m_fileTransfer = new KTBFileTransferManager(m_connectionId, cacheLocation, this);
    connect(m_fileTransfer, &KTBFileTransferManager::sendMessage, this,
            [this](const QByteArray& body) { send(SessionTransport::FileTransferMessage, body); });
    connect(m_fileTransfer, &KTBFileTransferManager::writeLog, this, &RuntimeStreamWorker::writeLog);
    m_decoder.startSession();
}

void RuntimeStreamWorker::processInput()
{
    const bool ok = m_decoder.deliverMessages([this] { return m_end == Open; },
                                              [this](quint8 type, const QByteArray& message) {
                                                  // Unframed lines come with type 0 and so go out as
                                                  // messageReceived.
                                                  if (type == SessionTransport::FileTransferMessage)
                                                      m_fileTransfer->processFileTransfer(message);
                                                  else
                                                      emit messageReceived(message);
                                              });
    // If a handler has already begun the close, a stream error no longer matters and is not
    // reported.
    if (ok || m_end != Open)
        return;
    const QString reason = m_decoder.errorString();
    emit writeLog(LogMessage::Error, LogMessage::Important,
                  QStringLiteral("Malformed stream, connection closed: %1").arg(reason));
    // The runtime learns why before the connection shuts.
    if (m_decoder.stage() == RuntimeStreamDecoder::Session)
        queueForRuntime(RuntimeStreamDecoder::streamError(reason));
    close();
}

void RuntimeStreamWorker::finish()
{
    if (m_end == Closed)
        return;
    // Set before the calls below, so that a nested finish() returns at once and closed() is not
    // emitted twice.
    m_end = Closed;
    aboutToFinish();
    emit closed();
    if (m_quitWhenClosed)
        thread()->quit();
}

#include "moc_runtimestreamworker.cpp"
