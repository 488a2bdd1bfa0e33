/*
 * Hands each HTTP request to a worker thread filed under the request's socket key, and runs the
 * thread in which that pool lives. serve() reuses an idle thread, creates a new one, or queues the
 * request when the key's connection limit is reached; a released thread goes idle and lets the
 * queue move on, and a removed one leaves the pool's hashes. Those hashes have no lock, so the
 * slots that change them must run in the manager's thread. At the application's end drainPool()
 * posts on_aboutToQuit(), which repeats until no record is left and then ends the pool's thread.
 */
#include "controller/http/networkmanager.h"
#include "controller/http/urlkeys.h"

#include "controller/http/httptrace.h"
#include "controller/http/networkworkerthread.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/utilities.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTimer>

// Set under s_InstanceMutext by getInstance() and cleared by on_finished(), so the next
// getInstance() after the pool has ended creates a new one.
QAtomicPointer<NetworkManagerThread> NetworkManagerThread::s_NetworkManagerThread;
QMutex NetworkManagerThread::s_InstanceMutext;

namespace {
// A maximum of 0, or a negative one other than -1, could never be satisfied
// once the key has a record: such a request would wait for ever.
int effectiveMaximum(int maximum)
{
    // -1 stays -1 and means no limit, and 4 stays 4; 0 and -5 become 1, the smallest limit that
    // checkConcurrentConnection() can satisfy.
    return (maximum == -1 || maximum > 0) ? maximum : 1;
}

void forwardLog(LogMessage::MessageType t, LogMessage::MessageLevel level, const QString& message,
                const QString& source)
{
    Diagnostics::log(t, level, message, source);
}
} // namespace

NetworkManager::NetworkManager(QObject* parent)
    : AbstractNetworkThreader(parent)
{
    AbstractNetworker::registerMetaTypes();
    // With a direct connection the message is logged in the emitting thread during the emit,
    // without waiting for an event loop.
    connect(this, &NetworkManager::writeLog, this, &forwardLog, Qt::DirectConnection);
}

NetworkManager::~NetworkManager()
{
    if (HttpTrace::enabled(255))
        trace("~NetworkManager", __LINE__, QStringLiteral("DELETED"));
    // Frees the records only; the worker threads that they list by pointer are not deleted with
    // them.
    qDeleteAll(m_NetworkWorkerThreadStocks);
}

NetworkManager* NetworkManager::getInstance()
{
    return NetworkManagerThread::getInstance()->networkManager();
}

void NetworkManager::trace(const char* function, int line, const QString& message)
{
    emit writeLog(LogMessage::Http, LogMessage::Trace,
                  HttpTrace::prefix(this, function, "controller/NetworkManager", line) + message,
                  QStringLiteral("0"));
}

int NetworkManager::runningCount(const QString& key) const
{
    // value() gives null for an unknown key, where operator[] would insert an entry and make
    // isEmpty() false.
    const NetworkWorkerThreadStock* stock = m_NetworkWorkerThreadStocks.value(key);
    return stock ? stock->m_RunningThreads.size() : 0;
}

int NetworkManager::idleCount(const QString& key) const
{
    const NetworkWorkerThreadStock* stock = m_NetworkWorkerThreadStocks.value(key);
    return stock ? stock->m_IdleThreads.size() : 0;
}

int NetworkManager::waitingCount(const QString& key) const
{
    const NetworkWorkerThreadStock* stock = m_NetworkWorkerThreadStocks.value(key);
    return stock ? stock->m_WaitingThreads.size() : 0;
}

void NetworkManager::on_get(AbstractNetworker* networker, const QUrl& url, const HTTPShortcut& httpShortcut,
                            const QByteArray& outputBodyData, const HttpHeaderData& outputHeaderData,
                            AbstractNetworker::RequestParameter parameters)
{
    serve(networker, GET, url, httpShortcut, outputBodyData, outputHeaderData, parameters);
}

void NetworkManager::on_post(AbstractNetworker* networker, const QUrl& url, const HTTPShortcut& httpShortcut,
                             const QByteArray& outputBodyData, const HttpHeaderData& outputHeaderData,
                             AbstractNetworker::RequestParameter parameters)
{
    serve(networker, POST, url, httpShortcut, outputBodyData, outputHeaderData, parameters);
}

void NetworkManager::serve(AbstractNetworker* networker, NetworkMethod method, const QUrl& url,
                           const HTTPShortcut& shortcut, const QByteArray& body, const HttpHeaderData& fields,
                           AbstractNetworker::RequestParameter parameters)
{
    // Written back into the parameters because later checks read the limit from the thread that
    // carries the request, not from this call.
    parameters.maxConnections = effectiveMaximum(parameters.maxConnections);
    const QString key = UrlKeys::urlToSocketKey(url);
    // A request held back by its limit gets a thread of its own that waits
    // unstarted: an idle thread handed to it would serve it at once.
    if (!checkConcurrentConnection(key, parameters.maxConnections)) {
        NetworkWorkerThreadStock*& stock = m_NetworkWorkerThreadStocks[key];
        if (!stock)
            stock = new NetworkWorkerThreadStock;
        stock->m_WaitingThreads.append(
            new NetworkWorkerThread(this, networker, method, url, shortcut, body, fields, parameters));
        return;
    }
    NetworkWorkerThread* thread =
        acquireNetworkWorkerThread(key, networker, method, url, shortcut, body, fields, parameters);
    startNetworkWorkerThread(key, thread);
}

NetworkWorkerThread* NetworkManager::acquireNetworkWorkerThread(const QString& key, AbstractNetworker* networker,
                                                                NetworkMethod method, const QUrl& url,
                                                                const HTTPShortcut& shortcut, const QByteArray& body,
                                                                const HttpHeaderData& fields,
                                                                AbstractNetworker::RequestParameter parameters)
{
    NetworkWorkerThreadStock* stock = m_NetworkWorkerThreadStocks.value(key);
    if (stock && !stock->m_IdleThreads.isEmpty()) {
        // The thread that has been idle longest is taken. Its key entry stays in place, and the
        // start that follows writes the same key again.
        NetworkWorkerThread* thread = stock->m_IdleThreads.takeFirst();
        resetNetworkWorkerThread(thread, networker, method, url, shortcut, body, fields, parameters);
        return thread;
    }
    return new NetworkWorkerThread(this, networker, method, url, shortcut, body, fields, parameters);
}

// Files a thread under its key and starts it, or parks it when the limit forbids a start. The
// limit comes from the thread's own parameters, so a reused thread must carry its new request
// before it gets here.
void NetworkManager::startNetworkWorkerThread(const QString& key, NetworkWorkerThread* thread)
{
    const bool allowed = checkConcurrentConnection(key, thread->parameters().maxConnections);
    // The reference points into the hash: operator[] inserts a null pointer for a new key, and the
    // assignment below files the new record in its place.
    NetworkWorkerThreadStock*& stock = m_NetworkWorkerThreadStocks[key];
    if (!stock)
        stock = new NetworkWorkerThreadStock;
    if (allowed) {
        stock->m_RunningThreads.append(thread);
        // Only a thread put to run gets a key entry. Release and removal requests from a thread
        // without one are ignored.
        m_NetworkWorkerThreadKeys.insert(thread, key);
        thread->MonitoredThread::start(QThread::InheritPriority);
    } else {
        stock->m_WaitingThreads.append(thread);
    }
}

// Applies the strictest limit among the new request and the running ones; running requests with no
// limit neither tighten it nor count. With maximum 4 and running limits of 2, -1 and 6, the limit
// becomes 2 and the count 2, so the answer is no. A request with no limit of its own passes
// whatever runs.
bool NetworkManager::checkConcurrentConnection(const QString& key, int maximum) const
{
    if (maximum == -1)
        return true;
    const NetworkWorkerThreadStock* stock = m_NetworkWorkerThreadStocks.value(key);
    if (!stock)
        return true;
    int limit = maximum;
    int count = 0;
    for (NetworkWorkerThread* running : stock->m_RunningThreads) {
        const int own = running->parameters().maxConnections;
        if (own == -1)
            continue;
        limit = qMin(limit, own);
        ++count;
    }
    return limit > count;
}

// Moves a thread from running to idle but keeps its key entry, by which a later removal finds the
// record. The queue is looked at last, when the freed place and the idle thread can both serve it.
void NetworkManager::on_releaseNetworkWorkerThreadRequested(NetworkWorkerThread* thread)
{
    const QString key = m_NetworkWorkerThreadKeys.value(thread);
    NetworkWorkerThreadStock* stock = m_NetworkWorkerThreadStocks.value(key);
    if (!stock || !m_NetworkWorkerThreadKeys.contains(thread)) {
        // A thread the pool has let go deletes itself when its loop ends.
        return;
    }
    stock->m_RunningThreads.removeAll(thread);
    // Keeps a thread that is released twice from being listed twice, and so from being handed to
    // two requests.
    if (!stock->m_IdleThreads.contains(thread))
        stock->m_IdleThreads.append(thread);
    startWaitingNetworkWorkerThread(key);
}

void NetworkManager::startWaitingNetworkWorkerThread(const QString& key)
{
    NetworkWorkerThreadStock* stock = m_NetworkWorkerThreadStocks.value(key);
    if (!stock || stock->m_WaitingThreads.isEmpty())
        return;
    // Walking backwards keeps the indexes still to come valid when an entry is removed. The limit
    // is tested on every turn, because a request started a turn earlier has used up a connection;
    // a refusal does not end the walk, since another entry may carry a higher limit.
    for (int i = stock->m_WaitingThreads.size() - 1; i >= 0; --i) {
        NetworkWorkerThread* waiting = stock->m_WaitingThreads.at(i);
        if (!checkConcurrentConnection(key, waiting->parameters().maxConnections))
            continue;
        // Taken off the queue before the start, or the thread would be listed as waiting and
        // running at once.
        stock->m_WaitingThreads.removeAt(i);
        if (!stock->m_IdleThreads.isEmpty()) {
            NetworkWorkerThread* idle = stock->m_IdleThreads.first();
            if (resetNetworkWorkerThread(waiting, idle)) {
                stock->m_IdleThreads.removeFirst();
                delete waiting;
                // The idle thread carries the waiting request now, with its limit.
                m_NetworkWorkerThreadKeys.remove(idle);
                startNetworkWorkerThread(key, idle);
            } else {
                delete waiting;
            }
        } else {
            startNetworkWorkerThread(key, waiting);
        }
        if (i > stock->m_WaitingThreads.size())
            i = stock->m_WaitingThreads.size();
    }
}

void NetworkManager::on_removeNetworkWorkerThreadRequested(NetworkWorkerThread* thread)
{
    if (!m_NetworkWorkerThreadKeys.contains(thread))
        return;
    // take() drops the key entry first, so a release still queued from this thread finds no key
    // and is ignored.
    const QString key = m_NetworkWorkerThreadKeys.take(thread);
    NetworkWorkerThreadStock* stock = m_NetworkWorkerThreadStocks.value(key);
    if (!stock)
        return;
    stock->m_RunningThreads.removeAll(thread);
    stock->m_IdleThreads.removeAll(thread);
    stock->m_WaitingThreads.removeAll(thread);
    // The record goes with its last thread. on_aboutToQuit() depends on this, as it ends the
    // pool's thread only once the hash is empty.
    if (stock->m_RunningThreads.isEmpty() && stock->m_IdleThreads.isEmpty() && stock->m_WaitingThreads.isEmpty()) {
        m_NetworkWorkerThreadStocks.remove(key);
        delete stock;
    }
}

void NetworkManager::on_aboutToQuit()
{
    if (m_NetworkWorkerThreadStocks.isEmpty()) {
        if (HttpTrace::enabled(255))
            trace("on_aboutToQuit", __LINE__, QStringLiteral("thread()->quit()"));
        thread()->quit();
        return;
    }
    const QList<NetworkWorkerThreadStock*> stocks = m_NetworkWorkerThreadStocks.values();
    for (NetworkWorkerThreadStock* stock : stocks) {
        // Waiting threads were never started, so they have no loop to end and can be deleted at
        // once. With the list emptied first, a release during the drain finds none of them to
        // start.
        while (!stock->m_WaitingThreads.isEmpty())
            delete stock->m_WaitingThreads.takeLast();
        // The loop runs over a copy, so a thread that leaves the record meanwhile does not shift
        // the indexes.
        const QList<NetworkWorkerThread*> running = stock->m_RunningThreads;
        for (int i = running.size() - 1; i >= 0; --i)
            deleteNetworkWorker(running.at(i));
        const QList<NetworkWorkerThread*> idle = stock->m_IdleThreads;
        for (int i = idle.size() - 1; i >= 0; --i)
            deleteNetworkWorker(idle.at(i));
    }
    // Records whose threads were only waiting are gone with them.
    for (auto it = m_NetworkWorkerThreadStocks.begin(); it != m_NetworkWorkerThreadStocks.end();) {
        NetworkWorkerThreadStock* stock = it.value();
        if (stock->m_RunningThreads.isEmpty() && stock->m_IdleThreads.isEmpty() && stock->m_WaitingThreads.isEmpty()) {
            delete stock;
            it = m_NetworkWorkerThreadStocks.erase(it);
        } else {
            ++it;
        }
    }
    if (HttpTrace::enabled(255))
        trace("on_aboutToQuit", __LINE__, QStringLiteral("recall on_aboutToQuit() in 100ms"));
    // Running and idle threads need time to leave the pool, so the drain looks again every 100 ms.
    // The timer fires in the manager's thread, whose event loop keeps handling removal requests in
    // between.
    QTimer::singleShot(100, this, &NetworkManager::on_aboutToQuit);
}

// Asks existingInstance(), not getInstance(), so that ending an application that made no request
// does not create the pool. The call is queued because the hashes belong to the manager's thread.
void NetworkManagerThread::drainPool()
{
    NetworkManagerThread* thread = existingInstance();
    NetworkManager* manager = thread ? thread->networkManager() : nullptr;
    if (manager)
        QMetaObject::invokeMethod(manager, &NetworkManager::on_aboutToQuit, Qt::QueuedConnection);
}

NetworkManagerThread* NetworkManagerThread::existingInstance()
{
    return s_NetworkManagerThread.loadAcquire();
}

// Double-checked creation: the first look costs no lock, and the second, under the mutex, keeps
// two threads from each creating a pool. The constructor waits for the manager, so other first
// callers stay blocked on the mutex until the manager exists.
NetworkManagerThread* NetworkManagerThread::getInstance()
{
    if (!s_NetworkManagerThread.loadAcquire()) {
        QMutexLocker lock(&s_InstanceMutext);
        if (!s_NetworkManagerThread.loadAcquire())
            s_NetworkManagerThread.storeRelease(new NetworkManagerThread);
    }
    return s_NetworkManagerThread.loadAcquire();
}

NetworkManagerThread::NetworkManagerThread()
{
    // A first request may come from any thread. Moving the object to the application's thread
    // makes the queued on_finished() run there, in a loop that outlives the pool's thread.
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
    connect(this, &QThread::finished, this, &NetworkManagerThread::on_finished, Qt::QueuedConnection);
    connect(this, &NetworkManagerThread::writeLog, this, &forwardLog, Qt::DirectConnection);
    MonitoredThread::start(QThread::InheritPriority);
    // Polls every 10 ms until run() has published the manager, so that
    // NetworkManager::getInstance() does not return null right after creation.
    while (!isRunning() || !m_NetworkManager.loadAcquire())
        QThread::msleep(10);
}

NetworkManagerThread::~NetworkManagerThread()
{
    if (HttpTrace::enabled(255))
        emit writeLog(LogMessage::Http, LogMessage::Trace,
                      HttpTrace::prefix(this, "~NetworkManagerThread", "controller/NetworkManagerThread", __LINE__)
                          + QLatin1String("DELETED"),
                      QStringLiteral("-2"));
}

void NetworkManagerThread::run()
{
    // Created here and not in the constructor, so that the manager belongs to this thread and its
    // queued slots run in the loop below.
    auto* manager = new NetworkManager;
    m_NetworkManager.storeRelease(manager);
    if (HttpTrace::enabled(255))
        emit writeLog(LogMessage::Http, LogMessage::Trace,
                      HttpTrace::prefix(this, "run", "controller/NetworkManagerThread", __LINE__)
                          + QLatin1String("START EVENT LOOP"),
                      QStringLiteral("-2"));
    exec();
    if (HttpTrace::enabled(255))
        emit writeLog(LogMessage::Http, LogMessage::Trace,
                      HttpTrace::prefix(this, "run", "controller/NetworkManagerThread", __LINE__)
                          + QLatin1String("EVENT LOOP STOPPED"),
                      QStringLiteral("-2"));
    // Null is published before the delete, so that whoever asks for the manager from now on gets
    // null and not a pointer to a deleted object.
    m_NetworkManager.storeRelease(nullptr);
    delete manager;
}

void NetworkManagerThread::on_finished()
{
    // Clears the pointer only if it still names this object, then leaves the deletion to the event
    // loop, since the object is still inside its own slot.
    s_NetworkManagerThread.testAndSetOrdered(this, nullptr);
    deleteLater();
}

#include "moc_networkmanager.cpp"
