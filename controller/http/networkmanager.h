#ifndef ZEL_NETWORKMANAGER_H
#define ZEL_NETWORKMANAGER_H

#include "controller/http/abstractnetworker.h"
#include "controller/http/guinetworkmanager.h"
#include "exe-monitor/monitor/monitoredthread.h"

#include <QAtomicPointer>
#include <QHash>
#include <QList>
#include <QMutex>

// The worker-thread pool: one NetworkWorkerThread per live connection to a
// socket key (host:port), reused while the server keeps the connection, held
// back under a requester's connection limit. Lives in NetworkManagerThread.
class NetworkManager : public AbstractNetworkThreader {
    Q_OBJECT
public:
    // The pool's record of one socket key.
    class NetworkWorkerThreadStock {
    public:
        virtual ~NetworkWorkerThreadStock() = default;
        QList<NetworkWorkerThread*> m_RunningThreads;
        QList<NetworkWorkerThread*> m_IdleThreads;   // oldest release first
        QList<NetworkWorkerThread*> m_WaitingThreads; // never started
    };

    explicit NetworkManager(QObject* parent = nullptr);
    ~NetworkManager() override;

    static NetworkManager* getInstance();
    AbstractGUINetworkThreader* getGUINetworkThreader() override { return &m_GUINetworkManager; }

    // What the pool holds for a key, for the tests and the debug console.
    int runningCount(const QString& key) const;
    int idleCount(const QString& key) const;
    int waitingCount(const QString& key) const;
    bool isEmpty() const { return m_NetworkWorkerThreadStocks.isEmpty(); }

public slots:
    void on_get(AbstractNetworker* networker, const QUrl& url, const HTTPShortcut& httpShortcut,
                const QByteArray& outputBodyData, const HttpHeaderData& outputHeaderData,
                AbstractNetworker::RequestParameter parameters) override;
    void on_post(AbstractNetworker* networker, const QUrl& url, const HTTPShortcut& httpShortcut,
                 const QByteArray& outputBodyData, const HttpHeaderData& outputHeaderData,
                 AbstractNetworker::RequestParameter parameters) override;
    void on_releaseNetworkWorkerThreadRequested(NetworkWorkerThread* thread) override;
    void on_removeNetworkWorkerThreadRequested(NetworkWorkerThread* thread) override;
    void on_aboutToQuit();

signals:
    void writeLog(LogMessage::MessageType t, LogMessage::MessageLevel level, QString message, QString sourceIdent);

private:
    void serve(AbstractNetworker* networker, NetworkMethod method, const QUrl& url, const HTTPShortcut& shortcut,
               const QByteArray& body, const HttpHeaderData& fields, AbstractNetworker::RequestParameter parameters);
    NetworkWorkerThread* acquireNetworkWorkerThread(const QString& key, AbstractNetworker* networker,
                                                    NetworkMethod method, const QUrl& url,
                                                    const HTTPShortcut& shortcut, const QByteArray& body,
                                                    const HttpHeaderData& fields,
                                                    AbstractNetworker::RequestParameter parameters);
    void startNetworkWorkerThread(const QString& key, NetworkWorkerThread* thread);
    bool checkConcurrentConnection(const QString& key, int maximum) const;
    void startWaitingNetworkWorkerThread(const QString& key);
    void trace(const char* function, int line, const QString& message);

    GUINetworkManager m_GUINetworkManager;
    QHash<QString, NetworkWorkerThreadStock*> m_NetworkWorkerThreadStocks;
    QHash<NetworkWorkerThread*, QString> m_NetworkWorkerThreadKeys;
};

// The pool's thread, created on first use and ended after the monitor's end.
class NetworkManagerThread : public MonitoredThread {
    Q_OBJECT
public:
    static NetworkManagerThread* getInstance();
    // Null when the pool never ran or has ended.
    static NetworkManagerThread* existingInstance();
    NetworkManager* networkManager() const { return m_NetworkManager.loadAcquire(); }
    // At the application's end: the pool ends its workers, then its thread.
    static void drainPool();
    ~NetworkManagerThread() override;

signals:
    void writeLog(LogMessage::MessageType t, LogMessage::MessageLevel level, QString message, QString sourceIdent);

protected:
    void run() override;

private slots:
    void on_finished();

private:
    NetworkManagerThread();

    QAtomicPointer<NetworkManager> m_NetworkManager;
    static QAtomicPointer<NetworkManagerThread> s_NetworkManagerThread;
    static QMutex s_InstanceMutext;
};

#endif
