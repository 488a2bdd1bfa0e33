// NetworkWorker: writing requests and reading answers.
#include "controller/http/networkworker.h"
#include "controller/http/urlkeys.h"

#include "controller/http/httptrace.h"
#include "controller/http/networkworkerthread.h"
#include "exe-monitor/foundation/utilities.h"

#include <QTimerEvent>

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace {
const QByteArray GET_WORD = "GET";
const QByteArray POST_WORD = "POST";
const QByteArray HTTP_1_1_STRING = "HTTP/1.1";

bool compressionSwitch()
{
    static const bool on = !Utilities::getEnv(QStringLiteral("ZEL_COMPRESSED_POST")).isEmpty();
    return on;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(UrlKeys::getDefaultPortFromScheme(a.scheme()))
               == b.port(UrlKeys::getDefaultPortFromScheme(b.scheme()));
}

} // namespace

AbstractNetworkThreader::NetworkMethod NetworkWorker::requestMethod() const
{
    return m_RedirectedAsGet ? AbstractNetworkThreader::GET : m_NetworkWorkerThread->method();
}

// Inside a CONNECT tunnel the origin server is spoken to directly: only a
// caching proxy gets the absolute form.
QByteArray NetworkWorker::requestTarget() const
{
    if (m_ProxyMode == NETWORK_PROXY_MODE_HTTP_CACHING)
        return m_Url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    return m_Url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
}

QByteArray NetworkWorker::requestBody() const
{
    return m_RedirectedAsGet ? QByteArray() : m_NetworkWorkerThread->outputBody();
}

// ---- writing ----------------------------------------------------------------

QByteArray NetworkWorker::generateOutputHeader(const QByteArray& body, bool compressed)
{
    if (m_Url.isEmpty() || !m_Url.isValid() || m_Url.path().isEmpty()) {
        if (HttpTrace::enabled(255))
            writeTrace("generateOutputHeader", __LINE__, QStringLiteral("FINISHED"));
        emit_xxxFinished(AbstractNetworker::INVALID_URL);
        return QByteArray();
    }
    const bool post = requestMethod() == AbstractNetworkThreader::POST;
    const QByteArray target = requestTarget();

    QByteArray head;
    head.reserve(512 + body.size());
    head += (post ? POST_WORD : GET_WORD) + ' ' + target + ' ' + HTTP_1_1_STRING + "\r\n";

    HttpHeaderData fields = m_NetworkWorkerThread->outputHeader();
    if (m_CrossOriginRedirect) {
        fields.remove(AbstractNetworker::HTTP_FIELD_NAME_AUTHORIZATION);
        fields.remove(AbstractNetworker::HTTP_FIELD_NAME_COOKIE);
    }
    auto addDefault = [&](const InsensitiveString& name, const QByteArray& value) {
        if (!fields.contains(name))
            head += name.toLatin1() + ": " + value + "\r\n";
    };
    // The Host field names a non-default port through any proxy too.
    QByteArray host = m_Url.host(QUrl::FullyEncoded).toLatin1();
    const int port = m_Url.port();
    if (port > 0 && port != UrlKeys::getDefaultPortFromScheme(m_Url.scheme()))
        host += ':' + QByteArray::number(port);
    addDefault(AbstractNetworker::HTTP_FIELD_NAME_HOST, host);
    addDefault(AbstractNetworker::HTTP_FIELD_NAME_CONNECTION, "Keep-Alive");
    addDefault(AbstractNetworker::HTTP_FIELD_NAME_USER_AGENT, "ZEL");
    addDefault(AbstractNetworker::HTTP_FIELD_NAME_ACCEPT, "*/*");
    addDefault(AbstractNetworker::HTTP_FIELD_NAME_ACCEPT_ENCODING, "gzip");
    if (compressed && !body.isEmpty())
        addDefault(AbstractNetworker::HTTP_FIELD_NAME_CONTENT_ENCODING, "gzip");
    // A POST always states its length, an empty one too, or servers wait.
    if (!body.isEmpty() || post)
        addDefault(AbstractNetworker::HTTP_FIELD_NAME_CONTENT_LENGTH, QByteArray::number(body.size()));
    for (auto it = fields.constBegin(); it != fields.constEnd();) {
        const InsensitiveString name = it.key();
        const QList<QByteArray> values = fields.values(name);
        for (int i = values.size() - 1; i >= 0; --i)
            head += name.toLatin1() + ": " + values.at(i) + "\r\n";
        while (it != fields.constEnd() && it.key() == name)
            ++it;
    }
    for (AuthenticationCapsule* capsule : {&m_AuthenticationCapsule, &m_ProxyAuthenticationCapsule}) {
        if (capsule->m_Authorization.isEmpty())
            continue;
        const InsensitiveString& name = capsule == &m_AuthenticationCapsule
            ? AbstractNetworker::HTTP_FIELD_NAME_AUTHORIZATION
            : AbstractNetworker::HTTP_FIELD_NAME_PROXY_AUTHORIZATION;
        head += name.toLatin1() + ": " + capsule->m_Authorization + "\r\n";
        computeNextAuthenticationState(capsule);
    }
    head += "\r\n";
    return head;
}

void NetworkWorker::sendRequest()
{
    if (!preAuthenticate(&m_AuthenticationCapsule) || !preAuthenticate(&m_ProxyAuthenticationCapsule))
        return;
    const QByteArray body = requestBody();
    QByteArray data = body;
    bool compressed = false;
    // A Digest answer over the body covers the bytes as given.
    const bool bodyDigest = m_AuthenticationCapsule.m_Authorization.contains("qop=auth-int")
        || m_ProxyAuthenticationCapsule.m_Authorization.contains("qop=auth-int");
    if (compressionSwitch() && m_GzipAccepted && body.size() > 1024 && !bodyDigest) {
        z_stream stream;
        std::memset(&stream, 0, sizeof stream);
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY) == Z_OK) {
            QByteArray out(int(deflateBound(&stream, uLong(body.size()))), Qt::Uninitialized);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
            stream.avail_in = uInt(body.size());
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            const int result = deflate(&stream, Z_FINISH);
            if (result >= 0) {
                out.resize(int(stream.total_out));
                data = out;
                compressed = true;
            }
            deflateEnd(&stream);
        }
    }
    const QByteArray head = generateOutputHeader(data, compressed);
    if (HttpTrace::enabled(127))
        writeTrace("sendRequest", __LINE__,
                   QLatin1String("OUTPUT HEADER[") + QString::fromLatin1(HttpTrace::maskHead(head))
                       + QLatin1String("] *** OUTPUT BODY[")
                       + (HttpTrace::enabled(256) ? Utilities::byteArrayToPrintableAndHexaString(body)
                                                  : QString::number(body.size()))
                       + QLatin1Char(']'));
    if (head.isEmpty())
        return;
    setState(WORKER_STATE_REQUEST_SENDING);
    m_Reader.beginRequest();
    const QByteArray all = head + data;
    const qint64 written = writeRequest(all);
    if (written != all.size() && HttpTrace::enabled(127))
        writeTrace("sendRequest", __LINE__,
                   QLatin1String("WARNING[ only ") + QString::number(written) + QLatin1Char('/')
                       + QString::number(all.size()) + QLatin1String(" of request written ]"));
    setState(WORKER_STATE_REQUEST_SENT);
    const int timeout = m_NetworkWorkerThread->parameters().timeout;
    if (timeout > 0) {
        if (HttpTrace::enabled(127))
            writeTrace("sendRequest", __LINE__, QLatin1String("START REQUEST TIMER[") + QString::number(timeout) + QLatin1Char(']'));
        if (m_RequestTimerId != 0)
            killTimer(m_RequestTimerId);
        m_RequestTimerId = startTimer(timeout);
    }
}

// A plain connection with nothing queued gets the request straight on its
// descriptor: the socket's buffered write would switch its write notifier on
// and off, and each switch wakes this thread's event loop once more. What the
// descriptor does not take at once goes through the socket, which also
// reports the errors.
qint64 NetworkWorker::writeRequest(const QByteArray& bytes)
{
    qint64 sent = 0;
    const qintptr descriptor = plainDescriptor();
    const bool direct = descriptor >= 0 && m_Socket.bytesToWrite() == 0;
    while (direct && sent < bytes.size()) {
        const ssize_t n = ::send(int(descriptor), bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    if (sent == bytes.size())
        return sent;
    const qint64 rest = m_Socket.write(bytes.constData() + sent, bytes.size() - sent);
    return rest < 0 ? sent : sent + rest;
}

// The descriptor of a plain connection (direct or to a caching proxy), on
// which the worker may write and read itself; -1 for TLS and tunnels.
qintptr NetworkWorker::plainDescriptor()
{
    const qintptr descriptor = m_Socket.socketDescriptor();
    const bool plain = descriptor >= 0 && m_Socket.mode() == QSslSocket::UnencryptedMode
        && m_Socket.state() == QAbstractSocket::ConnectedState
        && (m_ProxyMode == NETWORK_PROXY_MODE_DISABLED || m_ProxyMode == NETWORK_PROXY_MODE_HTTP_CACHING);
    return plain ? descriptor : -1;
}

// Whether the connection can carry no further request: bytes wait that no
// request asked for, in any of its buffers (the socket's, the encrypted ones
// not yet decoded, or the kernel's: a body read straight from the descriptor
// stops at its length), or the peer has ended or broken it. One non-blocking
// peek of one byte, cheap enough for every kept answer.
bool NetworkWorker::isConnectionSpent()
{
    if (m_Socket.bytesAvailable() > 0 || m_Socket.encryptedBytesAvailable() > 0)
        return true;
    const qintptr descriptor = m_Socket.socketDescriptor();
    if (descriptor < 0 || m_Socket.state() != QAbstractSocket::ConnectedState)
        return false;
    char byte;
    ssize_t n;
    do
        n = ::recv(int(descriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    while (n < 0 && errno == EINTR);
    return n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
}

// ---- reading ------------------------------------------------------------------

void NetworkWorker::on_m_Socket_readyRead()
{
    if (HttpTrace::enabled(127))
        writeTrace("on_m_Socket_readyRead", __LINE__, QStringLiteral("STOP REQUEST TIMER"));
    if (m_RequestTimerId != 0) {
        killTimer(m_RequestTimerId);
        m_RequestTimerId = 0;
    }
    if (HttpTrace::enabled(127))
        writeTrace("on_m_Socket_readyRead", __LINE__, QStringLiteral("READY READ"));
    switch (m_State) {
    case WORKER_STATE_RELEASED:
    case WORKER_STATE_FINISHED:
    case WORKER_STATE_FINISHED_WITH_ERROR:
    case WORKER_STATE_DELETED:
    case WORKER_STATE_DISCONNECTED:
        // Nothing was asked: whatever an idle connection brings is no answer
        // and leaves the connection in an unknown state.
        if (HttpTrace::enabled(127))
            writeTrace("on_m_Socket_readyRead", __LINE__, QStringLiteral("UNSOLICITED DATA DISCARDED"));
        m_Socket.readAll();
        closeSocket();
        return;
    case WORKER_STATE_AUTHENTICATE:
    case WORKER_STATE_PROXY_AUTHENTICATE:
    case WORKER_STATE_SERVER_ERROR:
    case WORKER_STATE_UNKNOWN_ERROR:
        // Waiting for credentials or a retry: the rest stays unread.
        if (m_HttpRetryTimerId != 0 || m_State == WORKER_STATE_AUTHENTICATE
            || m_State == WORKER_STATE_PROXY_AUTHENTICATE)
            return;
        break;
    default:
        break;
    }
    readResponse();
    const int timeout = m_NetworkWorkerThread->parameters().timeout;
    // A stalled answer is resent as a missing one is: the time-out runs
    // again from every read until the answer is complete.
    if (isReadingAnswer() && timeout > 0 && m_RequestTimerId == 0)
        m_RequestTimerId = startTimer(timeout);
}

bool NetworkWorker::isReadingAnswer() const
{
    switch (m_State) {
    case WORKER_STATE_HEADER_READING:
    case WORKER_STATE_HEADER_CONTINUE:
    case WORKER_STATE_BODY_READING:
    case WORKER_STATE_CHUNKED_READING:
    case WORKER_STATE_CHUNKED_END_READING:
        return true;
    default:
        return false;
    }
}

// Gives the reader what the socket holds, and a body's known rest straight
// from the descriptor, until the answer ends or the bytes do.
void NetworkWorker::readResponse()
{
    if (!isReadingAnswer()) {
        setState(WORKER_STATE_HEADER_READING);
        m_Reader.beginAnswer();
    }
    for (;;) {
        const qint64 wanted = m_Reader.rawBodyWanted();
        switch (wanted != 0 ? readBodyInPlace(wanted) : feedReader()) {
        case HttpResponseReader::Step::NeedsMore:
            if (m_Socket.bytesAvailable() == 0)
                return;
            break;
        case HttpResponseReader::Step::Interim:
            takeConnectionFields();
            setState(WORKER_STATE_HEADER_CONTINUE);
            if (m_Socket.bytesAvailable() == 0)
                return;
            break;
        case HttpResponseReader::Step::Head:
            takeConnectionFields();
            // An answer without body is complete at the next step.
            if (!m_Reader.hasBody())
                break;
            m_GzipAccepted = m_Reader.contentGzip();
            // Such a connection cannot carry another request.
            if (m_Reader.readsUntilClose())
                m_ConnectionClose = true;
            setState(m_Reader.readsChunks() ? WORKER_STATE_CHUNKED_READING : WORKER_STATE_BODY_READING);
            break;
        case HttpResponseReader::Step::Complete:
            answerComplete();
            return;
        case HttpResponseReader::Step::Failed:
            answerFailed();
            return;
        }
    }
}

// A gzip body is read from the socket in the pieces that the reader takes
// whole. Head, chunk-size lines and trailer go through a copy of the
// socket's buffer, of which the reader takes what belongs to the answer: a
// head mostly ends within its first KiBs, a size line within one, and the
// body behind them is not copied for them.
HttpResponseReader::Step NetworkWorker::feedReader()
{
    const qint64 available = m_Socket.bytesAvailable();
    const qint64 wanted = m_Reader.bodyWanted();
    qint64 consumed = 0;
    if (wanted != 0) {
        const QByteArray bytes = m_Socket.read(wanted < 0 ? available : qMin(wanted, available));
        return m_Reader.feed(bytes.constData(), bytes.size(), &consumed);
    }
    const bool head = m_State == WORKER_STATE_HEADER_READING || m_State == WORKER_STATE_HEADER_CONTINUE;
    const qint64 piece = qMin<qint64>(available, head ? 4096 : HttpResponseReader::MAX_CHUNK_SIZE_LINE + 2);
    if (piece > 0 && m_State == WORKER_STATE_HEADER_CONTINUE)
        setState(WORKER_STATE_HEADER_READING);
    const QByteArray bytes = m_Socket.peek(piece);
    const HttpResponseReader::Step step = m_Reader.feed(bytes.constData(), bytes.size(), &consumed);
    m_Socket.skip(consumed);
    return step;
}

// A raw body is copied once, from the socket's buffer into its place; on a
// plain connection a known rest (of the length or of a chunk) then comes
// with recv straight from the descriptor, never beyond it, so the next
// answer stays in the kernel.
HttpResponseReader::Step NetworkWorker::readBodyInPlace(qint64 wanted)
{
    HttpResponseReader::Step step = HttpResponseReader::Step::NeedsMore;
    const qint64 buffered = m_Socket.bytesAvailable();
    for (qint64 left = wanted < 0 ? buffered : qMin(wanted, buffered);
         left > 0 && step == HttpResponseReader::Step::NeedsMore;) {
        qint64 room = 0;
        char* place = m_Reader.bodyRoom(left, &room);
        const qint64 got = qMax<qint64>(m_Socket.read(place, room), 0);
        step = m_Reader.bodyWritten(got);
        if (got == 0)
            break;
        left -= got;
    }
    const bool direct = step == HttpResponseReader::Step::NeedsMore && m_Reader.rawBodyWanted() > 0
        && m_Socket.bytesAvailable() == 0;
    const qintptr descriptor = direct ? plainDescriptor() : -1;
    if (descriptor >= 0)
        step = readBodyFromDescriptor(descriptor);
    return step;
}

// The body's known rest, as far as the kernel has it now; the socket's
// buffer must be empty. An end or error is left to the socket, which sees it
// next.
HttpResponseReader::Step NetworkWorker::readBodyFromDescriptor(qintptr descriptor)
{
    HttpResponseReader::Step step = HttpResponseReader::Step::NeedsMore;
    for (qint64 rest = m_Reader.rawBodyWanted(); rest > 0 && step == HttpResponseReader::Step::NeedsMore;
         rest = m_Reader.rawBodyWanted()) {
        qint64 room = 0;
        char* place = m_Reader.bodyRoom(rest, &room);
        ssize_t n;
        do
            n = ::recv(int(descriptor), place, size_t(room), MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        step = m_Reader.bodyWritten(qMax<ssize_t>(n, 0));
        if (n < room)
            break;
    }
    return step;
}

// What the fields of a head (or trailer) say of the connection: "close",
// and how long the server keeps it idle (two seconds less, to be safe).
void NetworkWorker::takeConnectionFields()
{
    const HttpHeaderData& fields = m_Reader.fields();
    for (const QByteArray& value : fields.values(AbstractNetworker::HTTP_FIELD_NAME_CONNECTION))
        if (HttpResponseReader::isValue(value, AbstractNetworker::HTTP_FIELD_VALUE_CONNECTION_CLOSE))
            m_ConnectionClose = true;
    // values() gives the last field first: the last one read counts.
    const QList<QByteArray> keepAlive = fields.values(AbstractNetworker::HTTP_FIELD_NAME_KEEP_ALIVE);
    for (int i = keepAlive.size() - 1; i >= 0; --i) {
        const QByteArray& value = keepAlive.at(i);
        const int t = value.indexOf("timeout");
        const int eq = t >= 0 ? value.indexOf('=', t) : -1;
        if (eq < 0)
            continue;
        int comma = value.indexOf(',', eq);
        if (comma < 0)
            comma = value.size();
        bool ok = false;
        const int n = value.mid(eq + 1, comma - eq - 1).toInt(&ok);
        if (ok && n >= 0)
            m_KeepAliveTimeout = qMax(n - 2, 0);
    }
}

void NetworkWorker::headRead()
{
    setState(WORKER_STATE_HEADER_PARSING);
    if (HttpTrace::enabled(127))
        writeTrace("headRead", __LINE__,
                   QLatin1String("INPUT HEADER[") + QString::fromLatin1(HttpTrace::maskHead(m_Reader.head()))
                       + QLatin1Char(']'));
}

void NetworkWorker::lastChunkRead()
{
    setState(WORKER_STATE_CHUNKED_END_READING);
}

void NetworkWorker::bodyBytesTaken()
{
    if (HttpTrace::enabled(255))
        writeTrace("bodyBytesTaken", __LINE__,
                   QLatin1String("READ BODY *** ALREADY READ[") + QString::number(m_Reader.body().size())
                       + QLatin1String("] *** TO READ[") + QString::number(m_Reader.bodyWanted()) + QLatin1Char(']'));
}

void NetworkWorker::inflateFailed(int zlibResult)
{
    if (HttpTrace::enabled(255))
        writeTrace("inflateFailed", __LINE__,
                   QLatin1String("READ BODY *** GZIP ERROR[") + QString::number(zlibResult) + QLatin1Char(']'));
}

void NetworkWorker::answerComplete()
{
    // The trailer's fields have joined the head's.
    takeConnectionFields();
    if (!m_Reader.hasBody()) {
        verifyAuthentication(&m_AuthenticationCapsule);
        verifyAuthentication(&m_ProxyAuthenticationCapsule);
        setState(WORKER_STATE_SUCCESS);
        if (HttpTrace::enabled(255))
            writeTrace("answerComplete", __LINE__, QStringLiteral("FINISHED"));
        emit_xxxFinished(AbstractNetworker::NO_ERROR);
        return;
    }
    setState(m_State == WORKER_STATE_CHUNKED_END_READING ? WORKER_STATE_CHUNKED_END_PARSING : WORKER_STATE_BODY_READ);
    if (HttpTrace::enabled(127))
        writeTrace("answerComplete", __LINE__,
                   QLatin1String("INPUT BODY[")
                       + (HttpTrace::enabled(256) ? Utilities::byteArrayToPrintableAndHexaString(m_Reader.body())
                                                  : QString::number(m_Reader.body().size()))
                       + QLatin1Char(']'));
    manageInputStatusCodeWithBody();
}

// A body beyond the limit, or one that cannot be decoded, ends the request
// at once (another try would bring the same); any other unreadable answer is
// an answer error.
void NetworkWorker::answerFailed()
{
    const AbstractNetworker::NetworkError error = m_Reader.error();
    if (error != AbstractNetworker::REPLY_TOO_LARGE && error != AbstractNetworker::UNDECODABLE_REPLY_BODY) {
        protocolError(m_Reader.errorText(), error);
        return;
    }
    m_ConnectionClose = true;
    if (HttpTrace::enabled(255))
        writeTrace("answerFailed", __LINE__, QStringLiteral("FINISHED"));
    emit_xxxFinished(error);
}

// The rest of an answer that ends with the connection.
void NetworkWorker::completeBodyUntilClose()
{
    readResponse();
    if (m_State != WORKER_STATE_BODY_READING)
        return;
    if (m_Reader.finishAtClose() == HttpResponseReader::Step::Complete)
        answerComplete();
    else
        answerFailed();
}

// An unusable answer: an HTTP retry while one is left, else the code. The
// unread rest of the answer makes the connection unusable either way.
void NetworkWorker::protocolError(const QString& text, AbstractNetworker::NetworkError code)
{
    m_ConnectionClose = true;
    setState(WORKER_STATE_SERVER_ERROR);
    if (scheduleHttpRetry(text)) {
        closeSocket();
        return;
    }
    if (HttpTrace::enabled(255))
        writeTrace("protocolError", __LINE__, QStringLiteral("FINISHED"));
    emit_xxxFinished(code);
}

bool NetworkWorker::scheduleHttpRetry(const QString& text)
{
    if (!m_NetworkWorkerThread->parameters().retry || m_HttpRetryCount >= m_HttpRetriesList.size())
        return false;
    m_LastErrorString = text;
    startRetryTimer(&m_HttpRetryTimerId, &m_HttpRetryCount, "m_HttpRetryTimerId");
    return true;
}

void NetworkWorker::manageInputStatusCodeWithBody()
{
    const int status = m_Reader.status();
    if (status == 401 || status == 407) {
        manageChallenge(status);
        return;
    }
    // Any other answer accepts the credentials it answers.
    verifyAuthentication(&m_AuthenticationCapsule);
    verifyAuthentication(&m_ProxyAuthenticationCapsule);
    if (status >= 200 && status <= 299) {
        setState(WORKER_STATE_SUCCESS);
        if (HttpTrace::enabled(255))
            writeTrace("manageInputStatusCodeWithBody", __LINE__, QStringLiteral("FINISHED"));
        emit_xxxFinished(AbstractNetworker::NO_ERROR);
        return;
    }
    if (status >= 300 && status <= 399 && m_Reader.fields().contains(AbstractNetworker::HTTP_FIELD_NAME_LOCATION)
        && m_RedirectCount < MAX_REDIRECTS) {
        followRedirect();
        return;
    }
    manageErrorStatus();
}

void NetworkWorker::followRedirect()
{
    setState(WORKER_STATE_REDIRECT);
    QByteArray raw = m_Reader.fields().value(AbstractNetworker::HTTP_FIELD_NAME_LOCATION);
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    const QUrl location(QString::fromLatin1(raw), QUrl::TolerantMode);
    if (!location.isValid() || location.isEmpty()) {
        setState(WORKER_STATE_UNKNOWN_ERROR);
        if (scheduleHttpRetry(tr("HTTP server error: code = %1").arg(m_Reader.status())))
            return;
        if (HttpTrace::enabled(255))
            writeTrace("followRedirect", __LINE__, QStringLiteral("FINISHED"));
        emit_xxxFinished(AbstractNetworker::UNKNOWN_HTTP_SERVER_ERROR);
        return;
    }
    // A relative Location is relative to the URL that answered, and each hop
    // chooses TLS and the default port by its own scheme.
    const QUrl from = m_Url;
    const QUrl target = from.resolved(location);
    const int status = m_Reader.status();
    m_Socket.readAll();
    reset();
    m_Url = target;
    m_ProxyUrl = resolveProxy();
    ++m_RedirectCount;
    if (status == 303 && m_NetworkWorkerThread->method() == AbstractNetworkThreader::POST)
        m_RedirectedAsGet = true;
    // The caller's credentials and cookies were meant for the first origin.
    if (!sameOrigin(from, target))
        m_CrossOriginRedirect = true;
    configureSocket();
}

void NetworkWorker::manageErrorStatus()
{
    const int status = m_Reader.status();
    const bool retryPossible =
        m_NetworkWorkerThread->parameters().retry && m_HttpRetryCount < m_HttpRetriesList.size();
    if (status >= 400 && status <= 499) {
        setState(WORKER_STATE_CLIENT_ERROR);
        if (HttpTrace::enabled(255))
            writeTrace("manageInputStatusCodeWithBody", __LINE__, QStringLiteral("FINISHED"));
        emit_xxxFinished(AbstractNetworker::statusToNetworkError(status));
        return;
    }
    if (status >= 500 && status <= 599) {
        setState(WORKER_STATE_SERVER_ERROR);
        if (retryPossible) {
            scheduleHttpRetry(tr("HTTP server error: code = %1").arg(status));
            return;
        }
        if (HttpTrace::enabled(255))
            writeTrace("manageInputStatusCodeWithBody", __LINE__, QStringLiteral("FINISHED"));
        emit_xxxFinished(AbstractNetworker::statusToNetworkError(status));
        return;
    }
    if (retryPossible) {
        scheduleHttpRetry(tr("HTTP server error: code = %1").arg(status));
        return;
    }
    setState(WORKER_STATE_UNKNOWN_ERROR);
    if (HttpTrace::enabled(255))
        writeTrace("manageInputStatusCodeWithBody", __LINE__, QStringLiteral("FINISHED"));
    emit_xxxFinished(AbstractNetworker::UNKNOWN_ERROR);
}
