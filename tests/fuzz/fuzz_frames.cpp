#include "controller/session/sessiontransport.h"
#include "exe-monitor/connection/framingplugin.h"
#include "exe-monitor/connection/ktbfiletransfermanager.h"
#include "exe-monitor/connection/runtimestreamdecoder.h"
#include "tests/fuzz/common/fuzzinit.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

enum Answer { NoAnswer = 0, FramedSession = 1, UnframedSession = 2, PassThrough = 3 };

const QByteArray kHello = "meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}}\n";
// Bodies of one round trip, at most: more takes time and finds nothing new.
constexpr int MaxRoundTripBytes = 256 * 1024;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_frames: %s\n", what);
    std::abort();
}

// Splits the stream into pieces as the input chose; past the first 512 bytes
// every piece is 64 KiB, as a socket hands them on: small pieces of a long
// stream would cost thousands of passes of the decoder without reaching more
// of it.
QList<QByteArray> pieces(const QByteArray& stream, int mode, quint8 seed)
{
    QList<QByteArray> out;
    quint32 state = seed * 2654435761u + 1u;
    for (int at = 0; at < stream.size();) {
        int size = stream.size();
        if (at >= 512)
            size = 64 * 1024;
        else if (mode == 1)
            size = 1;
        else if (mode == 2)
            size = 1 + int(((state = state * 1103515245u + 12345u) >> 16) % 97u);
        else if (mode == 3)
            size = seed + 1;
        out.append(stream.mid(at, size));
        at += size;
    }
    return out;
}

struct Message {
    quint8 type;
    QByteArray body;
};

QList<Message> describedMessages(const uint8_t* data, size_t size)
{
    QList<Message> out;
    size_t at = 0;
    int total = 0;
    while (at + 3 <= size && total < MaxRoundTripBytes) {
        const quint8 type = data[at];
        const int count = data[at + 1] + 1;
        const size_t length = std::min<size_t>(data[at + 2], size - at - 3);
        const QByteArray piece(reinterpret_cast<const char*>(data + at + 3), int(length));
        out.append({type, piece.repeated(count)});
        total += out.last().body.size();
        at += 3 + length;
    }
    return out;
}

// One connection's receiving side as the back end runs it: every piece into
// the decoder, then what is complete out of it; after the hello the front
// end answers before anything more is taken.
class Run {
public:
    Run(Answer answer, bool compress) : m_answer(answer), m_compress(compress) {}

    // False once the stream failed: the back end closes the connection.
    bool receive(const QByteArray& bytes)
    {
        m_decoder.append(bytes);
        if (!deliver())
            return false;
        if (!m_answered && !m_received.isEmpty()) {
            answerHello();
            return deliver();
        }
        return true;
    }

    // The messages after the hello; for pass-through, the bytes.
    QList<QByteArray> handedOn() const { return m_received.mid(1); }
    const QByteArray& passedThrough() const { return m_passed; }

private:
    bool deliver()
    {
        return m_decoder.deliverMessages([] { return true; }, [this](quint8 type, const QByteArray& message) {
            if (type == SessionTransport::FileTransferMessage)
                m_files->processFileTransfer(message);
            else if (m_answered && m_answer == PassThrough)
                m_passed += message;
            else
                m_received.append(message);
        });
    }

    void answerHello()
    {
        m_answered = true;
        switch (m_answer) {
        case NoAnswer:
            break;
        case FramedSession:
            m_decoder.installFraming(m_compress);
            startSession();
            break;
        case UnframedSession:
            startSession();
            break;
        case PassThrough:
            if (m_decoder.startPassThrough())
                m_passed = m_decoder.takeAll();
            break;
        }
    }

    void startSession()
    {
        m_files = std::make_unique<KTBFileTransferManager>(1, FuzzInit::scratchFolder());
        m_decoder.startSession();
    }

    Answer m_answer;
    bool m_compress;
    RuntimeStreamDecoder m_decoder;
    std::unique_ptr<KTBFileTransferManager> m_files;
    QList<QByteArray> m_received;
    QByteArray m_passed;
    bool m_answered = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const quint8 choices = data[0];
    const quint8 seed = data[1];
    const bool compress = choices & 0x01;
    const bool roundTrip = choices & 0x02;
    const int pieceMode = (choices >> 2) & 0x03;
    const bool corrupt = choices & 0x10;
    const Answer answer = roundTrip ? FramedSession : Answer((choices >> 5) & 0x03);

    QByteArray stream;
    QList<Message> sent;
    if (roundTrip) {
        sent = describedMessages(data + 2, size - 2);
        FramingPlugin encoder(compress);
        for (const Message& message : qAsConst(sent))
            encoder.encode(message.type, message.body.constData(), message.body.size(), stream);
        if (corrupt && !stream.isEmpty())
            stream[(seed * 7919) % stream.size()] = char(stream.at((seed * 7919) % stream.size()) ^ 0x5a);
        stream.prepend(kHello);
    } else {
        stream = FuzzInit::bytes(data + 2, size - 2);
    }

    Run run(answer, compress);
    for (const QByteArray& piece : pieces(stream, pieceMode, seed)) {
        if (!run.receive(piece))
            break;
    }
    // The file-transfer manager's answers leave by a timer.
    QCoreApplication::processEvents();

    if (answer == PassThrough) {
        const int hello = stream.indexOf('\n');
        if (hello >= 0 && hello <= RuntimeStreamDecoder::MaxHelloLength &&
            run.passedThrough() != stream.mid(hello + 1))
            fail("the report stream did not pass through unchanged");
    }
    if (roundTrip && !corrupt) {
        QList<QByteArray> expected;
        for (const Message& message : qAsConst(sent)) {
            if (message.type != SessionTransport::FileTransferMessage)
                expected.append(message.body);
        }
        if (run.handedOn() != expected) {
            std::fprintf(stderr, "fuzz_frames: %d messages framed, %d handed on\n", expected.size(), run.handedOn().size());
            std::abort();
        }
    }
    return 0;
}
