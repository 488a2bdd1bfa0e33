// The incremental XML reader of report streams fed any bytes in pieces the
// input chooses, every event read to the end or to the reader's error. Each
// fragment's text must be the bytes its range names, read from memory (as a
// buffered reader keeps them) or from the stored stream.
#include "fuzzinit.h"
#include "rwxmlfastreader.h"

#include <QBuffer>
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

    bool processingInstruction(const RWXmlName& target, const RWXmlContentFragment& fragment) override
    {
        name(target);
        return check(fragment);
    }
    bool startElementStart(const RWXmlName& name, long long pos) override
    {
        this->name(name);
        if (pos < 0 || pos >= m_stream.size())
            std::abort();
        return next();
    }
    bool attribute(const RWXmlName& name, const RWXmlContentFragment& value) override
    {
        this->name(name);
        decodeCharacterReferences(value.toString(m_device));
        return check(value);
    }
    bool startElementEnd(long long pos, bool) override
    {
        if (pos < 0 || pos >= m_stream.size() || m_stream.at(int(pos)) != '>')
            std::abort();
        return next();
    }
    bool characters(const RWXmlContentFragment& fragment) override { return check(fragment); }
    bool endElement(const RWXmlName& name, const RWXmlContentFragment& fragment) override
    {
        this->name(name);
        return check(fragment);
    }
    bool comment(const RWXmlContentFragment& fragment) override { return check(fragment); }
    bool doctypedecl(const RWXmlContentFragment& fragment) override { return check(fragment); }
    QString errorString() const override { return QStringLiteral("refused by the handler"); }

private:
    void name(const RWXmlName& name)
    {
        name.getQName().toString();
        name.getPrefix().toString();
        name.getName().toString();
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
    QByteArray stream = FuzzInit::bytes(data + HeaderSize, size - HeaderSize);
    QBuffer device(&stream);
    device.open(QIODevice::ReadOnly);

    CheckingHandler handler(stream, &device, (flags & 4) ? flags >> 3 : -1);
    RWXmlFastReader reader(handler, flags & 1);
    reader.setStripAttributeValues(!(flags & 2));
    // Each piece in a block of its own that is gone after the call, as the
    // pipeline reuses its read buffer; odd pieces start inside their block.
    for (int at = 0, i = 0; at < stream.size(); ++i) {
        const int length = qMin(pieces[i % 3], stream.size() - at);
        const int offset = i & 1;
        std::unique_ptr<char[]> block(new char[size_t(offset + length)]);
        std::memcpy(block.get() + offset, stream.constData() + at, size_t(length));
        if (!reader.parse(block.get(), offset, length)) {
            if (reader.errorString().isEmpty())
                std::abort();
            break;
        }
        at += length;
    }
    return 0;
}
