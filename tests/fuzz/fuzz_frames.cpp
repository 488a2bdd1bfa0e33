// The back end's receiving side on a real loopback connection: the
// runtime's bytes, in writes of any size, through the stages of
// ConnectionBackEndThreadPrivate - the hello line, then what the front end
// chose: a framed session (with or without zlib), an unframed one, a report
// stream passed through, or no answer yet.
//
// Input: two bytes of choices, then the stream.
//   byte 0 bit 0     zlib compression is agreed
//   byte 0 bit 1     round trip: a hello, then messages that our own encoder
//                    frames; the back end must hand them on unchanged
//                    (unless bit 4 corrupts the stream)
//   byte 0 bits 2-3  writes: 0 all at once, 1 byte by byte, 2 sizes from a
//                    sequence seeded by byte 1, 3 all of size byte 1 + 1
//   byte 0 bit 4     round trip: byte 1 picks a stream byte to flip
//   byte 0 bits 5-6  the front end's answer to the hello: 0 none yet,
//                    1 framed session, 2 unframed session, 3 pass-through
// A round-trip message is its type, a repeat count, a length and that many
// bytes; its body is those bytes repeated count + 1 times. Type-5 messages
// go to the file-transfer manager, whose cache is the scratch folder.
// A report stream must come out byte for byte as it went in.
#include "controller/session/sessiontransport.h"
#include "exe-monitor/connection/connectionbackendthreadprivate.h"
#include "exe-monitor/connection/framingplugin.h"
#include "tests/fuzz/common/fuzzinit.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

enum Answer { NoAnswer = 0, FramedSession = 1, UnframedSession = 2, PassThrough = 3 };

const QByteArray kHello = "meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}}\n";
// Bodies of one round trip, at most: more takes time and finds nothing new.
constexpr int MaxRoundTripBytes = 256 * 1024;

int s_listener = -1;
sockaddr_in s_address{};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_frames: %s\n", what);
    std::abort();
}

// A connected pair on the loopback interface: the runtime's end (non-blocking)
// and the accepted one for the back end.
bool connectPair(int& runtime, int& accepted)
{
    runtime = ::socket(AF_INET, SOCK_STREAM, 0);
    if (runtime < 0 || ::connect(runtime, reinterpret_cast<sockaddr*>(&s_address), sizeof s_address) != 0)
        return false;
    accepted = ::accept(s_listener, nullptr, nullptr);
    ::fcntl(runtime, F_SETFL, ::fcntl(runtime, F_GETFL) | O_NONBLOCK);
    return accepted >= 0;
}

// Splits the stream into writes as the input chose; past the first 512 bytes
// every write is 64 KiB: each write costs a system call and a turn of the
// event loop, which small writes of a long stream would spend by the
// thousand without reaching more of the decoder.
QList<QByteArray> writes(const QByteArray& stream, int mode, quint8 seed)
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

// One connection's run: the back end, what it handed on, the runtime's end.
class Run {
public:
    Run(int runtime, int accepted, Answer answer, bool compress)
        : m_runtime(runtime), m_answer(answer), m_compress(compress),
          m_backEnd(new ConnectionBackEndThreadPrivate(accepted, 1))
    {
        QObject::connect(m_backEnd, &ConnectionBackEndThreadPrivate::messageReceived,
                         [this](const QByteArray& bytes) { m_received.append(bytes); });
        QObject::connect(m_backEnd, &ConnectionBackEndThreadPrivate::closed, [this] { m_closed = true; });
    }
    // The runtime's end resets the connection, so that no side waits in
    // TIME_WAIT: thousands of runs a second would use up the local ports.
    ~Run()
    {
        const linger reset{1, 0};
        ::setsockopt(m_runtime, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(m_runtime);
        delete m_backEnd;
    }

    void write(const QByteArray& bytes)
    {
        for (int at = 0, idle = 0; at < bytes.size() && idle < 100;) {
            const ssize_t sent = ::send(m_runtime, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (sent > 0) {
                at += int(sent);
                idle = 0;
            } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                return; // the back end closed
            } else {
                ++idle; // the back end holds the runtime back
            }
            settle();
        }
    }

    // Lets the back end read what arrived, the front end answer the hello,
    // and drops what the back end wrote.
    void settle()
    {
        QCoreApplication::processEvents();
        if (!m_answered && !m_received.isEmpty()) {
            answerHello();
            QCoreApplication::processEvents();
        }
        char sink[4096];
        while (::recv(m_runtime, sink, sizeof sink, 0) > 0) {
        }
    }

    void finish()
    {
        ::shutdown(m_runtime, SHUT_WR);
        for (int i = 0; i < 100 && !m_closed; ++i)
            settle();
        m_backEnd->close();
        settle();
    }

    // The messages after the hello; for pass-through, the bytes.
    QList<QByteArray> handedOn() const { return m_received.mid(1); }
    const QByteArray& passedThrough() const { return m_passed; }

private:
    void answerHello()
    {
        m_answered = true;
        switch (m_answer) {
        case NoAnswer:
            break;
        case FramedSession:
            m_backEnd->installFraming(m_compress);
            m_backEnd->startSession(0, FuzzInit::scratchFolder());
            break;
        case UnframedSession:
            m_backEnd->startSession(0, FuzzInit::scratchFolder());
            break;
        case PassThrough:
            m_passed = m_backEnd->startPassThrough();
            QObject::connect(m_backEnd, &ConnectionBackEndThreadPrivate::messageReceived,
                             [this](const QByteArray& bytes) { m_passed += bytes; });
            break;
        }
    }

    int m_runtime;
    Answer m_answer;
    bool m_compress;
    ConnectionBackEndThreadPrivate* m_backEnd;
    QList<QByteArray> m_received;
    QByteArray m_passed;
    bool m_answered = false;
    bool m_closed = false;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInit::application(FuzzInit::AppKind::Core);
    s_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    s_address.sin_family = AF_INET;
    s_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof s_address;
    if (s_listener < 0 || ::bind(s_listener, reinterpret_cast<sockaddr*>(&s_address), sizeof s_address) != 0 ||
        ::listen(s_listener, 16) != 0 ||
        ::getsockname(s_listener, reinterpret_cast<sockaddr*>(&s_address), &length) != 0)
        fail("no loopback listener");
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
    const int writeMode = (choices >> 2) & 0x03;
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

    int runtime = -1, accepted = -1;
    if (!connectPair(runtime, accepted))
        fail("no loopback connection");
    Run run(runtime, accepted, answer, compress);
    for (const QByteArray& chunk : writes(stream, writeMode, seed))
        run.write(chunk);
    run.finish();

    if (answer == PassThrough) {
        const int hello = stream.indexOf('\n');
        if (hello >= 0 && hello <= ConnectionBackEndThreadPrivate::MaxHelloLength &&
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
