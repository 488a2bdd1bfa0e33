#ifndef ZEL_CBEHTTPPRIVATE_H
#define ZEL_CBEHTTPPRIVATE_H

#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/connection/runtimestreamdecoder.h"
#include "exe-monitor/foundation/insensitivestring.h"
#include "exe-monitor/foundation/logmessage.h"

#include <QByteArray>
#include <QNetworkCookie>
#include <QObject>
#include <QUrl>

class FHttp;
class KTBFileTransferManager;
class NetworkAuthenticationCache;

// The application-server side of one connection, living in its back-end
// thread: the start request, then one POST of the client's messages and one
// poll for the runtime's at a time, each on its own FHttp. The bodies carry
// the runtime stream (RuntimeStreamDecoder), so framing, compression and file
// transfer are those of the socket back end. docs/protocol.md describes the
// exchange.
//
// Every public operation but the constructor and the static ones runs in the
// back-end thread.
class CBEHttpPrivate : public QObject {
    Q_OBJECT
public:
    static constexpr int PollTimeoutMs = 60000;
    // Time the closing POST gets before the connection counts as closed.
    static constexpr int CloseGraceMs = 3000;

    // What a start answer gives; see readStartAnswer.
    struct StartAnswer {
        QUrl session;
        QUrl picture;
        QUrl component;
        QByteArray body;
    };
    // Checks a start answer to a GET of `application`: status 200, a body
    // that begins with a non-empty hello line, a session URL (relative to
    // `application`) of the same scheme, host and port. The error text
    // otherwise.
    static bool readStartAnswer(const QUrl& application, int status, const HttpHeaderData& fields,
                                const QByteArray& body, StartAnswer& answer, QString& error);
    // A URL as the log and the user may see it: without user information.
    static QString shownUrl(const QUrl& url);

    CBEHttpPrivate(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache, const QByteArray& cookie,
                   int connectionId);
    ~CBEHttpPrivate() override;

    // Sends the start request; returns once the request is on its way.
    void start();
    void startSession(const QString& cacheLocation);
    void installFraming(bool compress);
    QByteArray startPassThrough();
    void sendUnframed(const QByteArray& bytes);
    void send(int type, const QByteArray& body);
    // Sends what is left with the closing POST; closed() follows its answer.
    void close();
    // Closes and then ends the back-end thread (the owner is gone).
    void closeAndQuit();

    KTBFileTransferManager* fileTransferManager() const { return m_fileTransfer; }
    // A poll answer's body, as the runtime's bytes (the fuzz target feeds it).
    void receiveBody(const QByteArray& body);

signals:
    // The start answer was accepted; the hello follows as the first message.
    void started(const QString& localAddress, const QUrl& picture, const QUrl& component);
    void startFailed(const QString& error);
    void messageReceived(const QByteArray& bytes);
    // An application the server announced, with the cookie to hand over.
    void applicationAnnounced(const QUrl& url, const QByteArray& cookie);
    void closed();
    void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text);

private:
    enum End { Open, Closing, Closed };

    FHttp* makeRequester(NetworkAuthenticationCache* cache);
    void startFinished();
    void poll();
    void pollFinished();
    void post();
    void postFinished();
    void processInput();
    void announce(const HttpHeaderData& fields);
    void fail(const QString& reason);
    void finish();

    int m_connectionId;
    HTTPShortcut m_shortcut;
    QUrl m_application;
    QUrl m_session;
    FHttp* m_post;
    FHttp* m_poll;
    RuntimeStreamDecoder m_decoder;
    KTBFileTransferManager* m_fileTransfer = nullptr;
    QByteArray m_outgoing;     // messages since the last POST
    QByteArray m_unacknowledged; // the POST on its way, resent unchanged
    int m_postSequence = 0;
    int m_batchesReceived = 0;
    bool m_posting = false;
    bool m_polling = false;
    bool m_closeSent = false;
    bool m_quitWhenClosed = false;
    End m_end = Open;
};

#endif
