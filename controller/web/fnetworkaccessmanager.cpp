/*
 * Answers a web page's requests: createRequest() checks the address, then refuses it, runs it
 * through an FHttp wrapped in an FNetworkReply, or leaves it to Qt's own stack. An FNetworkReply
 * delivers its answer in one piece: when the FHttp is done, status, headers and body are copied
 * over and the page engine is signalled. With the client's stack, cookies from the jar are added
 * before the exchange and those in the answer are stored after it. The container may vanish before
 * its requests do, so it is held by a guarded pointer and tested before it is called.
 */
#include "controller/web/fnetworkaccessmanager.h"

#include "controller/session/auiconnection.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/connectionsettings.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/sharedcookiejar.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/widget/webcontainer.h"

#include <QDir>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QTimer>

namespace {

// The variable is read once per process, so a later change has no effect. Unset or empty selects
// the client's stack; any other text selects Qt's.
bool ownStackInUse()
{
    static bool const own = Utilities::getEnv(QStringLiteral("ZEL_USE_QTHTTPSTACK")).isEmpty();
    return own;
}

// A page's requests go on the connection's shortcut with the page's
// address, and keep no login: a page's login box offers no saving, nothing
// a page was given is stored, and a password stored for the host serves a
// page only once it was asked in this run.
void adaptToPage(HTTPShortcut& shortcut, QUrl const& url)
{
    shortcut.setUrl(url);
    shortcut.setOption(AuthenticatedShortcut::KeepPassword, false);
    shortcut.setOption(AuthenticatedShortcut::AskPasswordAgain, false);
    shortcut.setOption(AuthenticatedShortcut::AllowPersistentSave, false);
    shortcut.setOption(AuthenticatedShortcut::AskPasswordAfterRestart, true);
}

} // namespace

// ---- FNetworkAccessManager ------------------------------------------------------------

FNetworkAccessManager::FNetworkAccessManager(View* view, WebContainer* container, QObject* parent)
    : QNetworkAccessManager(parent)
    , m_view(view)
    , m_container(container)
{
    initCookieJar();
}

void FNetworkAccessManager::initCookieJar()
{
    QNetworkCookieJar* jar = SharedCookieJar::get();
    // The unique connection keeps a second call with the same jar from making cookieJarDeleted()
    // run twice.
    connect(jar, &QObject::destroyed, this, &FNetworkAccessManager::cookieJarDeleted, Qt::UniqueConnection);
    // setCookieJar() makes this manager the jar's parent, so the parent has to be set back after
    // it. In the opposite order the shared jar would be deleted together with this manager.
    setCookieJar(jar);
    // The manager takes what it is given; the jar belongs to the program.
    jar->setParent(SharedCookieJar::owner());
}

void FNetworkAccessManager::cookieJarDeleted()
{
    initCookieJar();
}

void FNetworkAccessManager::writeLog(int level, QString const& text) const
{
    if (m_container) {
        m_container->writeLog(level, text);
        return;
    }
    // With the container gone, the text goes to the general log under the connection's id, or
    // under "-1" when there is no connection.
    AUIConnection const* connection = m_view ? m_view->getConnection() : nullptr;
    Diagnostics::log(LogMessage::WebContainer, LogMessage::MessageLevel(level), text,
                     connection ? connection->getConnectionId() : QStringLiteral("-1"));
}

bool FNetworkAccessManager::isAllowed(QUrl const& url) const
{
    QString const scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("qrc")
        || scheme == QLatin1String("data"))
        return true;
    // Without a view there is no web component path to compare with, so local files are refused.
    if (scheme != QLatin1String("file") || !m_view)
        return false;
    // The runtime's transferred files are never pages, wherever the
    // location lies.
    QString const cache = QUrl::fromLocalFile(ConnectionSettings::fileTransferCacheLocation()).toString();
    // Both tests must agree: with a location /w and a cache /w/cache, /w/a.html may load while
    // /w/cache/b.html may not.
    return WebContainer::isInsideLocation(url, m_view->getWebComponentPath())
        && !WebContainer::isInsideLocation(url, cache);
}

QNetworkReply* FNetworkAccessManager::createRequest(Operation operation, QNetworkRequest const& request,
                                                    QIODevice* outgoingData)
{
    QUrl const url = request.url();
    if (!isAllowed(url)) {
        writeLog(LogMessage::Detail, QStringLiteral("[Internal] Refused request : %1").arg(url.toString()));
        auto* reply = new FNetworkReply(m_container, m_view, this);
        // A refusal is still a real reply object, so the engine learns of it through the usual
        // error and finished signals.
        reply->refuse(request);
        return reply;
    }
    // A synchronous request has to be complete when this method returns. FNetworkReply finishes
    // later, through signals, so such requests go to Qt's stack.
    bool const synchronous = request.attribute(QNetworkRequest::SynchronousRequestAttribute).toBool();
    if (ownStackInUse() && url.scheme().toLower().startsWith(QLatin1String("http")) && !synchronous
        && m_container) {
        writeLog(LogMessage::Trace,
                 QStringLiteral("[Internal] Request : %1 %2")
                     .arg(QLatin1String(operation == GetOperation ? "GET" : "POST"), url.toString()));
        // The request is const, so the cookies go into a copy. setHeader() also fills the raw
        // Cookie header, which FNetworkReply::setRequest() picks up from rawHeaderList().
        QNetworkRequest copy(request);
        QList<QNetworkCookie> const cookies = cookieJar() ? cookieJar()->cookiesForUrl(url) : QList<QNetworkCookie>();
        if (!cookies.isEmpty())
            copy.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
        auto* reply = new FNetworkReply(m_container, m_view, this);
        reply->setRequest(operation, copy, outgoingData);
        return reply;
    }
    QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, outgoingData);
    // The caller needs a reply in any case; without a container it gets one that is already
    // aborted.
    if (!m_container)
        reply->abort();
    return reply;
}

// ---- FNetworkReply ----------------------------------------------------------------------

FNetworkReply::FNetworkReply(WebContainer* container, View* view, QObject* parent)
    : QNetworkReply(parent)
    , m_view(view)
    , m_container(container)
{
}

FNetworkReply::~FNetworkReply()
{
    // The pointer is still set only when the reply goes before its exchange has ended. Deletion is
    // deferred because this may run inside one of the FHttp's own signals.
    if (m_http)
        m_http->deleteLater();
}

// The error is in place when this returns, while the signals follow from the event loop. The timer
// is bound to this object, so a reply deleted before then emits nothing.
void FNetworkReply::refuse(QNetworkRequest const& request)
{
    open(QIODevice::ReadOnly);
    QNetworkReply::setRequest(request);
    setUrl(request.url());
    setError(ContentAccessDenied, QStringLiteral("Refused"));
    // The engine connects to the reply after it got it.
    QTimer::singleShot(0, this, [this] {
        emit errorOccurred(ContentAccessDenied);
        finish();
    });
}

void FNetworkReply::setRequest(QNetworkAccessManager::Operation operation, QNetworkRequest const& request,
                               QIODevice* outgoingData)
{
    // The connection's credentials: a page behind a login asks it once for
    // the page, its pictures and style sheets and its reloads, whether the
    // runtime came through an application server (with its shortcut) or on
    // a socket.
    AUIConnection* const connection = m_view ? m_view->getConnection() : nullptr;
    NetworkAuthenticationCache* const cache = connection ? connection->getAuthenticationCache() : nullptr;
    // Type 1 connections make the FHttp themselves; others share the connection's login cache.
    // Whenever this leaves the pointer null, the standalone one below takes over, so the code
    // after it can rely on an object.
    if (connection && connection->getType() == 1)
        m_http = connection->createHttp();
    else if (cache)
        m_http = FHttp::createSharing(HTTPShortcut(), cache);
    if (!m_http)
        m_http = FHttp::createStandalone();
    adaptToPage(m_http->shortcut(), request.url());
    connect(m_http, &FHttp::done, this, &FNetworkReply::on_m_Http_finished);
    if (connection) {
        // The connection is also the context object: once it is destroyed the lambda is no longer
        // called, so the captured pointer is not used after that.
        connect(m_http, &AbstractNetworker::writeLog, connection,
                [connection](LogMessage::MessageType type, LogMessage::MessageLevel level, QString const& text) {
                    connection->writeLog(type, level, text);
                });
    }
    open(QIODevice::ReadOnly);
    // The base class must be named, because this class's own setRequest() hides it.
    QNetworkReply::setRequest(request);
    setOperation(operation);
    setUrl(request.url());
    for (QByteArray const& name : request.rawHeaderList()) {
        QByteArray const value = request.rawHeader(name);
        m_header.setValue(QString::fromLatin1(name), QString::fromLatin1(value));
        setRawHeader(name, value);
    }
    m_header.m_Url = request.url();
    if (operation == QNetworkAccessManager::GetOperation) {
        m_header.m_Method = QStringLiteral("GET");
    } else {
        m_header.m_Method = QStringLiteral("POST");
        // The body is read in full now, so the device is not needed after this call.
        if (outgoingData)
            m_requestBody = outgoingData->readAll();
    }
    m_http->request(m_header, m_requestBody, true, false);
}

void FNetworkReply::on_m_Http_finished(bool failed)
{
    if (!m_http)
        return;
    QUrl const requested = request().url();
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_http->m_StatusCode);
    // The target is set only when it differs from the address asked for, so that the engine is not
    // redirected to the same page.
    if (m_http->m_RedirectedUrl.isValid() && m_http->m_RedirectedUrl != requested)
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, m_http->m_RedirectedUrl);
    bool lengthOk = false;
    qint64 length = -1;
    for (auto it = m_http->m_InputHeaderData.cbegin(); it != m_http->m_InputHeaderData.cend(); ++it) {
        if (it.key().toLower() == QLatin1String("content-length"))
            length = it.value().trimmed().toLongLong(&lengthOk);
    }
    if (!lengthOk)
        length = -1;
    // A failed exchange that still carries a usable length counts as an answer: with
    // "Content-Length: 120" the headers and body reach the page. With no such header, or one that
    // is not a number, the length is -1 and the error is reported instead.
    if (failed && length < 0) {
        QString const text = AbstractNetworker::networkErrorToString(m_http->m_NetworkError);
        // The client's own numbers are no Qt error numbers (0 would read as
        // success): the page engine learns of a failure, the text says which.
        setError(UnknownNetworkError, text);
        if (m_container)
            m_container->setError(QStringLiteral("Error: %1").arg(text));
        emit errorOccurred(UnknownNetworkError);
    } else {
        QNetworkCookieJar* jar = SharedCookieJar::get();
        // Cookies and headers are in place before metaDataChanged(), since the engine may read
        // them or send further requests from that signal.
        for (auto it = m_http->m_InputHeaderData.cbegin(); it != m_http->m_InputHeaderData.cend(); ++it) {
            if (it.key().toLower() == QLatin1String("set-cookie"))
                jar->setCookiesFromUrl(QNetworkCookie::parseCookies(it.value()), requested);
            setRawHeader(it.key().toLocal8Bit(), it.value());
        }
        emit metaDataChanged();
        // The body has to be filled before readyRead(), because the receiver may call read() right
        // inside the signal.
        m_body = m_http->readAll();
        emit readyRead();
        emit downloadProgress(m_body.size(), m_body.size());
    }
    // This slot runs inside a signal of the FHttp, so it cannot be deleted directly. Clearing the
    // pointer makes a repeated call return at the top and leaves the destructor nothing to delete.
    m_http->deleteLater();
    m_http = nullptr;
    finish();
}

void FNetworkReply::finish()
{
    // The flag comes first, so that slots reached by the signals already see isFinished() as true.
    setFinished(true);
    emit aboutToClose();
    emit readChannelFinished();
    emit finished();
}

qint64 FNetworkReply::bytesAvailable() const
{
    // The base class adds the bytes that QIODevice has already moved into its own buffer; they are
    // no longer in m_body.
    return m_body.size() + QNetworkReply::bytesAvailable();
}

qint64 FNetworkReply::readData(char* data, qint64 maxSize)
{
    // With 10 bytes left and room for 4, 4 are copied and 6 stay for the next call; an empty body
    // yields 0.
    qint64 const count = qMin<qint64>(m_body.size(), maxSize);
    memcpy(data, m_body.constData(), size_t(count));
    m_body.remove(0, int(count));
    return count;
}

void FNetworkReply::abort()
{
    m_body.clear();
}

#include "moc_fnetworkaccessmanager.cpp"
