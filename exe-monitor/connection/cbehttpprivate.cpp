/*
 * Carries a runtime's byte stream over HTTP as two chains of requests, each driven on by its own
 * finish signal. The start request uses the poll requester; its answer gives the session URL and
 * the hello, which goes to the decoder. Polling begins only with startSession or startPassThrough,
 * and then each batch feeds the decoder before the next poll goes out. Outgoing bytes gather in
 * one buffer that a single POST at a time empties. The m_end state gates both chains: after close,
 * at most the closing POST still goes out.
 */
#include "exe-monitor/connection/cbehttpprivate.h"

#include "controller/http/fhttp.h"
#include "controller/session/sessiontransport.h"
#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "exe-monitor/foundation/utilities.h"

#include <QThread>
#include <QTimer>

namespace {
const QString PROTOCOL_FIELD = QStringLiteral("X-Zel-Protocol");
const QString FRONT_END_ID2_FIELD = QStringLiteral("X-Zel-FrontEndID2");
const InsensitiveString SESSION_FIELD(QStringLiteral("X-Zel-Session"));
const InsensitiveString PICTURE_URL_FIELD(QStringLiteral("X-Zel-Picture-Url"));
const InsensitiveString COMPONENT_URL_FIELD(QStringLiteral("X-Zel-Component-Url"));
const InsensitiveString NEW_SESSION_FIELD(QStringLiteral("X-Zel-New-Session"));
const QString SEQUENCE_FIELD = QStringLiteral("X-Zel-Sequence");
const QString CLOSE_FIELD = QStringLiteral("X-Zel-Close");

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The server's own URLs may be relative to the application's.
QUrl resolvedField(const QUrl& base, const HttpHeaderData& fields, const InsensitiveString& name)
{
    // A missing or blank field gives an empty URL, which callers can test for. With a base path of
    // /app/start, the value s/7 becomes /app/s/7, while /s/7 stays /s/7.
    const QByteArray value = fields.value(name).trimmed();
    return value.isEmpty() ? QUrl() : base.resolved(QUrl(QString::fromUtf8(value)));
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    // A port left out counts as the scheme's own, so https without a port matches https on 443 but
    // not on 8443.
    const QString scheme = a.scheme().toLower();
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(defaultPort) == b.port(defaultPort);
}
} // namespace

// startFinished tells a refusal by the error text and not by the result, so each refusal has to
// set one. On false, the answer may already hold the rejected session URL.
bool CBEHttpPrivate::readStartAnswer(const QUrl& application, int status, const HttpHeaderData& fields,
                                     const QByteArray& body, StartAnswer& answer, QString& error)
{
    if (status != 200) {
        error = tr("the server answered with status %1").arg(status);
        return false;
    }
    const int feed = body.indexOf('\n');
    if (body.left(feed < 0 ? body.size() : feed).trimmed().isEmpty()) {
        error = tr("the server sent no hello of the runtime");
        return false;
    }
    answer.session = resolvedField(application, fields, SESSION_FIELD);
    if (answer.session.isEmpty()) {
        error = tr("the server named no session");
        return false;
    }
    // Everything of this connection, its cookie and its credentials, goes
    // to the session URL: it must be the server the user named.
    if (!answer.session.isValid() || !sameOrigin(application, answer.session)) {
        error = tr("the session '%1' is not on the application's server").arg(shownUrl(answer.session));
        return false;
    }
    answer.picture = resolvedField(application, fields, PICTURE_URL_FIELD);
    answer.component = resolvedField(application, fields, COMPONENT_URL_FIELD);
    answer.body = body;
    // A body of just HELLO gets a line feed added, so that the hello line is ended before poll
    // data is appended behind it.
    if (feed < 0)
        answer.body += '\n';
    return true;
}

QString CBEHttpPrivate::shownUrl(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

// m_shortcut has to stay declared before m_post and m_poll, since makeRequester reads it while
// they are initialised.
CBEHttpPrivate::CBEHttpPrivate(const HTTPShortcut& shortcut, NetworkAuthenticationCache* cache,
                               const QByteArray& cookie, int connectionId)
    : RuntimeStreamWorker(connectionId)
    , m_shortcut(shortcut)
    , m_application(shortcut.getUrl())
    , m_post(makeRequester(cache))
    , m_poll(makeRequester(cache))
{
    m_poll->m_Timeout = PollTimeoutMs;
    const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(cookie);
    if (!cookies.isEmpty()) {
        for (FHttp* http : {m_post, m_poll}) {
            http->m_Cookie = cookies.first();
            http->m_CookieHost = m_application.host();
            http->m_HasCookie = true;
        }
    }
}

CBEHttpPrivate::~CBEHttpPrivate() = default;

FHttp* CBEHttpPrivate::makeRequester(NetworkAuthenticationCache* cache)
{
    auto* http = new FHttp(m_shortcut, cache);
    http->setParent(this);
    connect(http, &AbstractNetworker::writeLog, this, &CBEHttpPrivate::writeLog);
    // An answer on the poll requester belongs to the start request until startFinished has stored
    // a session URL, and to a poll from then on.
    connect(http, &FHttp::requestFinished, this, [this, http] {
        if (http == m_post)
            postFinished();
        else if (m_session.isEmpty())
            startFinished();
        else
            pollFinished();
    });
    return http;
}

void CBEHttpPrivate::start()
{
    FHttpRequestHeader header;
    header.m_Method = QStringLiteral("GET");
    header.m_Url = m_application;
    header.setValue(PROTOCOL_FIELD, QStringLiteral("1"));
    // The second id only: the first is the key of the listening port.
    header.setValue(FRONT_END_ID2_FIELD, Utilities::getFEID2());
    emit writeLog(LogMessage::NetworkThreads, LogMessage::Detail,
                  tr("Starting the application at '%1'").arg(shownUrl(m_application)));
    m_polling = true;
    m_poll->request(header, QByteArray(), true, true);
}

void CBEHttpPrivate::startFinished()
{
    m_polling = false;
    if (m_end == Closed)
        return;
    StartAnswer answer;
    QString error;
    // An HTTP status outranks the network error: with status 404 the error text names that status,
    // and only a request that got no status shows the network error's own text.
    if (m_poll->m_StatusCode == 0 && m_poll->m_NetworkError != AbstractNetworker::NO_ERROR)
        error = AbstractNetworker::networkErrorToString(m_poll->m_NetworkError);
    else
        readStartAnswer(m_application, m_poll->m_StatusCode, m_poll->m_InputHeaderData, m_poll->readAll(), answer, error);
    if (!error.isEmpty()) {
        emit writeLog(LogMessage::Error, LogMessage::Important,
                      tr("The application at '%1' could not be started: %2").arg(shownUrl(m_application), error));
        emit startFailed(error);
        finish();
        return;
    }
    // Set before announce runs, which resolves relative URLs against it and ignores announcements
    // while it is empty.
    m_session = answer.session;
    // Each requester keeps its own cookie, so one that came with the start answer has to be copied
    // over before the first POST.
    m_post->m_Cookie = m_poll->m_Cookie;
    m_post->m_CookieHost = m_poll->m_CookieHost;
    m_post->m_HasCookie = m_poll->m_HasCookie;
    emit writeLog(LogMessage::NetworkThreads, LogMessage::Detail, tr("Session at '%1'").arg(shownUrl(m_session)));
    emit started(m_poll->m_Host, answer.picture, answer.component);
    announce(m_poll->m_InputHeaderData);
    m_decoder.append(answer.body);
    processInput();
}

void CBEHttpPrivate::startSession(const QString& cacheLocation)
{
    if (m_end != Open || m_decoder.stage() != RuntimeStreamDecoder::AwaitingSession)
        return;
    beginSession(cacheLocation);
    // What came with the start answer after the hello, once the caller goes on.
    QMetaObject::invokeMethod(this, &CBEHttpPrivate::processInput, Qt::QueuedConnection);
    poll();
}

QByteArray CBEHttpPrivate::startPassThrough()
{
    // A report stream gets its first poll here, as startSession does for other sessions. The bytes
    // the decoder still holds are returned, and the caller must pass them on before anything
    // received later.
    if (m_decoder.startPassThrough())
        poll();
    return m_decoder.takeAll();
}

void CBEHttpPrivate::close()
{
    if (m_end != Open)
        return;
    m_end = Closing;
    if (m_session.isEmpty()) {
        finish();
        return;
    }
    // The timer runs whatever becomes of the closing POST. If another POST is still out, post
    // returns at once and postFinished sends the closing one after it, within the same three
    // seconds.
    QTimer::singleShot(CloseGraceMs, this, &CBEHttpPrivate::finish);
    post();
}

void CBEHttpPrivate::poll()
{
    if (m_polling || m_end != Open)
        return;
    FHttpRequestHeader header;
    header.m_Method = QStringLiteral("GET");
    header.m_Url = m_session;
    // Tells the server how many batches have arrived: after three answers with status 200 the
    // header carries 3, until a fourth one comes.
    header.setValue(SEQUENCE_FIELD, QString::number(m_batchesReceived));
    m_polling = true;
    m_poll->request(header, QByteArray(), true, true);
}

void CBEHttpPrivate::pollFinished()
{
    m_polling = false;
    if (m_end != Open)
        return;
    const int status = m_poll->m_StatusCode;
    // Looked at ahead of the network error, so that an ended session gets its own message even if
    // the requester reports an error too.
    if (status == 410) {
        emit writeLog(LogMessage::Error, LogMessage::Important,
                      tr("The application server ended the session at '%1'").arg(shownUrl(m_session)));
        finish();
        return;
    }
    if (m_poll->m_NetworkError != AbstractNetworker::NO_ERROR) {
        fail(tr("poll failed: %1").arg(AbstractNetworker::networkErrorToString(m_poll->m_NetworkError)));
        return;
    }
    m_post->m_Cookie = m_poll->m_Cookie;
    m_post->m_CookieHost = m_poll->m_CookieHost;
    m_post->m_HasCookie = m_poll->m_HasCookie;
    announce(m_poll->m_InputHeaderData);
    if (status == 200) {
        // A 200 with an empty body counts as a batch too. Other statuses leave the count alone, so
        // the next poll repeats its number.
        ++m_batchesReceived;
        receiveBody(m_poll->readAll());
    }
    poll();
}

// One POST at a time: what is written meanwhile goes with the next one. The
// body stays as sent until it is acknowledged, so a resent POST carries the
// same bytes and the zlib streams stay in step.
void CBEHttpPrivate::post()
{
    // Nothing may follow the closing POST, and bytes queued while a POST is out wait until
    // postFinished calls again.
    if (m_posting || m_end == Closed || m_closeSent)
        return;
    const bool closing = m_end == Closing;
    if (m_outgoing.isEmpty() && !closing)
        return;
    // If A goes out as POST 1 and B and C are queued meanwhile, POST 2 carries B and C together.
    m_unacknowledged.swap(m_outgoing);
    m_outgoing.clear();
    FHttpRequestHeader header;
    header.m_Method = QStringLiteral("POST");
    header.m_Url = m_session;
    header.setValue(SEQUENCE_FIELD, QString::number(++m_postSequence));
    if (closing) {
        header.setValue(CLOSE_FIELD, QStringLiteral("1"));
        m_closeSent = true;
    }
    m_posting = true;
    m_post->request(header, m_unacknowledged, true, true);
}

void CBEHttpPrivate::postFinished()
{
    m_posting = false;
    if (m_end == Closed)
        return;
    if (m_post->m_NetworkError != AbstractNetworker::NO_ERROR) {
        fail(tr("sending to the application failed: %1")
                 .arg(AbstractNetworker::networkErrorToString(m_post->m_NetworkError)));
        return;
    }
    m_unacknowledged.clear();
    // With one POST out at a time, an answer seen with m_closeSent set is the closing POST's.
    // Otherwise whatever gathered meanwhile, or a close that had to wait, goes out now.
    if (m_closeSent)
        finish();
    else
        post();
}

void CBEHttpPrivate::receiveBody(const QByteArray& body)
{
    if (body.isEmpty() || m_end != Open)
        return;
    m_decoder.append(body);
    processInput();
}

void CBEHttpPrivate::queueForRuntime(const QByteArray& bytes)
{
    m_outgoing += bytes;
}

void CBEHttpPrivate::flushToRuntime()
{
    post();
}

// A cookie without a domain belongs to the host that set it; handed to a
// connection of another host it must not follow there.
void CBEHttpPrivate::announce(const HttpHeaderData& fields)
{
    const QList<QByteArray> values = fields.values(NEW_SESSION_FIELD);
    for (const QByteArray& value : values) {
        const QUrl url = m_session.isEmpty() ? QUrl() : m_session.resolved(QUrl(QString::fromUtf8(value.trimmed())));
        // A bad value is logged, cut to 200 bytes, and skipped; the values after it are still
        // handled.
        if (!url.isValid() || !isWebScheme(url.scheme().toLower())) {
            emit writeLog(LogMessage::Error, LogMessage::Important,
                          tr("Announced application ignored: '%1'").arg(QString::fromUtf8(value.left(200))));
            continue;
        }
        QByteArray cookie;
        if (m_poll->m_HasCookie) {
            QNetworkCookie handed = m_poll->m_Cookie;
            if (handed.domain().isEmpty())
                handed.setDomain(m_session.host());
            cookie = handed.toRawForm(QNetworkCookie::Full);
        }
        emit writeLog(LogMessage::NetworkThreads, LogMessage::Detail,
                      tr("The server announced the application at '%1'").arg(shownUrl(url)));
        emit applicationAnnounced(url, cookie);
    }
}

void CBEHttpPrivate::fail(const QString& reason)
{
    // Once the state is Closed, a late failure is neither logged nor finished again.
    if (m_end == Closed)
        return;
    emit writeLog(LogMessage::Error, LogMessage::Important, tr("Application server: %1; session ended").arg(reason));
    finish();
}

#include "moc_cbehttpprivate.cpp"
