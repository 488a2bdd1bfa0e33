#ifndef ZEL_GUINETWORKMANAGER_H
#define ZEL_GUINETWORKMANAGER_H

#include "controller/http/abstractnetworker.h"
#include "controller/http/networkauthentication.h"
#include "exe-monitor/config/httpshortcut.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QSslKey>
#include <QString>

#include <functional>

class NetworkWorker;
class PKCS12Context;
class QSslSocket;

// The GUI-thread relay of the HTTP workers: workers may show no dialog, so
// they ask it by signal and it answers by invoking their slots, queued. It
// serves login-box requests one at a time, in arrival order, and shares an
// accepted answer with the waiting requests of the same authentication
// cache. While it holds a request it is an owner of the worker, which keeps
// the worker's thread alive.
class AbstractGUINetworkThreader : public QObject {
    Q_OBJECT
public:
    // One queued login-box request. The generation is the worker's request
    // number when it asked: an answer for an older request is dropped. The
    // cache generation is its cache's when the worker last looked into it.
    struct LoginBoxRequester {
        long m_AuthenticationScheme = 0;
        NetworkWorker* m_NetworkWorker = nullptr;
        HTTPShortcut m_HTTPShortcut;
        NetworkAuthentication m_NetworkAuthentication;
        bool m_ProxyAuthentication = false;
        quint64 m_RequestGeneration = 0;
        quint64 m_CacheGeneration = 0;
    };

    explicit AbstractGUINetworkThreader(QObject* parent = nullptr);
    ~AbstractGUINetworkThreader() override;

    // Shows one login box and writes the answer into the authentication.
    virtual void loginBoxRequested(const HTTPShortcut& shortcut, NetworkAuthentication* authentication) = 0;

    int queuedLoginBoxCount() const { return m_LoginBoxRequesters.size(); }

    static void emit_abort(NetworkWorker* worker);
    static void emit_pemCertificateLoaded(NetworkWorker* worker, const QSslCertificate& certificate,
                                          const QSslKey& key);
    static void emit_pkcs12CertificateLoaded(NetworkWorker* worker, PKCS12Context* context);

protected slots:
    virtual void on_clientCertificateRequested(NetworkWorker* networkWorker, const HTTPShortcut& httpShortcut) = 0;
    virtual void on_sslAuthorizationRequested(QSslSocket* socket, const QSsLErrorList& errors,
                                              NetworkAuthenticationCache* networkAuthenticationCache) = 0;
    void on_loginBoxRequested(NetworkWorker* networkWorker, long authenticationScheme,
                              const HTTPShortcut& httpShortcut, const NetworkAuthentication& networkAuthentication,
                              bool proxyAuthentication, quint64 requestGeneration, quint64 cacheGeneration);
    void on_loginBoxCancelled(NetworkWorker* networkWorker);
    void on_singleShot();

private:
    static void sendLoginBoxClosed(const LoginBoxRequester& requester, const NetworkAuthentication& authentication);
    bool answerFromCache(const LoginBoxRequester& requester, NetworkAuthenticationCache* cache);
    void serveWithBox(LoginBoxRequester served, NetworkAuthenticationCache* cache);
    bool repeatsScriptedLogin(const LoginBoxRequester& requester);
    void recordScriptedLogin(const LoginBoxRequester& requester);
    bool wasAnsweredByScript(const LoginBoxRequester& requester);

    // What a script confirmed, or the cache answered, for one request
    // while the answers are scripted: the worker, its request generation
    // and what was asked (proxy or server, realm).
    struct ScriptedLogin {
        QPointer<NetworkWorker> m_NetworkWorker;
        quint64 m_RequestGeneration = 0;
        QString m_Asked;
    };

    QList<LoginBoxRequester> m_LoginBoxRequesters;
    bool m_Busy = false;
    QList<ScriptedLogin> m_ScriptedLogins;
};

// The relay of the worker pool: it lives in the GUI thread from its
// construction on and shows the login boxes and the trust question.
class GUINetworkManager : public AbstractGUINetworkThreader {
    Q_OBJECT
public:
    explicit GUINetworkManager(QObject* parent = nullptr);
    ~GUINetworkManager() override;

    void loginBoxRequested(const HTTPShortcut& shortcut, NetworkAuthentication* authentication) override;

    // The question's error table, the last error first.
    static QString sslErrorsToHTML(const QList<QSslError>& errors);
    // The trust question for a certificate that failed verification.
    static QString trustQuestion(const QString& peerName, const QString& peerAddress, quint16 peerPort,
                                 const QList<QSslError>& errors, const QSslCertificate& certificate);
    // The key under which a trusted peer certificate is remembered: peer
    // name (or address) and the Base64 SHA-1 of the certificate.
    static QString trustKey(const QString& peerName, const QString& peerAddress, const QString& digest);

    // One client certificate loaded in this run, by certificate file path.
    struct CertificateCapsule {
        QSslCertificate m_Certificate;
        QSslKey m_Key;
        PKCS12Context* m_PKCS12Context = nullptr;
    };

private slots:
    void on_clientCertificateRequested(NetworkWorker* networkWorker, const HTTPShortcut& httpShortcut) override;
    void on_sslAuthorizationRequested(QSslSocket* socket, const QSsLErrorList& errors,
                                      NetworkAuthenticationCache* networkAuthenticationCache) override;

private:
    // The PEM certificate and its decrypted key; false (after its message)
    // when the user is to be left alone.
    bool loadPemCertificate(const HTTPShortcut& shortcut, CertificateCapsule* capsule);
    void trace(const char* function, int line, const QString& message);

    QHash<QString, CertificateCapsule> m_CertificateCache;
};

#endif
