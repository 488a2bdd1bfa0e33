/*
 * Splits HTTP work between an object that asks and the threads that fetch. A request leaves the
 * networker as a signal carrying the networker itself, the URL, the shortcut, the body, the
 * headers and the options; the threader's on_get and on_post take the same list in the same order.
 * The threader passes it to a NetworkWorkerThread, and the outcome returns through a private slot
 * with a host, a redirected URL, a status and a NetworkError. Subclasses of the networker supply
 * the result handlers and the authentication cache, while subclasses of the threader supply the
 * scheduling.
 */
#ifndef ZEL_ABSTRACTNETWORKER_H
#define ZEL_ABSTRACTNETWORKER_H

#include "exe-monitor/config/httpshortcut.h"
#include "exe-monitor/foundation/insensitivestring.h"
#include "exe-monitor/foundation/logmessage.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUrl>

class AbstractGUINetworkThreader;
class AbstractNetworkThreader;
// The incomplete type is enough to name the list below; code that builds or reads such a list must
// include the full QSslError first.
class QSslError;
// The name under which a TLS error list crosses threads.
using QSsLErrorList = QList<QSslError>;
class NetworkAuthenticationCache;
class NetworkWorkerThread;

// Base of every object that talks HTTP. It lives in its owner's thread and
// never touches a socket: requests go by signal to a threader (the pool),
// results come back as calls of on_getFinished / on_postFinished.
class AbstractNetworker : public QObject {
    Q_OBJECT
public:
    // 1000 is success; -1 and 0..18 are QAbstractSocket::SocketError values;
    // ten times a status for the HTTP error answers with a name of their own.
    enum NetworkError : qint32 {
        // The fixed qint32 base lets the enum hold numbers that have no name here, so a socket
        // error such as 1, the remote host closing the connection, can be carried by a cast.
        UNKNOWN_SOCKET_ERROR = -1,
        // Success is not zero, because 0 is the socket error for a refused connection. Compare
        // with NO_ERROR and never test a code as a boolean.
        NO_ERROR = 1000,
        INVALID_URL = 1001,
        UNKNOWN_ERROR = 1002,
        // The class value for a 4xx status without an entry below, such as 451; the next one does
        // the same for 5xx, such as 508.
        UNKNOWN_HTTP_CLIENT_ERROR = 1003,
        UNKNOWN_HTTP_SERVER_ERROR = 1004,
        CORRUPTED_REPLY_HEADER = 1005,
        UNSUPPORTED_AUTHENTICATION = 1006,
        UNSUPPORTED_PROXY_AUTHENTICATION = 1007,
        AUTHENTICATION_CANCELLED = 1008,
        PROXY_AUTHENTICATION_CANCELLED = 1009,
        INVALID_REPLY_HEADER = 1010,
        REQUEST_PENDING = 1011,
        SSL_NOT_AVAILABLE = 1012,
        // A body that claims gzip but cannot be decoded; no text of its own.
        UNDECODABLE_REPLY_BODY = 1013,
        REPLY_TOO_LARGE = 1014,
        // Only error statuses fit the factor of ten: 404 becomes 4040, but 100 would become 1000,
        // which is NO_ERROR, and 101 would become 1010, which is INVALID_REPLY_HEADER. A new entry
        // must be its status times ten.
        HTTP_BAD_REQUEST = 4000,
        HTTP_UNAUTHORIZED = 4010,
        HTTP_PAYMENT_REQUIRED = 4020,
        HTTP_FORBIDDEN = 4030,
        HTTP_NOT_FOUND = 4040,
        HTTP_METHOD_NOT_ALLOWED = 4050,
        HTTP_NOT_ACCEPTABLE = 4060,
        HTTP_PROXY_AUTHENTICATION_REQUIRED = 4070,
        HTTP_REQUEST_TIMEOUT = 4080,
        HTTP_CONFLICT = 4090,
        HTTP_GONE = 4100,
        HTTP_LENGTH_REQUIRED = 4110,
        HTTP_PRECONDITION_FAILED = 4120,
        HTTP_REQUEST_ENTITY_TOO_LARGE = 4130,
        HTTP_REQUEST_URI_TOO_LONG = 4140,
        HTTP_UNSUPPORTED_MEDIA_TYPE = 4150,
        HTTP_REQUESTED_RANGE_NOT_SATISFIABLE = 4160,
        HTTP_EXPECTATION_FAILED = 4170,
        HTTP_I_AM_A_TEAPOT = 4180,
        HTTP_UNPROCESSABLE_ENTITY = 4220,
        ERROR_HTTP_LOCKED = 4230,
        HTTP_FAILED_DEPENDENCY = 4240,
        HTTP_UNORDERED_COLLECTION = 4250,
        HTTP_UPGRADE_REQUIRED = 4260,
        HTTP_RETRY_WITH = 4490,
        HTTP_BLOCKED = 4500,
        HTTP_INTERNAL_SERVER_ERROR = 5000,
        HTTP_NOT_IMPLEMENTED = 5010,
        HTTP_BAD_GATEWAY = 5020,
        HTTP_SERVICE_UNAVAILABLE = 5030,
        HTTP_GATEWAY_TIMEOUT = 5040,
        HTTP_VERSION_NOT_SUPPORTED = 5050,
        HTTP_VARIANT_ALSO_NEGOTIATES = 5060,
        HTTP_INSUFFICIENT_STORAGE = 5070,
        HTTP_BANDWIDTH_LIMIT_EXCEEDED = 5090,
        HTTP_NOT_EXTENDED = 5100
    };

    // Options that travel by value with every request.
    struct RequestParameter {
        // The defaults set no bound on the wait for an answer, so a caller that needs one must set
        // timeout itself. The keep-alive default of 120000 ms is two minutes.
        RequestParameter() : maxConnections(-1), keepAliveTimeout(120000), timeout(-1), retry(true), silent(true) {}
        int maxConnections;   // per socket key; -1 no limit
        int keepAliveTimeout; // ms, when the answer announces none
        int timeout;          // ms answer time-out; <= 0 none
        bool retry;
        bool silent;
    };

    explicit AbstractNetworker(AbstractNetworkThreader* threader = nullptr);
    ~AbstractNetworker() override;

    // Shares its name with the signal below, which differs by its leading networker argument, so
    // taking the address of get needs qOverload or a cast. The body and headers are what is sent,
    // although they are called input; the threader's slots call the same data output.
    void get(const QUrl& url, const HTTPShortcut& httpShortcut = HTTPShortcut(),
             const QByteArray& inputBodyData = QByteArray(),
             const HttpHeaderData& inputHeaderData = HttpHeaderData(),
             RequestParameter param = RequestParameter());
    // Works like get with the same defaults, but its result belongs to on_postFinished. Both
    // handlers are pure virtual, so a subclass that only posts must still implement the other one.
    void post(const QUrl& url, const HTTPShortcut& httpShortcut = HTTPShortcut(),
              const QByteArray& inputBodyData = QByteArray(),
              const HttpHeaderData& inputHeaderData = HttpHeaderData(),
              RequestParameter param = RequestParameter());

    static QString networkErrorToString(NetworkError code);
    // The code of an HTTP error status: its own value, else the class's.
    static NetworkError statusToNetworkError(int status);

    // Each subclass decides which cache applies; networkers that return the same pointer share one
    // cache.
    virtual NetworkAuthenticationCache* getNetworkAuthenticationCache() = 0;
    // Here the input names mean the received headers and body, the opposite direction from get.
    // The arguments are references, so copy whatever must outlive the call.
    virtual void on_getFinished(const QHostAddress& host, const QUrl& redirectedUrl, int statusCode,
                                const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                                NetworkError networkError) = 0;
    virtual void on_postFinished(const QHostAddress& host, const QUrl& redirectedUrl, int statusCode,
                                 const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                                 NetworkError networkError) = 0;

    // Header names and values the worker writes and reads.
    static const InsensitiveString HTTP_FIELD_NAME_STATUS_CODE, HTTP_FIELD_NAME_ACCEPT,
        HTTP_FIELD_NAME_ACCEPT_CHARSET, HTTP_FIELD_NAME_ACCEPT_ENCODING, HTTP_FIELD_NAME_ACCEPT_LANGUAGE,
        HTTP_FIELD_NAME_ACCEPT_RANGE, HTTP_FIELD_NAME_AGE, HTTP_FIELD_NAME_ALLOW, HTTP_FIELD_NAME_AUTHORIZATION,
        HTTP_FIELD_NAME_CACHE_CONTROL, HTTP_FIELD_NAME_CONNECTION, HTTP_FIELD_NAME_CONTENT_ENCODING,
        HTTP_FIELD_NAME_CONTENT_LANGUAGE, HTTP_FIELD_NAME_CONTENT_LENGTH, HTTP_FIELD_NAME_CONTENT_LOCATION,
        HTTP_FIELD_NAME_CONTENT_MD5, HTTP_FIELD_NAME_CONTENT_RANGE, HTTP_FIELD_NAME_CONTENT_TYPE,
        HTTP_FIELD_NAME_DATE, HTTP_FIELD_NAME_ETAG, HTTP_FIELD_NAME_EXPECT, HTTP_FIELD_NAME_EXPIRES,
        HTTP_FIELD_NAME_FROM, HTTP_FIELD_NAME_HOST, HTTP_FIELD_NAME_IF_MATCH, HTTP_FIELD_NAME_IF_MODIFIED_SINCE,
        HTTP_FIELD_NAME_IF_NONE_MATCH, HTTP_FIELD_NAME_IF_RANGE, HTTP_FIELD_NAME_IF_UNMODIFIED_SINCE,
        HTTP_FIELD_NAME_LAST_MODIFIED, HTTP_FIELD_NAME_LOCATION, HTTP_FIELD_NAME_MAX_FORWARDS,
        HTTP_FIELD_NAME_PRAGMA, HTTP_FIELD_NAME_PROXY_AUTHENTICATE, HTTP_FIELD_NAME_PROXY_AUTHORIZATION,
        HTTP_FIELD_NAME_RANGE, HTTP_FIELD_NAME_REFERER, HTTP_FIELD_NAME_RETRY_AFTER, HTTP_FIELD_NAME_SERVER,
        HTTP_FIELD_NAME_TE, HTTP_FIELD_NAME_TRAILER, HTTP_FIELD_NAME_TRANSFER_ENCODING, HTTP_FIELD_NAME_UPGRADE,
        HTTP_FIELD_NAME_USER_AGENT, HTTP_FIELD_NAME_VARY, HTTP_FIELD_NAME_VIA, HTTP_FIELD_NAME_WARNING,
        HTTP_FIELD_NAME_WWW_AUTHENTICATE, HTTP_FIELD_NAME_KEEP_ALIVE, HTTP_FIELD_NAME_COOKIE,
        HTTP_FIELD_NAME_SET_COOKIE;
    // Besides whole header values, this list holds the parameter names found inside a value, such
    // as the realm and nonce of a Digest challenge or the timeout and max of Keep-Alive.
    static const InsensitiveString HTTP_FIELD_VALUE_CONTENT_TYPE_X_WWW_FORM_URLENCODED,
        HTTP_FIELD_VALUE_CONNECTION_KEEP_ALIVE, HTTP_FIELD_VALUE_CONNECTION_CLOSE,
        HTTP_FIELD_VALUE_TRANSFER_ENCODING_CHUNKED, HTTP_FIELD_VALUE_GZIP, HTTP_FIELD_VALUE_WWW_AUTHENTICATE_BASIC,
        HTTP_FIELD_VALUE_WWW_AUTHENTICATE_DIGEST, HTTP_FIELD_VALUE_WWW_AUTHENTICATE_NTLM,
        HTTP_FIELD_VALUE_WWW_AUTHENTICATE_NEGOTIATE, HTTP_DIGEST_FIELD_NAME_REALM, HTTP_DIGEST_FIELD_NAME_DOMAIN,
        HTTP_DIGEST_FIELD_NAME_NONCE, HTTP_DIGEST_FIELD_NAME_OPAQUE, HTTP_DIGEST_FIELD_NAME_STALE,
        HTTP_DIGEST_FIELD_NAME_ALGORITHM, HTTP_DIGEST_FIELD_NAME_QOP, HTTP_DIGEST_FIELD_NAME_USERNAME,
        HTTP_DIGEST_FIELD_NAME_URI, HTTP_DIGEST_FIELD_NAME_RESPONSE, HTTP_DIGEST_FIELD_NAME_CNONCE,
        HTTP_DIGEST_FIELD_NAME_NC, HTTP_DIGEST_FIELD_VALUE_STALE_TRUE, HTTP_DIGEST_FIELD_VALUE_STALE_FALSE,
        HTTP_DIGEST_FIELD_VALUE_ALGORITHM_MD5, HTTP_DIGEST_FIELD_VALUE_ALGORITHM_MD5_SESS,
        HTTP_DIGEST_FIELD_VALUE_QOP_AUTH, HTTP_DIGEST_FIELD_VALUE_QOP_AUTH_INT, HTTP_KEEP_ALIVE_FIELD_NAME_TIMEOUT,
        HTTP_KEEP_ALIVE_FIELD_NAME_MAX;

    // Registers the types that cross threads in queued signals.
    static void registerMetaTypes();

signals:
    // A queued connection copies the referenced arguments, so the sender's own data may go as soon
    // as the emission returns. The networker travels as a bare pointer, which does not keep it
    // alive while the request waits.
    void get(AbstractNetworker* networker, const QUrl& url, const HTTPShortcut& httpShortcut,
             const QByteArray& inputBodyData, const HttpHeaderData& inputHeaderData,
             AbstractNetworker::RequestParameter param);
    void post(AbstractNetworker* networker, const QUrl& url, const HTTPShortcut& httpShortcut,
              const QByteArray& inputBodyData, const HttpHeaderData& inputHeaderData,
              AbstractNetworker::RequestParameter param);
    // Carries only the networker, so it cannot tell two requests of the same networker apart.
    void abort(AbstractNetworker* networker);
    void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& text);

private slots:
    // Takes by value what on_getFinished takes by reference, so the slot owns the data for the
    // whole call. The enum is written with its class name because moc records signatures as text,
    // and string-based connections and type lookups compare that text.
    void on_getFinishedPrivate(QHostAddress host, QUrl redirectedUrl, int statusCode,
                               HttpHeaderData inputHeaderData, QByteArray inputBodyData,
                               AbstractNetworker::NetworkError networkError);
    void on_postFinishedPrivate(QHostAddress host, QUrl redirectedUrl, int statusCode,
                                HttpHeaderData inputHeaderData, QByteArray inputBodyData,
                                AbstractNetworker::NetworkError networkError);

private:
    // One trace line around an emission; `when` is "BEFORE EMIT[" or "AFTER EMIT[".
    void traceEmission(const char* function, const char* text, int line, const char* when);

    // A plain pointer neither keeps the threader alive nor notices its destruction.
    AbstractNetworkThreader* m_NetworkThreader;
};

// Serves the networkers' requests; the worker-thread pool is the one threader.
class AbstractNetworkThreader : public QObject {
    Q_OBJECT
public:
    // Starts at 1, so a zeroed value names neither method.
    enum NetworkMethod { GET = 1, POST = 2 };

    using QObject::QObject;

    // The relay through which the workers of this threader ask the user;
    // null when nobody can be asked.
    virtual AbstractGUINetworkThreader* getGUINetworkThreader() { return nullptr; }

public slots:
    // Must keep the same argument list as the get signal so that the two can be connected
    // directly; a change to one has to be made in the other, and likewise for post.
    virtual void on_get(AbstractNetworker* networker, const QUrl& url, const HTTPShortcut& httpShortcut,
                        const QByteArray& outputBodyData, const HttpHeaderData& outputHeaderData,
                        AbstractNetworker::RequestParameter parameters) = 0;
    virtual void on_post(AbstractNetworker* networker, const QUrl& url, const HTTPShortcut& httpShortcut,
                         const QByteArray& outputBodyData, const HttpHeaderData& outputHeaderData,
                         AbstractNetworker::RequestParameter parameters) = 0;
    // As slots, these two can be reached by a queued signal from a worker and then run in the
    // threader's own thread.
    virtual void on_releaseNetworkWorkerThreadRequested(NetworkWorkerThread* thread) = 0;
    virtual void on_removeNetworkWorkerThreadRequested(NetworkWorkerThread* thread) = 0;

protected:
    // Takes the whole request together with its networker and method, so one call serves GET and
    // POST alike.
    void resetNetworkWorkerThread(NetworkWorkerThread* thread, AbstractNetworker* networker,
                                  NetworkMethod method, const QUrl& url, const HTTPShortcut& shortcut,
                                  const QByteArray& body, const HttpHeaderData& fields,
                                  AbstractNetworker::RequestParameter parameters);
    // Hands the request held by the waiting thread to the idle one; false
    // when the waiting thread's networker is gone.
    bool resetNetworkWorkerThread(NetworkWorkerThread* waiting, NetworkWorkerThread* idle);
    void deleteNetworkWorker(NetworkWorkerThread* thread);
};

// The macro needs complete types and global scope, hence its place after both classes.
Q_DECLARE_METATYPE(AbstractNetworker::NetworkError)
Q_DECLARE_METATYPE(AbstractNetworker::RequestParameter)
Q_DECLARE_METATYPE(AbstractNetworkThreader::NetworkMethod)

#endif
