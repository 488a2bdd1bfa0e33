#ifndef ZEL_SESSIONTRANSPORT_H
#define ZEL_SESSIONTRANSPORT_H

#include <QByteArray>
#include <QObject>
#include <QString>

class FHttp;
class NetworkAuthenticationCache;
class PictureTransfer;

// What a runtime session needs of its connection back end. The back end
// (socket or application server) implements it; the session's front end
// (CFEAui) owns it and deletes it when the session ends.
//
// The object lives in the GUI thread. A back end that reads in another
// thread emits messageReceived and closed from there: the front end's slots
// are connected automatically, so the data crosses by a queued call.
class SessionTransport : public QObject {
    Q_OBJECT
public:
    // Message types towards the runtime on the framed stream.
    enum MessageType {
        EventMessage = 1,
        PingMessage = 2,
        InterruptMessage = 3,
        CloseRequestMessage = 4,
        FileTransferMessage = 5
    };

    explicit SessionTransport(QObject* parent = nullptr) : QObject(parent) {}

    // The process-wide increasing id of the connection.
    virtual int connectionId() const = 0;
    // 1 for the application-server (HTTP) back end, 2 for every other.
    virtual int backEndType() const = 0;
    // The local port and address the runtime reached (handshake answer).
    virtual quint16 localPort() const = 0;
    virtual QString localAddress() const = 0;
    // True when the bytes come from a recorded protocol log.
    virtual bool isReplay() const { return false; }
    // True when the back end wants the session to end as soon as the
    // runtime removes the interface root (it cannot see the end itself).
    virtual bool endsSessionOnRootRemoval() const { return false; }
    // What an application server announced (empty for other back ends):
    // the base of relative picture names and of web components, and the
    // scheme and authority of the server.
    virtual QString pictureUrl() const { return QString(); }
    virtual QString componentUrl() const { return QString(); }
    virtual QString hostUrl() const { return QString(); }

    // The back end's check of the runtime's front-end id (peer key and
    // authorised hosts); false refuses the runtime.
    virtual bool isConnectionAllowed(const QString& frontEndId) = 0;
    // Called once the handshake is complete: creates the back-end objects
    // of the session (ping, file transfer) and returns when they exist.
    virtual void startSession() = 0;
    // Switches the stream to framed messages, zlib-compressed when asked.
    virtual void installFraming(bool compress) = 0;

    // Writes bytes without a frame header (handshake answer, errors).
    virtual void sendUnframed(const QByteArray& bytes) = 0;
    // Writes one message of the given type (framed once framing is on).
    virtual void send(MessageType type, const QByteArray& bytes) = 0;
    // Closes the stream; closed() follows once it is shut.
    virtual void close() = 0;

    // Pictures asked of the runtime by file transfer; null before
    // startSession and for a back end without file transfer.
    virtual PictureTransfer* pictureTransfer() const { return nullptr; }
    // A request object with the back end's shortcut and authentication for
    // picture downloads (the caller owns it); null for other back ends.
    virtual FHttp* createHttp() const { return nullptr; }
    // The credentials that the requests made for this session share (web
    // pages); null for a back end that holds none.
    virtual NetworkAuthenticationCache* getAuthenticationCache() const { return nullptr; }

signals:
    // One message of the runtime, the hello first, not yet decoded.
    void messageReceived(const QByteArray& bytes);
    // The stream is shut (by either side); the session then ends.
    void closed();
};

#endif
