#ifndef ZEL_FHTTP_H
#define ZEL_FHTTP_H

#include "controller/http/abstractnetworker.h"

#include <QNetworkCookie>

// Method, URL and fields of a request made through FHttp.
class FHttpRequestHeader {
public:
    explicit FHttpRequestHeader(const QString& accept = QStringLiteral("*/*"));
    // Replaces a field of the same name (compared without case), keeping the
    // name as first written.
    void setValue(const QString& name, const QString& value);
    QString toString() const;

    HttpHeaderData m_Fields;
    QString m_Method; // "GET" in any case is a GET, anything else a POST
    QUrl m_Url;
};

// One URL at a time for the rest of the client: sends a request through the
// pool and keeps the answer in its public members. Keeps one cookie from the
// answers and sends it back where its domain, path, expiry and Secure flag
// allow.
class FHttp : public AbstractNetworker {
    Q_OBJECT
public:
    FHttp(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache,
          AbstractNetworkThreader* threader = nullptr);
    ~FHttp() override;

    static FHttp* createInstance(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache);
    // A request object that owns a share of the cache: it may outlive
    // whoever gave it the cache.
    static FHttp* createSharing(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache);
    // A request object with the default shortcut and an authentication
    // cache of its own, which lives as long as the object.
    static FHttp* createStandalone();

    // The shortcut its requests go with, the caller's to adapt before it
    // sends.
    HTTPShortcut& shortcut() { return m_HttpShortcut; }
    void request(const FHttpRequestHeader& header, const QByteArray& body, bool retry, bool silent);
    QByteArray readAll();
    // Set by request, cleared when the answer arrives.
    bool isBusy() const { return m_Busy; }

    NetworkAuthenticationCache* getNetworkAuthenticationCache() override { return m_NetworkAuthenticationCache; }
    void on_getFinished(const QHostAddress& host, const QUrl& redirectedUrl, int statusCode,
                        const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                        NetworkError networkError) override;
    void on_postFinished(const QHostAddress& host, const QUrl& redirectedUrl, int statusCode,
                         const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                         NetworkError networkError) override;

    // Whether the cookie goes with a request to this URL at this time;
    // `setBy` is the host that set it: a cookie without a Domain attribute
    // is host-only and goes to that host alone.
    static bool cookieMatches(const QNetworkCookie& cookie, const QString& setBy, const QUrl& url,
                              const QDateTime& now);

    QByteArray m_InputBodyData;
    int m_StatusCode = 0;
    HttpHeaderData m_InputHeaderData;
    NetworkError m_NetworkError = NO_ERROR;
    QString m_Host;
    QUrl m_Url;
    QUrl m_RedirectedUrl;
    bool m_HasCookie = false;
    QNetworkCookie m_Cookie;
    QString m_CookieHost;
    int m_Timeout = -1;

signals:
    void requestFinished(bool error);
    void done(bool error);
    void contentTypeReceived(const QString& contentType);

private:
    void finished(const char* function, const QHostAddress& host, const QUrl& redirectedUrl, int statusCode,
                  const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData, NetworkError networkError);
    void requestFinishedInt();

    HTTPShortcut m_HttpShortcut;
    NetworkAuthenticationCache* m_NetworkAuthenticationCache;
    bool m_Busy = false;
};

#endif
