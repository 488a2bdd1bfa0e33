#ifndef ZEL_TEST_LINETRANSPORT_H
#define ZEL_TEST_LINETRANSPORT_H

#include "controller/session/sessiontransport.h"

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <QTcpSocket>

// A back end for tests: the client's side of a real local TCP connection,
// unframed. Each received line is one message. Messages of type 1 (events)
// are written as they are; other types as "#<type>:<bytes>" and a line end,
// so the scripted runtime can see them.
class LineTransport : public SessionTransport {
    Q_OBJECT
public:
    LineTransport(QTcpSocket* socket, int id) : m_socket(socket), m_id(id)
    {
        m_socket->setParent(this);
        connect(m_socket, &QTcpSocket::readyRead, this, &LineTransport::readLines);
        connect(m_socket, &QTcpSocket::disconnected, this, &SessionTransport::closed);
    }
    ~LineTransport() override { ++s_deleted; }

    int connectionId() const override { return m_id; }
    int backEndType() const override { return 2; }
    quint16 localPort() const override { return m_socket->localPort(); }
    QString localAddress() const override { return m_socket->localAddress().toString(); }
    bool isConnectionAllowed(const QString& frontEndId) override
    {
        m_askedFrontEndId = frontEndId;
        return m_allow;
    }
    void startSession() override { ++m_sessionsStarted; }
    void installFraming(bool compress) override { m_framing.append(compress); }
    void sendUnframed(const QByteArray& bytes) override { m_socket->write(bytes); }
    void send(MessageType type, const QByteArray& bytes) override
    {
        if (type == EventMessage)
            m_socket->write(bytes);
        else
            m_socket->write("#" + QByteArray::number(type) + ":" + bytes + "\n");
    }
    void close() override
    {
        ++m_closeCalls;
        m_socket->disconnectFromHost();
    }

    bool m_allow = true;
    QString m_askedFrontEndId;
    QList<bool> m_framing;
    int m_sessionsStarted = 0;
    int m_closeCalls = 0;
    inline static int s_deleted = 0;

private:
    void readLines()
    {
        while (m_socket->canReadLine()) {
            QByteArray line = m_socket->readLine();
            line.chop(1);
            emit messageReceived(line);
        }
    }

    QTcpSocket* m_socket;
    int m_id;
};

#endif
