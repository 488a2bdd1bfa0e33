#ifndef ZEL_CONNECTION_H
#define ZEL_CONNECTION_H

#include "exe-monitor/foundation/logmessage.h"
#include "controller/session/sessiontransport.h"

class HTTPShortcut;
class KTBFileTransferManager;
class KTBFTImageManager;
class NetworkAuthenticationCache;
class PeerAsker;

// One runtime connection as its front end sees it: the transport of one
// CFEAui (or, for a report stream, of one CFEReport), with a process-wide
// increasing id. The back ends derive from it: CBESocket for a runtime that
// connected by TCP, CBELog for a replayed protocol log. The front end owns
// the connection; a socket connection makes its front end itself when the
// hello arrives (selectFrontEnd), and deletes itself when the runtime goes
// before that or its report stream is refused.
//
// The monitor settings the back ends apply (security level, ping, file
// cache) are read from ConnectionSettings when they are needed; the question
// to the user is process-wide and set from the GUI thread.
class Connection : public SessionTransport {
    Q_OBJECT
public:
    // A connection for an accepted TCP socket; its back-end thread takes the
    // descriptor over. The caller keeps no reference.
    static Connection* createFromSocket(qintptr socketDescriptor, NetworkAuthenticationCache* cache,
                                        QObject* parent = nullptr);
    // A connection whose orders come from a replayed protocol log (through
    // AUIConnection::processAUIOrder); the caller makes its front end.
    static Connection* createFromLog(NetworkAuthenticationCache* cache, QObject* parent = nullptr);
    // A connection to the application at the shortcut's URL through its
    // application server (CBEHttp), sharing `cache` when given and starting
    // with `cookie` (Set-Cookie form) when not empty; it makes its front end
    // on the runtime's hello. CBEHttp::start sends the start request.
    static Connection* createFromHttp(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache,
                                      const QByteArray& cookie = QByteArray(), QObject* parent = nullptr);

    ~Connection() override;

    int connectionId() const override { return m_id; }
    // The credentials this connection shares: the cache it was given (one
    // announced through another connection's application server shares that
    // one's), or its own.
    NetworkAuthenticationCache* getAuthenticationCache() const override { return m_cache; }

    // Who asks the user; not owned. Null restores the message box.
    static PeerAsker* getPeerAsker();
    static void setPeerAsker(PeerAsker* asker);

public slots:
    // Lines of this connection, from any of its objects and threads.
    void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text) const;

protected:
    Connection(NetworkAuthenticationCache* cache, QObject* parent);

    // The back ends hand every message of the runtime and the end of the
    // stream over here.
    void deliverMessage(const QByteArray& bytes);
    void deliverClosed();
    // The security-level check of the runtime at `peer`.
    bool checkPeer(const QString& frontEndId, const QString& peer);
    // Called on the hello: from now on every chunk of the runtime is handed
    // on as it comes. Returns what followed the hello until now, also when
    // the runtime has left meanwhile.
    virtual QByteArray startPassThrough() = 0;
    // The session's pictures asked of the runtime through `files`; null
    // when there is no file transfer.
    KTBFTImageManager* makeImageManager(KTBFileTransferManager* files);

private:
    void startReportStream();

    int m_id;
    NetworkAuthenticationCache* m_cache;
    bool m_makesFrontEnd = false;
    bool m_hasFrontEnd = false;
    bool m_checking = false;
    bool m_closedWhileChecking = false;
};

#endif
