#ifndef ZEL_CONNECTIONBACKENDTHREADPRIVATE_H
#define ZEL_CONNECTIONBACKENDTHREADPRIVATE_H

#include "exe-monitor/connection/runtimestreamworker.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

class QTcpSocket;
class QTimer;

// The socket side of one runtime connection, living in its back-end thread:
// it owns the socket, the receive buffer, the framing and compression layer,
// the ping timer and the file-transfer manager.
//
// Input is read as lines until the hello; then it waits until the session
// has answered the handshake (startSession), so that the framing agreed in
// the handshake applies to everything that follows, or until the stream is
// switched to pass-through (a report stream: every chunk is handed on as it
// comes, with no limit).
//
// Closing hands every byte already written to the runtime before the socket
// shuts (at most CloseGraceMs); closed() follows once.
//
// Every public operation but the constructor runs in the back-end thread
// (the GUI thread reaches it by queued calls).
class ConnectionBackEndThreadPrivate : public RuntimeStreamWorker {
    Q_OBJECT
public:
    static constexpr int MaxHelloLength = RuntimeStreamDecoder::MaxHelloLength;
    // What is read of the runtime between its hello and the front end's
    // choice (handshake answer or pass-through); more waits in the network.
    static constexpr int MaxWaitingInput = 1024 * 1024;
    // "meta Error{" number of a malformed stream.
    static constexpr int StreamErrorNumber = RuntimeStreamDecoder::StreamErrorNumber;

    ConnectionBackEndThreadPrivate(qintptr socketDescriptor, int connectionId);
    ~ConnectionBackEndThreadPrivate() override;

    // Known from construction on; read by the GUI thread after the back-end
    // thread handed the object over.
    quint16 localPort() const { return m_localPort; }
    QString localAddress() const { return m_localAddress; }
    QString peerName() const { return m_peerName; }

    // The handshake is answered: creates the ping (when framed and
    // pingSeconds > 0) and the file-transfer manager, then goes on reading.
    void startSession(int pingSeconds, const QString& cacheLocation);
    // After the hello: every chunk is handed on as read from now on.
    // Returns what followed the hello until now (also after the end).
    QByteArray startPassThrough();
    void close() override;

    // Time a closing socket gets to hand its last bytes to the runtime.
    static constexpr int CloseGraceMs = 3000;

private:
    void readInput();
    void queueForRuntime(const QByteArray& bytes) override;
    void aboutToFinish() override;

    QTcpSocket* m_socket;
    QTimer* m_ping = nullptr;
    quint16 m_localPort = 0;
    QString m_localAddress;
    QString m_peerName;
};

#endif
