// The connection layer's receiving side: the runtime's byte stream as the
// back-end thread reads it, in reads of any size, first as lines (the hello),
// then as framed messages, with or without zlib.
//
// Input: two bytes of choices, then the stream.
//   byte 0 bit 0     zlib compression is agreed
//   byte 0 bit 1     round trip: the rest describes messages, which our own
//                    encoder frames; the decoder must give them back unchanged
//                    (unless bit 4 corrupts the stream)
//   byte 0 bits 2-3  reads: 0 all at once, 1 byte by byte, 2 sizes from a
//                    sequence seeded by byte 1, 3 all of size byte 1 + 1
//   byte 0 bit 4     round trip: byte 1 picks a stream byte to flip
//   byte 0 bits 5-6  raw stream: lines read before the framing starts (0-3)
// A round-trip message is its type, a repeat count, a length and that many
// bytes; its body is those bytes repeated count + 1 times.
#include "exe-monitor/connection/connectionbackendthreadprivate.h"
#include "exe-monitor/connection/framingplugin.h"
#include "tests/fuzz/common/fuzzinit.h"
#include "exe-monitor/foundation/qmembuf.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int MaxHelloLength = ConnectionBackEndThreadPrivate::MaxHelloLength;
// Bodies of one round trip, at most: more takes time and finds nothing new.
constexpr int MaxRoundTripBytes = 1024 * 1024;

struct Message {
    quint8 type;
    QByteArray body;
};

// Splits the stream into reads as the input chose; past the first 64 KiB
// every read is 64 KiB, to keep long streams fast.
QList<QByteArray> reads(QByteArray const& stream, int mode, quint8 seed)
{
    QList<QByteArray> out;
    quint32 state = seed * 2654435761u + 1u;
    for (int at = 0; at < stream.size();) {
        int size = stream.size();
        if (at >= 64 * 1024)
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

// The line reader of the back end before the framing starts: a whole line
// once its line feed is in, too long a line fails. `scanned` counts the
// bytes already known to hold no line feed.
enum class Line { Complete, NeedMore, TooLong };
Line takeLine(QMemBuf& in, quint64& scanned, QByteArray& line)
{
    qint64 const feed = in.indexOf('\n', scanned);
    if (feed >= 0 && feed <= MaxHelloLength) {
        line = in.readLine();
        scanned = 0;
        return Line::Complete;
    }
    scanned = in.m_Total;
    return in.m_Total > quint64(MaxHelloLength) ? Line::TooLong : Line::NeedMore;
}

// Feeds the reads one by one; the messages decoded until the stream ends or
// fails.
QList<Message> decode(QList<QByteArray> const& chunks, bool compress, int lines, bool& failed)
{
    FramingPlugin framing(compress);
    QMemBuf in;
    QList<Message> got;
    quint64 scanned = 0;
    failed = false;
    for (QByteArray const& chunk : chunks) {
        in.append(chunk);
        for (;;) {
            if (lines > 0) {
                QByteArray line;
                Line const state = takeLine(in, scanned, line);
                if (state == Line::TooLong) {
                    failed = true;
                    return got;
                }
                if (state == Line::NeedMore)
                    break;
                --lines;
                got.append({0, line});
                continue;
            }
            Message message{0, QByteArray()};
            FramingPlugin::Status const status = framing.decode(in, message.type, message.body);
            if (status == FramingPlugin::Failed) {
                if (framing.errorString().isEmpty()) {
                    std::fprintf(stderr, "fuzz_frames: a failure without reason\n");
                    std::abort();
                }
                failed = true;
                return got;
            }
            if (status == FramingPlugin::NeedMore)
                break;
            got.append(message);
        }
    }
    return got;
}

QList<Message> describedMessages(uint8_t const* data, size_t size)
{
    QList<Message> out;
    size_t at = 0;
    int total = 0;
    while (at + 3 <= size && total < MaxRoundTripBytes) {
        quint8 const type = data[at];
        int const count = data[at + 1] + 1;
        size_t const length = std::min<size_t>(data[at + 2], size - at - 3);
        QByteArray const piece(reinterpret_cast<char const*>(data + at + 3), int(length));
        out.append({type, piece.repeated(count)});
        total += out.last().body.size();
        at += 3 + length;
    }
    return out;
}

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
    quint8 const choices = data[0];
    quint8 const seed = data[1];
    bool const compress = choices & 0x01;
    bool const roundTrip = choices & 0x02;
    int const readMode = (choices >> 2) & 0x03;
    bool const corrupt = choices & 0x10;
    int const lines = (choices >> 5) & 0x03;

    if (!roundTrip) {
        bool failed = false;
        decode(reads(FuzzInit::bytes(data + 2, size - 2), readMode, seed), compress, lines, failed);
        return 0;
    }

    QList<Message> const sent = describedMessages(data + 2, size - 2);
    FramingPlugin encoder(compress);
    QByteArray stream;
    for (Message const& message : sent)
        encoder.encode(message.type, message.body.constData(), message.body.size(), stream);
    if (corrupt && !stream.isEmpty())
        stream[(seed * 7919) % stream.size()] = char(stream.at((seed * 7919) % stream.size()) ^ 0x5a);

    bool failed = false;
    QList<Message> const got = decode(reads(stream, readMode, seed), compress, 0, failed);
    if (corrupt)
        return 0;
    bool same = !failed && got.size() == sent.size();
    for (int i = 0; same && i < got.size(); ++i)
        same = got.at(i).type == sent.at(i).type && got.at(i).body == sent.at(i).body;
    if (!same) {
        std::fprintf(stderr, "fuzz_frames: %d messages framed, %d decoded%s\n", sent.size(), got.size(),
                     failed ? " before a failure" : "");
        std::abort();
    }
    return 0;
}
