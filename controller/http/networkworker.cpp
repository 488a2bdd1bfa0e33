/*
 * Carries one HTTP request at a time over one QSslSocket, inside the loop of its worker thread.
 * The constructor or a reset from the thread configures proxy and client certificate, connects or
 * reuses the connection, and sends the request; the answer or the final error leaves through
 * emit_xxxFinished(), which then offers the thread back to the pool. m_State ties these steps
 * together: the socket's slots, the timers, abort and quit each consult it to tell whether a
 * request is still pending. Failures on the way lead to a silent resend, a delayed retry or the
 * end of the request.
 */
#include "controller/http/networkworker.h"

#include "controller/http/guinetworkmanager.h"
#include "controller/http/pkcs12context.h"
#include "controller/http/urlkeys.h"

#include "controller/http/httpnotices.h"
#include "controller/http/httptrace.h"
#include "controller/http/networkworkerthread.h"
#include "controller/http/proxymanager.h"
#include "exe-monitor/foundation/utilities.h"
#include "controller/http/httpsettings.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QHostInfo>
#include <QMutexLocker>
#include <QSslConfiguration>
#include <QTimer>
#include <QTimerEvent>

#include <cstring>

namespace {
const QString SOCKS_STRING = QStringLiteral("SOCKS");
// In seconds. The largest delay, 3600 * 1000 = 3600000 ms, fits easily in the int that
// startTimer() takes.
const int MAX_RETRY_DELAY = 3600;




// Both retry counts index one list; delays outside 0..3600 s are clamped, so
// that every delay can start a timer.
int retryDelayMs(const QList<int>& delays, int index)
{
    // value() gives 0 past the end of the list. With delays {5, 7200, -4}, index 0 gives 5000 ms,
    // index 1 is cut to 3600000, index 2 is raised to 0, and index 3 gives 0 as well.
    return qBound(0, delays.value(index), MAX_RETRY_DELAY) * 1000;
}

bool isSocksScheme(const QUrl& url)
{
    // A substring test without regard to case, so that schemes such as "socks5" and "SOCKS4a"
    // count too.
    return url.scheme().contains(SOCKS_STRING, Qt::CaseInsensitive);
}


// Whether the socket is connected to this host and port. A TLS connection is
// only reused for the same host name, since its certificate was checked for it.
bool isSocketConnectedInt(const QSslSocket& socket, const QString& host, int port)
{
    if (socket.peerPort() != port)
        return false;
    // peerName() is the name given when connecting, so the same name needs no lookup. This is also
    // the only match that a TLS connection can pass.
    if (socket.peerName().compare(host, Qt::CaseInsensitive) == 0)
        return true;
    if (socket.isEncrypted())
        return false;
    QHostAddress literal;
    // A literal address must be the very one connected to; returning here spares it the lookup.
    if (literal.setAddress(host))
        return socket.peerName() == host;
    const QList<QHostAddress> addresses = QHostInfo::fromName(host).addresses();
    return addresses.contains(socket.peerAddress());
}

// Returns references to static objects, so callers may keep them. The statics exist once per N and
// not once per table, so the tables passed in must differ in length, as those here do with 33, 32
// and 4 entries; equal lengths would share the names of whichever table came first.
template <size_t N>
const QLatin1String& nameOf(const char* const (&names)[N], int value)
{
    static QLatin1String unknown("UNKNOWN");
    static QLatin1String literals[N];
    // Initialising a local static runs once even when several worker threads get here together, so
    // the table is filled before any of them reads it.
    static const bool built = [&] {
        for (size_t i = 0; i < N; ++i)
            literals[i] = QLatin1String(names[i]);
        return true;
    }();
    Q_UNUSED(built)
    return (value >= 0 && size_t(value) < N) ? literals[value] : unknown;
}
} // namespace

// The state's number is the index into the table, so the names must stay in the order of the enum,
// and a new state needs its name at the same place. A number outside the table gives "UNKNOWN".
const QLatin1String& NetworkWorker::workerStateToString(int state)
{
    static const char* const names[] = {
        "WORKER_STATE_DISCONNECTED", "WORKER_STATE_SOCKET_CONFIGURED", "WORKER_STATE_SSL_CONFIGURATION_REQUESTED",
        "WORKER_STATE_SSL_PEM_LOADED", "WORKER_STATE_SSL_PKCS12_LOADED", "WORKER_STATE_SSL_CRYPTOAPI_LOADED",
        "WORKER_STATE_SSL_PKCS12_CTX", "WORKER_STATE_SSL_CRYPTOAPI_CTX", "WORKER_STATE_SSL_ERROR",
        "WORKER_STATE_SOCKET_CONNECTED", "WORKER_STATE_REQUEST_HEADER_GENERATING", "WORKER_STATE_REQUEST_SENDING",
        "WORKER_STATE_REQUEST_SENT", "WORKER_STATE_RELEASED", "WORKER_STATE_DELETED", "WORKER_STATE_RESETED",
        "WORKER_STATE_FINISHED_WITH_ERROR", "WORKER_STATE_FINISHED", "WORKER_STATE_HEADER_READING",
        "WORKER_STATE_HEADER_PARSING", "WORKER_STATE_HEADER_CONTINUE", "WORKER_STATE_BODY_READING",
        "WORKER_STATE_CHUNKED_READING", "WORKER_STATE_CHUNKED_END_READING", "WORKER_STATE_CHUNKED_END_PARSING",
        "WORKER_STATE_BODY_READ", "WORKER_STATE_REDIRECT", "WORKER_STATE_AUTHENTICATE",
        "WORKER_STATE_PROXY_AUTHENTICATE", "WORKER_STATE_CLIENT_ERROR", "WORKER_STATE_SERVER_ERROR",
        "WORKER_STATE_UNKNOWN_ERROR", "WORKER_STATE_SUCCESS"};
    return nameOf(names, state);
}

const QLatin1String& NetworkWorker::workerAuthenticationStateToString(int state)
{
    static const char* const names[] = {
        "WORKER_AUTHENTICATION_STATE_UNAUTHENTICATED", "WORKER_AUTHENTICATION_STATE_AUTHENTICATED",
        "WORKER_AUTHENTICATION_STATE_BASIC_REQUESTED", "WORKER_AUTHENTICATION_STATE_BASIC_CACHE_REQUESTED",
        "WORKER_AUTHENTICATION_STATE_BASIC_DIALOG_SENT", "WORKER_AUTHENTICATION_STATE_BASIC_CACHE_SENT",
        "WORKER_AUTHENTICATION_STATE_DIGEST_REQUESTED", "WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_REQUESTED",
        "WORKER_AUTHENTICATION_STATE_DIGEST_DIALOG_SENT", "WORKER_AUTHENTICATION_STATE_DIGEST_CACHE_SENT",
        "WORKER_AUTHENTICATION_STATE_NTLM_REQUESTED", "WORKER_AUTHENTICATION_STATE_NTLM_CACHE_REQUESTED",
        "WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_DIALOG_SENT", "WORKER_AUTHENTICATION_STATE_NTLM_TYPE1_CACHE_SENT",
        "WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_DIALOG_SENT", "WORKER_AUTHENTICATION_STATE_NTLM_TYPE3_CACHE_SENT",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_REQUESTED", "WORKER_AUTHENTICATION_STATE_NEGOTIATE_CACHE_REQUESTED",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_USER_REQUESTED",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_USER_CACHE_REQUESTED",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_CACHE_REQUESTED",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_CACHE_REQUESTED",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_SINGLE_SENT",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_USER_CACHE_SENT",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_KERBEROS_USER_DIALOG_SENT",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE1_SENT",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_SINGLE_TYPE3_SENT",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE1_DIALOG_SENT",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE1_CACHE_SENT",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE3_DIALOG_SENT",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_NTLM_USER_TYPE3_CACHE_SENT",
        "WORKER_AUTHENTICATION_STATE_NEGOTIATE_VERIFIED"};
    return nameOf(names, state);
}

const QLatin1String& NetworkWorker::proxyModeToString(int mode)
{
    static const char* const names[] = {"NETWORK_PROXY_MODE_DISABLED", "NETWORK_PROXY_MODE_HTTP_TRANSPARENT",
                                        "NETWORK_PROXY_MODE_HTTP_CACHING", "NETWORK_PROXY_MODE_SOCKS"};
    return nameOf(names, mode);
}

NetworkWorker::NetworkWorker(NetworkWorkerThread* thread)
    : m_NetworkWorkerThread(thread)
    , m_Url(thread->url())
    , m_AuthenticationCapsule(AbstractNetworker::HTTP_FIELD_NAME_WWW_AUTHENTICATE, m_Url)
    , m_ProxyAuthenticationCapsule(AbstractNetworker::HTTP_FIELD_NAME_PROXY_AUTHENTICATE, m_ProxyUrl)
{
    m_ProxyUrl = resolveProxy();
    m_HttpRetriesList = HttpSettings::retriesList();
    m_Reader.setListener(this);
    if (HttpTrace::enabled(255))
        writeTrace("NetworkWorker", __LINE__, QStringLiteral("NEW"));

    // The three control signals block their sender until the slot here has returned, so the thread
    // object can count on the worker having acted. They must be emitted from another thread than
    // the worker's: from its own, the wait would never end.
    connect(thread, &NetworkWorkerThread::abort, this, &NetworkWorker::on_abort, Qt::BlockingQueuedConnection);
    connect(thread, &NetworkWorkerThread::reseted, this, &NetworkWorker::on_m_NetworkWorkerThread_reseted,
            Qt::BlockingQueuedConnection);
    connect(thread, &NetworkWorkerThread::quitRequested, this,
            &NetworkWorker::on_m_NetworkWorkerThread_quitRequested, Qt::BlockingQueuedConnection);
    // Direct, so the thread object has the result in hand before the emit returns.
    // emit_releaseRequested() depends on this, as it has the pending results relayed right after
    // the release is posted.
    connect(this, &NetworkWorker::getFinished, thread, &NetworkWorkerThread::on_getFinished, Qt::DirectConnection);
    connect(this, &NetworkWorker::postFinished, thread, &NetworkWorkerThread::on_postFinished, Qt::DirectConnection);
    connect(this, &NetworkWorker::messageInSystray, HttpNotices::instance(), &HttpNotices::trayMessage);
    connect(this, SIGNAL(releaseRequested(int)), thread, SLOT(on_releaseRequested(int)), Qt::QueuedConnection);
    m_GUINetworkThreader = thread->guiNetworkThreader();
    // Without a GUI relay nothing is connected, and the steps that need the user must end by
    // themselves: a client certificate that is asked for fails the request, and an untrusted
    // server certificate fails the handshake.
    if (m_GUINetworkThreader) {
        connect(this,
                SIGNAL(loginBoxRequested(NetworkWorker*,long,HTTPShortcut,NetworkAuthentication,bool,quint64,quint64)),
                m_GUINetworkThreader,
                SLOT(on_loginBoxRequested(NetworkWorker*,long,HTTPShortcut,NetworkAuthentication,bool,quint64,quint64)),
                Qt::QueuedConnection);
        connect(this, SIGNAL(loginBoxCancelled(NetworkWorker*)), m_GUINetworkThreader,
                SLOT(on_loginBoxCancelled(NetworkWorker*)), Qt::QueuedConnection);
        connect(this, SIGNAL(clientCertificateRequested(NetworkWorker*,HTTPShortcut)), m_GUINetworkThreader,
                SLOT(on_clientCertificateRequested(NetworkWorker*,HTTPShortcut)), Qt::QueuedConnection);
        // This one blocks while the login and certificate requests are merely queued: Qt takes the
        // decision to ignore TLS errors only while the sslErrors signal is being handled, so the
        // user's answer must arrive before the slot returns.
        connect(this, SIGNAL(sslAuthorizationRequested(QSslSocket*,QSsLErrorList,NetworkAuthenticationCache*)),
                m_GUINetworkThreader,
                SLOT(on_sslAuthorizationRequested(QSslSocket*,QSsLErrorList,NetworkAuthenticationCache*)),
                Qt::BlockingQueuedConnection);
    }

    connect(&m_Socket, &QSslSocket::connected, this, &NetworkWorker::on_m_Socket_connected, Qt::DirectConnection);
    connect(&m_Socket, &QSslSocket::encrypted, this, &NetworkWorker::on_m_Socket_encrypted, Qt::DirectConnection);
    connect(&m_Socket, &QSslSocket::disconnected, this, &NetworkWorker::on_m_Socket_disconnected,
            Qt::DirectConnection);
    connect(&m_Socket, QOverload<QAbstractSocket::SocketError>::of(&QAbstractSocket::error), this,
            &NetworkWorker::on_m_Socket_error, Qt::DirectConnection);
    connect(&m_Socket, &QSslSocket::proxyAuthenticationRequired, this,
            &NetworkWorker::on_m_Socket_proxyAuthenticationRequired, Qt::DirectConnection);
    connect(&m_Socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
            &NetworkWorker::on_m_Socket_sslErrors, Qt::DirectConnection);
    connect(&m_Socket, &QSslSocket::readyRead, this, &NetworkWorker::on_m_Socket_readyRead, Qt::DirectConnection);

    m_Socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_Socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // The constructor starts the first request itself, so every connection above must already be
    // made: without TLS support, for instance, the request finishes with an error inside this
    // call.
    configureSocket();
}

NetworkWorker::~NetworkWorker()
{
    if (HttpTrace::enabled(255))
        writeTrace("~NetworkWorker", __LINE__, QStringLiteral("DELETED"));
    // Destroying a connected socket closes it and would emit signals into slots of a worker that
    // is already being destroyed.
    m_Socket.blockSignals(true);
}

// Writes a trace line through the thread's log. With context set, the line also tells the URL,
// both socket ends, the state and the proxy, so that it can be read without the lines before it.
void NetworkWorker::writeTrace(const char* function, int line, const QString& message, bool context)
{
    QString text = HttpTrace::prefix(this, function, "controller/NetworkWorker", line);
    if (context)
        text += QLatin1String("URL[") + HttpTrace::safeUrl(m_Url) + QLatin1String("] *** LOCAL[")
            + m_Socket.localAddress().toString() + QLatin1Char(':') + QString::number(m_Socket.localPort())
            + QLatin1String("] *** PEER[") + m_Socket.peerAddress().toString() + QLatin1Char(':')
            + QString::number(m_Socket.peerPort()) + QLatin1String("] *** STATE[") + workerStateToString(m_State)
            + QLatin1String("] *** AUTHENTICATION[")
            + workerAuthenticationStateToString(m_AuthenticationCapsule.m_State) + QLatin1String("] *** PROXY[")
            + proxyModeToString(m_ProxyMode) + QLatin1String("] *** PROXY URL[") + HttpTrace::safeUrl(m_ProxyUrl)
            + QLatin1String("] *** PROXY AUTHENTICATION[")
            + workerAuthenticationStateToString(m_ProxyAuthenticationCapsule.m_State) + QLatin1String("] *** ");
    m_NetworkWorkerThread->writeLog(LogMessage::NetworkThreads, LogMessage::Trace, text + message);
}

void NetworkWorker::setState(WorkerState state)
{
    if (HttpTrace::enabled(255))
        writeTrace("setState", __LINE__,
                   QLatin1String("NEW STATE[") + workerStateToString(m_State) + QLatin1String(" -> ")
                       + workerStateToString(state) + QLatin1Char(']'));
    m_State = state;
}

// The owners change from the GUI-thread relay: every look at them holds
// their lock, which the finest trace level shows taken and given back.
void NetworkWorker::withOwners(const char* function, int line, const std::function<void(QSet<QObject*>&)>& use)
{
    // Read once, so that LOCKED and UNLOCKED come in pairs even if the trace level changes in
    // between. The second line is written after the inner scope has given the lock back.
    const bool trace = HttpTrace::enabled(256);
    {
        QMutexLocker lock(&m_OwnersMutex);
        if (trace)
            writeTrace(function, line, QStringLiteral("m_OwnersMutex LOCKED"), false);
        use(m_Owners);
    }
    if (trace)
        writeTrace(function, line, QStringLiteral("m_OwnersMutex UNLOCKED"), false);
}

// An owner holds off the end of the thread: on_m_NetworkWorkerThread_quitRequested() waits until
// the set is empty, so each owner added must be removed. As this is a set, adding the same object
// twice still takes only one removal.
void NetworkWorker::addOwner(QObject* owner)
{
    withOwners("addOwner", __LINE__, [owner](QSet<QObject*>& owners) { owners.insert(owner); });
}

void NetworkWorker::removeOwner(QObject* owner)
{
    withOwners("removeOwner", __LINE__, [owner](QSet<QObject*>& owners) { owners.remove(owner); });
}

NetworkAuthenticationCache* NetworkWorker::authenticationCache() const
{
    return m_NetworkWorkerThread->authenticationCache();
}

quint64 NetworkWorker::cacheGeneration() const
{
    // Without a cache the generation is 0, so a capsule can be stamped in either case.
    NetworkAuthenticationCache* cache = authenticationCache();
    return cache ? cache->generation() : 0;
}

// ---- login boxes ----------------------------------------------------------------

// A login box for the request in hand, outside a challenge's handling.
void NetworkWorker::requestLoginBox(long scheme, bool proxy)
{
    // No timer may fire while the user types. The state set next also makes a connection that
    // closes meanwhile count as harmless, where it would otherwise start a retry.
    killTimers();
    setState(proxy ? WORKER_STATE_PROXY_AUTHENTICATE : WORKER_STATE_AUTHENTICATE);
    AuthenticationCapsule& capsule = proxy ? m_ProxyAuthenticationCapsule : m_AuthenticationCapsule;
    // Noted when the box is asked for, so that the capsule tells which state of the cache the
    // question was based on.
    capsule.m_CacheGeneration = cacheGeneration();
    NetworkAuthentication asked = capsule.m_Authentication;
    if (asked.m_Url.isEmpty())
        asked.m_Url = capsule.m_Url;
    emit_loginBoxRequested(NetworkAuthentication::AuthenticationScheme(scheme), asked, proxy);
}

// ---- set-up and connection -------------------------------------------------

bool NetworkWorker::wantsTls() const
{
    return NetworkWorkerThread::isEncryptedScheme(m_Url.scheme());
}

// A request made for a shortcut with a usable URL follows that shortcut's proxy; other requests
// follow the monitor's proxy for m_Url. m_Url must therefore be up to date before this is called.
QUrl NetworkWorker::resolveProxy() const
{
    const HTTPShortcut& shortcut = m_NetworkWorkerThread->httpShortcut();
    if (shortcut.getUrl().isValid() && !shortcut.getUrl().isEmpty())
        return ProxyManager::resolveShortcutProxy(shortcut);
    return ProxyManager::resolveMonitorProxy(m_Url);
}

// Prepares the worker's own state for the request now stored in the thread. The socket is left
// alone, so that a kept connection can still be judged and reused afterwards.
void NetworkWorker::reset()
{
    killTimers();
    m_SocketRetryCount = 0;
    m_HttpRetryCount = 0;
    m_Reader.beginRequest();
    // Set before resolveProxy(), which reads it.
    m_Url = m_NetworkWorkerThread->url();
    m_HttpRetriesList = HttpSettings::retriesList();
    m_ProxyUrl = resolveProxy();
    resetAuthentication();
    m_KeepAliveTimeout = -1;
    if (HttpTrace::enabled(255))
        writeTrace("reset", __LINE__, QStringLiteral("RESETED"));
    setState(WORKER_STATE_RESETED);
}

void NetworkWorker::closeSocket()
{
    if (HttpTrace::enabled(255))
        writeTrace("closeSocket", __LINE__, QStringLiteral("CLOSE SOCKET"));
    // abort() on a connected socket emits disconnected, which on_m_Socket_disconnected() would
    // take for a close by the peer and answer with a retry. Blocking the signals keeps a
    // deliberate close silent.
    m_Socket.blockSignals(true);
    m_Socket.abort();
    m_Socket.blockSignals(false);
    // The mark belonged to the connection just dropped; left set, it would have the next
    // connection closed as well.
    m_ConnectionClose = false;
}

// Brings proxy and TLS settings in line with the request, then connects. If a client certificate
// has to be loaded first, the method stops halfway, and the answer to clientCertificateRequested
// resumes the work in a certificate slot or ends it in on_abort().
void NetworkWorker::configureSocket()
{
    if (wantsTls() && !m_NetworkWorkerThread->isSslAvailable()) {
        if (HttpTrace::enabled(255))
            writeTrace("configureSocket", __LINE__, QStringLiteral("FINISHED"));
        emit_xxxFinished(AbstractNetworker::SSL_NOT_AVAILABLE);
        return;
    }
    if (!isSocketConfigured()) {
        // Proxy and certificate take effect when a connection is set up, so one made under the old
        // settings has to go first.
        if (m_Socket.state() != QAbstractSocket::UnconnectedState)
            closeSocket();
        QSslConfiguration configuration = m_Socket.sslConfiguration();
        configuration.setProtocol(QSsl::SecureProtocols);
        // Takes off the certificate and key of the request before, so that they are not presented
        // to another server.
        configuration.setLocalCertificateChain({});
        configuration.setPrivateKey(QSslKey());
        // A bundle's CA certificates are trusted for its own connections only.
        if (m_PKCS12Context && !m_PKCS12Context->caCertificates().isEmpty())
            configuration.setCaCertificates(PKCS12Context::defaultCaCertificates());
        m_Socket.setSslConfiguration(configuration);
        m_ClientCertificateFile.clear();
        m_PKCS12Context = nullptr;
        if (m_ProxyUrl.isValid() && !m_ProxyUrl.isEmpty()) {
            m_Proxy.setHostName(m_ProxyUrl.host());
            m_Proxy.setPort(quint16(m_ProxyUrl.port(80)));
            m_Proxy.setUser(m_ProxyUrl.userName());
            m_Proxy.setPassword(m_ProxyUrl.password());
            // Lets the proxy resolve host names, so names that only the proxy's network knows can
            // be reached.
            m_Proxy.setCapabilities(m_Proxy.capabilities() | QNetworkProxy::HostNameLookupCapability);
            // Three cases: a SOCKS proxy carries any request, an HTTP proxy opens a tunnel for
            // TLS, and for plain HTTP the worker talks to the proxy itself. In the last case the
            // socket gets no proxy, because connectToHost() connects straight to the host and port
            // kept in m_Proxy.
            if (isSocksScheme(m_ProxyUrl)) {
                m_Proxy.setType(QNetworkProxy::Socks5Proxy);
                m_ProxyMode = NETWORK_PROXY_MODE_SOCKS;
                m_Socket.setProxy(m_Proxy);
            } else if (wantsTls()) {
                m_Proxy.setType(QNetworkProxy::HttpProxy);
                m_ProxyMode = NETWORK_PROXY_MODE_HTTP_TRANSPARENT;
                m_Socket.setProxy(m_Proxy);
            } else {
                m_Proxy.setType(QNetworkProxy::HttpCachingProxy);
                m_ProxyMode = NETWORK_PROXY_MODE_HTTP_CACHING;
                m_Socket.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            }
        } else {
            m_Proxy = QNetworkProxy(QNetworkProxy::NoProxy);
            m_ProxyMode = NETWORK_PROXY_MODE_DISABLED;
            m_Socket.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        }
    }
    const HTTPShortcut& shortcut = m_NetworkWorkerThread->httpShortcut();
    // m_ClientCertificateFile names the file whose certificate is on the socket, so the same file
    // is not loaded again. It was cleared above if the socket had to be configured anew.
    if (wantsTls() && shortcut.getCertificateMode() == HTTPShortcut::CertificateFile
        && m_ClientCertificateFile != shortcut.getCertificateFile()) {
        if (!m_GUINetworkThreader) {
            emit_xxxFinished(AbstractNetworker::NetworkError(QAbstractSocket::SslHandshakeFailedError));
            return;
        }
        // The relay loads the certificate in the GUI thread (passwords may
        // be asked) and answers with it or with an abort.
        setState(WORKER_STATE_SSL_CONFIGURATION_REQUESTED);
        // Returns without connecting. The worker stays in this state until the relay answers, and
        // on_abort() recognises a refusal by it.
        emit clientCertificateRequested(this, shortcut);
        return;
    }
    setState(WORKER_STATE_SOCKET_CONFIGURED);
    connectSocket();
}

void NetworkWorker::on_pemCertificateLoaded(const QSslCertificate& sslCertificate, const QSslKey& sslKey)
{
    setState(WORKER_STATE_SSL_PEM_LOADED);
    m_Socket.setLocalCertificate(sslCertificate);
    m_Socket.setPrivateKey(sslKey);
    // Remembered so that isSocketConfigured() can tell, at the next request, that the socket
    // already carries this certificate.
    m_ClientCertificateFile = m_NetworkWorkerThread->httpShortcut().getCertificateFile();
    connectSocket();
}

// The bundle's certificate, CA certificates and key go on the socket's
// configuration before the handshake, Qt 5 giving no access to the TLS
// context it creates. The CA certificates both complete the chain sent and
// certify the server.
void NetworkWorker::on_pkcs12CertificateLoaded(void* pkcs12Context)
{
    setState(WORKER_STATE_SSL_PKCS12_LOADED);
    // The cast is unchecked and the pointer is used at once, so the sender must pass a valid
    // PKCS12Context.
    m_PKCS12Context = static_cast<PKCS12Context*>(pkcs12Context);
    QSslConfiguration configuration = m_Socket.sslConfiguration();
    // The client's own certificate must come first, with the CA certificates that lead up from it
    // behind.
    configuration.setLocalCertificateChain(QList<QSslCertificate>{m_PKCS12Context->certificate()}
                                           + m_PKCS12Context->caCertificates());
    configuration.setPrivateKey(m_PKCS12Context->privateKey());
    // A bundle without CA certificates leaves the configuration's existing CA list in force.
    if (!m_PKCS12Context->caCertificates().isEmpty())
        configuration.setCaCertificates(m_PKCS12Context->trustedCaCertificates());
    m_Socket.setSslConfiguration(configuration);
    m_ClientCertificateFile = m_NetworkWorkerThread->httpShortcut().getCertificateFile();
    connectSocket();
}

// Tells whether certificate and proxy settings already suit the request, so that the connection
// may be kept. It says nothing of the host, which connectSocket() checks apart. For example, after
// plain HTTP through a caching proxy the socket itself has no proxy; a TLS request then expects an
// HttpProxy, finds none, and gets false.
bool NetworkWorker::isSocketConfigured() const
{
    // The socket must present the client certificate that the request's
    // shortcut names, and no other: a bundle is known by its canonical path.
    const HTTPShortcut& shortcut = m_NetworkWorkerThread->httpShortcut();
    const QString wanted =
        shortcut.getCertificateMode() == HTTPShortcut::CertificateFile ? shortcut.getCertificateFile() : QString();
    // Client certificates matter to TLS only, so a plain request may use a socket whatever
    // certificate it was given.
    if (wantsTls()) {
        const bool same = m_PKCS12Context && !wanted.isEmpty()
            ? m_PKCS12Context->key() == PKCS12Context::getKeyfromHTTPShortcut(shortcut)
            : wanted == m_ClientCertificateFile;
        if (!same)
            return false;
    }
    const bool proxied = m_ProxyUrl.isValid() && !m_ProxyUrl.isEmpty();
    // Both the mode and the socket must be free of a proxy, or a direct request would go out
    // through the one used before.
    if (!proxied)
        return m_ProxyMode == NETWORK_PROXY_MODE_DISABLED && m_Socket.proxy().type() == QNetworkProxy::NoProxy;
    if (m_ProxyMode == NETWORK_PROXY_MODE_DISABLED)
        return false;
    if (isSocksScheme(m_ProxyUrl) || wantsTls()) {
        const QNetworkProxy proxy = m_Socket.proxy();
        const QNetworkProxy::ProxyType expected =
            isSocksScheme(m_ProxyUrl) ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy;
        return proxy.type() == expected && proxy.hostName() == m_ProxyUrl.host()
            && proxy.port() == m_ProxyUrl.port(80) && proxy.user() == m_ProxyUrl.userName()
            && proxy.password() == m_ProxyUrl.password();
    }
    // In this mode the socket has no proxy of its own to compare, so the host and port kept in
    // m_Proxy are compared.
    return m_Proxy.type() == QNetworkProxy::HttpCachingProxy && m_ProxyMode == NETWORK_PROXY_MODE_HTTP_CACHING
        && m_Proxy.hostName() == m_ProxyUrl.host() && m_Proxy.port() == m_ProxyUrl.port(80);
}

bool NetworkWorker::isSocketConnected() const
{
    if (!m_Socket.isValid() || m_Socket.state() != QAbstractSocket::ConnectedState)
        return false;
    // Through a caching proxy the socket's peer is the proxy. In the other modes Qt reports the
    // target host as the peer, even behind a tunnel or a SOCKS proxy.
    if (m_ProxyMode == NETWORK_PROXY_MODE_HTTP_CACHING)
        return isSocketConnectedInt(m_Socket, m_Proxy.hostName(), m_Proxy.port());
    return isSocketConnectedInt(m_Socket, m_Url.host(), m_Url.port(UrlKeys::getDefaultPortFromScheme(m_Url.scheme())));
}

// Sends at once over the present connection if it is open, leads to the right host, matches the
// request in using TLS or not, and is neither marked for closing nor spent. Otherwise it connects
// anew, and the request goes out once the socket reports success.
void NetworkWorker::connectSocket()
{
    if (!m_ConnectionClose && wantsTls() == m_Socket.isEncrypted() && !isConnectionSpent()) {
        if (isSocketConnected()) {
            // Lets mayResendOnNewConnection() tell a kept connection that had died while idle from
            // a new one that failed.
            m_ConnectionReused = true;
            setState(WORKER_STATE_SOCKET_CONNECTED);
            sendRequest();
            return;
        }
        // What was learned of the old connection's peer must not be assumed of the next one.
        m_GzipAccepted = false;
        if (m_Socket.state() != QAbstractSocket::UnconnectedState)
            closeSocket();
        connectToHost();
        return;
    }
    m_GzipAccepted = false;
    closeSocket();
    connectToHost();
}

// Only starts the connection: success arrives through the connected or encrypted signal, and
// failure through on_m_Socket_error(). The socket must be unconnected, which connectSocket() sees
// to.
void NetworkWorker::connectToHost()
{
    m_ConnectionReused = false;
    QString host = m_Url.host();
    int port = m_Url.port(UrlKeys::getDefaultPortFromScheme(m_Url.scheme()));
    if (m_ProxyMode == NETWORK_PROXY_MODE_HTTP_CACHING) {
        host = m_Proxy.hostName();
        port = m_Proxy.port();
    }
    // connectToHostEncrypted() begins the handshake by itself as soon as the connection stands.
    if (wantsTls())
        m_Socket.connectToHostEncrypted(host, quint16(port), QIODevice::ReadWrite);
    else
        m_Socket.connectToHost(host, quint16(port), QIODevice::ReadWrite);
}

void NetworkWorker::on_m_Socket_connected()
{
    if (HttpTrace::enabled(255))
        writeTrace("on_m_Socket_connected", __LINE__, QStringLiteral("CONNECTED"));
    // A plain connection is ready now, so it takes the step that follows the handshake. A TLS one
    // waits for the encrypted signal, or the request would be sent before the handshake is done.
    if (!wantsTls())
        on_m_Socket_encrypted();
}

void NetworkWorker::on_m_Socket_encrypted()
{
    setState(WORKER_STATE_SOCKET_CONNECTED);
    // Kept apart because the result reports it, and by then emit_xxxFinished() may have closed the
    // socket, which forgets its address.
    m_LocalAddress = m_Socket.localAddress();
    sendRequest();
}

void NetworkWorker::on_m_Socket_proxyAuthenticationRequired(const QNetworkProxy&, QAuthenticator*)
{
}

void NetworkWorker::on_m_Socket_sslErrors(const QList<QSslError>& errors)
{
    // If the errors are not ignored, the handshake fails next, and on_m_Socket_error() knows by
    // this state that the certificate was the cause and that a retry is pointless.
    setState(WORKER_STATE_SSL_ERROR);
    const QSslCertificate certificate =
        errors.isEmpty() ? m_Socket.peerCertificate() : errors.first().certificate();
    const QString peer = m_Socket.peerName().isEmpty() ? m_Socket.peerAddress().toString() : m_Socket.peerName();
    // The key joins the peer with the certificate's digest, so the user's consent covers this
    // certificate on this host only: a changed certificate, or the same one elsewhere, is asked
    // about again.
    const QString key = peer + QString::fromLatin1(certificate.digest(QCryptographicHash::Sha1).toBase64());
    NetworkAuthenticationCache* cache = m_NetworkWorkerThread->authenticationCache();
    if (cache && cache->isHostAuthorized(key)) {
        // Has effect only while the signal is being handled, which the direct connection of this
        // slot ensures. The handshake then goes on and ends in the encrypted signal.
        m_Socket.ignoreSslErrors();
        return;
    }
    // The relay asks the user while this thread waits; it takes the errors
    // back on the socket when the user trusts the certificate. Otherwise the
    // handshake fails and the request ends with the handshake's error.
    if (!m_GUINetworkThreader)
        return;
    static const QString call = QStringLiteral(
        "sslAuthorizationRequested( &m_Socket, errors, m_NetworkWorkerThread->m_NetworkAuthenticationCache )");
    if (HttpTrace::enabled(256))
        writeTrace("on_m_Socket_sslErrors", __LINE__, QLatin1String("BEFORE EMIT[") + call + QLatin1Char(']'));
    emit sslAuthorizationRequested(&m_Socket, errors, cache);
    if (HttpTrace::enabled(256))
        writeTrace("on_m_Socket_sslErrors", __LINE__, QLatin1String("AFTER EMIT[") + call + QLatin1Char(']'));
}

// ---- thread control --------------------------------------------------------

void NetworkWorker::on_m_NetworkWorkerThread_reseted(AbstractNetworkThreader::NetworkMethod networkMethod,
                                                     const QUrl& url, const HTTPShortcut& httpShortcut,
                                                     const QByteArray& outputBodyData,
                                                     const HttpHeaderData& outputHeaderData,
                                                     AbstractNetworker::RequestParameter parameters,
                                                     bool mustDisconnect)
{
    if (HttpTrace::enabled(255))
        writeTrace("on_m_NetworkWorkerThread_reseted", __LINE__, QStringLiteral("RESET"));
    // A worker on its way out takes no further request.
    if (m_State == WORKER_STATE_DELETED)
        return;
    // A new request is accepted only when the last one has ended. Otherwise the request in hand
    // finishes with REQUEST_PENDING, and its connection is closed, since an answer may still be
    // under way on it.
    if (m_State != WORKER_STATE_RELEASED && m_State != WORKER_STATE_FINISHED
        && m_State != WORKER_STATE_FINISHED_WITH_ERROR) {
        if (HttpTrace::enabled(255))
            writeTrace("on_m_NetworkWorkerThread_reseted", __LINE__, QStringLiteral("FINISHED"));
        emit_xxxFinished(AbstractNetworker::REQUEST_PENDING);
        closeSocket();
        return;
    }
    // Must come before reset() and the configuration, which read the URL and the shortcut back
    // from the thread.
    m_NetworkWorkerThread->storeRequest(networkMethod, url, httpShortcut, outputBodyData, outputHeaderData,
                                        parameters);
    // These count per request as its requester sees it. They are cleared here and not in reset()
    // or sendRequestAgain(), so a resend of the same request keeps them.
    m_RedirectCount = 0;
    m_KeptConnectionResent = false;
    m_RedirectedAsGet = false;
    m_CrossOriginRedirect = false;
    reset();
    // A connection whose settings suit is kept, and connectSocket() still checks that it leads to
    // the right host. If the settings differ or the thread demands a disconnect, the socket is
    // closed first and configured from the start.
    if (!mustDisconnect && isSocketConfigured()) {
        connectSocket();
    } else {
        closeSocket();
        configureSocket();
    }
}

// Ends the thread's loop, but only when no owner holds the worker any more. Until then the method
// calls itself again at each turn of the loop, while the sender of the signal has already been let
// go after the first call.
void NetworkWorker::on_m_NetworkWorkerThread_quitRequested()
{
    // Set before the wait for the owners: in this state resets and socket errors are ignored and
    // no release is offered, so nothing new begins meanwhile.
    if (m_State != WORKER_STATE_DELETED)
        setState(WORKER_STATE_DELETED);
    int owners = 0;
    withOwners("on_m_NetworkWorkerThread_quitRequested", __LINE__,
               [&owners](QSet<QObject*>& all) { owners = all.size(); });
    if (owners > 0) {
        if (HttpTrace::enabled(255))
            writeTrace("on_m_NetworkWorkerThread_quitRequested", __LINE__,
                       QLatin1String("WILL RETRY ENDING THREAD[") + Utilities::pointerToString(m_NetworkWorkerThread)
                           + QLatin1Char(']'));
        QTimer::singleShot(0, this, &NetworkWorker::on_m_NetworkWorkerThread_quitRequested);
        return;
    }
    killTimers();
    closeSocket();
    if (HttpTrace::enabled(255))
        writeTrace("on_m_NetworkWorkerThread_quitRequested", __LINE__,
                   QLatin1String("END THREAD[") + Utilities::pointerToString(m_NetworkWorkerThread) + QLatin1Char(']'));
    m_NetworkWorkerThread->quit();
}

void NetworkWorker::on_abort(AbstractNetworker* networker)
{
    if (HttpTrace::enabled(255))
        writeTrace("on_abort", __LINE__, QStringLiteral("ABORT"));
    // The thread may already serve someone else when an abort arrives, so a named requester can
    // stop only its own request. Null stops whatever is in hand.
    if (networker && networker != m_NetworkWorkerThread->networker())
        return;
    // The result is already out, so nothing is left to stop, and a connection kept for the next
    // request stays open.
    if (m_State == WORKER_STATE_RELEASED || m_State == WORKER_STATE_FINISHED
        || m_State == WORKER_STATE_FINISHED_WITH_ERROR) {
        emit_releaseRequested();
        return;
    }
    // No client certificate could be given: the requester learns it, as of
    // a handshake that failed, instead of waiting for ever.
    if (m_State == WORKER_STATE_SSL_CONFIGURATION_REQUESTED) {
        emit_xxxFinished(AbstractNetworker::NetworkError(QAbstractSocket::SslHandshakeFailedError));
        return;
    }
    // An abort in mid-request sends no result. The connection is dropped because the rest of the
    // answer could still arrive on it and be taken for the next one.
    killTimers();
    closeSocket();
    emit_releaseRequested();
}

void NetworkWorker::emit_releaseRequested()
{
    // A quitting worker never offers its ending thread to the pool again.
    if (m_State == WORKER_STATE_RELEASED || m_State == WORKER_STATE_DELETED)
        return;
    // Set before the signals go out, so that a second call for the same request returns above and
    // the pool hears of one release only.
    setState(WORKER_STATE_RELEASED);
    // The relay holds nothing of a worker that asked no box since its last
    // release: no event for it, which would wake the GUI thread per request.
    if (m_GUINetworkThreader && m_LoginBoxAsked) {
        m_LoginBoxAsked = false;
        emit loginBoxCancelled(this);
    }
    // The release is queued to the pool first, so the pool files this
    // thread idle before the result can bring the next request.
    QMutexLocker lock(m_NetworkWorkerThread->relayMutex());
    emit releaseRequested(m_KeepAliveTimeout);
    m_NetworkWorkerThread->relayPendingResults();
}

// ---- timers -----------------------------------------------------------------

void NetworkWorker::killTimers()
{
    if (HttpTrace::enabled(255))
        writeTrace("killTimers", __LINE__, QStringLiteral("KILL TIMERS"));
    // An id of 0 means that the timer is not running, so the method may be called at any time.
    // m_ResendPending falls with the socket timer whose purpose it marks; left set, it would turn
    // a later retry into an uncounted resend.
    for (int* id : {&m_SocketRetryTimerId, &m_HttpRetryTimerId, &m_RequestTimerId, &m_UnexpectedDisconnectTimerId}) {
        if (*id != 0)
            killTimer(*id);
        *id = 0;
    }
    m_ResendPending = false;
}

// Takes the delay at the present count, then raises the count. With delays {5, 30}, the first
// failure waits 5 s and leaves the count at 1, the second waits 30 s and leaves it at 2, and a
// third finds 2 < 2 false in on_m_Socket_error() and ends the request.
void NetworkWorker::startRetryTimer(int* timerId, int* count, const char* name)
{
    killTimers();
    if (HttpTrace::enabled(255))
        writeTrace("startRetryTimer", __LINE__,
                   QLatin1String("RESTART TIMER[") + QLatin1String(name) + QLatin1Char(']'));
    const int delay = retryDelayMs(m_HttpRetriesList, *count);
    ++*count;
    *timerId = startTimer(delay);
}

void NetworkWorker::retry(bool socketRetry)
{
    // Already raised when the timer was started, so the first retry of two is shown as 1/2.
    const int count = socketRetry ? m_SocketRetryCount : m_HttpRetryCount;
    if (HttpTrace::enabled(127))
        writeTrace("timerEvent", __LINE__,
                   QLatin1String(socketRetry ? "SOCKET RETRY[" : "HTTP RETRY[") + QString::number(count)
                       + QLatin1Char('/') + QString::number(m_HttpRetriesList.size())
                       + QLatin1String("] *** ERROR[") + m_LastErrorString + QLatin1Char(']'));
    if (!m_NetworkWorkerThread->parameters().silent) {
        // The address goes to a notice on the screen, so the password and the query, which may
        // hold private values, are left out.
        const QString shown =
            m_Url.toString(QUrl::RemovePassword | QUrl::RemoveQuery | QUrl::StripTrailingSlash);
        emit messageInSystray(socketRetry ? tr("Network issue") : tr("HTTP Network issue"),
                              tr("A network issue occured while accessing resource '%1'; retrying... (%2/%3).\nDetail:%4")
                                  .arg(shown)
                                  .arg(count)
                                  .arg(m_HttpRetriesList.size())
                                  .arg(m_LastErrorString));
        m_LastErrorString.clear();
    }
    sendRequestAgain(socketRetry);
}

// The peer ended the kept connection as the request went out on it (it
// closed it while idle, just after the look for its end): no failure of the
// request, which no byte has answered yet. Such a request may go once more
// on a new connection when sending it twice does no harm: a GET, or a
// request whose caller allows retries. Once per request, so that a peer
// that ends every connection after one answer cannot keep a request that
// needs a second round trip (a login) going round.
bool NetworkWorker::mayResendOnNewConnection() const
{
    // Unread bytes, or a state past sending, mean that an answer has begun, and then the peer did
    // take the request.
    if (m_KeptConnectionResent || !m_ConnectionReused || m_Socket.bytesAvailable() != 0
        || (m_State != WORKER_STATE_REQUEST_SENDING && m_State != WORKER_STATE_REQUEST_SENT))
        return false;
    return requestMethod() == AbstractNetworkThreader::GET || m_NetworkWorkerThread->parameters().retry;
}

// The request goes again on a new connection at the next turn of the loop
// (the socket is still inside its own signal), without counting as a retry
// and without a notice.
void NetworkWorker::scheduleResend()
{
    // Must come first, as it clears the m_ResendPending set below.
    killTimers();
    if (HttpTrace::enabled(127))
        writeTrace("scheduleResend", __LINE__, QStringLiteral("KEPT CONNECTION ENDED *** SENDING AGAIN"));
    m_KeptConnectionResent = true;
    m_ResendPending = true;
    m_SocketRetryTimerId = startTimer(0);
}

// The same request again, from the start of its authentication, on a new
// connection or on the kept one if it is still usable.
void NetworkWorker::sendRequestAgain(bool newConnection)
{
    // Logins that work in several steps may be bound to the connection they began on, so a
    // half-finished exchange is not carried over.
    resetAuthentication();
    setState(WORKER_STATE_RESETED);
    if (newConnection)
        closeSocket();
    connectSocket();
}

// Qt's timers repeat, so each one is killed and its id cleared before its work is done, which may
// start the same timer again.
void NetworkWorker::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    // Stopped timers have the id 0, so an event with that id would match one of them below.
    if (id == 0) {
        QObject::timerEvent(event);
    } else if (id == m_SocketRetryTimerId) {
        killTimer(id);
        m_SocketRetryTimerId = 0;
        // The socket retry timer has two uses: a resend after a kept connection ended, without a
        // notice, and a counted retry, which tells the user.
        if (m_ResendPending) {
            m_ResendPending = false;
            sendRequestAgain(true);
        } else {
            retry(true);
        }
    } else if (id == m_HttpRetryTimerId) {
        killTimer(id);
        m_HttpRetryTimerId = 0;
        retry(false);
    } else if (id == m_RequestTimerId) {
        killTimer(id);
        m_RequestTimerId = 0;
        if (HttpTrace::enabled(127))
            writeTrace("timerEvent", __LINE__,
                       QLatin1String("REQUEST TIMEOUT[") + QString::number(m_NetworkWorkerThread->parameters().timeout)
                           + QLatin1Char(']'));
        if (!m_NetworkWorkerThread->parameters().silent)
            emit messageInSystray(tr("Protocol issue"),
                                  tr("A protocol issue occured ; answer timed out, resending request..."));
        // A late answer could still come in on the old connection and be read as the answer to the
        // resend, so a new connection is used.
        sendRequestAgain(true);
    } else if (id == m_UnexpectedDisconnectTimerId) {
        killTimer(id);
        m_UnexpectedDisconnectTimerId = 0;
        // No error signal came after the disconnect, so it is now handled as a close by the peer.
        on_m_Socket_error(QAbstractSocket::RemoteHostClosedError);
    } else {
        QObject::timerEvent(event);
    }
}

// ---- socket errors and closes -------------------------------------------------

void NetworkWorker::on_m_Socket_error(QAbstractSocket::SocketError error)
{
    // This report takes the place of the one that on_m_Socket_disconnected() had put off, so a
    // single failure is not handled twice.
    if (m_UnexpectedDisconnectTimerId != 0) {
        killTimer(m_UnexpectedDisconnectTimerId);
        m_UnexpectedDisconnectTimerId = 0;
    }
    if (HttpTrace::enabled(127))
        writeTrace("on_m_Socket_error", __LINE__, QLatin1String("SOCKET ERROR[") + QString::number(int(error)) + QLatin1Char(']'));
    switch (m_State) {
    case WORKER_STATE_DELETED:
        return;
    case WORKER_STATE_RELEASED:
    case WORKER_STATE_FINISHED_WITH_ERROR:
    case WORKER_STATE_FINISHED:
    case WORKER_STATE_AUTHENTICATE:
    case WORKER_STATE_PROXY_AUTHENTICATE:
        // No request waits on the connection: whatever ended or broke it
        // (a TLS close_notify leaves the socket connected, its buffers
        // empty) leaves it unusable for the next one.
        closeSocket();
        return;
    default:
        break;
    }
    // A failure already being retried may be reported again (a TLS
    // close_notify, then the FIN): it takes one retry, and the retry a new
    // connection.
    if (m_SocketRetryTimerId != 0 || m_HttpRetryTimerId != 0) {
        closeSocket();
        return;
    }
    if (error == QAbstractSocket::RemoteHostClosedError && m_State == WORKER_STATE_HEADER_READING) {
        // The peer closed before the head was complete. If the reader accepts what has come as a
        // body, the request ends here with those bytes and the error, without a retry.
        if (m_Reader.keepHeadAsBody(m_Socket.readAll())) {
            if (HttpTrace::enabled(255))
                writeTrace("on_m_Socket_error", __LINE__, QStringLiteral("FINISHED"));
            emit_xxxFinished(AbstractNetworker::NetworkError(error));
            return;
        }
    }
    // An answer that announces no length ends where the connection ends, so this close is its
    // regular end and no failure.
    if (error == QAbstractSocket::RemoteHostClosedError && m_State == WORKER_STATE_BODY_READING && m_Reader.readsUntilClose()) {
        completeBodyUntilClose();
        return;
    }
    // A certificate that failed verification and was not trusted: the
    // requester learns why, through the handshake's error, without retry.
    if (error == QAbstractSocket::SslHandshakeFailedError && m_State == WORKER_STATE_SSL_ERROR) {
        if (HttpTrace::enabled(255))
            writeTrace("on_m_Socket_error", __LINE__, QStringLiteral("FINISHED"));
        m_ConnectionClose = true;
        emit_xxxFinished(AbstractNetworker::NetworkError(error));
        return;
    }
    // Asked before the retries, so that a connection that died while idle costs none of them and
    // shows no notice.
    if (mayResendOnNewConnection()) {
        scheduleResend();
        return;
    }
    // With an empty list of delays 0 < 0 is false, so nothing is retried even if the request
    // allows it.
    const bool retryLeft =
        m_NetworkWorkerThread->parameters().retry && m_SocketRetryCount < m_HttpRetriesList.size();
    if (retryLeft) {
        m_LastErrorString = AbstractNetworker::networkErrorToString(AbstractNetworker::NetworkError(error));
        startRetryTimer(&m_SocketRetryTimerId, &m_SocketRetryCount, "m_SocketRetryTimerId");
        return;
    }
    if (HttpTrace::enabled(255))
        writeTrace("on_m_Socket_error", __LINE__, QStringLiteral("FINISHED"));
    // Makes emit_xxxFinished() close the socket, so that the next request does not get a broken
    // connection.
    m_ConnectionClose = true;
    emit_xxxFinished(AbstractNetworker::NetworkError(error));
}

void NetworkWorker::on_m_Socket_disconnected()
{
    if (HttpTrace::enabled(127))
        writeTrace("on_m_Socket_disconnected", __LINE__, QStringLiteral("STOP REQUEST TIMER"));
    // No answer can come any more; left running, the timer would report a timeout for what is
    // really a disconnect.
    if (m_RequestTimerId != 0) {
        killTimer(m_RequestTimerId);
        m_RequestTimerId = 0;
    }
    if (HttpTrace::enabled(127))
        writeTrace("on_m_Socket_disconnected", __LINE__, QStringLiteral("DISCONNECTED"));
    // The close may show up here or in on_m_Socket_error(), so both complete a body that runs
    // until the end of the connection.
    if (m_State == WORKER_STATE_BODY_READING && m_Reader.readsUntilClose()) {
        completeBodyUntilClose();
        return;
    }
    if (m_State == WORKER_STATE_FINISHED || m_State == WORKER_STATE_FINISHED_WITH_ERROR) {
        // on_abort() returns early for a finished state. DISCONNECTED takes it past that test, so
        // that it closes the socket and releases the thread.
        setState(WORKER_STATE_DISCONNECTED);
        on_abort(nullptr);
        return;
    }
    // One of these timers already stands for this failure; starting another would handle it twice.
    if (m_UnexpectedDisconnectTimerId != 0 || m_HttpRetryTimerId != 0 || m_SocketRetryTimerId != 0)
        return;
    switch (m_State) {
    case WORKER_STATE_RELEASED:
    case WORKER_STATE_DELETED:
    case WORKER_STATE_AUTHENTICATE:
    case WORKER_STATE_PROXY_AUTHENTICATE:
        return;
    default:
        break;
    }
    killTimers();
    if (HttpTrace::enabled(255))
        writeTrace("on_m_Socket_disconnected", __LINE__, QStringLiteral("RESTART TIMER[m_UnexpectedDisconnectTimerId]"));
    // Put off to the next turn of the loop, so that an error signal still to come can report the
    // true cause; it then cancels this timer.
    m_UnexpectedDisconnectTimerId = startTimer(0);
}

// ---- finishing ----------------------------------------------------------------

void NetworkWorker::emit_xxxFinished(AbstractNetworker::NetworkError error)
{
    if (HttpTrace::enabled(256))
        writeTrace("emit_xxxFinished", __LINE__, QStringLiteral("FINISHED STEP 1"));
    killTimers();
    // Bytes beyond the answer are no answer to anything: such a connection
    // is not reused, wherever the bytes wait.
    if (m_ConnectionClose || isConnectionSpent())
        closeSocket();
    if (HttpTrace::enabled(256))
        writeTrace("emit_xxxFinished", __LINE__, QStringLiteral("FINISHED STEP 2"));
    {
        // The caller holds the body once this ends: the worker keeps no
        // second reference, so the caller may change it without a copy.
        const QByteArray body = m_Reader.takeBody();
        // The method decides which signal carries the result. Status and fields are read from the
        // reader at this point, so they must not be reset before the emit.
        if (m_NetworkWorkerThread->method() == AbstractNetworkThreader::POST)
            emit postFinished(m_LocalAddress, m_Url, m_Reader.status(), m_Reader.fields(), body, error);
        else
            emit getFinished(m_LocalAddress, m_Url, m_Reader.status(), m_Reader.fields(), body, error);
    }
    if (HttpTrace::enabled(256))
        writeTrace("emit_xxxFinished", __LINE__, QStringLiteral("FINISHED STEP 3"));
    // A worker told to quit stays DELETED, and the release below then does nothing. Otherwise the
    // finished state lasts only until emit_releaseRequested() turns it into RELEASED.
    if (m_State != WORKER_STATE_DELETED)
        setState(error != AbstractNetworker::NO_ERROR ? WORKER_STATE_FINISHED_WITH_ERROR : WORKER_STATE_FINISHED);
    if (HttpTrace::enabled(256))
        writeTrace("emit_xxxFinished", __LINE__, QStringLiteral("FINISHED STEP 4"));
    emit_releaseRequested();
    if (HttpTrace::enabled(256))
        writeTrace("emit_xxxFinished", __LINE__, QStringLiteral("FINISHED STEP 5"));
}

#include "moc_networkworker.cpp"
