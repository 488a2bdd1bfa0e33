/*
 * Adapts a QTcpSocket to the session's transport interface without any framing: what arrives is
 * emitted in whatever pieces the socket delivers, and both ways of sending write straight to the
 * socket.
 */
#ifndef ZEL_TEST_RAWTRANSPORT_H
#define ZEL_TEST_RAWTRANSPORT_H

#include "controller/session/sessiontransport.h"

#include <QHostAddress>
#include <QTcpSocket>

// The client's side of a runtime connection that passes on bytes as they
// come, as the back end does after a report hello.
class RawTransport : public SessionTransport {
public:
    explicit RawTransport(QTcpSocket* socket, int id = 901) : m_socket(socket), m_id(id)
    {
        // The transport becomes the socket's owner, so the socket is deleted with it.
        m_socket->setParent(this);
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { emit messageReceived(m_socket->readAll()); });
        connect(m_socket, &QTcpSocket::disconnected, this, &SessionTransport::closed);
    }
    int connectionId() const override { return m_id; }
    int backEndType() const override { return 2; }
    quint16 localPort() const override { return m_socket->localPort(); }
    QString localAddress() const override { return m_socket->localAddress().toString(); }
    bool isConnectionAllowed(QString const&) override { return true; }
    void startSession() override {}
    void installFraming(bool) override {}
    void sendUnframed(QByteArray const& bytes) override { m_socket->write(bytes); }
    // The message type is dropped, as a raw stream has no header to carry it.
    void send(MessageType, QByteArray const& bytes) override { m_socket->write(bytes); }
    // Bytes still waiting are written first; closed() follows from the socket's disconnected
    // signal.
    void close() override { m_socket->disconnectFromHost(); }

private:
    QTcpSocket* m_socket;
    int m_id;
};

#endif
