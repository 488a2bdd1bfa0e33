#ifndef ZEL_NETWORKWORKERTHREAD_H
#define ZEL_NETWORKWORKERTHREAD_H

#include "controller/http/abstractnetworker.h"
#include "exe-monitor/monitor/monitoredthread.h"

#include <QAtomicPointer>
#include <QMutex>
#include <QPointer>

class NetworkWorker;

// One pooled thread of the worker-thread pool: it carries the request that its
// NetworkWorker serves, relays the worker's result to the requester, and after
// each request stays idle for its socket key until its keep-alive timer ends.
// The object lives in the pool's thread; run() and the worker in its own.
class NetworkWorkerThread : public MonitoredThread {
    Q_OBJECT
public:
    NetworkWorkerThread(AbstractNetworkThreader* threader, AbstractNetworker* networker,
                        AbstractNetworkThreader::NetworkMethod method, const QUrl& url,
                        const HTTPShortcut& shortcut, const QByteArray& body, const HttpHeaderData& fields,
                        AbstractNetworker::RequestParameter parameters);
    ~NetworkWorkerThread() override;

    void reset(AbstractNetworker* networker, AbstractNetworkThreader::NetworkMethod method, const QUrl& url,
               const HTTPShortcut& shortcut, const QByteArray& body, const HttpHeaderData& fields,
               AbstractNetworker::RequestParameter parameters);
    void emitQuitRequested();

    // The stored request; the worker writes it when it takes a new one.
    AbstractNetworker* networker() const { return m_Networker.data(); }
    AbstractNetworkThreader::NetworkMethod method() const { return m_NetworkMethod; }
    const QUrl& url() const { return m_Url; }
    const HTTPShortcut& httpShortcut() const { return m_HTTPShortcut; }
    const QByteArray& outputBody() const { return m_OutputBodyData; }
    const HttpHeaderData& outputHeader() const { return m_OutputHeaderData; }
    AbstractNetworker::RequestParameter parameters() const { return m_Parameters; }
    NetworkWorker* networkWorker() const { return m_NetworkWorker.loadAcquire(); }
    bool isSslAvailable() const { return m_IsSslAvailable; }
    NetworkAuthenticationCache* authenticationCache() const { return m_NetworkAuthenticationCache; }
    AbstractGUINetworkThreader* guiNetworkThreader() const { return m_NetworkThreader->getGUINetworkThreader(); }
    void storeRequest(AbstractNetworkThreader::NetworkMethod method, const QUrl& url, const HTTPShortcut& shortcut,
                      const QByteArray& body, const HttpHeaderData& fields,
                      AbstractNetworker::RequestParameter parameters);
    // The scheme asks for TLS when it starts or ends with the letter s.
    static bool isEncryptedScheme(const QString& scheme);
    void writeTrace(const char* function, int line, const QString& message);
    // Sends the results that wait for the worker's release. The worker holds
    // relayMutex() from posting its release to this call, so that the pool
    // cannot hand the thread to another networker in between.
    void relayPendingResults();
    QRecursiveMutex* relayMutex() { return &m_RelayMutex; }

signals:
    void reseted(AbstractNetworkThreader::NetworkMethod networkMethod, const QUrl& url,
                 const HTTPShortcut& httpShortcut, const QByteArray& outputBodyData,
                 const HttpHeaderData& outputHeaderData, AbstractNetworker::RequestParameter parameters,
                 bool mustDisconnect);
    void getFinished(const QHostAddress& peerAddress, const QUrl& redirectedUrl, int statusCode,
                     const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                     AbstractNetworker::NetworkError networkError);
    void postFinished(const QHostAddress& peerAddress, const QUrl& redirectedUrl, int statusCode,
                      const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                      AbstractNetworker::NetworkError networkError);
    void abort(AbstractNetworker* networker);
    void quitRequested();
    void releaseNetworkWorkerThreadRequested(NetworkWorkerThread* networkWorkerThread);
    void removeNetworkWorkerThreadRequested(NetworkWorkerThread* networkWorkerThread);
    void writeLog(LogMessage::MessageType type, LogMessage::MessageLevel level, const QString& message);

public slots:
    // Direct from the worker, in its thread: the result waits for the release.
    void on_getFinished(const QHostAddress& peerAddress, const QUrl& redirectedUrl, int statusCode,
                        const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                        AbstractNetworker::NetworkError networkError);
    void on_postFinished(const QHostAddress& peerAddress, const QUrl& redirectedUrl, int statusCode,
                         const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                         AbstractNetworker::NetworkError networkError);

private slots:
    void on_releaseRequested(int keepalive);
    void on_finished();

protected:
    void timerEvent(QTimerEvent* event) override;
    void run() override;

private:
    void connectNetworker();
    void relayResult(bool post, const QHostAddress& peerAddress, const QUrl& redirectedUrl, int statusCode,
                     const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                     AbstractNetworker::NetworkError networkError);
    void traceEmission(const char* function, int line, const char* text, bool after);

    // A result waits here for the worker's release that follows it, so that
    // the release reaches the pool before the result can provoke the next
    // request there. The worker's thread sends it straight to the networker.
    struct PendingResult {
        bool post = false;
        QHostAddress peerAddress;
        QUrl redirectedUrl;
        int statusCode = 0;
        HttpHeaderData inputHeaderData;
        QByteArray inputBodyData;
        AbstractNetworker::NetworkError networkError = AbstractNetworker::NO_ERROR;
    };

    AbstractNetworkThreader* m_NetworkThreader;
    QAtomicPointer<NetworkWorker> m_NetworkWorker;
    AbstractNetworkThreader::NetworkMethod m_NetworkMethod;
    QUrl m_Url;
    HTTPShortcut m_HTTPShortcut;
    QByteArray m_OutputBodyData;
    HttpHeaderData m_OutputHeaderData;
    AbstractNetworker::RequestParameter m_Parameters;
    bool m_IsSslAvailable;
    int m_KeepAliveTimerId = 0;
    QPointer<AbstractNetworker> m_Networker;
    NetworkAuthenticationCache* m_NetworkAuthenticationCache = nullptr;
    // The pending results and the connections to the networker: the worker's
    // thread relays, the pool's thread reconnects.
    QRecursiveMutex m_RelayMutex;
    QList<PendingResult> m_PendingResults;
    // The networker whose result and log connections are made (compared,
    // never followed), those connections, and whether the request in hand
    // has a result to relay still.
    const AbstractNetworker* m_ConnectedNetworker = nullptr;
    QMetaObject::Connection m_GetConnection, m_PostConnection, m_LogConnection;
    bool m_RelayOpen = false;
};

#endif
