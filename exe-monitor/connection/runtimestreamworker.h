#ifndef ZEL_RUNTIMESTREAMWORKER_H
#define ZEL_RUNTIMESTREAMWORKER_H

#include "exe-monitor/connection/runtimestreamdecoder.h"
#include "exe-monitor/foundation/logmessage.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class KTBFileTransferManager;

// What the socket and the application-server back ends share in their
// back-end thread: the runtime stream's decoder, the session's file
// transfer, the client's messages on their way, and the end of the
// connection (open, closing while the last bytes leave, closed; closed() is
// emitted once, and a worker whose owner is gone ends its thread then).
//
// A malformed stream ends the connection: an error line in the log, a
// "meta Error{" message when the handshake was done, then the close.
class RuntimeStreamWorker : public QObject {
    Q_OBJECT
public:
    ~RuntimeStreamWorker() override;

    void installFraming(bool compress);
    void sendUnframed(const QByteArray& bytes);
    // One message of the client, framed as agreed.
    void send(int type, const QByteArray& body);
    virtual void close() = 0;
    // Closes and then ends the back-end thread (the owner is gone).
    void closeAndQuit();

    KTBFileTransferManager* fileTransferManager() const { return m_fileTransfer; }

signals:
    // One message of the runtime, the hello first.
    void messageReceived(const QByteArray& bytes);
    void closed();
    void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text);

protected:
    enum End { Open, Closing, Closed };

    explicit RuntimeStreamWorker(int connectionId);

    // The handshake is answered: the file transfer starts and the decoder
    // hands out the session's messages.
    void beginSession(const QString& cacheLocation);
    // Hands out the complete messages received so far.
    void processInput();
    void finish();

    // Bytes for the runtime: queued in order, then flushed.
    virtual void queueForRuntime(const QByteArray& bytes) = 0;
    virtual void flushToRuntime() {}
    // Called once, just before closed() is emitted.
    virtual void aboutToFinish() {}

    int const m_connectionId;
    RuntimeStreamDecoder m_decoder;
    KTBFileTransferManager* m_fileTransfer = nullptr;
    End m_end = Open;

private:
    bool m_quitWhenClosed = false;
};

#endif
