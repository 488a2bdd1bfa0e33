#ifndef ZEL_CBESOCKET_H
#define ZEL_CBESOCKET_H

#include "exe-monitor/connection/connection.h"

class ConnectionBackEndThread;
class ConnectionBackEndThreadPrivate;
class KTBFTImageManager;

// The back end of a runtime that connected by TCP. It lives in the GUI
// thread and owns the back-end thread, whose object owns the socket; every
// call crosses to that thread by a queued call (startSession by a blocking
// one), and the runtime's messages come back the same way. Deleting it
// closes the socket after its last bytes (see the destructor).
class CBESocket : public Connection {
    Q_OBJECT
public:
    CBESocket(qintptr socketDescriptor, NetworkAuthenticationCache* cache, QObject* parent = nullptr);
    ~CBESocket() override;

    int backEndType() const override { return 2; }
    quint16 localPort() const override;
    QString localAddress() const override;
    // "<address>:<port>" of the runtime.
    QString peerName() const;

    bool isConnectionAllowed(const QString& frontEndId) override;
    void startSession() override;
    void installFraming(bool compress) override;
    void sendUnframed(const QByteArray& bytes) override;
    void send(MessageType type, const QByteArray& bytes) override;
    void close() override;
    PictureTransfer* pictureTransfer() const override;

    ConnectionBackEndThread* backEndThread() const { return m_thread; }

protected:
    QByteArray startPassThrough() override;

private:
    void connectBackEnd(ConnectionBackEndThreadPrivate* backEnd);

    ConnectionBackEndThread* m_thread;
    ConnectionBackEndThreadPrivate* m_backEnd;
    KTBFTImageManager* m_images = nullptr;
    bool m_tearingDown = false;
};

#endif
