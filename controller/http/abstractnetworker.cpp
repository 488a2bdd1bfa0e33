/*
 * Gives HTTP clients their common base: the header names, the hand-over of requests to a network
 * threader and the texts for errors. A get or post call emits a signal of the same name, which the
 * constructor has connected to the threader with a blocking connection. The result comes back
 * through on_getFinishedPrivate or on_postFinishedPrivate, which cut the abort connections and
 * then call the subclass's handler. Destroying a networker emits abort, so whoever is still
 * connected learns that it is going. The threader helpers at the end load requests into worker
 * threads.
 */
#include "controller/http/abstractnetworker.h"

#include "controller/http/httptrace.h"
#include "controller/http/networkauthentication.h"
#include "controller/http/networkmanager.h"
#include "controller/http/networkworkerthread.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QHash>
#include <QMetaType>

// Defines one static member of AbstractNetworker for each use; the member must be declared in the
// class as well. The semicolon comes from the use, and the macro is undefined after the list so
// that its short name does not leak into the code below. The constants are built during program
// start, so static objects in other source files must not rely on them in their own constructors.
#define FIELD(X, text) const InsensitiveString AbstractNetworker::X(text)
// Not a standard header name like those that follow, but an entry of its own for the status code,
// spelled so that it does not look like one.
FIELD(HTTP_FIELD_NAME_STATUS_CODE, "##Status-Code##");
FIELD(HTTP_FIELD_NAME_ACCEPT, "Accept");
FIELD(HTTP_FIELD_NAME_ACCEPT_CHARSET, "Accept-Charset");
FIELD(HTTP_FIELD_NAME_ACCEPT_ENCODING, "Accept-Encoding");
FIELD(HTTP_FIELD_NAME_ACCEPT_LANGUAGE, "Accept-Language");
// The constant's name is singular but the header is "Accept-Ranges"; the text is what counts on
// the wire.
FIELD(HTTP_FIELD_NAME_ACCEPT_RANGE, "Accept-Ranges");
FIELD(HTTP_FIELD_NAME_AGE, "Age");
FIELD(HTTP_FIELD_NAME_ALLOW, "Allow");
FIELD(HTTP_FIELD_NAME_AUTHORIZATION, "Authorization");
FIELD(HTTP_FIELD_NAME_CACHE_CONTROL, "Cache-Control");
FIELD(HTTP_FIELD_NAME_CONNECTION, "Connection");
FIELD(HTTP_FIELD_NAME_CONTENT_ENCODING, "Content-Encoding");
FIELD(HTTP_FIELD_NAME_CONTENT_LANGUAGE, "Content-Language");
FIELD(HTTP_FIELD_NAME_CONTENT_LENGTH, "Content-Length");
FIELD(HTTP_FIELD_NAME_CONTENT_LOCATION, "Content-Location");
FIELD(HTTP_FIELD_NAME_CONTENT_MD5, "Content-MD5");
FIELD(HTTP_FIELD_NAME_CONTENT_RANGE, "Content-Range");
FIELD(HTTP_FIELD_NAME_CONTENT_TYPE, "Content-Type");
FIELD(HTTP_FIELD_NAME_DATE, "Date");
FIELD(HTTP_FIELD_NAME_ETAG, "ETag");
FIELD(HTTP_FIELD_NAME_EXPECT, "Expect");
FIELD(HTTP_FIELD_NAME_EXPIRES, "Expires");
FIELD(HTTP_FIELD_NAME_FROM, "From");
FIELD(HTTP_FIELD_NAME_HOST, "Host");
FIELD(HTTP_FIELD_NAME_IF_MATCH, "If-Match");
FIELD(HTTP_FIELD_NAME_IF_MODIFIED_SINCE, "If-Modified-Since");
FIELD(HTTP_FIELD_NAME_IF_NONE_MATCH, "If-None-Match");
FIELD(HTTP_FIELD_NAME_IF_RANGE, "If-Range");
FIELD(HTTP_FIELD_NAME_IF_UNMODIFIED_SINCE, "If-Unmodified-Since");
FIELD(HTTP_FIELD_NAME_LAST_MODIFIED, "Last-Modified");
FIELD(HTTP_FIELD_NAME_LOCATION, "Location");
FIELD(HTTP_FIELD_NAME_MAX_FORWARDS, "Max-Forwards");
FIELD(HTTP_FIELD_NAME_PRAGMA, "Pragma");
FIELD(HTTP_FIELD_NAME_PROXY_AUTHENTICATE, "Proxy-Authenticate");
FIELD(HTTP_FIELD_NAME_PROXY_AUTHORIZATION, "Proxy-Authorization");
FIELD(HTTP_FIELD_NAME_RANGE, "Range");
FIELD(HTTP_FIELD_NAME_REFERER, "Referer");
FIELD(HTTP_FIELD_NAME_RETRY_AFTER, "Retry-After");
FIELD(HTTP_FIELD_NAME_SERVER, "Server");
FIELD(HTTP_FIELD_NAME_TE, "TE");
FIELD(HTTP_FIELD_NAME_TRAILER, "Trailer");
FIELD(HTTP_FIELD_NAME_TRANSFER_ENCODING, "Transfer-Encoding");
FIELD(HTTP_FIELD_NAME_UPGRADE, "Upgrade");
FIELD(HTTP_FIELD_NAME_USER_AGENT, "User-Agent");
FIELD(HTTP_FIELD_NAME_VARY, "Vary");
FIELD(HTTP_FIELD_NAME_VIA, "Via");
FIELD(HTTP_FIELD_NAME_WARNING, "Warning");
FIELD(HTTP_FIELD_NAME_WWW_AUTHENTICATE, "WWW-Authenticate");
// The header name; the value of the Connection header with the same text has its own constant
// below, so that each use says which one it means.
FIELD(HTTP_FIELD_NAME_KEEP_ALIVE, "Keep-Alive");
FIELD(HTTP_FIELD_NAME_COOKIE, "Cookie");
FIELD(HTTP_FIELD_NAME_SET_COOKIE, "Set-Cookie");
// From here on the constants are header values, no longer names. They hold the bare word only: a
// real header may add parameters after it, such as a charset after the content type, so comparing
// the whole header with the constant can miss a match.
FIELD(HTTP_FIELD_VALUE_CONTENT_TYPE_X_WWW_FORM_URLENCODED, "application/x-www-form-urlencoded");
FIELD(HTTP_FIELD_VALUE_CONNECTION_KEEP_ALIVE, "Keep-Alive");
FIELD(HTTP_FIELD_VALUE_CONNECTION_CLOSE, "close");
FIELD(HTTP_FIELD_VALUE_TRANSFER_ENCODING_CHUNKED, "chunked");
FIELD(HTTP_FIELD_VALUE_GZIP, "gzip");
// The authentication schemes, as they stand at the start of a WWW-Authenticate value. The realm
// and other parameters follow the word there.
FIELD(HTTP_FIELD_VALUE_WWW_AUTHENTICATE_BASIC, "Basic");
FIELD(HTTP_FIELD_VALUE_WWW_AUTHENTICATE_DIGEST, "Digest");
FIELD(HTTP_FIELD_VALUE_WWW_AUTHENTICATE_NTLM, "NTLM");
FIELD(HTTP_FIELD_VALUE_WWW_AUTHENTICATE_NEGOTIATE, "Negotiate");
// Names of the parameters inside a Digest challenge or its reply. They come without the equals
// sign and without quotes, which the code that reads or writes the header has to handle.
FIELD(HTTP_DIGEST_FIELD_NAME_REALM, "realm");
FIELD(HTTP_DIGEST_FIELD_NAME_DOMAIN, "domain");
FIELD(HTTP_DIGEST_FIELD_NAME_NONCE, "nonce");
FIELD(HTTP_DIGEST_FIELD_NAME_OPAQUE, "opaque");
FIELD(HTTP_DIGEST_FIELD_NAME_STALE, "stale");
FIELD(HTTP_DIGEST_FIELD_NAME_ALGORITHM, "algorithm");
FIELD(HTTP_DIGEST_FIELD_NAME_QOP, "qop");
FIELD(HTTP_DIGEST_FIELD_NAME_USERNAME, "username");
FIELD(HTTP_DIGEST_FIELD_NAME_URI, "uri");
FIELD(HTTP_DIGEST_FIELD_NAME_RESPONSE, "response");
FIELD(HTTP_DIGEST_FIELD_NAME_CNONCE, "cnonce");
FIELD(HTTP_DIGEST_FIELD_NAME_NC, "nc");
// Texts for the stale parameter, which is sent as a word and not as a number.
FIELD(HTTP_DIGEST_FIELD_VALUE_STALE_TRUE, "true");
FIELD(HTTP_DIGEST_FIELD_VALUE_STALE_FALSE, "false");
FIELD(HTTP_DIGEST_FIELD_VALUE_ALGORITHM_MD5, "MD5");
FIELD(HTTP_DIGEST_FIELD_VALUE_ALGORITHM_MD5_SESS, "MD5-sess");
// A server may offer both words in one qop parameter, separated by a comma, so the parameter has
// to be split before it is compared with these.
FIELD(HTTP_DIGEST_FIELD_VALUE_QOP_AUTH, "auth");
FIELD(HTTP_DIGEST_FIELD_VALUE_QOP_AUTH_INT, "auth-int");
// Parameters inside a Keep-Alive header value, as in "timeout=5, max=100".
FIELD(HTTP_KEEP_ALIVE_FIELD_NAME_TIMEOUT, "timeout");
FIELD(HTTP_KEEP_ALIVE_FIELD_NAME_MAX, "max");
#undef FIELD

// Makes the argument types known to Qt by name. A queued connection stores copies of its arguments
// and finds out how to copy them through the registered name; with a type missing, Qt prints a
// warning and the call is not delivered. A new type in a signal that crosses threads therefore has
// to be added here.
void AbstractNetworker::registerMetaTypes()
{
    // The initialiser of a local static runs once, also when several threads arrive together, so
    // each later networker passes here at almost no cost.
    static const bool done = [] {
        qRegisterMetaType<QHostAddress>("QHostAddress");
        qRegisterMetaType<InsensitiveString>("InsensitiveString");
        qRegisterMetaType<HttpHeaderData>("HttpHeaderData");
        // The same type under its written-out name. Connections look types up by the text of the
        // signature, so both spellings have to be registered.
        qRegisterMetaType<HttpHeaderData>("QHash<InsensitiveString,QByteArray>");
        qRegisterMetaType<AbstractNetworker::NetworkError>("AbstractNetworker::NetworkError");
        qRegisterMetaType<AbstractNetworker::RequestParameter>("AbstractNetworker::RequestParameter");
        qRegisterMetaType<AbstractNetworkThreader::NetworkMethod>("AbstractNetworkThreader::NetworkMethod");
        qRegisterMetaType<HTTPShortcut>("HTTPShortcut");
        qRegisterMetaType<LogMessage::MessageType>("LogMessage::MessageType");
        qRegisterMetaType<LogMessage::MessageLevel>("LogMessage::MessageLevel");
        return true;
    }();
    // The variable exists only for its initialiser; this stops the warning about an unused
    // variable.
    Q_UNUSED(done)
}

// Uses the shared NetworkManager when no threader is given. With a blocking queued connection the
// caller sleeps until the threader's slot has returned, so the threader must live in another
// thread whose event loop is running: in the same thread the first request would deadlock. The
// signatures are compared as text at run time, so a changed parameter has to be changed in both
// strings too; otherwise the connection fails with no more than a warning.
AbstractNetworker::AbstractNetworker(AbstractNetworkThreader* threader)
    : m_NetworkThreader(threader ? threader : NetworkManager::getInstance())
{
    // Must come before the first request, since the connections below need the types when a signal
    // is emitted.
    registerMetaTypes();
    // String connections: the signals share their names with the request calls.
    connect(this, SIGNAL(get(AbstractNetworker*,QUrl,HTTPShortcut,QByteArray,HttpHeaderData,AbstractNetworker::RequestParameter)),
            m_NetworkThreader, SLOT(on_get(AbstractNetworker*,QUrl,HTTPShortcut,QByteArray,HttpHeaderData,AbstractNetworker::RequestParameter)),
            Qt::BlockingQueuedConnection);
    connect(this, SIGNAL(post(AbstractNetworker*,QUrl,HTTPShortcut,QByteArray,HttpHeaderData,AbstractNetworker::RequestParameter)),
            m_NetworkThreader, SLOT(on_post(AbstractNetworker*,QUrl,HTTPShortcut,QByteArray,HttpHeaderData,AbstractNetworker::RequestParameter)),
            Qt::BlockingQueuedConnection);
}

// Tells the receivers of abort that this networker is going, so that they stop using its address.
// The subclass part is already destroyed at this point, so a receiver that is called directly must
// not count on the subclass's overrides or data. After a finished request the abort connections
// have been cut, and the signal reaches only those made since.
AbstractNetworker::~AbstractNetworker()
{
    traceEmission("~AbstractNetworker", "abort( this )", __LINE__, "BEFORE EMIT[");
    emit abort(this);
    traceEmission("~AbstractNetworker", "abort( this )", __LINE__, "AFTER EMIT[");
}

// Writes one trace line around an emission. The caller's when ends with an open bracket and this
// method adds the closing one: "BEFORE EMIT[" and "abort( this )" give "BEFORE EMIT[abort( this
// )]" after the prefix. The line number is passed in because __LINE__ in here would name this
// method instead of the place of the emission.
void AbstractNetworker::traceEmission(const char* function, const char* text, int line, const char* when)
{
    // Tested first, so that no text is put together for each request while tracing is off.
    if (!HttpTrace::enabled(256))
        return;
    const QString head = HttpTrace::prefix(this, function, "controller/AbstractNetworker", line);
    emit writeLog(LogMessage::NetworkThreads, LogMessage::Trace,
                  head + QLatin1String(when) + QLatin1String(text) + QLatin1Char(']'));
}

// Starts a GET request. The emit below is no recursion: the extra first argument selects the
// signal, which has one parameter more than this method. It returns once the threader's slot has
// run and has no result of its own; the outcome arrives through on_getFinishedPrivate. In a trace,
// a "BEFORE" line with no "AFTER" line following it shows a caller still waiting for the threader.
void AbstractNetworker::get(const QUrl& url, const HTTPShortcut& httpShortcut, const QByteArray& inputBodyData,
                            const HttpHeaderData& inputHeaderData, RequestParameter param)
{
    static const char text[] = "get( this, url, httpShortcut, inputBodyData, inputHeaderData, param )";
    traceEmission("get", text, __LINE__, "BEFORE EMIT[");
    emit get(this, url, httpShortcut, inputBodyData, inputHeaderData, param);
    traceEmission("get", text, __LINE__, "AFTER EMIT[");
}

// The same path as get, but through the post signal to the threader's on_post, with the outcome
// arriving through on_postFinishedPrivate.
void AbstractNetworker::post(const QUrl& url, const HTTPShortcut& httpShortcut, const QByteArray& inputBodyData,
                             const HttpHeaderData& inputHeaderData, RequestParameter param)
{
    static const char text[] = "post( this, url, httpShortcut, inputBodyData, inputHeaderData, param )";
    traceEmission("post", text, __LINE__, "BEFORE EMIT[");
    emit post(this, url, httpShortcut, inputBodyData, inputHeaderData, param);
    traceEmission("post", text, __LINE__, "AFTER EMIT[");
}

// Ends a GET request and passes the result on unchanged to on_getFinished, the handler for the
// subclass. The arguments are taken by value, so they do not depend on data owned by the thread
// that sent them.
void AbstractNetworker::on_getFinishedPrivate(QHostAddress host, QUrl redirectedUrl, int statusCode,
                                              HttpHeaderData inputHeaderData, QByteArray inputBodyData,
                                              AbstractNetworker::NetworkError networkError)
{
    // Cuts every receiver of abort, as there is nothing left to abort. It must stay before the
    // handler: a handler that starts the next request may cause a new connection to abort, which a
    // later disconnect would cut as well.
    disconnect(this, &AbstractNetworker::abort, nullptr, nullptr);
    on_getFinished(host, redirectedUrl, statusCode, inputHeaderData, inputBodyData, networkError);
}

void AbstractNetworker::on_postFinishedPrivate(QHostAddress host, QUrl redirectedUrl, int statusCode,
                                               HttpHeaderData inputHeaderData, QByteArray inputBodyData,
                                               AbstractNetworker::NetworkError networkError)
{
    // The same order as for GET: first cut abort, then call the handler, which may start another
    // request or drop this one.
    disconnect(this, &AbstractNetworker::abort, nullptr, nullptr);
    on_postFinished(host, redirectedUrl, statusCode, inputHeaderData, inputBodyData, networkError);
}

// Turns a failed HTTP status into an error code. A listed status gives ten times its number, so
// 404 becomes 4040, the key under which networkErrorToString finds its text. Others fall back by
// range: 451 gives the unknown client error, 508 the unknown server error, and 302 or 0 the
// general unknown error. The method is meant for failures: 200 would give the unknown error too.
AbstractNetworker::NetworkError AbstractNetworker::statusToNetworkError(int status)
{
    // The statuses that are turned into a code of their own. A new one needs an entry here and,
    // for its text, one in the table of networkErrorToString. 401 and 407 are not in this list, so
    // they give the unknown client error here.
    static const int named[] = {400, 402, 403, 404, 405, 406, 408, 409, 410, 411, 412, 413, 414, 415, 416,
                                417, 418, 422, 423, 424, 425, 426, 449, 450, 500, 501, 502, 503, 504, 505,
                                506, 507, 509, 510};
    for (int s : named)
        if (s == status)
            return NetworkError(status * 10);
    // Reached only by statuses that are not listed, so the range tests must stay after the loop;
    // before it they would hide the specific codes.
    if (status >= 400 && status <= 499)
        return UNKNOWN_HTTP_CLIENT_ERROR;
    if (status >= 500 && status <= 599)
        return UNKNOWN_HTTP_SERVER_ERROR;
    // Everything outside 400 to 599 ends here, including statuses that are no error at all.
    return UNKNOWN_ERROR;
}

// Gives the text for an error code in the user's language. The keys fall into three groups: -1 to
// 18 match Qt's socket error numbers, those from 1000 are the client's own conditions, and those
// from 4000 are HTTP statuses times ten. A code without an entry, such as 1002, gets a general
// text instead of an empty one.
QString AbstractNetworker::networkErrorToString(NetworkError code)
{
    // The table is built once and keeps the untranslated texts: QT_TR_NOOP only marks them for the
    // translation tools. Translating them here would fix the language at the first call.
    static const QHash<int, const char*> texts = {
        {-1, QT_TR_NOOP("An unidentified error occurred.")},
        {0, QT_TR_NOOP("The connection was refused by the peer (or timed out).")},
        {1, QT_TR_NOOP("The remote host closed the connection. Note that the client socket (i.e., this socket) will be closed after the remote close notification has been sent.")},
        {2, QT_TR_NOOP("The host address was not found.")},
        {3, QT_TR_NOOP("The socket operation failed because the application lacked the required privileges.")},
        {4, QT_TR_NOOP("The local system ran out of resources (e.g., too many sockets).")},
        {5, QT_TR_NOOP("The socket operation timed out.")},
        {6, QT_TR_NOOP("The datagram was larger than the operating system's limit (which can be as low as 8192 bytes).")},
        {7, QT_TR_NOOP("An error occurred with the network (e.g., the network cable was accidentally unplugged).")},
        {8, QT_TR_NOOP("The address specified to QUdpSocket::bind() is already in use and was set to be exclusive.")},
        {9, QT_TR_NOOP("The address specified to QUdpSocket::bind() does not belong to the host.")},
        {10, QT_TR_NOOP("The requested socket operation is not supported by the local operating system (e.g., lack of IPv6 support).")},
        {11, QT_TR_NOOP("Used by QAbstractSocketEngine only, The last operation attempted has not finished yet (still in progress in the background).")},
        {12, QT_TR_NOOP("The socket is using a proxy, and the proxy requires authentication.")},
        {13, QT_TR_NOOP("The SSL/TLS handshake failed, so the connection was closed (only used in QSslSocket)")},
        {14, QT_TR_NOOP("Could not contact the proxy server because the connection to that server was denied")},
        {15, QT_TR_NOOP("The connection to the proxy server was closed unexpectedly (before the connection to the final peer was established)")},
        {16, QT_TR_NOOP("The connection to the proxy server timed out or the proxy server stopped responding in the authentication phase.")},
        {17, QT_TR_NOOP("The proxy address set with setProxy() (or the application proxy) was not found.")},
        {18, QT_TR_NOOP("The connection negotiation with the proxy server failed because the response from the proxy server could not be understood.")},
        {1000, QT_TR_NOOP("no error")},
        {1001, QT_TR_NOOP("The URL used is not valid")},
        {1003, QT_TR_NOOP("Unknown HTTP client error.")},
        {1004, QT_TR_NOOP("Unknown HTTP server error.")},
        {1005, QT_TR_NOOP("The reply header is corrupted, especially the Content-Length attribute value.")},
        {1006, QT_TR_NOOP("The server returned an authentication request (status 401) which is not supported by the client.")},
        {1007, QT_TR_NOOP("The server returned a proxy authentication request (status 407) which is not supported by the client.")},
        {1008, QT_TR_NOOP("The server returned an authentication request (status 401) which have been cancelled by the user.")},
        {1009, QT_TR_NOOP("The server returned a proxy authentication request (status 407) which have been cancelled by the user.")},
        {1010, QT_TR_NOOP("The server returned an invalid header.")},
        {1011, QT_TR_NOOP("There is already a pending request which has not been answered.")},
        {1012, QT_TR_NOOP("A secured connection was requested but there are no SSL support available on this platform.")},
        {1013, QT_TR_NOOP("The reply body cannot be decoded: its compressed data is corrupt.")},
        {1014, QT_TR_NOOP("The reply is larger than the client accepts.")},
        {4000, QT_TR_NOOP("HTTP_BAD_REQUEST(400): The request contains bad syntax or cannot be fulfilled.")},
        {4010, QT_TR_NOOP("HTTP_UNAUTHORIZED(401): Similar to 403 Forbidden, but specifically for use when authentication is possible but has failed or not yet been provided. See Basic access authentication and Digest access authentication.")},
        {4020, QT_TR_NOOP("HTTP_PAYMENT_REQUIRED(402): The original intention was that this code might be used as part of some form of digital cash or micropayment scheme, but that has not happened, and this code has never been used.")},
        {4030, QT_TR_NOOP("HTTP_FORBIDDEN(403): The request was a legal request, but the server is refusing to respond to it. Unlike a 401 Unauthorized response, authenticating will make no difference.")},
        {4040, QT_TR_NOOP("HTTP_NOT_FOUND(404): The requested resource could not be found but may be available again in the future. Subsequent requests by the client are permissible.")},
        {4050, QT_TR_NOOP("HTTP_METHOD_NOT_ALLOWED(405): A request was made of a resource using a request method not supported by that resource; for example, using GET on a form which requires data to be presented via POST, or using PUT on a read-only resource.")},
        {4060, QT_TR_NOOP("HTTP_NOT_ACCEPTABLE(406): All possible response will be denied")},
        {4070, QT_TR_NOOP("HTTP_PROXY_AUTHENTICATION_REQUIRED(407): Similar to 401 but for proxy.")},
        {4080, QT_TR_NOOP("HTTP_REQUEST_TIMEOUT(408): Client failed to continue the request.")},
        {4090, QT_TR_NOOP("HTTP_CONFLICT(409): Indicates that the request could not be processed because of conflict in the request, such as an edit conflict.")},
        {4100, QT_TR_NOOP("HTTP_GONE(410): Indicates that the resource requested is no longer available and will not be available again. This should be used when a resource has been intentionally removed; however, it is not necessary to return this code and a 404 Not Found can be issued instead. Upon receiving a 410 status code, the client should not request the resource again in the future. Clients such as search engines should remove the resource from their indexes.")},
        {4110, QT_TR_NOOP("HTTP_LENGTH_REQUIRED(411): The request did not specify the length of its content, which is required by the requested resource.")},
        {4120, QT_TR_NOOP("HTTP_PRECONDITION_FAILED(412): The request precondition were not fullfilled.")},
        {4130, QT_TR_NOOP("HTTP_REQUEST_ENTITY_TOO_LARGE(413): The resource that was requested is too large to transmit using the current protocol.")},
        {4140, QT_TR_NOOP("HTTP_REQUEST_URI_TOO_LONG(414): The URI provided was too long for the server to process.")},
        {4150, QT_TR_NOOP("HTTP_UNSUPPORTED_MEDIA_TYPE(415): The request did not specify any media types that the server or resource supports. For example the client specified that an image resource should be served as image/svg+xml, but the server cannot find a matching version of the image.")},
        {4160, QT_TR_NOOP("HTTP_REQUESTED_RANGE_NOT_SATISFIABLE(416): The client has asked for a portion of the file, but the server cannot supply that portion (for example, if the client asked for a part of the file that lies beyond the end of the file).")},
        {4170, QT_TR_NOOP("HTTP_EXPECTATION_FAILED(417): Request header expectation not fullfilled.")},
        {4180, QT_TR_NOOP("HTTP_I_AM_A_TEAPOT(418): The HTCPCP server is a teapot. The responding entity MAY be short and stout. Defined by the April Fools' specification RFC 2324. See Hyper Text Coffee Pot Control Protocol for more information.")},
        {4220, QT_TR_NOOP("HTTP_UNPROCESSABLE_ENTITY(422): The request was well-formed but was unable to be followed due to semantic errors.(WebDAV) (RFC 4918)")},
        {4230, QT_TR_NOOP("ERROR_HTTP_LOCKED(423): The resource that is being accessed is locked (WebDAV) (RFC 4918)")},
        {4240, QT_TR_NOOP("HTTP_FAILED_DEPENDENCY(424): The request failed due to failure of a previous request (e.g. a PROPPATCH).(WebDAV) (RFC 4918)")},
        {4250, QT_TR_NOOP("HTTP_UNORDERED_COLLECTION(425): Defined in drafts of WebDav Advanced Collections, but not present in 'Web Distributed Authoring and Versioning (WebDAV) Ordered Collections Protocol' (RFC 3648).")},
        {4260, QT_TR_NOOP("HTTP_UPGRADE_REQUIRED(426): The client should switch to TLS/1.0. (RFC 2817)")},
        {4490, QT_TR_NOOP("HTTP_RETRY_WITH(449): A Microsoft extension. The request should be retried after doing the appropriate action.")},
        {4500, QT_TR_NOOP("HTTP_BLOCKED(450): A Microsoft extension. Used for blocking sites with Windows Parental Controls.")},
        {5000, QT_TR_NOOP("HTTP_INTERNAL_SERVER_ERROR(500): A generic error message, given when no more specific message is suitable.")},
        {5010, QT_TR_NOOP("HTTP_NOT_IMPLEMENTED(501): The server either does not recognise the request method, or it lacks the ability to fulfil the request.")},
        {5020, QT_TR_NOOP("HTTP_BAD_GATEWAY(502): Bad response from an intermediate server.")},
        {5030, QT_TR_NOOP("HTTP_SERVICE_UNAVAILABLE(503): Server down")},
        {5040, QT_TR_NOOP("HTTP_GATEWAY_TIMEOUT(504): Timeout from an intermediate server.")},
        {5050, QT_TR_NOOP("HTTP_VERSION_NOT_SUPPORTED(505): HTTP version not supported by the server.")},
        {5060, QT_TR_NOOP("HTTP_VARIANT_ALSO_NEGOTIATES(506): RFC 2295")},
        {5070, QT_TR_NOOP("HTTP_INSUFFICIENT_STORAGE(507): (WebDAV) RFC 4918")},
        {5090, QT_TR_NOOP("HTTP_BANDWIDTH_LIMIT_EXCEEDED(509): The server refused the connection to save it's bandwidth.")},
        {5100, QT_TR_NOOP("HTTP_NOT_EXTENDED(510): Further extensions to the request are required for the server to fulfil it.")},
    };
    // The fallback is marked for translation as well, since it takes the same way through
    // translate as the others.
    const char* text = texts.value(int(code), QT_TR_NOOP("Unknown network error."));
    // The context must be the name of the class in which the texts were marked; with another one
    // no translation is found and the English text is returned.
    return QCoreApplication::translate("AbstractNetworker", text);
}

// Loads a request into a worker. Note that the networker comes before the method in both argument
// lists, and that the thread takes over the whole request: nothing of it is kept here.
void AbstractNetworkThreader::resetNetworkWorkerThread(NetworkWorkerThread* thread, AbstractNetworker* networker,
                                                       NetworkMethod method, const QUrl& url,
                                                       const HTTPShortcut& shortcut, const QByteArray& body,
                                                       const HttpHeaderData& fields,
                                                       AbstractNetworker::RequestParameter parameters)
{
    thread->reset(networker, method, url, shortcut, body, fields, parameters);
}

// Copies the request of a waiting worker to an idle one. The answer says whether the idle worker
// was given work; the waiting one is not reset here, so the caller has to see to it that the
// request does not run twice.
bool AbstractNetworkThreader::resetNetworkWorkerThread(NetworkWorkerThread* waiting, NetworkWorkerThread* idle)
{
    AbstractNetworker* networker = waiting->networker();
    // Without a networker nobody would receive the reply, so the request is not passed on and the
    // idle worker stays free for another.
    if (!networker)
        return false;
    // All parts are read from the waiting worker, so it must still hold its request at this point:
    // reset or release it only after this call.
    idle->reset(networker, waiting->method(), waiting->url(), waiting->httpShortcut(), waiting->outputBody(),
                waiting->outputHeader(), waiting->parameters());
    return true;
}

// Deletes nothing itself, despite its name: it asks the thread to quit by a signal. The caller
// must not treat the thread as gone when this returns.
void AbstractNetworkThreader::deleteNetworkWorker(NetworkWorkerThread* thread)
{
    thread->emitQuitRequested();
}

#include "moc_abstractnetworker.cpp"
