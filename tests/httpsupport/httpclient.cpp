/*
 * Sends one HTTP request at a time through an FHttp, blocks until it ends or the wait runs out,
 * and gathers the outcome into a Fetched. get() and post() both go through request(), which clears
 * the trace that the constructor's connection fills. Before main, a static initialiser points
 * QSettings at a temporary folder.
 */
#include "tests/httpsupport/httpclient.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include "controller/http/httpsettings.h"

namespace {
QTemporaryDir& settingsFolder()
{
    // Made on the first call, so the initialiser below can use it whatever the order of globals.
    static QTemporaryDir dir;
    return dir;
}

const bool s_SettingsRedirected = [] {
    const QString path = settingsFolder().path();
    qputenv("XDG_CONFIG_HOME", path.toLocal8Bit());
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, path);
        QSettings::setPath(format, QSettings::SystemScope, path + QStringLiteral("/system"));
    }
    return true;
}();
} // namespace

QString httpTestSettingsFolder()
{
    return s_SettingsRedirected ? settingsFolder().path() : QString();
}

HttpClient::HttpClient(const HTTPShortcut& shortcut, NetworkAuthenticationCache* shared)
    : m_Cache(shared ? shared : new NetworkAuthenticationCache(&m_Owner))
    , m_Http(new FHttp(shortcut, m_Cache))
{
    // A cache made above got m_Owner through its constructor; a shared one has to be told.
    if (shared)
        shared->addOwner(&m_Owner);
    QObject::connect(m_Http, &AbstractNetworker::writeLog, &m_Owner,
                     [this](LogMessage::MessageType, LogMessage::MessageLevel, const QString& text) { m_Trace << text; });
}

HttpClient::~HttpClient()
{
    // The networker holds the cache's pointer, so it goes before this owner lets go of the cache.
    delete m_Http;
    m_Cache->removeOwner(&m_Owner);
}

Fetched HttpClient::get(const QString& url, const HttpHeaderData& fields, int waitMs)
{
    return request(QStringLiteral("GET"), url, QByteArray(), fields, waitMs);
}

Fetched HttpClient::post(const QString& url, const QByteArray& body, const HttpHeaderData& fields, int waitMs)
{
    return request(QStringLiteral("POST"), url, body, fields, waitMs);
}

Fetched HttpClient::request(const QString& method, const QString& url, const QByteArray& body,
                            const HttpHeaderData& fields, int waitMs)
{
    FHttpRequestHeader header;
    header.m_Method = method;
    header.m_Url = QUrl(url);
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it)
        header.m_Fields.insert(it.key(), it.value());
    QSignalSpy spy(m_Http, &FHttp::requestFinished);
    m_Trace.clear();
    m_Http->request(header, body, true, true);
    Fetched result;
    // wait() sees only signals that arrive while it waits, so one emitted inside request() is
    // counted first.
    result.finished = spy.count() > 0 || spy.wait(waitMs);
    // Trace lines arrive queued; let them in.
    QCoreApplication::processEvents();
    result.error = m_Http->m_NetworkError;
    result.status = m_Http->m_StatusCode;
    result.body = m_Http->readAll();
    result.fields = m_Http->m_InputHeaderData;
    result.redirectedUrl = m_Http->m_RedirectedUrl;
    result.trace = m_Trace;
    return result;
}

void setRetries(const QString& scheme)
{
    HttpSettings::setRetryOnError(!scheme.isEmpty());
    HttpSettings::setRetriesScheme(scheme);
}
