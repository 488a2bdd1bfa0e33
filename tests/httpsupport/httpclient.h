#ifndef ZEL_TEST_HTTPCLIENT_H
#define ZEL_TEST_HTTPCLIENT_H

#include "controller/http/abstractnetworker.h"
#include "controller/http/fhttp.h"
#include "controller/http/networkauthentication.h"

#include <QSignalSpy>
#include <QStringList>

// One FHttp request awaited to its end, with the trace lines it produced.
struct Fetched {
    bool finished = false;
    AbstractNetworker::NetworkError error = AbstractNetworker::NO_ERROR;
    int status = 0;
    QByteArray body;
    HttpHeaderData fields;
    QUrl redirectedUrl;
    QStringList trace;
};

class HttpClient {
public:
    // With a shared cache the client is one more owner of it, as the
    // networkers of one application connection are.
    explicit HttpClient(const HTTPShortcut& shortcut = HTTPShortcut(), NetworkAuthenticationCache* shared = nullptr);
    ~HttpClient();

    Fetched get(const QString& url, const HttpHeaderData& fields = HttpHeaderData(), int waitMs = 20000);
    Fetched post(const QString& url, const QByteArray& body, const HttpHeaderData& fields = HttpHeaderData(),
                 int waitMs = 20000);
    Fetched request(const QString& method, const QString& url, const QByteArray& body,
                    const HttpHeaderData& fields, int waitMs);

    FHttp* http() { return m_Http; }
    NetworkAuthenticationCache* cache() { return m_Cache; }

private:
    QObject m_Owner;
    NetworkAuthenticationCache* m_Cache;
    FHttp* m_Http;
    QStringList m_Trace;
};

// A networker that keeps the body and error of every GET it asked, in order.
class RecordingNetworker : public AbstractNetworker {
public:
    explicit RecordingNetworker(AbstractNetworkThreader* threader = nullptr) : AbstractNetworker(threader) {}
    NetworkAuthenticationCache* getNetworkAuthenticationCache() override { return nullptr; }
    void on_getFinished(const QHostAddress&, const QUrl&, int, const HttpHeaderData&, const QByteArray& body,
                        NetworkError error) override
    {
        bodies << body;
        errors << error;
    }
    void on_postFinished(const QHostAddress&, const QUrl&, int, const HttpHeaderData&, const QByteArray&,
                         NetworkError) override {}
    QList<QByteArray> bodies;
    QList<NetworkError> errors;
};

// The user settings (and so the password store) of the process live in a
// temporary folder, set before main: the developer's home is never touched.
QString httpTestSettingsFolder();

// Retries for the request: the monitor's scheme, or none.
void setRetries(const QString& scheme);

#endif
