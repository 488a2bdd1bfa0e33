/*
 * Sends an HTTP request through the inherited get and post and keeps the answer in public members.
 * The method request adds the stored cookie where it matches and picks the verb; both callbacks
 * end in finished, which stores the whole answer, clears the busy flag and then lets
 * requestFinishedInt take up a new cookie and emit the signals. Results are therefore complete by
 * the time a slot of requestFinished runs. The authentication cache is held as a bare pointer, and
 * the factories differ in who keeps it alive.
 */
#include "controller/http/fhttp.h"

#include "controller/http/httptrace.h"
#include "controller/http/networkauthentication.h"
#include "exe-monitor/foundation/utilities.h"

#include <QDateTime>
#include <QHostAddress>

FHttpRequestHeader::FHttpRequestHeader(const QString& accept)
{
    m_Fields[InsensitiveString(QStringLiteral("Accept"))] = accept.toLocal8Bit();
}

void FHttpRequestHeader::setValue(const QString& name, const QString& value)
{
    m_Fields[InsensitiveString(name)] = value.toLocal8Bit();
}

QString FHttpRequestHeader::toString() const
{
    QString text;
    const QList<InsensitiveString> names = m_Fields.uniqueKeys();
    for (const InsensitiveString& name : names) {
        const QList<QByteArray> values = m_Fields.values(name);
        // values() lists the last inserted value first, so the walk goes backwards to print in
        // order of insertion: after inserting a and then b it returns b, a and the text shows a,
        // b.
        for (int i = values.size() - 1; i >= 0; --i)
            text += name + QLatin1String(": ") + QString::fromLatin1(values.at(i).constData()) + QLatin1Char('\n');
    }
    return text;
}

FHttp::FHttp(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache, AbstractNetworkThreader* threader)
    : AbstractNetworker(threader)
    , m_HttpShortcut(shortcut)
    , m_NetworkAuthenticationCache(cache)
{
}

FHttp::~FHttp()
{
    if (Utilities::debugHttp() != 0)
        emit writeLog(LogMessage::Http, LogMessage::Trace, QStringLiteral("DELETED"));
}

// Takes no share of the cache: the caller has to keep it alive for as long as the object.
FHttp* FHttp::createInstance(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache)
{
    return new FHttp(shortcut, cache);
}

FHttp* FHttp::createSharing(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache)
{
    auto* http = new FHttp(shortcut, cache);
    cache->addOwner(http);
    // The cache is the context of the connection, so if it dies first the lambda is dropped with
    // it. The signal comes from the QObject destructor, when http is good as an address only.
    QObject::connect(http, &QObject::destroyed, cache, [cache, http] { cache->removeOwner(http); });
    return http;
}

FHttp* FHttp::createStandalone()
{
    QObject anchor;
    auto* cache = new NetworkAuthenticationCache(&anchor);
    FHttp* http = createSharing(HTTPShortcut(), cache);
    // Released after createSharing has added the new object, so that the cache is not left without
    // an owner in between.
    cache->removeOwner(&anchor);
    return http;
}

// Domain matching as RFC 6265 has it: the host is the domain, or ends with
// "." and the domain; a Secure cookie goes over https only.
bool FHttp::cookieMatches(const QNetworkCookie& cookie, const QString& setBy, const QUrl& url,
                          const QDateTime& now)
{
    const QString host = url.host().toLower();
    QString domain = cookie.domain().toLower();
    // ".example.org" and "example.org" mean the same domain; without the dot removed, the host
    // "example.org" would fail the equality test below.
    if (domain.startsWith(QLatin1Char('.')))
        domain.remove(0, 1);
    if (domain.isEmpty()) {
        if (host != setBy.toLower())
            return false;
    } else if (host != domain) {
        QHostAddress literal;
        if (literal.setAddress(host) || !host.endsWith(QLatin1Char('.') + domain))
            return false;
    }
    if (!cookie.path().isEmpty() && !url.path().startsWith(cookie.path()))
        return false;
    // A session cookie carries no expiry date to compare, so it is kept out of the test.
    if (!cookie.isSessionCookie() && cookie.expirationDate() < now)
        return false;
    if (cookie.isSecure() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    return true;
}

void FHttp::request(const FHttpRequestHeader& header, const QByteArray& body, bool retry, bool silent)
{
    m_Url = header.m_Url;
    HttpHeaderData fields = header.m_Fields;
    // The stored cookie replaces a Cookie field set by the caller, but only in this local copy;
    // the caller's header stays as it was.
    if (m_HasCookie && cookieMatches(m_Cookie, m_CookieHost, m_Url, QDateTime::currentDateTime())) {
        fields.remove(HTTP_FIELD_NAME_COOKIE);
        fields.insert(HTTP_FIELD_NAME_COOKIE, m_Cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    }
    m_Busy = true;
    RequestParameter parameters;
    parameters.retry = retry;
    parameters.silent = silent;
    if (header.m_Method.toUpper() == QLatin1String("GET")) {
        // The timeout is passed on for a GET alone; a POST goes with the default of
        // RequestParameter.
        parameters.timeout = m_Timeout;
        get(m_Url, m_HttpShortcut, body, fields, parameters);
    } else {
        post(m_Url, m_HttpShortcut, body, fields, parameters);
    }
    // Drops an unread body of the previous answer. Status, fields and error of that answer stay
    // readable until finished overwrites them.
    m_InputBodyData.clear();
}

QByteArray FHttp::readAll()
{
    QByteArray body;
    // The swap hands the body over without a copy and leaves the member empty, so a second call
    // returns nothing.
    body.swap(m_InputBodyData);
    return body;
}

void FHttp::on_getFinished(const QHostAddress& host, const QUrl& redirectedUrl, int statusCode,
                           const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                           NetworkError networkError)
{
    finished("on_getFinished", host, redirectedUrl, statusCode, inputHeaderData, inputBodyData, networkError);
}

void FHttp::on_postFinished(const QHostAddress& host, const QUrl& redirectedUrl, int statusCode,
                            const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                            NetworkError networkError)
{
    finished("on_postFinished", host, redirectedUrl, statusCode, inputHeaderData, inputBodyData, networkError);
}

void FHttp::finished(const char* function, const QHostAddress& host, const QUrl& redirectedUrl, int statusCode,
                     const HttpHeaderData& inputHeaderData, const QByteArray& inputBodyData,
                     NetworkError networkError)
{
    if (HttpTrace::enabled(255)) {
        // At 255 the trace gives only the number of header fields and of body bytes; their
        // contents are written at 256.
        const bool full = HttpTrace::enabled(256);
        emit writeLog(LogMessage::Http, LogMessage::Trace,
                      HttpTrace::prefix(this, function, "controller/FHttp", __LINE__) + QLatin1String("HOST[")
                          + host.toString() + QLatin1String("] *** URL[") + HttpTrace::safeUrl(redirectedUrl)
                          + QLatin1String("] *** STATUS[") + QString::number(statusCode) + QLatin1String("] *** HEADER[")
                          + (full ? HttpTrace::fields(inputHeaderData) : QString::number(inputHeaderData.size()))
                          + QLatin1String("] *** BODY[")
                          + (full ? Utilities::byteArrayToPrintableAndHexaString(inputBodyData)
                                  : QString::number(inputBodyData.size()))
                          + QLatin1String("] *** ERROR[") + QString::number(int(networkError)) + QLatin1Char(':')
                          + networkErrorToString(networkError) + QLatin1Char(']'));
    }
    m_StatusCode = statusCode;
    m_RedirectedUrl = redirectedUrl;
    m_InputBodyData = inputBodyData;
    m_InputHeaderData = inputHeaderData;
    m_NetworkError = networkError;
    m_Host = host.toString();
    // Cleared before the signals go out, so a slot that asks isBusy() already finds the object
    // free for its next request.
    m_Busy = false;
    requestFinishedInt();
}

void FHttp::requestFinishedInt()
{
    if (m_InputHeaderData.contains(HTTP_FIELD_NAME_CONTENT_TYPE)) {
        const QString type = QString::fromLatin1(m_InputHeaderData.value(HTTP_FIELD_NAME_CONTENT_TYPE));
        if (HttpTrace::enabled(255))
            emit writeLog(LogMessage::Http, LogMessage::Trace, QLatin1String("EMIT CONTENT TYPE[") + type + QLatin1Char(']'));
        emit contentTypeReceived(type);
    }
    if (m_InputHeaderData.contains(HTTP_FIELD_NAME_SET_COOKIE)) {
        const QList<QNetworkCookie> cookies =
            QNetworkCookie::parseCookies(m_InputHeaderData.value(HTTP_FIELD_NAME_SET_COOKIE));
        // A field that yields no cookie leaves the earlier one in place; otherwise the first
        // cookie parsed replaces it.
        if (!cookies.isEmpty()) {
            m_Cookie = cookies.first();
            // The answer came from the last hop of the redirects.
            m_CookieHost = (m_RedirectedUrl.isValid() ? m_RedirectedUrl : m_Url).host();
            m_HasCookie = true;
        }
    }
    // Judged by the network error alone; the status code plays no part, so slots that care about
    // it must read m_StatusCode.
    const bool error = m_NetworkError != NO_ERROR;
    if (HttpTrace::enabled(255))
        emit writeLog(LogMessage::Http, LogMessage::Trace,
                      QLatin1String("EMIT REQUEST FINISHED[") + QLatin1String(error ? "TRUE" : "FALSE") + QLatin1Char(']'));
    // Both signals carry the same value, and done is emitted from this object after the slots of
    // requestFinished: a directly connected slot must use deleteLater, not delete.
    emit requestFinished(error);
    emit done(error);
}

#include "moc_fhttp.cpp"
