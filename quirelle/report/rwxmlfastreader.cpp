/*
 * Parses XML byte by byte and calls a handler for each construct, without building a tree. The
 * input may be cut at any byte, since state, names and position live in members between calls.
 * Names are collected in RWXmlName; longer content is only marked by first and last stream
 * position in the one shared RWXmlContentFragment. A handler turns such a mark into text with
 * toString, which takes it from the current block, from saved bytes or from a device.
 * decodeCharacterReferences is a separate step on text already converted.
 */
#include "quirelle/report/rwxmlfastreader.h"

#include "quirelle/report/rwlogging.h"

#include <QDebug>
#include <QIODevice>
#include <QTextCodec>

#include <cstdlib>
#include <cstring>
#include <new>

// ---------------------------------------------------------------------------
// RWByteSequence

bool RWByteSequence::matches(const char* bytes, int length) const
{
    if (getSize() != length)
        return false;
    // An empty sequence may have a null pointer, as a name without a prefix does, so memcmp is not
    // called for it.
    return length == 0 || std::memcmp(getBytes(), bytes, size_t(length)) == 0;
}

QString RWByteSequence::toString() const
{
    const char* bytes = getBytes();
    int size = getSize();
    // With a codec all bytes are converted. Without one the text ends at the first zero byte and
    // is read as Latin-1.
    if (m_codec)
        return m_codec->toUnicode(bytes, size);
    if (!bytes)
        return QString();
    const void* zero = std::memchr(bytes, 0, size_t(size));
    if (zero)
        size = int(static_cast<const char*>(zero) - bytes);
    return QString::fromLatin1(bytes, size);
}

// ---------------------------------------------------------------------------
// RWByteArray

RWByteArray::RWByteArray()
    : m_capacity(1024)
    , m_size(0)
    , m_data(static_cast<char*>(std::malloc(1024)))
{
    if (!m_data)
        throw std::bad_alloc();
}

RWByteArray::~RWByteArray()
{
    std::free(m_data);
}

// Doubles the buffer, 1024 to 2048 and so on, so that appending single bytes stays cheap.
void RWByteArray::grow()
{
    // The result goes to a local first: if realloc fails, the old block is still valid and the
    // destructor frees it.
    char* data = static_cast<char*>(std::realloc(m_data, size_t(m_capacity) * 2));
    if (!data)
        throw std::bad_alloc();
    m_data = data;
    m_capacity *= 2;
}

// ---------------------------------------------------------------------------
// RWXmlName

RWXmlName::RWXmlName()
    : m_colonIndex(-1)
    , m_prefix(*this)
    , m_localName(*this)
{
}

// Prefix and local name are sequences of their own with their own codec, so all three must be set
// together.
void RWXmlName::setCodec(QTextCodec* codec)
{
    RWByteArray::setCodec(codec);
    m_prefix.setCodec(codec);
    m_localName.setCodec(codec);
}

void RWXmlName::clear()
{
    RWByteArray::clear();
    // Without this the next name would be split at the place of the previous one's colon.
    m_colonIndex = -1;
}

// Notes where the name divides. In "xlink:href" the index is 5, so the prefix has 5 bytes and the
// local name starts at byte 6 with 10 - 5 - 1 = 4 bytes. A further colon moves the split to
// itself.
void RWXmlName::appendColon()
{
    m_colonIndex = getSize();
    append(':');
}

const char* RWXmlName::RWXmlPrefixFragment::getBytes() const
{
    return m_name.m_colonIndex < 0 ? nullptr : m_name.getBytes();
}

int RWXmlName::RWXmlPrefixFragment::getSize() const
{
    return m_name.m_colonIndex < 0 ? 0 : m_name.m_colonIndex;
}

const char* RWXmlName::RWXmlNameFragment::getBytes() const
{
    // Without a colon the index is -1, so the offset is 0 and the local name is the whole name;
    // the size below works out the same way.
    return m_name.getBytes() + (m_name.m_colonIndex + 1);
}

int RWXmlName::RWXmlNameFragment::getSize() const
{
    return m_name.getSize() - m_name.m_colonIndex - 1;
}

// ---------------------------------------------------------------------------
// RWXmlContentFragment

RWXmlContentFragment::ByteArray::~ByteArray()
{
    std::free(m_data);
}

void RWXmlContentFragment::ByteArray::append(const char* bytes, qint64 n)
{
    // Also keeps memcpy away from the null buffer of an array that has not grown yet.
    if (n <= 0)
        return;
    if (m_size + n > m_capacity) {
        // At least doubles: with 100 bytes full, 20 more give a capacity of 200. The first append
        // has no capacity to double and gets just what it needs.
        qint64 capacity = qMax(m_size + n, m_capacity * 2);
        char* data = static_cast<char*>(std::realloc(m_data, size_t(capacity)));
        if (!data)
            throw std::bad_alloc();
        m_data = data;
        m_capacity = capacity;
    }
    std::memcpy(m_data + m_size, bytes, size_t(n));
    m_size += n;
}

void RWXmlContentFragment::ByteArray::clear()
{
    // The memory is given back instead of kept, so that one large fragment does not hold its space
    // for the rest of the stream.
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

RWXmlContentFragment::RWXmlContentFragment(RWXmlFastReader* reader)
    : m_reader(reader)
{
}

// Begins a new fragment and forgets the saved bytes of the last one. A handler must therefore call
// toString during its callback; the reader reuses the same object straight after.
void RWXmlContentFragment::setStartPos(long long pos)
{
    m_startPos = pos;
    m_saved.clear();
    m_open = true;
    m_overflowed = false;
    m_crossings = 0;
}

// Keeps bytes of a fragment that crosses blocks. Once the total would pass MaximumSavedBytes
// everything saved is dropped, since a partial copy is of no use, and toString falls back on the
// device.
void RWXmlContentFragment::save(const char* bytes, qint64 n)
{
    if (m_overflowed)
        return;
    if (m_saved.size() + n > MaximumSavedBytes) {
        m_saved.clear();
        m_overflowed = true;
        return;
    }
    m_saved.append(bytes, n);
}

void RWXmlContentFragment::notifyStartOfBuffer(const char* buffer, int length)
{
    m_buffer = buffer;
    m_bufferLength = qMax(length, 0);
    // The stream position of the block's first byte, by which stream positions are turned into
    // offsets in the block.
    m_bufferPos = m_reader->getCurrentPosition();
    if (m_open) {
        // Counts the blocks begun since the fragment started; 0 means that it lies in the current
        // block alone.
        ++m_crossings;
        // The whole block is saved although the fragment may end early in it, because its end is
        // not known yet. toString cuts off the surplus.
        if (m_reader->isBuffered())
            save(buffer, m_bufferLength);
    } else {
        m_saved.clear();
        m_overflowed = false;
    }
}

void RWXmlContentFragment::notifyEndOfBuffer()
{
    // A fragment begun in this buffer keeps its bytes up to the buffer's end;
    // one begun earlier got the whole buffer at its start.
    if (!m_open || m_crossings > 0 || !m_reader->isBuffered())
        return;
    // Equals the block length when an attribute's opening quote was the last byte: the value
    // starts one byte further on, in the next block, and there is nothing to save yet.
    qint64 offset = m_startPos - m_bufferPos;
    if (offset < m_bufferLength)
        save(m_buffer + offset, m_bufferLength - offset);
}

// Converts the marked bytes to text, from the cheapest source that still has them. The device is
// used only when the bytes are not in memory, and it must hold the parsed stream from its first
// byte, because stream positions serve as offsets.
QString RWXmlContentFragment::toString(QIODevice* device) const
{
    // Both positions are inclusive. An empty attribute value ends one before its start, which
    // gives 0.
    qint64 length = m_endPos - m_startPos + 1;
    if (length <= 0)
        return QString();
    QTextCodec* codec = m_reader->getCodec();
    if (m_buffer && m_crossings == 0)
        return codec->toUnicode(m_buffer + (m_startPos - m_bufferPos), int(length));
    // The saved bytes start at the fragment but may run past it. A fragment from 8190 to 8200 with
    // a block border at 8192 has 2 bytes saved from the first block plus all of the second; the
    // first 11 are converted.
    if (m_reader->isBuffered() && !m_overflowed)
        return codec->toUnicode(m_saved.data(), int(qMin(length, m_saved.size())));
    if (!device)
        return QStringLiteral("FRAGMENT ERROR: Encountered fragment that is split across multiple parse() calls during a non buffed parse");
    if (device->isSequential()) {
        qCDebug(lcReport) << "Internal Error: RWXmlContentFragment::toString(QIODevice* device) called with a sequential device";
        return QString();
    }
    if (!device->seek(m_startPos))
        return QString();
    return codec->toUnicode(device->read(length));
}

// ---------------------------------------------------------------------------
// RWXmlContentHandler

namespace {
int hexValue(QChar c)
{
    ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

struct Entity {
    const char* name;
    QChar value;
};
// The names include the semicolon, so that a match also proves the reference is closed and its
// length leads past it.
const Entity predefinedEntities[] = {
    {"lt;", QLatin1Char('<')}, {"gt;", QLatin1Char('>')}, {"amp;", QLatin1Char('&')},
    {"quot;", QLatin1Char('"')}, {"apos;", QLatin1Char('\'')},
};
}

// Replaces the five predefined entities and numeric references. At the first "&" that starts
// neither, the rest of the text is copied unchanged, including any references in it. Text without
// "&" is returned as it is.
QString RWXmlContentHandler::decodeCharacterReferences(const QString& text)
{
    int amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return text;
    const int n = text.size();
    QString result = text.left(amp);
    result.reserve(n);
    int i = amp;
    for (;;) {
        // i is at an "&"
        if (n - i - 1 < 3) {
            // The shortest reference, such as "lt;", needs three characters after the "&".
            result += text.midRef(i);
            return result;
        }
        QChar next = text.at(i + 1);
        int resume = -1;
        if (next == QLatin1Char('#')) {
            QChar kind = text.at(i + 2);
            // Only a lower-case "x" marks a hexadecimal number.
            bool hex = kind == QLatin1Char('x');
            if (!hex && !kind.isDigit()) {
                result += text.midRef(i);
                return result;
            }
            quint32 value = 0;
            int j = hex ? i + 3 : i + 2;
            for (;; ++j) {
                if (j >= n)
                    return result; // unterminated reference at the end: dropped
                QChar c = text.at(j);
                if (c == QLatin1Char(';'))
                    break;
                int digit = hex ? hexValue(c) : (c.unicode() >= '0' && c.unicode() <= '9' ? c.unicode() - '0' : -1);
                if (digit < 0) {
                    result += text.midRef(i);
                    return result;
                }
                // For "&#x41;" the value goes from 4 to 4 * 16 + 1 = 65, the letter A, and reading
                // resumes after the semicolon.
                value = value * (hex ? 16 : 10) + quint32(digit);
            }
            result += QChar(ushort(value & 0xFFFF));
            resume = j + 1;
        } else {
            for (const Entity& e : predefinedEntities) {
                int len = int(std::strlen(e.name));
                if (text.midRef(i + 1, len) == QLatin1String(e.name, len)) {
                    result += e.value;
                    resume = i + 1 + len;
                    break;
                }
            }
            if (resume < 0) {
                result += text.midRef(i);
                return result;
            }
        }
        // The search goes on in the source text behind the reference, never in the result, so
        // nothing is decoded twice: "&amp;lt;" becomes "&lt;" and not "<".
        int nextAmp = text.indexOf(QLatin1Char('&'), resume);
        if (nextAmp < 0) {
            result += text.midRef(resume);
            return result;
        }
        result += text.midRef(resume, nextAmp - resume);
        i = nextAmp;
    }
}

// ---------------------------------------------------------------------------
// RWXmlFastReader

namespace {
inline bool isWhite(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}
}

// The buffered flag decides where a fragment cut by a block border is found again: in saved bytes,
// or on the device given to toString. Attribute values are marked without their quotes.
RWXmlFastReader::RWXmlFastReader(RWXmlContentHandler& handler, bool buffered)
    : m_handler(handler)
    , m_fragment(this)
    , m_position(0)
    , m_codec(QTextCodec::codecForMib(106))
    , m_state(0)
    , m_quote('"')
    , m_buffered(buffered)
    , m_stripAttributeValues(true)
{
    m_elementName.setCodec(m_codec);
    m_attributeName.setCodec(m_codec);
}

// Parses one block. The fragment must hear of the block before its first byte and after its last,
// while m_position still matches. On false the position stays at the byte that failed and the
// block is not closed, so parsing cannot be resumed.
bool RWXmlFastReader::parse(const char* data, int start, int length)
{
    m_fragment.notifyStartOfBuffer(data + start, length);
    const int end = start + length;
    for (int i = start; i < end; ++i) {
        if (!parse(data, i))
            return false;
        // Counts over all blocks, so positions refer to the stream and not to this buffer.
        ++m_position;
    }
    m_fragment.notifyEndOfBuffer();
    return true;
}

bool RWXmlFastReader::fail(const char* message, char c)
{
    m_errorString = QString::fromLatin1(message).arg(QChar::fromLatin1(c));
    return false;
}

// Returning false from any callback stops the parse, with the handler's own message.
bool RWXmlFastReader::handlerFailed()
{
    m_errorString = m_handler.errorString();
    return false;
}

bool RWXmlFastReader::appendTo(RWXmlName& name, char c)
{
    // Bounds the memory a name can take when the stream never ends it.
    if (name.getSize() >= MaximumNameLength) {
        m_errorString = QStringLiteral("a name in the stream exceeds %1 bytes").arg(MaximumNameLength);
        return false;
    }
    if (c == ':')
        name.appendColon();
    else
        name.append(c);
    return true;
}

// Advances the state machine by one byte. For <a b="c"/> the states are 1 after "<", 5 in the
// name, 8 after the blank, 9 in the attribute name, 10 after "=", 12 in the value, 8 after the
// closing quote, 20 after "/" and 0 after ">". State 7 is text, 2 to 4 are processing
// instructions, 6 is an end tag, 14 to 18 are comments and 19 is the document type.
bool RWXmlFastReader::parse(const char* data, int index)
{
    const char c = data[index];
    const qint64 p = m_position;
    switch (m_state) {
    case 0:
        // The construct starts at this very byte, so the mark includes the "<" or the first
        // character of text.
        m_fragment.setStartPos(p);
        m_state = c == '<' ? 1 : 7;
        return true;
    case 1:
        if (c == '!') {
            m_state = 14;
        } else if (c == '/') {
            m_elementName.clear();
            m_state = 6;
        } else if (c == '?') {
            m_elementName.clear();
            m_state = 2;
        } else {
            m_elementName.clear();
            m_elementName.append(c);
            m_state = 5;
        }
        return true;
    case 2:
        if (isWhite(c))
            m_state = 3;
        else if (c == '?')
            m_state = 4;
        else
            return appendTo(m_elementName, c);
        return true;
    case 3:
        if (c == '?')
            m_state = 4;
        return true;
    case 4:
        if (c == '>') {
            m_fragment.setEndPos(p);
            if (!m_handler.processingInstruction(m_elementName, m_fragment))
                return handlerFailed();
            m_state = 0;
        } else {
            m_state = 3;
        }
        return true;
    case 5:
        if (isWhite(c)) {
            // The name is reported as soon as it ends, before any attribute, with the position of
            // the "<" still held by the fragment. Later states reuse the fragment for attribute
            // values.
            if (!m_handler.startElementStart(m_elementName, m_fragment.getStartPos()))
                return handlerFailed();
            m_state = 8;
        } else if (c == '/') {
            if (!m_handler.startElementStart(m_elementName, m_fragment.getStartPos()))
                return handlerFailed();
            // From here the fragment covers the "/>", which is passed on as the end tag of an
            // empty element.
            m_fragment.setStartPos(p);
            m_state = 20;
        } else if (c == '>') {
            if (!m_handler.startElementStart(m_elementName, m_fragment.getStartPos())
                || !m_handler.startElementEnd(p, false))
                return handlerFailed();
            m_state = 0;
        } else {
            return appendTo(m_elementName, c);
        }
        return true;
    case 6:
        if (c == '>') {
            m_fragment.setEndPos(p);
            if (!m_handler.endElement(m_elementName, m_fragment))
                return handlerFailed();
            m_state = 0;
        } else {
            return appendTo(m_elementName, c);
        }
        return true;
    case 7:
        if (c == '<') {
            // The "<" both ends the text and opens the next construct, so the text stops one byte
            // earlier. Text at the very end of a stream is not reported, as no "<" follows it.
            m_fragment.setEndPos(p - 1);
            if (!m_handler.characters(m_fragment))
                return handlerFailed();
            m_fragment.setStartPos(p);
            m_state = 1;
        }
        return true;
    case 8:
        if (isWhite(c))
            return true;
        if (c == '/') {
            m_fragment.setStartPos(p);
            m_state = 20;
        } else if (c == '>') {
            if (!m_handler.startElementEnd(p, false))
                return handlerFailed();
            m_state = 0;
        } else {
            m_fragment.setStartPos(p);
            m_attributeName.clear();
            m_attributeName.append(c);
            m_state = 9;
        }
        return true;
    case 9:
        if (isWhite(c))
            m_state = 11;
        else if (c == '=')
            m_state = 10;
        else
            return appendTo(m_attributeName, c);
        return true;
    case 10:
        if (isWhite(c))
            return true;
        if (c == '"' || c == '\'') {
            // In <a b="c"/> the quote is at position 5, so the value starts at 6, and the closing
            // quote at 7 makes it end at 6 as well.
            m_fragment.setStartPos(m_stripAttributeValues ? p + 1 : p);
            // Remembered so that the other kind of quote can occur inside the value.
            m_quote = c;
            m_state = 12;
            return true;
        }
        return fail("expected whitespace or a quote character in an attribute list to start an attribute value but got '%1'", c);
    case 11:
        if (isWhite(c))
            return true;
        if (c == '=') {
            m_state = 10;
            return true;
        }
        return fail("expected whitespace or a the '=' character in an attribute list to delimit an attribute value but got '%1'", c);
    case 12:
        if (c == m_quote) {
            m_fragment.setEndPos(m_stripAttributeValues ? p - 1 : p);
            if (!m_handler.attribute(m_attributeName, m_fragment))
                return handlerFailed();
            m_state = 8;
        }
        return true;
    case 14:
        if (c == 'D') {
            m_state = 19;
            return true;
        }
        if (c == '-') {
            m_state = 15;
            return true;
        }
        return fail("expected '-' to follow \"<!\" but got '%1'", c);
    case 15:
        if (c == '-') {
            m_state = 16;
            return true;
        }
        return fail("expected '-' to follow \"<!-\" but got '%1'", c);
    case 16:
        if (c == '-')
            m_state = 17;
        return true;
    case 17:
        // A single "-" belongs to the comment. After a second one only ">" may follow, as XML does
        // not allow "--" inside a comment.
        m_state = c == '-' ? 18 : 16;
        return true;
    case 18:
        if (c == '>') {
            m_fragment.setEndPos(p);
            if (!m_handler.comment(m_fragment))
                return handlerFailed();
            m_state = 0;
            return true;
        }
        return fail("expected '>' to follow \"--\" at end of a comment but got '%1'", c);
    case 19:
        if (c == '>') {
            m_fragment.setEndPos(p);
            if (!m_handler.doctypedecl(m_fragment))
                return handlerFailed();
            m_state = 0;
        }
        return true;
    case 20:
        if (c == '>') {
            // An empty element is reported as a start and an end, so handlers can treat it like a
            // pair of tags. m_elementName still holds its name, because attributes are collected
            // in a buffer of their own.
            if (!m_handler.startElementEnd(p, true))
                return handlerFailed();
            m_fragment.setEndPos(p);
            if (!m_handler.endElement(m_elementName, m_fragment))
                return handlerFailed();
            m_state = 0;
            return true;
        }
        return fail("expected '>' to follow '/' at the end of element tag but got '%1'", c);
    }
    return true;
}
