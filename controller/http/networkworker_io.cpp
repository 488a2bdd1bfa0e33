// NetworkWorker: writing requests and reading answers.
#include "controller/http/networkworker.h"
#include "controller/http/urlkeys.h"

#include "controller/http/httptrace.h"
#include "controller/http/networkworkerthread.h"
#include "exe-monitor/foundation/utilities.h"

#include <QTimerEvent>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace {
const QByteArray GET_WORD = "GET";
const QByteArray POST_WORD = "POST";
const QByteArray HTTP_VERSION_STRING = "HTTP/";
const QByteArray HTTP_1_1_STRING = "HTTP/1.1";

bool compressionSwitch()
{
    static const bool on = !Utilities::getEnv(QStringLiteral("ZEL_COMPRESSED_POST")).isEmpty();
    return on;
}

bool isSpace(char c)
{
    return QChar::fromLatin1(c).isSpace();
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool equalsIgnoringCase(const QByteArray& value, const QString& text)
{
    return QString::fromLatin1(value.trimmed()).compare(text, Qt::CaseInsensitive) == 0;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
        && a.port(UrlKeys::getDefaultPortFromScheme(a.scheme()))
               == b.port(UrlKeys::getDefaultPortFromScheme(b.scheme()));
}

enum class GzipHeader { Complete, Incomplete, Invalid };

// Whether data can still become the start of a gzip member.
GzipHeader gzipHeaderState(const QByteArray& data, int* last)
{
    if (NetworkWorker::checkGZIPHeader(data, last))
        return GzipHeader::Complete;
    const int n = data.size();
    if ((n >= 1 && quint8(data[0]) != 0x1f) || (n >= 2 && quint8(data[1]) != 0x8b)
        || (n >= 3 && quint8(data[2]) != 8) || (n >= 4 && (quint8(data[3]) & 0xe0)))
        return GzipHeader::Invalid;
    return GzipHeader::Incomplete;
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
    m_InterimCount = 0;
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

bool NetworkWorker::checkGZIPHeader(const QByteArray& data, int* lastIndex)
{
    const int size = data.size();
    const int last = size - 1;
    auto byte = [&](int i) { return quint8(data.at(i)); };
    *lastIndex = -1;
    if (size < 2 || byte(0) != 0x1f || byte(1) != 0x8b)
        return false;
    *lastIndex = 2;
    if (size == 2) {
        *lastIndex = 3;
        return false;
    }
    *lastIndex = 3;
    const int cm = byte(2);
    const int flags = size >= 4 ? byte(3) : 0;
    if (cm != 8 || (flags & 0xe0))
        return false;
    *lastIndex = 9;
    if (size < 10)
        return false;
    if (flags & 0x04) {
        if (size < 12)
            return false;
        *lastIndex = 11 + (byte(10) | (byte(11) << 8));
        if (*lastIndex > last)
            return false;
    }
    for (int flag : {0x08, 0x10}) {
        if (!(flags & flag))
            continue;
        int i = *lastIndex + 1;
        while (i <= last && byte(i) != 0)
            ++i;
        *lastIndex = i;
        if (i > last)
            return false;
    }
    if (flags & 0x02) {
        *lastIndex += 2;
        if (*lastIndex > last)
            return false;
    }
    return *lastIndex < last;
}

// ---- reading ------------------------------------------------------------------

void NetworkWorker::beginResponse()
{
    setState(WORKER_STATE_HEADER_READING);
    m_InputHeaderBuffer.clear();
    m_InputHeaderData.clear();
    m_InputBodyData.clear();
    m_ChunkSizeLine.clear();
    m_HttpMajorVersion = m_HttpMinorVersion = m_StatusCode = 0;
    m_RemainingBodyLength = 0;
    m_TrailerStart = -1;
    m_HeaderStart = 0;
    m_ReadUntilClose = false;
    m_BodyGzip = false;
    m_RawBodySize = 0;
    m_GzipHeaderPending.clear();
    endInflate();
}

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
    const bool reading = m_State == WORKER_STATE_HEADER_READING || m_State == WORKER_STATE_BODY_READING
        || m_State == WORKER_STATE_CHUNKED_READING || m_State == WORKER_STATE_CHUNKED_END_READING
        || m_State == WORKER_STATE_HEADER_CONTINUE;
    // A stalled answer is resent as a missing one is: the time-out runs
    // again from every read until the answer is complete.
    if (reading && timeout > 0 && m_RequestTimerId == 0)
        m_RequestTimerId = startTimer(timeout);
}

void NetworkWorker::readResponse()
{
    for (;;) {
        const bool continuing = m_State == WORKER_STATE_HEADER_READING || m_State == WORKER_STATE_BODY_READING
            || m_State == WORKER_STATE_CHUNKED_READING || m_State == WORKER_STATE_CHUNKED_END_READING;
        if (!continuing) {
            if (m_State == WORKER_STATE_HEADER_CONTINUE && m_Socket.bytesAvailable() == 0)
                return;
            beginResponse();
        }
        if (m_State == WORKER_STATE_HEADER_READING) {
            if (!readInputHeaderOrFooter())
                return;
            if (m_State == WORKER_STATE_HEADER_PARSING) {
                if (HttpTrace::enabled(127))
                    writeTrace("on_m_Socket_readyRead", __LINE__,
                               QLatin1String("INPUT HEADER[") + QString::fromLatin1(HttpTrace::maskHead(m_InputHeaderBuffer))
                                   + QLatin1Char(']'));
                m_HeaderStart = parseInputHeaderStatus();
                if (!parseInputHeader(m_HeaderStart)) {
                    protocolError(tr("Error while parsing http header"), AbstractNetworker::INVALID_REPLY_HEADER);
                    return;
                }
                manageInputStatusCodeWithoutBody();
                if (m_State == WORKER_STATE_HEADER_CONTINUE) {
                    if (m_Socket.bytesAvailable() == 0)
                        return;
                    continue;
                }
            }
        }
        if (m_State == WORKER_STATE_BODY_READING) {
            if (m_ReadUntilClose) {
                readInputBody(m_Socket.bytesAvailable());
                return;
            }
            if (!readInputBody(qMin(m_RemainingBodyLength, m_Socket.bytesAvailable())))
                return;
            if (m_RemainingBodyLength > 0)
                return;
            setState(WORKER_STATE_BODY_READ);
        } else if (m_State == WORKER_STATE_CHUNKED_READING || m_State == WORKER_STATE_CHUNKED_END_READING) {
            if (!readChunks())
                return;
        } else {
            return;
        }
        if (m_State == WORKER_STATE_BODY_READ || m_State == WORKER_STATE_CHUNKED_END_PARSING) {
            if (m_BodyGzip && !m_InflateActive && !m_GzipHeaderPending.isEmpty()) {
                protocolError(QString(), AbstractNetworker::UNDECODABLE_REPLY_BODY);
                return;
            }
            if (HttpTrace::enabled(127))
                writeTrace("on_m_Socket_readyRead", __LINE__,
                           QLatin1String("INPUT BODY[")
                               + (HttpTrace::enabled(256) ? Utilities::byteArrayToPrintableAndHexaString(m_InputBodyData)
                                                          : QString::number(m_InputBodyData.size()))
                               + QLatin1Char(']'));
            manageInputStatusCodeWithBody();
        }
        return;
    }
}

// Takes header (or trailer) bytes up to the empty line; false after an error.
bool NetworkWorker::readInputHeaderOrFooter()
{
    const qint64 available = m_Socket.bytesAvailable();
    if (available <= 0)
        return true;
    const int oldSize = m_InputHeaderBuffer.size();
    // Where the empty line ends in the peeked bytes, -1 when it is not there.
    auto headEnd = [&](const QByteArray& peeked) {
        for (int i = peeked.indexOf('\n'); i >= 0; i = peeked.indexOf('\n', i + 1)) {
            auto at = [&](int back) -> char {
                const int index = i - back;
                if (index >= 0)
                    return peeked.at(index);
                const int old = oldSize + index;
                return old >= 0 ? m_InputHeaderBuffer.at(old) : '\0';
            };
            if (at(1) == '\n' || (at(1) == '\r' && at(2) == '\n'))
                return i + 1;
        }
        return -1;
    };
    // A head mostly ends within its first KiBs: the body behind it in the
    // socket's buffer is only copied to look for the end when it is not
    // there, and never beyond the limit, past which the head is refused.
    QByteArray peeked = m_Socket.peek(qMin<qint64>(available, 4096));
    int take = headEnd(peeked);
    if (take < 0 && available > peeked.size()) {
        peeked = m_Socket.peek(qMin<qint64>(available, MAX_HEADER_SIZE + 4));
        take = headEnd(peeked);
    }
    const int limitStart = m_TrailerStart >= 0 ? m_TrailerStart : 0;
    const qint64 wouldHold = oldSize - limitStart + (take >= 0 ? take : peeked.size());
    if (wouldHold > MAX_HEADER_SIZE) {
        protocolError(tr("Error while parsing http header"), AbstractNetworker::INVALID_REPLY_HEADER);
        return false;
    }
    m_InputHeaderBuffer += m_Socket.read(take >= 0 ? take : peeked.size());
    if (take >= 0)
        setState(m_State == WORKER_STATE_HEADER_READING ? WORKER_STATE_HEADER_PARSING : WORKER_STATE_CHUNKED_END_PARSING);
    return true;
}

int NetworkWorker::parseInputHeaderStatus()
{
    const QByteArray& buffer = m_InputHeaderBuffer;
    const int size = buffer.size();
    const int found = buffer.indexOf(HTTP_VERSION_STRING);
    if (found < 0)
        return -1;
    int i = found + HTTP_VERSION_STRING.size();
    int end = i;
    while (end < size && !isSpace(buffer.at(end)))
        ++end;
    const QList<QByteArray> parts = buffer.mid(i, end - i).split('.');
    if (parts.size() < 2)
        return -1;
    m_HttpMajorVersion = parts.at(0).toInt();
    m_HttpMinorVersion = parts.at(1).toInt();
    i = end;
    while (i < size && isSpace(buffer.at(i)) && buffer.at(i) != '\n')
        ++i;
    end = i;
    while (end < size && !isSpace(buffer.at(end)))
        ++end;
    m_StatusCode = buffer.mid(i, end - i).toInt();
    int lineEnd = buffer.indexOf('\n', end);
    if (lineEnd < 0)
        return size;
    i = lineEnd + 1;
    while (i < size && isSpace(buffer.at(i)))
        ++i;
    return i;
}

bool NetworkWorker::parseInputHeader(int start)
{
    if (start < 0)
        return false;
    const QByteArray& buffer = m_InputHeaderBuffer;
    const int size = buffer.size();
    int line = start;
    while (line < size) {
        const int colon = buffer.indexOf(':', line);
        if (colon < 0) {
            const QByteArray name = buffer.mid(line).trimmed();
            if (!name.isEmpty())
                m_InputHeaderData.insertMulti(InsensitiveString(QString::fromLatin1(name)), QByteArray());
            return true;
        }
        const QByteArray name = buffer.mid(line, colon - line).trimmed();
        int lf = colon + 1;
        for (;;) {
            lf = buffer.indexOf('\n', lf);
            if (lf < 0 || lf == size - 1)
                break;
            const char next = buffer.at(lf + 1);
            if (next != ' ' && next != '\t')
                break;
            ++lf;
        }
        // A bare LF ends a line too: only a CR in front of it is dropped.
        const int valueEnd = lf < 0 ? size : (buffer.at(lf - 1) == '\r' ? lf - 1 : lf);
        const QByteArray value = buffer.mid(colon + 1, qMax(0, valueEnd - colon - 1)).trimmed();
        if (!name.isEmpty()) {
            const InsensitiveString key(QString::fromLatin1(name));
            m_InputHeaderData.insertMulti(key, value);
            if (key == AbstractNetworker::HTTP_FIELD_NAME_CONNECTION) {
                if (equalsIgnoringCase(value, AbstractNetworker::HTTP_FIELD_VALUE_CONNECTION_CLOSE))
                    m_ConnectionClose = true;
            } else if (key == AbstractNetworker::HTTP_FIELD_NAME_KEEP_ALIVE) {
                const int t = value.indexOf("timeout");
                const int eq = t >= 0 ? value.indexOf('=', t) : -1;
                if (eq >= 0) {
                    int comma = value.indexOf(',', eq);
                    if (comma < 0)
                        comma = value.size();
                    bool ok = false;
                    const int n = value.mid(eq + 1, comma - eq - 1).toInt(&ok);
                    if (ok && n >= 0)
                        m_KeepAliveTimeout = qMax(n - 2, 0);
                }
            }
        }
        if (lf < 0 || lf >= size - 1)
            return true;
        line = lf + 1;
    }
    return true;
}

void NetworkWorker::manageInputStatusCodeWithoutBody()
{
    if (m_StatusCode >= 100 && m_StatusCode <= 199) {
        if (++m_InterimCount > MAX_INTERIM_ANSWERS) {
            protocolError(tr("Error while parsing http header"), AbstractNetworker::INVALID_REPLY_HEADER);
            return;
        }
        setState(WORKER_STATE_HEADER_CONTINUE);
        return;
    }
    if (m_StatusCode == 204 || m_StatusCode == 205 || m_StatusCode == 304) {
        verifyAuthentication(&m_AuthenticationCapsule);
        verifyAuthentication(&m_ProxyAuthenticationCapsule);
        setState(WORKER_STATE_SUCCESS);
        if (HttpTrace::enabled(255))
            writeTrace("manageInputStatusCodeWithoutBody", __LINE__, QStringLiteral("FINISHED"));
        emit_xxxFinished(AbstractNetworker::NO_ERROR);
        return;
    }
    const QByteArray contentEncoding = m_InputHeaderData.value(AbstractNetworker::HTTP_FIELD_NAME_CONTENT_ENCODING);
    m_GzipAccepted = equalsIgnoringCase(contentEncoding, AbstractNetworker::HTTP_FIELD_VALUE_GZIP);
    m_BodyGzip = m_GzipAccepted;
    // Chunked framing holds when chunked is the last transfer coding; gzip
    // among the earlier codings is decoded like a gzip content coding.
    if (m_InputHeaderData.contains(AbstractNetworker::HTTP_FIELD_NAME_TRANSFER_ENCODING)) {
        const QList<QByteArray> codings =
            m_InputHeaderData.value(AbstractNetworker::HTTP_FIELD_NAME_TRANSFER_ENCODING).split(',');
        for (int i = 0; i + 1 < codings.size(); ++i)
            if (equalsIgnoringCase(codings.at(i), AbstractNetworker::HTTP_FIELD_VALUE_GZIP))
                m_BodyGzip = true;
        if (equalsIgnoringCase(codings.last(), AbstractNetworker::HTTP_FIELD_VALUE_TRANSFER_ENCODING_CHUNKED)) {
            setState(WORKER_STATE_CHUNKED_READING);
            m_ChunkSizeLine.clear();
            m_RemainingBodyLength = 0;
            return;
        }
        // Any other last coding: the body ends with the connection.
        setState(WORKER_STATE_BODY_READING);
        m_RemainingBodyLength = -1;
        m_ReadUntilClose = true;
        m_ConnectionClose = true;
        return;
    }
    setState(WORKER_STATE_BODY_READING);
    if (!m_InputHeaderData.contains(AbstractNetworker::HTTP_FIELD_NAME_CONTENT_LENGTH)) {
        // Without length or chunking the body ends with the connection, in
        // HTTP/1.1 too; such a connection cannot carry another request.
        m_RemainingBodyLength = -1;
        m_ReadUntilClose = true;
        m_ConnectionClose = true;
        return;
    }
    bool ok = false;
    const int length = m_InputHeaderData.value(AbstractNetworker::HTTP_FIELD_NAME_CONTENT_LENGTH).toInt(&ok);
    if (ok && length >= 0) {
        if (length > MAX_BODY_SIZE) {
            m_ConnectionClose = true;
            if (HttpTrace::enabled(255))
                writeTrace("manageInputStatusCodeWithoutBody", __LINE__, QStringLiteral("FINISHED"));
            emit_xxxFinished(AbstractNetworker::REPLY_TOO_LARGE);
            return;
        }
        m_RemainingBodyLength = length;
        // The body is read into its final place: no growing buffer.
        if (!m_BodyGzip)
            m_InputBodyData.reserve(length);
        return;
    }
    m_RemainingBodyLength = 0;
    protocolError(tr("Content length does not correspond to data length, data may be corrupted."),
                  AbstractNetworker::CORRUPTED_REPLY_HEADER);
}

// Counts raw body bytes against the limit; false once the request ended.
bool NetworkWorker::countRawBody(qint64 count)
{
    m_RawBodySize += count;
    if (m_RawBodySize <= MAX_BODY_SIZE)
        return true;
    m_InputBodyData.clear();
    m_ConnectionClose = true;
    if (HttpTrace::enabled(255))
        writeTrace("readInputBody", __LINE__, QStringLiteral("FINISHED"));
    emit_xxxFinished(AbstractNetworker::REPLY_TOO_LARGE);
    return false;
}

// Decodes one raw piece of a gzip body straight into the body; false once
// the request ended.
bool NetworkWorker::inflateBodyBytes(const char* data, int size)
{
    QByteArray held; // a member header completed by this piece, with its data
    if (!m_InflateActive) {
        // The member header may come in pieces: it is held until complete.
        int last = -1;
        GzipHeader header;
        if (m_GzipHeaderPending.isEmpty()) {
            header = gzipHeaderState(QByteArray::fromRawData(data, size), &last);
            if (header == GzipHeader::Incomplete)
                m_GzipHeaderPending = QByteArray(data, size);
        } else {
            m_GzipHeaderPending.append(data, size);
            header = gzipHeaderState(m_GzipHeaderPending, &last);
            if (header == GzipHeader::Complete) {
                held.swap(m_GzipHeaderPending);
                data = held.constData();
                size = held.size();
            }
        }
        if (header == GzipHeader::Incomplete)
            return true;
        if (header == GzipHeader::Invalid) {
            protocolError(QString(), AbstractNetworker::UNDECODABLE_REPLY_BODY);
            return false;
        }
        std::memset(&m_InflateStream, 0, sizeof m_InflateStream);
        if (inflateInit2(&m_InflateStream, -15) != Z_OK) {
            protocolError(QString(), AbstractNetworker::UNDECODABLE_REPLY_BODY);
            return false;
        }
        m_InflateActive = true;
        data += last + 1;
        size -= last + 1;
    }
    m_InflateStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    m_InflateStream.avail_in = uInt(size);
    do {
        // Decoded in place at the body's end; the body grows geometrically.
        const int old = m_InputBodyData.size();
        const int room = 65536;
        m_InputBodyData.resize(old + room);
        m_InflateStream.next_out = reinterpret_cast<Bytef*>(m_InputBodyData.data() + old);
        m_InflateStream.avail_out = room;
        const int result = inflate(&m_InflateStream, Z_NO_FLUSH);
        m_InputBodyData.resize(old + room - int(m_InflateStream.avail_out));
        if (result == Z_BUF_ERROR)
            break;
        if (result < 0) {
            if (HttpTrace::enabled(255))
                writeTrace("readInputBody", __LINE__, QLatin1String("READ BODY *** GZIP ERROR[") + QString::number(result) + QLatin1Char(']'));
            protocolError(QString(), AbstractNetworker::UNDECODABLE_REPLY_BODY);
            return false;
        }
        if (m_InputBodyData.size() > MAX_BODY_SIZE) {
            m_InputBodyData.clear();
            m_ConnectionClose = true;
            emit_xxxFinished(AbstractNetworker::REPLY_TOO_LARGE);
            return false;
        }
        if (result == Z_STREAM_END)
            break;
    } while (m_InflateStream.avail_out == 0 || m_InflateStream.avail_in > 0);
    return true;
}

// Up to wanted body bytes straight from a plain connection's descriptor into
// the body, as far as the kernel has them now; the socket's buffer must be
// empty. An end or error is left to the socket, which sees it next.
qint64 NetworkWorker::readBodyFromDescriptor(qintptr descriptor, qint64 wanted)
{
    qint64 total = 0;
    while (wanted > 0) {
        const int old = m_InputBodyData.size();
        const int room = int(qMin<qint64>(wanted, qMax<qint64>(m_InputBodyData.capacity() - old, 65536)));
        m_InputBodyData.resize(old + room);
        ssize_t n;
        do
            n = ::recv(int(descriptor), m_InputBodyData.data() + old, size_t(room), MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        m_InputBodyData.resize(old + int(qMax<ssize_t>(n, 0)));
        if (n <= 0)
            break;
        total += n;
        wanted -= n;
        if (n < room)
            break;
    }
    return total;
}

// Takes count bytes of body from the socket's buffer, copied once into the
// body (decoded when gzip); a known rest then comes straight from a plain
// connection's descriptor. False once the request ended.
bool NetworkWorker::readInputBody(qint64 count)
{
    if (count < 0)
        count = 0;
    qint64 taken = 0;
    if (m_BodyGzip) {
        const QByteArray piece = m_Socket.read(count);
        taken = piece.size();
        if (!countRawBody(taken) || !inflateBodyBytes(piece.constData(), piece.size()))
            return false;
    } else {
        if (!countRawBody(count))
            return false;
        const int old = m_InputBodyData.size();
        m_InputBodyData.resize(old + int(count));
        taken = qMax<qint64>(m_Socket.read(m_InputBodyData.data() + old, count), 0);
        m_InputBodyData.resize(old + int(taken));
        const qint64 rest = qMin(m_RemainingBodyLength - taken, MAX_BODY_SIZE - m_RawBodySize);
        const qintptr descriptor = rest > 0 && m_Socket.bytesAvailable() == 0 ? plainDescriptor() : -1;
        if (descriptor >= 0) {
            const qint64 direct = readBodyFromDescriptor(descriptor, rest);
            m_RawBodySize += direct;
            taken += direct;
        }
    }
    if (m_RemainingBodyLength > 0)
        m_RemainingBodyLength -= taken;
    if (HttpTrace::enabled(255))
        writeTrace("readInputBody", __LINE__,
                   QLatin1String("READ BODY *** ALREADY READ[") + QString::number(m_InputBodyData.size())
                       + QLatin1String("] *** TO READ[") + QString::number(m_RemainingBodyLength) + QLatin1Char(']'));
    return true;
}

// Chunk data, size lines and the trailer, as far as the bytes go; false once
// the request ended or more bytes are needed.
bool NetworkWorker::readChunks()
{
    while (m_State == WORKER_STATE_CHUNKED_READING) {
        if (m_RemainingBodyLength > 0) {
            const qint64 available = m_Socket.bytesAvailable();
            if (available <= 0)
                return false;
            if (!readInputBody(qMin(m_RemainingBodyLength, available)))
                return false;
            if (m_RemainingBodyLength > 0)
                return false;
        }
        // The size line: leading bytes that are no hex digit (the CR LF after
        // the previous chunk) are dropped, then bytes up to CR LF.
        if (m_ChunkSizeLine.isEmpty()) {
            char c;
            while (m_Socket.peek(&c, 1) == 1 && !isHexDigit(c))
                m_Socket.read(&c, 1);
        }
        const qint64 available = m_Socket.bytesAvailable();
        if (available <= 0)
            return false;
        const QByteArray peeked = m_Socket.peek(qMin<qint64>(available, MAX_CHUNK_SIZE_LINE + 2));
        int end = -1;
        for (int i = 0; i < peeked.size(); ++i) {
            const bool crlf = peeked.at(i) == '\n'
                && ((i > 0 && peeked.at(i - 1) == '\r') || (i == 0 && m_ChunkSizeLine.endsWith('\r')));
            if (crlf) {
                end = i + 1;
                break;
            }
        }
        m_ChunkSizeLine += m_Socket.read(end >= 0 ? end : peeked.size());
        if (m_ChunkSizeLine.size() > MAX_CHUNK_SIZE_LINE) {
            m_ChunkSizeLine.clear();
            protocolError(tr("Chunk size is invalid, data may be corrupted."), AbstractNetworker::CORRUPTED_REPLY_HEADER);
            return false;
        }
        if (!m_ChunkSizeLine.endsWith("\r\n"))
            return false;
        QByteArray line = m_ChunkSizeLine;
        const int semicolon = line.indexOf(';');
        if (semicolon >= 0)
            line = line.left(semicolon);
        int nonDigits = 0;
        for (char c : line)
            if (!isHexDigit(c))
                ++nonDigits;
        line.chop(nonDigits);
        bool ok = false;
        const int size = line.toInt(&ok, 16);
        m_ChunkSizeLine.clear();
        if (!ok || size < 0) {
            protocolError(tr("Chunk size is invalid, data may be corrupted."), AbstractNetworker::CORRUPTED_REPLY_HEADER);
            return false;
        }
        m_RemainingBodyLength = size;
        if (size == 0) {
            setState(WORKER_STATE_CHUNKED_END_READING);
            m_TrailerStart = m_InputHeaderBuffer.size();
        }
    }
    if (m_State == WORKER_STATE_CHUNKED_END_READING) {
        if (!readInputHeaderOrFooter())
            return false;
        if (m_State != WORKER_STATE_CHUNKED_END_PARSING)
            return false;
        m_InputHeaderData.clear();
        parseInputHeader(m_HeaderStart);
    }
    return m_State == WORKER_STATE_CHUNKED_END_PARSING;
}

void NetworkWorker::completeBodyUntilClose()
{
    const qint64 left = m_Socket.bytesAvailable();
    if (left > 0 && !readInputBody(left))
        return;
    if (m_State != WORKER_STATE_BODY_READING)
        return;
    setState(WORKER_STATE_BODY_READ);
    if (m_BodyGzip && !m_InflateActive && !m_GzipHeaderPending.isEmpty()) {
        protocolError(QString(), AbstractNetworker::UNDECODABLE_REPLY_BODY);
        return;
    }
    manageInputStatusCodeWithBody();
}

// An unusable answer: an HTTP retry while one is left, else the code. The
// unread rest of the answer makes the connection unusable either way.
void NetworkWorker::protocolError(const QString& text, AbstractNetworker::NetworkError code)
{
    m_ConnectionClose = true;
    setState(WORKER_STATE_SERVER_ERROR);
    if (code != AbstractNetworker::UNDECODABLE_REPLY_BODY && scheduleHttpRetry(text)) {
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
    const int status = m_StatusCode;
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
    if (status >= 300 && status <= 399 && m_InputHeaderData.contains(AbstractNetworker::HTTP_FIELD_NAME_LOCATION)
        && m_RedirectCount < MAX_REDIRECTS) {
        followRedirect();
        return;
    }
    manageErrorStatus();
}

void NetworkWorker::followRedirect()
{
    setState(WORKER_STATE_REDIRECT);
    QByteArray raw = m_InputHeaderData.value(AbstractNetworker::HTTP_FIELD_NAME_LOCATION);
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    const QUrl location(QString::fromLatin1(raw), QUrl::TolerantMode);
    if (!location.isValid() || location.isEmpty()) {
        setState(WORKER_STATE_UNKNOWN_ERROR);
        if (scheduleHttpRetry(tr("HTTP server error: code = %1").arg(m_StatusCode)))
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
    const int status = m_StatusCode;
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
    const int status = m_StatusCode;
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
