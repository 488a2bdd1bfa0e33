#include "controller/http/networkworkerthread.h"

#include "controller/http/httptrace.h"
#include "controller/http/networkauthentication.h"
#include "controller/http/networkworker.h"
#include "controller/http/opensslwrapper.h"

#include <QTimerEvent>

NetworkWorkerThread::NetworkWorkerThread(AbstractNetworkThreader* threader, AbstractNetworker* networker,
                                         AbstractNetworkThreader::NetworkMethod method, const QUrl& url,
                                         const HTTPShortcut& shortcut, const QByteArray& body,
                                         const HttpHeaderData& fields,
                                         AbstractNetworker::RequestParameter parameters)
    : m_NetworkThreader(threader)
    , m_NetworkMethod(method)
    , m_Url(url)
    , m_HTTPShortcut(shortcut)
    , m_OutputBodyData(body)
    , m_OutputHeaderData(fields)
    , m_Parameters(parameters)
    , m_IsSslAvailable(OpenSSLWrapper::isResolved())
    , m_Networker(networker)
{
    if (networker) {
        m_NetworkAuthenticationCache = networker->getNetworkAuthenticationCache();
        if (m_NetworkAuthenticationCache)
            m_NetworkAuthenticationCache->addOwner(this);
    }
    connect(this, &QThread::finished, this, &NetworkWorkerThread::on_finished);
    // Direct: the thread is idle before a request that its result provokes
    // reaches the pool, so that request reuses the connection.
    connect(this, &NetworkWorkerThread::releaseNetworkWorkerThreadRequested, threader,
            &AbstractNetworkThreader::on_releaseNetworkWorkerThreadRequested, Qt::DirectConnection);
    connect(this, &NetworkWorkerThread::removeNetworkWorkerThreadRequested, threader,
            &AbstractNetworkThreader::on_removeNetworkWorkerThreadRequested, Qt::DirectConnection);
    connectNetworker();
}

NetworkWorkerThread::~NetworkWorkerThread()
{
    if (m_NetworkAuthenticationCache) {
        m_NetworkAuthenticationCache->removeOwner(this);
        m_NetworkAuthenticationCache = nullptr;
    }
    if (HttpTrace::enabled(127))
        writeTrace("~NetworkWorkerThread", __LINE__, QStringLiteral("DELETED"));
}

bool NetworkWorkerThread::isEncryptedScheme(const QString& scheme)
{
    return scheme.startsWith(QLatin1Char('s'), Qt::CaseInsensitive)
        || scheme.endsWith(QLatin1Char('s'), Qt::CaseInsensitive);
}

void NetworkWorkerThread::writeTrace(const char* function, int line, const QString& message)
{
    emit writeLog(LogMessage::NetworkThreads, LogMessage::Trace,
                  HttpTrace::prefix(this, function, "controller/NetworkWorkerThread", line) + message);
}

void NetworkWorkerThread::traceEmission(const char* function, int line, const char* text, bool after)
{
    if (HttpTrace::enabled(256))
        writeTrace(function, line,
                   QLatin1String(after ? "AFTER EMIT[" : "BEFORE EMIT[") + QLatin1String(text) + QLatin1Char(']'));
}

void NetworkWorkerThread::storeRequest(AbstractNetworkThreader::NetworkMethod method, const QUrl& url,
                                       const HTTPShortcut& shortcut, const QByteArray& body,
                                       const HttpHeaderData& fields, AbstractNetworker::RequestParameter parameters)
{
    m_NetworkMethod = method;
    m_Url = url;
    m_HTTPShortcut = shortcut;
    m_OutputBodyData = body;
    m_OutputHeaderData = fields;
    m_Parameters = parameters;
}

void NetworkWorkerThread::connectNetworker()
{
    AbstractNetworker* networker = m_Networker.data();
    {
        QMutexLocker lock(&m_RelayMutex);
        // The networker that asks again over its kept connection finds its
        // result and log connections in place: making them anew, by
        // signature, cost more than the rest of the pool's part of a request.
        const bool kept = networker && networker == m_ConnectedNetworker && m_GetConnection && m_PostConnection
            && m_LogConnection;
        if (!kept) {
            disconnect(this, &NetworkWorkerThread::getFinished, nullptr, nullptr);
            disconnect(this, &NetworkWorkerThread::postFinished, nullptr, nullptr);
            disconnect(this, &NetworkWorkerThread::writeLog, nullptr, nullptr);
            m_ConnectedNetworker = nullptr;
        }
        m_RelayOpen = networker != nullptr;
        if (networker) {
            if (!kept) {
                m_GetConnection = connect(this, SIGNAL(getFinished(QHostAddress,QUrl,int,HttpHeaderData,QByteArray,AbstractNetworker::NetworkError)),
                        networker, SLOT(on_getFinishedPrivate(QHostAddress,QUrl,int,HttpHeaderData,QByteArray,AbstractNetworker::NetworkError)),
                        Qt::QueuedConnection);
                m_PostConnection = connect(this, SIGNAL(postFinished(QHostAddress,QUrl,int,HttpHeaderData,QByteArray,AbstractNetworker::NetworkError)),
                        networker, SLOT(on_postFinishedPrivate(QHostAddress,QUrl,int,HttpHeaderData,QByteArray,AbstractNetworker::NetworkError)),
                        Qt::QueuedConnection);
                m_LogConnection = connect(this, &NetworkWorkerThread::writeLog, networker,
                                          &AbstractNetworker::writeLog, Qt::QueuedConnection);
                m_ConnectedNetworker = networker;
            }
            // The networker cuts this one at each result of its own.
            disconnect(networker, &AbstractNetworker::abort, nullptr, nullptr);
            connect(networker, &AbstractNetworker::abort, this, &NetworkWorkerThread::abort, Qt::BlockingQueuedConnection);
            return;
        }
    }
    // Emitted without the lock: the worker relays under it while it aborts.
    if (!m_NetworkWorker.loadAcquire()) {
        traceEmission("connectNetworker", __LINE__, "releaseNetworkWorkerThreadRequested( this )", false);
        emit releaseNetworkWorkerThreadRequested(this);
        traceEmission("connectNetworker", __LINE__, "releaseNetworkWorkerThreadRequested( this )", true);
    } else {
        traceEmission("connectNetworker", __LINE__, "abort( NULL )", false);
        emit abort(nullptr);
        traceEmission("connectNetworker", __LINE__, "abort( NULL )", true);
    }
}

void NetworkWorkerThread::reset(AbstractNetworker* networker, AbstractNetworkThreader::NetworkMethod method,
                                const QUrl& url, const HTTPShortcut& shortcut, const QByteArray& body,
                                const HttpHeaderData& fields, AbstractNetworker::RequestParameter parameters)
{
    if (m_KeepAliveTimerId != 0) {
        killTimer(m_KeepAliveTimerId);
        m_KeepAliveTimerId = 0;
    }
    if (networker != m_Networker.data())
        m_Networker = networker;
    NetworkAuthenticationCache* cache = networker ? networker->getNetworkAuthenticationCache() : nullptr;
    bool mustDisconnect = false;
    if (m_NetworkAuthenticationCache && m_NetworkAuthenticationCache != cache) {
        m_NetworkAuthenticationCache->removeOwner(this);
        m_NetworkAuthenticationCache = cache;
        if (cache)
            cache->addOwner(this);
        mustDisconnect = true;
    } else if (!m_NetworkAuthenticationCache) {
        m_NetworkAuthenticationCache = cache;
        if (cache)
            cache->addOwner(this);
    }
    connectNetworker();
    if (m_NetworkWorker.loadAcquire()) {
        static const char text[] = "reseted( networkMethod, url, httpShortcut, outputBodyData, outputHeaderData, parameters, mustDisconnect )";
        traceEmission("reset", __LINE__, text, false);
        emit reseted(method, url, shortcut, body, fields, parameters, mustDisconnect);
        traceEmission("reset", __LINE__, text, true);
    } else {
        storeRequest(method, url, shortcut, body, fields, parameters);
        MonitoredThread::start(QThread::InheritPriority);
    }
}

void NetworkWorkerThread::run()
{
    if (!m_NetworkWorker.loadAcquire())
        m_NetworkWorker.storeRelease(new NetworkWorker(this));
    if (HttpTrace::enabled(255))
        writeTrace("run", __LINE__, QStringLiteral("EVENT LOOP WILL BE STARTED"));
    exec();
    if (HttpTrace::enabled(255))
        writeTrace("run", __LINE__, QStringLiteral("EVENT LOOP IS STOPPED"));
    delete m_NetworkWorker.fetchAndStoreOrdered(nullptr);
}

void NetworkWorkerThread::relayResult(bool post, const QHostAddress& peerAddress, const QUrl& redirectedUrl,
                                      int statusCode, const HttpHeaderData& inputHeaderData,
                                      const QByteArray& inputBodyData, AbstractNetworker::NetworkError networkError)
{
    const char* function = post ? "on_postFinished" : "on_getFinished";
    if (HttpTrace::enabled(255))
        writeTrace(function, __LINE__,
                   QLatin1String("HOST[") + peerAddress.toString() + QLatin1String("] *** URL[")
                       + HttpTrace::safeUrl(redirectedUrl) + QLatin1String("] *** STATUS[") + QString::number(statusCode)
                       + QLatin1String("] *** HEADER[") + QString::number(inputHeaderData.size())
                       + QLatin1String("] *** BODY[ ") + QString::number(inputBodyData.size())
                       + QLatin1String("] *** ERROR[") + QString::number(int(networkError)) + QLatin1Char(']'));
    static const char getText[] = "getFinished( peerAddress, redirectedUrl, statusCode, inputHeaderData, inputBodyData, networkError )";
    static const char postText[] = "postFinished( peerAddress, redirectedUrl, statusCode, inputHeaderData, inputBodyData, networkError )";
    traceEmission(function, __LINE__, post ? postText : getText, false);
    // A request's result reaches its networker once; the next reset opens
    // the relay again.
    if (m_RelayOpen) {
        m_RelayOpen = false;
        if (post)
            emit postFinished(peerAddress, redirectedUrl, statusCode, inputHeaderData, inputBodyData, networkError);
        else
            emit getFinished(peerAddress, redirectedUrl, statusCode, inputHeaderData, inputBodyData, networkError);
    }
    traceEmission(function, __LINE__, post ? postText : getText, true);
}

void NetworkWorkerThread::on_getFinished(const QHostAddress& peerAddress, const QUrl& redirectedUrl, int statusCode,
                                         const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                                         AbstractNetworker::NetworkError networkError)
{
    QMutexLocker lock(&m_RelayMutex);
    m_PendingResults.append({false, peerAddress, redirectedUrl, statusCode, inputHeaderData, inputBodyData, networkError});
}

void NetworkWorkerThread::on_postFinished(const QHostAddress& peerAddress, const QUrl& redirectedUrl, int statusCode,
                                          const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                                          AbstractNetworker::NetworkError networkError)
{
    QMutexLocker lock(&m_RelayMutex);
    m_PendingResults.append({true, peerAddress, redirectedUrl, statusCode, inputHeaderData, inputBodyData, networkError});
}

void NetworkWorkerThread::relayPendingResults()
{
    QMutexLocker lock(&m_RelayMutex);
    while (!m_PendingResults.isEmpty()) {
        const PendingResult r = m_PendingResults.takeFirst();
        relayResult(r.post, r.peerAddress, r.redirectedUrl, r.statusCode, r.inputHeaderData, r.inputBodyData,
                    r.networkError);
    }
}

void NetworkWorkerThread::on_releaseRequested(int keepalive)
{
    // The result left after this release was posted: the request that it
    // provokes arrives after it and finds this connection idle.
    if (m_KeepAliveTimerId != 0) {
        killTimer(m_KeepAliveTimerId);
        m_KeepAliveTimerId = 0;
    }
    // Armed first: the pool may hand the thread a waiting request at once,
    // and that reset stops the timer.
    m_KeepAliveTimerId = startTimer(keepalive >= 0 ? qMax(keepalive * 1000, 100) : m_Parameters.keepAliveTimeout);
    traceEmission("on_releaseRequested", __LINE__, "releaseNetworkWorkerThreadRequested( this )", false);
    emit releaseNetworkWorkerThreadRequested(this);
    traceEmission("on_releaseRequested", __LINE__, "releaseNetworkWorkerThreadRequested( this )", true);
}

void NetworkWorkerThread::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_KeepAliveTimerId || m_KeepAliveTimerId == 0) {
        MonitoredThread::timerEvent(event);
        return;
    }
    killTimer(m_KeepAliveTimerId);
    m_KeepAliveTimerId = 0;
    traceEmission("timerEvent", __LINE__, "removeNetworkWorkerThreadRequested( this )", false);
    emit removeNetworkWorkerThreadRequested(this);
    traceEmission("timerEvent", __LINE__, "removeNetworkWorkerThreadRequested( this )", true);
    traceEmission("timerEvent", __LINE__, "quitRequested()", false);
    emit quitRequested();
    traceEmission("timerEvent", __LINE__, "quitRequested()", true);
}

void NetworkWorkerThread::on_finished()
{
    // Reset after its loop ended, the thread was started again for a request.
    if (isRunning())
        return;
    relayPendingResults();
    if (m_KeepAliveTimerId != 0) {
        killTimer(m_KeepAliveTimerId);
        m_KeepAliveTimerId = 0;
    }
    traceEmission("on_finished", __LINE__, "removeNetworkWorkerThreadRequested( this )", false);
    emit removeNetworkWorkerThreadRequested(this);
    traceEmission("on_finished", __LINE__, "removeNetworkWorkerThreadRequested( this )", true);
    delete this;
}

void NetworkWorkerThread::emitQuitRequested()
{
    // A worker that has ended its loop can no longer answer a blocking call.
    if (!m_NetworkWorker.loadAcquire() || isFinished())
        return;
    traceEmission("emitQuitRequested", __LINE__, "quitRequested()", false);
    emit quitRequested();
    traceEmission("emitQuitRequested", __LINE__, "quitRequested()", true);
}

#include "moc_networkworkerthread.cpp"
