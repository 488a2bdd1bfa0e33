// The incremental XML reader of report streams fed any bytes in pieces the
// input chooses, every event read to the end or to the reader's error. Each
// fragment's text must be the bytes its range names, read from memory (as a
// buffered reader keeps them) or from the stored stream, and the events and
// the end must be those of the same bytes read in one piece.
#include "tests/fuzz/common/fuzzinit.h"
#include "quirelle/report/rwxmlfastreader.h"

#include <QBuffer>
#include <QList>
#include <QTextCodec>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Input: flags, three piece sizes used in turn, then the stream.
//   flags bit 0: buffered reader; bit 1: attribute values keep their quotes;
//   bit 2: the handler refuses the event whose number is flags >> 3.
const int HeaderSize = 4;

class CheckingHandler : public RWXmlContentHandler {
public:
    CheckingHandler(const QByteArray& stream, QIODevice* device, int refuseAt)
        : m_stream(stream)
        , m_device(device)
        , m_refuseAt(refuseAt)
    {
    }

    QList<QString> log;

    bool processingInstruction(const RWXmlName& target, const RWXmlContentFragment& fragment) override
    {
        name('?', target);
        return check(fragment);
    }
    bool startElementStart(const RWXmlName& name, long long pos) override
    {
        this->name('<', name);
        if (pos < 0 || pos >= m_stream.size())
            std::abort();
        log.append(QString::number(pos));
        return next();
    }
    bool attribute(const RWXmlName& name, const RWXmlContentFragment& value) override
    {
        this->name('=', name);
        decodeCharacterReferences(value.toString(m_device));
        return check(value);
    }
    bool startElementEnd(long long pos, bool empty) override
    {
        if (pos < 0 || pos >= m_stream.size() || m_stream.at(int(pos)) != '>')
            std::abort();
        log.append(QStringLiteral(">%1 %2").arg(pos).arg(empty));
        return next();
    }
    bool characters(const RWXmlContentFragment& fragment) override { return check(fragment); }
    bool endElement(const RWXmlName& name, const RWXmlContentFragment& fragment) override
    {
        this->name('/', name);
        return check(fragment);
    }
    bool comment(const RWXmlContentFragment& fragment) override { return check(fragment); }
    bool doctypedecl(const RWXmlContentFragment& fragment) override { return check(fragment); }
    QString errorString() const override { return QStringLiteral("refused by the handler"); }

private:
    void name(char kind, const RWXmlName& name)
    {
        log.append(QLatin1Char(kind) + name.getQName().toString() + QLatin1Char('|') + name.getPrefix().toString()
                   + QLatin1Char('|') + name.getName().toString());
    }
    bool check(const RWXmlContentFragment& fragment)
    {
        const qint64 start = fragment.getStartPos();
        const qint64 end = fragment.getEndPos();
        if (start < 0 || end >= m_stream.size())
            std::abort();
        QString expected;
        if (end >= start)
            expected = fragment.getReader()->getCodec()->toUnicode(m_stream.constData() + start, int(end - start + 1));
        if (fragment.toString(m_device) != expected)
            std::abort();
        log.append(QStringLiteral("[%1,%2]").arg(start).arg(end));
        // What a buffered reader holds without the stored stream.
        if (fragment.getReader()->isBuffered() && fragment.toString(nullptr) != expected)
            std::abort();
        return next();
    }
    bool next() { return ++m_events != m_refuseAt; }

    const QByteArray& m_stream;
    QIODevice* m_device;
    int m_refuseAt;
    int m_events = 0;
};

// Reads the stream in the given pieces (all of it at once without pieces);
// the log of events and the reader's end.
QList<QString> read(const QByteArray& stream, uint8_t flags, const int* pieces)
{
    QByteArray stored = stream;
    QBuffer device(&stored);
    device.open(QIODevice::ReadOnly);
    CheckingHandler handler(stream, &device, (flags & 4) ? flags >> 3 : -1);
    RWXmlFastReader reader(handler, flags & 1);
    reader.setStripAttributeValues(!(flags & 2));
    // Each piece in a block of its own that is gone after the call, as the
    // pipeline reuses its read buffer; odd pieces start inside their block.
    for (int at = 0, i = 0; at < stream.size(); ++i) {
        const int length = pieces ? qMin(pieces[i % 3], stream.size() - at) : stream.size();
        const int offset = i & 1;
        std::unique_ptr<char[]> block(new char[size_t(offset + length)]);
        std::memcpy(block.get() + offset, stream.constData() + at, size_t(length));
        if (!reader.parse(block.get(), offset, length)) {
            if (reader.errorString().isEmpty())
                std::abort();
            handler.log.append(QStringLiteral("error at %1: %2").arg(reader.getCurrentPosition()).arg(reader.errorString()));
            break;
        }
        at += length;
    }
    return handler.log;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < HeaderSize)
        return 0;
    const uint8_t flags = data[0];
    const int pieces[3] = { 1 + data[1], 1 + data[2], 1 + data[3] * 64 };
    const QByteArray stream = FuzzInit::bytes(data + HeaderSize, size - HeaderSize);
    if (read(stream, flags, pieces) != read(stream, flags, nullptr))
        std::abort();
    return 0;
}
