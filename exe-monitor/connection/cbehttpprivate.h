#ifndef ZEL_CBEHTTPPRIVATE_H
#define ZEL_CBEHTTPPRIVATE_H

#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/connection/runtimestreamworker.h"
#include "exe-monitor/foundation/insensitivestring.h"

#include <QByteArray>
#include <QNetworkCookie>
#include <QObject>
#include <QUrl>

class FHttp;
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
class CBEHttpPrivate : public RuntimeStreamWorker {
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
    QByteArray startPassThrough();
    // Sends what is left with the closing POST; closed() follows its answer.
    void close() override;
    // A poll answer's body, as the runtime's bytes (the fuzz target feeds it).
    void receiveBody(const QByteArray& body);

signals:
    // The start answer was accepted; the hello follows as the first message.
    void started(const QString& localAddress, const QUrl& picture, const QUrl& component);
    void startFailed(const QString& error);
    // An application the server announced, with the cookie to hand over.
    void applicationAnnounced(const QUrl& url, const QByteArray& cookie);

private:
    FHttp* makeRequester(NetworkAuthenticationCache* cache);
    void startFinished();
    void poll();
    void pollFinished();
    void post();
    void postFinished();
    void queueForRuntime(const QByteArray& bytes) override;
    void flushToRuntime() override;
    void announce(const HttpHeaderData& fields);
    void fail(const QString& reason);

    HTTPShortcut m_shortcut;
    QUrl m_application;
    QUrl m_session;
    FHttp* m_post;
    FHttp* m_poll;
    QByteArray m_outgoing;     // messages since the last POST
    QByteArray m_unacknowledged; // the POST on its way, resent unchanged
    int m_postSequence = 0;
    int m_batchesReceived = 0;
    bool m_posting = false;
    bool m_polling = false;
    bool m_closeSent = false;
};

#endif
