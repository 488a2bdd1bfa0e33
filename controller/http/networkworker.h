#ifndef ZEL_NETWORKWORKER_H
#define ZEL_NETWORKWORKER_H

#include "controller/http/abstractnetworker.h"
#include "controller/http/httpresponsereader.h"
#include "controller/http/negotiatecontext.h"
#include "controller/http/networkauthentication.h"

#include <QHostAddress>
#include <QLatin1String>
#include <QMutex>
#include <QNetworkProxy>
#include <QSet>
#include <QSslError>
#include <QSslSocket>


#include <atomic>
#include <functional>
#include <memory>

class NetworkWorkerThread;
class AbstractGUINetworkThreader;
class PKCS12Context;

// The HTTP/1.1 engine of one pooled worker thread: it keeps one TLS-capable
// connection to one host and port from request to request, writes requests,
// reads answers, retries, follows redirects and reports the result. Driven
// by signals only; lives in its thread.
class NetworkWorker : public QObject, private HttpResponseReader::Listener {
    Q_OBJECT
public:
    enum WorkerState {
        WORKER_STATE_DISCONNECTED = 0,
        WORKER_STATE_SOCKET_CONFIGURED,
        WORKER_STATE_SSL_CONFIGURATION_REQUESTED,
        WORKER_STATE_SSL_PEM_LOADED,
        WORKER_STATE_SSL_PKCS12_LOADED,
        WORKER_STATE_SSL_CRYPTOAPI_LOADED,
        WORKER_STATE_SSL_PKCS12_CTX,
        WORKER_STATE_SSL_CRYPTOAPI_CTX,
        WORKER_STATE_SSL_ERROR,
        WORKER_STATE_SOCKET_CONNECTED,
        WORKER_STATE_REQUEST_HEADER_GENERATING,
        WORKER_STATE_REQUEST_SENDING,
        WORKER_STATE_REQUEST_SENT,
        WORKER_STATE_RELEASED,
        WORKER_STATE_DELETED,
        WORKER_STATE_RESETED,
        WORKER_STATE_FINISHED_WITH_ERROR,
        WORKER_STATE_FINISHED,
        WORKER_STATE_HEADER_READING,
        WORKER_STATE_HEADER_PARSING,
        WORKER_STATE_HEADER_CONTINUE,
        WORKER_STATE_BODY_READING,
        WORKER_STATE_CHUNKED_READING,
        WORKER_STATE_CHUNKED_END_READING,
        WORKER_STATE_CHUNKED_END_PARSING,
        WORKER_STATE_BODY_READ,
        WORKER_STATE_REDIRECT,
        WORKER_STATE_AUTHENTICATE,
        WORKER_STATE_PROXY_AUTHENTICATE,
        WORKER_STATE_CLIENT_ERROR,
        WORKER_STATE_SERVER_ERROR,
        WORKER_STATE_UNKNOWN_ERROR,
        WORKER_STATE_SUCCESS
    };
    enum WorkerAuthenticationState {
        WORKER_AUTHENTICATION_STATE_UNAUTHENTICATED = 0,
        WORKER_AUTHENTICATION_STATE_AUTHENTICATED,
        WORKER_AUTHENTICATION_STATE_BASIC_REQUESTED,
        WORKER_AUTHENTICATION_STATE_BASIC_CACHE_REQUESTED,
        WORKER_AUTHENTICATION_STATE_BASIC_DIALOG_SENT,
        WORKER_AUTHENTICATION_STATE_BASIC_CACHE_SENT,
        WORKER_AUTHENTICATION_STATE_DIGEST_REQUESTED,
        WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_REQUESTED,
        WORKER_AUTHENTICATION_STATE_DIGEST_DIALOG_SENT,
        WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_SENT,
        WORKER_AUTHENTICATION_STATE_NTLM_REQUESTED,
        WORKER_AUTHENTICATION_STATE_NTLM_CACHE_REQUESTED,
        WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_DIALOG_SENT,
        WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_CACHE_SENT,
        WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_DIALOG_SENT,
        WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_CACHE_SENT,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_REQUESTED,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_CACHE_REQUESTED,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_USER_REQUESTED,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_USER_CACHE_REQUESTED,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_CACHE_REQUESTED,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_CACHE_REQUESTED,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_SINGLE_SENT,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_USER_CACHE_SENT,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_USER_DIALOG_SENT,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE1_SENT,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE3_SENT,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE1_DIALOG_SENT,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE1_CACHE_SENT,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE3_DIALOG_SENT,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE3_CACHE_SENT,
        WORKER_AUTHENTICATION_STATE_NEGOTIATE_VERIFIED
    };
    enum NetworkProxyMode {
        NETWORK_PROXY_MODE_DISABLED = 0,
        NETWORK_PROXY_MODE_HTTP_TRANSPARENT,
        NETWORK_PROXY_MODE_HTTP_CACHING,
        NETWORK_PROXY_MODE_SOCKS
    };

    // The authentication progress towards one target (server or proxy). The
    // references follow the worker's URL members.
    struct AuthenticationCapsule {
        AuthenticationCapsule(const InsensitiveString& headerName, const QUrl& url)
            : m_HeaderName(headerName), m_Url(url) {}
        const InsensitiveString& m_HeaderName;
        const QUrl& m_Url;
        WorkerAuthenticationState m_State = WORKER_AUTHENTICATION_STATE_UNAUTHENTICATED;
        QByteArray m_Authorization;
        NetworkAuthentication m_Authentication;
        std::unique_ptr<NegotiateContext> m_NegotiateContext;
        bool m_Challenged = false;
        // A login box was asked for this target and its answer is awaited.
        bool m_LoginBoxPending = false;
        // Cached credentials were refused during this request.
        bool m_CacheRefused = false;
        // A Digest "stale" challenge was answered with the same login.
        bool m_StaleNonceAnswered = false;
        // The cache's generation when the attempt in hand was written:
        // credentials inserted later were not tried.
        quint64 m_CacheGeneration = 0;
    };
    using Schemes = NetworkAuthentication::AuthenticationSchemes;

    static const int MAX_REDIRECTS = 5;

    explicit NetworkWorker(NetworkWorkerThread* thread);
    ~NetworkWorker() override;

    static const QLatin1String& workerStateToString(int state);
    static const QLatin1String& workerAuthenticationStateToString(int state);
    static const QLatin1String& proxyModeToString(int mode);

    void addOwner(QObject* owner);
    void removeOwner(QObject* owner);
    // Read by the GUI-thread relay while the worker runs.
    WorkerState state() const { return m_State.load(); }
    NetworkAuthenticationCache* authenticationCache() const;
    quint64 cacheGeneration() const;
    // The number of the request in hand; every new request or retry counts one.
    quint64 requestGeneration() const { return m_RequestGeneration.load(); }

    // Asks the relay for credentials for the server (or the proxy) and waits
    // in the authentication state for on_loginBoxClosed. Without a relay the
    // request ends as an unsupported authentication.
    void requestLoginBox(long scheme, bool proxy);

    // The schemes' messages (networkworker_schemes.cpp). Pure functions of
    // their arguments; what is random (Digest cnonce, NTLM client challenge)
    // comes from the secure random source unless given.
    static const QByteArray NEGOTIATE_NTLMSSP;
    static NetworkAuthentication::AuthenticationScheme schemeOfState(int state);
    // The schemes offered by the capsule's challenge lines and the text
    // after the token of the last recognised line.
    static void parseAuthenticateHeaderData(const AuthenticationCapsule* capsule, const HttpHeaderData& fields,
                                            Schemes* schemes, QByteArray* challengeText);
    // The strongest Digest challenge this client can answer, or a null array.
    static QByteArray bestDigestChallenge(const InsensitiveString& headerName, const HttpHeaderData& fields);
    static bool isDigestChallengeAnswerable(const QByteArray& challengeText);
    static QByteArray generateBasicAuthorization(const NetworkAuthentication& authentication);
    // uri is the request target as sent; body is hashed for "auth-int". A
    // nonce count of 0 takes the nonce's next one.
    static QByteArray generateDigestAuthorization(const NetworkAuthentication& authentication,
                                                  AbstractNetworkThreader::NetworkMethod method,
                                                  const QByteArray& uri, const QByteArray& body,
                                                  const QByteArray& cnonce = QByteArray(), int nonceCount = 0);
    static void parseDigestAuthenticateData(const QByteArray& challenge, NetworkAuthentication* authentication);
    static QByteArray generateNtlmType1Authorization(const NetworkAuthentication& authentication);
    static void parseNtlmAuthenticateData(const QByteArray& challenge, NetworkAuthentication* authentication);
    // NTLMv2 and LMv2 responses; empty without a stored server challenge.
    // fileTime < 0: the challenge's timestamp, else now.
    static QByteArray generateNtlmType3Authorization(const NetworkAuthentication& authentication,
                                                     const QByteArray& clientChallenge = QByteArray(),
                                                     qint64 fileTime = -1,
                                                     const QString& workstation = QString());

signals:
    void getFinished(QHostAddress peerAddress, const QUrl& redirectedUrl, int statusCode,
                     const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                     AbstractNetworker::NetworkError networkError);
    void postFinished(const QHostAddress& peerAddress, const QUrl& redirectedUrl, int statusCode,
                      const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                      AbstractNetworker::NetworkError networkError);
    void releaseRequested(int keepalive);
    void messageInSystray(const QString& title, const QString& message);
    void loginBoxRequested(NetworkWorker* networkWorker, long authenticationScheme,
                           const HTTPShortcut& httpShortcut, const NetworkAuthentication& networkAuthentication,
                           bool proxyAuthentication, quint64 requestGeneration, quint64 cacheGeneration);
    void loginBoxCancelled(NetworkWorker* networkWorker);
    void sslAuthorizationRequested(QSslSocket* socket, const QSsLErrorList& errors,
                                   NetworkAuthenticationCache* networkAuthenticationCache);
    void clientCertificateRequested(NetworkWorker* networkWorker, const HTTPShortcut& httpShortcut);

public slots:
    void on_m_NetworkWorkerThread_reseted(AbstractNetworkThreader::NetworkMethod networkMethod, const QUrl& url,
                                          const HTTPShortcut& httpShortcut, const QByteArray& outputBodyData,
                                          const HttpHeaderData& outputHeaderData,
                                          AbstractNetworker::RequestParameter parameters, bool mustDisconnect);
    void on_m_NetworkWorkerThread_quitRequested();
    void on_abort(AbstractNetworker* networker = nullptr);
    // The relay's answer to a login-box request; an answer for an earlier
    // request (another generation) or after the worker left the
    // authentication state is dropped.
    void on_loginBoxClosed(long authenticationScheme, const NetworkAuthentication& networkAuthentication,
                           bool proxyAuthentication, quint64 requestGeneration);
    // The relay's answers to clientCertificateRequested: the certificate
    // goes on the socket before the connection is opened.
    void on_pemCertificateLoaded(const QSslCertificate& sslCertificate, const QSslKey& sslKey);
    void on_pkcs12CertificateLoaded(void* pkcs12Context);

private slots:
    void on_m_Socket_connected();
    void on_m_Socket_encrypted();
    void on_m_Socket_disconnected();
    void on_m_Socket_error(QAbstractSocket::SocketError socketError);
    void on_m_Socket_proxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void on_m_Socket_sslErrors(const QList<QSslError>& errors);
    void on_m_Socket_readyRead();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    // Set-up and connection.
    void reset();
    void configureSocket();
    bool isSocketConfigured() const;
    void connectSocket();
    bool isSocketConnected() const;
    void connectToHost();
    void closeSocket();
    bool isConnectionSpent();
    bool wantsTls() const;
    QUrl resolveProxy() const;
    // Writing.
    void sendRequest();
    qint64 writeRequest(const QByteArray& bytes);
    QByteArray generateOutputHeader(const QByteArray& outputBodyData, bool compressed);
    AbstractNetworkThreader::NetworkMethod requestMethod() const;
    // Reading.
    bool isReadingAnswer() const;
    void readResponse();
    HttpResponseReader::Step feedReader();
    qintptr plainDescriptor();
    HttpResponseReader::Step readBodyInPlace(qint64 wanted);
    HttpResponseReader::Step readBodyFromDescriptor(qintptr descriptor);
    void takeConnectionFields();
    // The reader's steps: states and trace lines.
    void headRead() override;
    void lastChunkRead() override;
    void bodyBytesTaken() override;
    void inflateFailed(int zlibResult) override;
    void answerComplete();
    void answerFailed();
    void completeBodyUntilClose();
    void manageInputStatusCodeWithBody();
    void followRedirect();
    void manageErrorStatus();
    void protocolError(const QString& text, AbstractNetworker::NetworkError code);
    bool scheduleHttpRetry(const QString& text);
    // Timers and ends.
    void killTimers();
    void startRetryTimer(int* timerId, int* count, const char* name);
    void retry(bool socketRetry);
    bool mayResendOnNewConnection() const;
    void scheduleResend();
    void sendRequestAgain(bool newConnection);
    void emit_xxxFinished(AbstractNetworker::NetworkError error);
    void emit_releaseRequested();
    QByteArray requestTarget() const;
    QByteArray requestBody() const;
    // Authentication (networkworker_auth.cpp).
    void resetAuthentication();
    bool usesProxyCapsule() const;
    bool preAuthenticate(AuthenticationCapsule* capsule);
    void computeNextAuthenticationState(AuthenticationCapsule* capsule);
    void setAuthenticationState(AuthenticationCapsule* capsule, WorkerAuthenticationState state);
    void manageChallenge(int status);
    AbstractNetworker::NetworkError manageAuthentication(AuthenticationCapsule* capsule);
    void verifyAuthentication(AuthenticationCapsule* capsule);
    bool answerStaleNonce(Schemes offered, AuthenticationCapsule* capsule);
    void forgetRefusedLogin(AuthenticationCapsule* capsule);
    void rearmPassedCapsule(AuthenticationCapsule* capsule);
    void sendAgain();
    bool isRequestOpen() const;
    QByteArray generateAuthorization(NetworkAuthentication::AuthenticationScheme scheme,
                                     const NetworkAuthentication& authentication, NegotiateContext* context);
    QByteArray generateNegotiateAuthorization(NegotiateContext* context, const NetworkAuthentication& authentication,
                                              bool singleSignOn, const QByteArray& serverToken, bool ntlmPackage);
    AbstractNetworker::NetworkError manageBasicAuthentication(const QByteArray& challenge, AuthenticationCapsule* capsule);
    AbstractNetworker::NetworkError manageDigestAuthentication(const QByteArray& challenge, AuthenticationCapsule* capsule);
    AbstractNetworker::NetworkError manageNtlmAuthentication(const QByteArray& challenge, AuthenticationCapsule* capsule);
    AbstractNetworker::NetworkError manageNegotiateAuthentication(Schemes offered, const QByteArray& challenge,
                                                                  AuthenticationCapsule* capsule);
    void answerFromSources(NetworkAuthentication::AuthenticationScheme scheme, const QByteArray& challenge,
                           AuthenticationCapsule* capsule);
    bool takeCachedNegotiateCredentials(AuthenticationCapsule* capsule, const NetworkAuthentication& cached);
    void newNegotiateContext(AuthenticationCapsule* capsule);
    void negotiateAsLoggedOnUser(AuthenticationCapsule* capsule, NetworkAuthentication::AuthenticationScheme scheme,
                                 const QByteArray& serverToken, bool ntlmPackage);
    // Credential sources.
    NetworkAuthentication findInCache(const QUrl& url);
    NetworkAuthentication queryPasswordsManager(const QUrl& url);
    bool mayUseStoredPassword(const NetworkAuthentication& stored) const;
    void emit_loginBoxRequested(NetworkAuthentication::AuthenticationScheme scheme,
                                const NetworkAuthentication& authentication, bool proxy);
    void insertIntoPasswordsManager(const NetworkAuthentication& authentication);
    void finishAuthentication(AbstractNetworker::NetworkError error);
    void setState(WorkerState state);
    void withOwners(const char* function, int line, const std::function<void(QSet<QObject*>&)>& use);
    void writeTrace(const char* function, int line, const QString& message, bool context = true);

    NetworkWorkerThread* m_NetworkWorkerThread;
    QSslSocket m_Socket;
    QNetworkProxy m_Proxy;
    NetworkProxyMode m_ProxyMode = NETWORK_PROXY_MODE_DISABLED;
    AbstractGUINetworkThreader* m_GUINetworkThreader = nullptr;
    // The client certificate file that the socket presents (empty: none),
    // and the bundle it came from; the bundle belongs to the relay.
    QString m_ClientCertificateFile;
    PKCS12Context* m_PKCS12Context = nullptr;
    std::atomic<WorkerState> m_State{WORKER_STATE_DISCONNECTED};
    std::atomic<quint64> m_RequestGeneration{0};
    int m_SocketRetryCount = 0;
    int m_HttpRetryCount = 0;
    int m_RedirectCount = 0;
    HttpResponseReader m_Reader;
    QUrl m_Url;
    QUrl m_ProxyUrl;
    bool m_ConnectionClose = false;
    // The request in hand went out on a connection that an earlier answer
    // came on.
    bool m_ConnectionReused = false;
    // The socket-retry timer sends the request again at once, uncounted.
    bool m_ResendPending = false;
    // The request in hand was sent again once after its kept connection
    // ended: a request gets that resend once.
    bool m_KeptConnectionResent = false;
    bool m_GzipAccepted = false;
    int m_SocketRetryTimerId = 0;
    int m_HttpRetryTimerId = 0;
    int m_RequestTimerId = 0;
    int m_UnexpectedDisconnectTimerId = 0;
    QList<int> m_HttpRetriesList;
    QString m_LastErrorString;
    QSet<QObject*> m_Owners;
    QMutex m_OwnersMutex;
    AuthenticationCapsule m_AuthenticationCapsule;
    AuthenticationCapsule m_ProxyAuthenticationCapsule;
    bool m_AuthenticationDispatch = false; // a challenge is being handled
    bool m_ProxyUrlCredentialsUsed = false;
    bool m_LoginBoxAsked = false;          // the relay may hold a box request of this worker
    QHostAddress m_LocalAddress;
    int m_KeepAliveTimeout = -1;
    // Per request, beyond a reset: what the redirects changed.
    bool m_RedirectedAsGet = false;       // a 303 turned the request into a GET without body
    bool m_CrossOriginRedirect = false;   // the caller's credentials and cookies stay behind
};

#endif
