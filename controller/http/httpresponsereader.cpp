#include "controller/http/httpresponsereader.h"

#include <QChar>
#include <QCoreApplication>
#include <QList>

#include <cstring>

namespace {
const QByteArray HTTP_VERSION_STRING = "HTTP/";
const int INFLATE_ROOM = 65536;

// The texts keep the worker's translation context, where they were made.
QString headerErrorText()
{
    return QCoreApplication::translate("NetworkWorker", "Error while parsing http header");
}

QString chunkErrorText()
{
    return QCoreApplication::translate("NetworkWorker", "Chunk size is invalid, data may be corrupted.");
}

bool isSpaceByte(char c)
{
    return QChar::fromLatin1(c).isSpace();
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

enum class GzipHeader { Complete, Incomplete, Invalid };

// Whether data can still become the start of a gzip member.
GzipHeader gzipHeaderState(const QByteArray& data, int* last)
{
    if (HttpResponseReader::checkGZIPHeader(data, last))
        return GzipHeader::Complete;
    const int n = data.size();
    if ((n >= 1 && quint8(data[0]) != 0x1f) || (n >= 2 && quint8(data[1]) != 0x8b)
        || (n >= 3 && quint8(data[2]) != 8) || (n >= 4 && (quint8(data[3]) & 0xe0)))
        return GzipHeader::Invalid;
    return GzipHeader::Incomplete;
}
} // namespace

HttpResponseReader::HttpResponseReader()
{
    std::memset(&m_Inflate, 0, sizeof m_Inflate);
}

HttpResponseReader::~HttpResponseReader()
{
    endInflate();
}

void HttpResponseReader::beginRequest()
{
    m_InterimCount = 0;
    beginAnswer();
}

void HttpResponseReader::beginAnswer()
{
    m_Stage = Stage::Head;
    m_InterimRead = false;
    m_Head.clear();
    m_FieldsStart = 0;
    m_LimitStart = 0;
    m_Status = 0;
    m_Fields.clear();
    m_HasBody = true;
    m_ContentGzip = false;
    m_BodyGzip = false;
    m_Chunked = false;
    m_Remaining = 0;
    m_RawSize = 0;
    m_Body.clear();
    m_ChunkLine.clear();
    m_ChunkLineSkipped = 0;
    m_GzipHeaderPending.clear();
    m_Error = AbstractNetworker::NO_ERROR;
    m_ErrorText.clear();
    endInflate();
}

void HttpResponseReader::endInflate()
{
    if (m_InflateActive) {
        inflateEnd(&m_Inflate);
        m_InflateActive = false;
    }
}

QByteArray HttpResponseReader::takeBody()
{
    QByteArray body;
    body.swap(m_Body);
    return body;
}

bool HttpResponseReader::isValue(const QByteArray& value, const QString& text)
{
    return QString::fromLatin1(value.trimmed()).compare(text, Qt::CaseInsensitive) == 0;
}

HttpResponseReader::Step HttpResponseReader::fail(AbstractNetworker::NetworkError code, const QString& text)
{
    m_Stage = Stage::Failed;
    m_Error = code;
    m_ErrorText = text;
    endInflate();
    if (code == AbstractNetworker::REPLY_TOO_LARGE)
        m_Body = QByteArray();
    return Step::Failed;
}

HttpResponseReader::Step HttpResponseReader::feed(const char* data, qint64 size, qint64* consumed)
{
    *consumed = 0;
    if (m_InterimRead && size > 0)
        beginAnswer();
    qint64 at = 0;
    for (;;) {
        qint64 taken = 0;
        switch (m_Stage) {
        case Stage::Done:
            return Step::Complete;
        case Stage::Failed:
            return Step::Failed;
        case Stage::Head:
            if (at == size)
                return Step::NeedsMore;
            if (!readHead(data + at, size - at, &taken))
                return fail(AbstractNetworker::INVALID_REPLY_HEADER, headerErrorText());
            at += taken;
            *consumed = at;
            if (m_Stage == Stage::Head)
                return Step::NeedsMore;
            if (m_Listener)
                m_Listener->headRead();
            if (!parseStatusLine())
                return fail(AbstractNetworker::INVALID_REPLY_HEADER, headerErrorText());
            parseFields();
            return frame();
        case Stage::Trailer:
            if (at == size)
                return Step::NeedsMore;
            if (!readHead(data + at, size - at, &taken))
                return fail(AbstractNetworker::INVALID_REPLY_HEADER, headerErrorText());
            at += taken;
            *consumed = at;
            if (m_Stage == Stage::Trailer)
                return Step::NeedsMore;
            // The trailer's fields join the head's.
            m_Fields.clear();
            parseFields();
            return bodyEnded();
        case Stage::ChunkLine:
            if (at == size)
                return Step::NeedsMore;
            if (!readChunkLine(data + at, size - at, &taken))
                return fail(AbstractNetworker::CORRUPTED_REPLY_HEADER, chunkErrorText());
            at += taken;
            *consumed = at;
            break;
        case Stage::Body:
        case Stage::ChunkData:
        case Stage::UntilClose: {
            // An empty body by its length is taken, empty, at the step after
            // its head, as every other body is taken after the head.
            if (at == size && !(m_Stage == Stage::Body && m_Remaining == 0))
                return Step::NeedsMore;
            const qint64 piece = m_Stage == Stage::UntilClose ? size - at : qMin(m_Remaining, size - at);
            if (!takeBodyBytes(data + at, piece))
                return Step::Failed;
            at += piece;
            *consumed = at;
            if (m_Stage == Stage::UntilClose || m_Remaining > 0)
                break;
            if (m_Stage == Stage::Body)
                return bodyEnded();
            m_Stage = Stage::ChunkLine;
            break;
        }
        }
    }
}

HttpResponseReader::Step HttpResponseReader::finishAtClose()
{
    if (m_Stage != Stage::UntilClose)
        return m_Stage == Stage::Failed ? Step::Failed : Step::NeedsMore;
    return bodyEnded();
}

bool HttpResponseReader::keepHeadAsBody(const QByteArray& rest)
{
    m_Head += rest;
    if (m_Head.isEmpty())
        return false;
    m_Body = m_Head;
    return true;
}

// A gzip member header that never completed is no gzip body.
HttpResponseReader::Step HttpResponseReader::bodyEnded()
{
    if (m_BodyGzip && !m_InflateActive && !m_GzipHeaderPending.isEmpty())
        return fail(AbstractNetworker::UNDECODABLE_REPLY_BODY, QString());
    m_Stage = Stage::Done;
    endInflate();
    return Step::Complete;
}

// Takes head (or trailer) bytes up to the empty line; false past the limit.
bool HttpResponseReader::readHead(const char* data, qint64 size, qint64* taken)
{
    const int oldSize = m_Head.size();
    // One byte beyond what the limit leaves shows that the head passes it,
    // so the bytes behind a head are never searched beyond it.
    const qint64 room = MAX_HEADER_SIZE - (oldSize - m_LimitStart) + 1;
    m_Head.append(data, int(qMin(size, qMax<qint64>(room, 0))));
    // The empty line ends at a LF after LF or after CR LF; the bytes before
    // the new ones (the head's end, for a trailer) count too.
    auto at = [&](int index) -> char { return index >= 0 ? m_Head.at(index) : '\0'; };
    int end = -1;
    for (int i = m_Head.indexOf('\n', oldSize); i >= 0; i = m_Head.indexOf('\n', i + 1)) {
        if (at(i - 1) == '\n' || (at(i - 1) == '\r' && at(i - 2) == '\n')) {
            end = i + 1;
            break;
        }
    }
    if (end >= 0)
        m_Head.truncate(end);
    if (m_Head.size() - m_LimitStart > MAX_HEADER_SIZE)
        return false;
    *taken = m_Head.size() - oldSize;
    if (end >= 0)
        m_Stage = m_Stage == Stage::Head ? Stage::Body : Stage::Done;
    return true;
}

// The status line: version and code; false when there is none.
bool HttpResponseReader::parseStatusLine()
{
    const QByteArray& buffer = m_Head;
    const int size = buffer.size();
    const int found = buffer.indexOf(HTTP_VERSION_STRING);
    if (found < 0)
        return false;
    int i = found + HTTP_VERSION_STRING.size();
    int end = i;
    while (end < size && !isSpaceByte(buffer.at(end)))
        ++end;
    if (buffer.mid(i, end - i).split('.').size() < 2)
        return false;
    i = end;
    while (i < size && isSpaceByte(buffer.at(i)) && buffer.at(i) != '\n')
        ++i;
    end = i;
    while (end < size && !isSpaceByte(buffer.at(end)))
        ++end;
    m_Status = buffer.mid(i, end - i).toInt();
    const int lineEnd = buffer.indexOf('\n', end);
    if (lineEnd < 0) {
        m_FieldsStart = size;
        return true;
    }
    i = lineEnd + 1;
    while (i < size && isSpaceByte(buffer.at(i)))
        ++i;
    m_FieldsStart = i;
    return true;
}

// The field lines from the first one to the buffer's end; a line that goes on
// with a blank or tab continues the value.
void HttpResponseReader::parseFields()
{
    const QByteArray& buffer = m_Head;
    const int size = buffer.size();
    int line = m_FieldsStart;
    while (line < size) {
        const int colon = buffer.indexOf(':', line);
        if (colon < 0) {
            const QByteArray name = buffer.mid(line).trimmed();
            if (!name.isEmpty())
                m_Fields.insertMulti(InsensitiveString(QString::fromLatin1(name)), QByteArray());
            return;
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
        if (!name.isEmpty())
            m_Fields.insertMulti(InsensitiveString(QString::fromLatin1(name)), value);
        if (lf < 0 || lf >= size - 1)
            return;
        line = lf + 1;
    }
}

// After a head: an interim answer, no body, or the body's framing.
HttpResponseReader::Step HttpResponseReader::frame()
{
    if (m_Status >= 100 && m_Status <= 199) {
        if (++m_InterimCount > MAX_INTERIM_ANSWERS)
            return fail(AbstractNetworker::INVALID_REPLY_HEADER, headerErrorText());
        m_Stage = Stage::Head;
        m_InterimRead = true;
        return Step::Interim;
    }
    if (m_Status == 204 || m_Status == 205 || m_Status == 304) {
        m_HasBody = false;
        m_Stage = Stage::Done;
        return Step::Head;
    }
    m_ContentGzip = isValue(m_Fields.value(AbstractNetworker::HTTP_FIELD_NAME_CONTENT_ENCODING),
                            AbstractNetworker::HTTP_FIELD_VALUE_GZIP);
    m_BodyGzip = m_ContentGzip;
    // Chunked framing holds when chunked is the last transfer coding; gzip
    // among the earlier codings is decoded like a gzip content coding. Any
    // other last coding, or neither coding nor length, ends the body with
    // the connection, in HTTP/1.1 too.
    if (m_Fields.contains(AbstractNetworker::HTTP_FIELD_NAME_TRANSFER_ENCODING)) {
        const QList<QByteArray> codings =
            m_Fields.value(AbstractNetworker::HTTP_FIELD_NAME_TRANSFER_ENCODING).split(',');
        for (int i = 0; i + 1 < codings.size(); ++i)
            if (isValue(codings.at(i), AbstractNetworker::HTTP_FIELD_VALUE_GZIP))
                m_BodyGzip = true;
        m_Chunked = isValue(codings.last(), AbstractNetworker::HTTP_FIELD_VALUE_TRANSFER_ENCODING_CHUNKED);
        m_Stage = m_Chunked ? Stage::ChunkLine : Stage::UntilClose;
        return Step::Head;
    }
    if (!m_Fields.contains(AbstractNetworker::HTTP_FIELD_NAME_CONTENT_LENGTH)) {
        m_Stage = Stage::UntilClose;
        return Step::Head;
    }
    bool ok = false;
    const int length = m_Fields.value(AbstractNetworker::HTTP_FIELD_NAME_CONTENT_LENGTH).toInt(&ok);
    if (!ok || length < 0)
        return fail(AbstractNetworker::CORRUPTED_REPLY_HEADER,
                    QCoreApplication::translate(
                        "NetworkWorker", "Content length does not correspond to data length, data may be corrupted."));
    if (length > MAX_BODY_SIZE)
        return fail(AbstractNetworker::REPLY_TOO_LARGE, QString());
    m_Remaining = length;
    // The body is read into its final place: no growing buffer.
    if (!m_BodyGzip)
        m_Body.reserve(length);
    return Step::Head;
}

// The chunk-size line: leading bytes that are no hex digit (the CR LF after
// the previous chunk) are dropped, then bytes up to CR LF. The dropped bytes
// count with the line against its limit, or an endless run of them would
// hold the reader for ever. False when the line is too long or holds no size.
bool HttpResponseReader::readChunkLine(const char* data, qint64 size, qint64* taken)
{
    qint64 i = 0;
    if (m_ChunkLine.isEmpty()) {
        for (; i < size && !isHexDigit(data[i]); ++i)
            if (++m_ChunkLineSkipped > MAX_CHUNK_SIZE_LINE)
                return false;
    }
    while (i < size && !m_ChunkLine.endsWith("\r\n")) {
        m_ChunkLine += data[i++];
        if (m_ChunkLineSkipped + m_ChunkLine.size() > MAX_CHUNK_SIZE_LINE)
            return false;
    }
    *taken = i;
    if (!m_ChunkLine.endsWith("\r\n"))
        return true;
    QByteArray line = m_ChunkLine;
    m_ChunkLine.clear();
    m_ChunkLineSkipped = 0;
    const int semicolon = line.indexOf(';');
    if (semicolon >= 0)
        line = line.left(semicolon);
    int nonDigits = 0;
    for (char c : line)
        if (!isHexDigit(c))
            ++nonDigits;
    line.chop(nonDigits);
    bool ok = false;
    const int chunk = line.toInt(&ok, 16);
    if (!ok || chunk < 0)
        return false;
    m_Remaining = chunk;
    if (chunk == 0) {
        m_Stage = Stage::Trailer;
        m_LimitStart = m_Head.size();
        if (m_Listener)
            m_Listener->lastChunkRead();
    } else {
        m_Stage = Stage::ChunkData;
    }
    return true;
}

// Counts raw body bytes against the limit.
bool HttpResponseReader::countRaw(qint64 count)
{
    m_RawSize += count;
    if (m_RawSize <= MAX_BODY_SIZE)
        return true;
    fail(AbstractNetworker::REPLY_TOO_LARGE, QString());
    return false;
}

// Body bytes as they came, appended or decoded; false once failed.
bool HttpResponseReader::takeBodyBytes(const char* data, qint64 size)
{
    if (!countRaw(size))
        return false;
    if (m_Stage != Stage::UntilClose)
        m_Remaining -= size;
    if (m_BodyGzip) {
        if (size > 0 && !inflateBytes(data, int(size)))
            return false;
    } else {
        m_Body.append(data, int(size));
    }
    if (m_Listener)
        m_Listener->bodyBytesTaken();
    return true;
}

qint64 HttpResponseReader::bodyWanted() const
{
    if (m_Stage == Stage::UntilClose)
        return -1;
    return m_Stage == Stage::Body || m_Stage == Stage::ChunkData ? m_Remaining : 0;
}

char* HttpResponseReader::bodyRoom(qint64 atMost, qint64* room)
{
    m_RoomStart = m_Body.size();
    qint64 n = qMin(atMost, qMax<qint64>(m_Body.capacity() - m_RoomStart, 65536));
    n = qMax<qint64>(qMin(n, MAX_BODY_SIZE + 1 - m_RawSize), 0);
    m_Body.resize(m_RoomStart + int(n));
    *room = n;
    return m_Body.data() + m_RoomStart;
}

HttpResponseReader::Step HttpResponseReader::bodyWritten(qint64 count)
{
    count = qMax<qint64>(count, 0);
    m_Body.resize(m_RoomStart + int(count));
    if (!countRaw(count))
        return Step::Failed;
    if (m_Stage != Stage::UntilClose)
        m_Remaining -= count;
    if (m_Listener)
        m_Listener->bodyBytesTaken();
    if (m_Stage == Stage::UntilClose || m_Remaining > 0)
        return Step::NeedsMore;
    if (m_Stage == Stage::Body)
        return bodyEnded();
    m_Stage = Stage::ChunkLine;
    return Step::NeedsMore;
}

// Decodes one raw piece of a gzip body straight into the body; false once
// failed.
bool HttpResponseReader::inflateBytes(const char* data, int size)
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
            fail(AbstractNetworker::UNDECODABLE_REPLY_BODY, QString());
            return false;
        }
        std::memset(&m_Inflate, 0, sizeof m_Inflate);
        if (inflateInit2(&m_Inflate, -15) != Z_OK) {
            fail(AbstractNetworker::UNDECODABLE_REPLY_BODY, QString());
            return false;
        }
        m_InflateActive = true;
        data += last + 1;
        size -= last + 1;
    }
    m_Inflate.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    m_Inflate.avail_in = uInt(size);
    do {
        // Decoded in place at the body's end; the body grows geometrically.
        const int old = m_Body.size();
        m_Body.resize(old + INFLATE_ROOM);
        m_Inflate.next_out = reinterpret_cast<Bytef*>(m_Body.data() + old);
        m_Inflate.avail_out = INFLATE_ROOM;
        const int result = inflate(&m_Inflate, Z_NO_FLUSH);
        m_Body.resize(old + INFLATE_ROOM - int(m_Inflate.avail_out));
        if (result == Z_BUF_ERROR)
            break;
        if (result < 0) {
            if (m_Listener)
                m_Listener->inflateFailed(result);
            fail(AbstractNetworker::UNDECODABLE_REPLY_BODY, QString());
            return false;
        }
        if (m_Body.size() > MAX_BODY_SIZE) {
            fail(AbstractNetworker::REPLY_TOO_LARGE, QString());
            return false;
        }
        if (result == Z_STREAM_END)
            break;
    } while (m_Inflate.avail_out == 0 || m_Inflate.avail_in > 0);
    return true;
}

bool HttpResponseReader::checkGZIPHeader(const QByteArray& data, int* lastIndex)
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
