// Framing and zlib compression of a realistic AUI order stream through the
// connection layer (FramingPlugin with the receive buffer, fed in TCP-sized
// blocks), against plain zlib on the same messages: one deflate stream with
// a sync flush per message and one inflate stream, at the same level.
#include "exe-monitor/connection/framingplugin.h"
#include "exe-monitor/foundation/qmembuf.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QRandomGenerator>
#include <QVector>

#include <zlib.h>

namespace {

// Generates a repeatable stream of order messages and sends it through two compress-and-decompress
// paths, one benchmark each. BM_ConnectionLayer encodes all messages into one byte stream and
// decodes it again from blocks of Segment bytes, while BM_PlainZlib calls deflate and inflate
// directly and remembers where each message ends. Both report throughput over the uncompressed
// size from totalBytes, so their figures can be compared directly.
const int Segment = 1460;

// Returns text of minLength to maxLength characters, both included, as the upper bound of bounded
// is exclusive. Words are added until the text is long enough and the surplus is cut off; a length
// of 0 gives an empty text.
QByteArray quoted(QRandomGenerator& random, int minLength, int maxLength)
{
    static const char* words[] = {"Customer", "Order", "Delivery", "Invoice", "North", "Street", "Amount", "Paid",
                                  "Pending", "Smith", "Garcia", "Express", "Warehouse", "Total", "Quantity"};
    QByteArray text;
    const int length = int(random.bounded(minLength, maxLength + 1));
    while (text.size() < length)
        text += QByteArray(words[random.bounded(15)]) + ' ' + QByteArray::number(random.bounded(1000));
    return text.left(length);
}

// A form of an order-entry application is built, then mostly updated: many
// small "un" orders between a few large "an" trees.
QVector<QByteArray> orderStream()
{
    // The fixed seed gives both benchmarks, and every run, the same messages.
    QRandomGenerator random(42);
    QVector<QByteArray> messages;
    int nextId = 100;
    for (int i = 0; i < 600; ++i) {
        QByteArray order = "om " + QByteArray::number(i) + "{";
        // True for i = 0, 50, 100 and so on, so 12 of the 600 orders are trees. The first order
        // must be one: it raises nextId from 100 to 342, which gives the updates below a range of
        // ids to pick from.
        if (i % 50 == 0) {
            const int window = nextId++;
            order += "{an 0 Window " + QByteArray::number(window) + "{{name \"orders\"}{text \"Order entry\"}{style \"main\"}}{"
                     "{Form " + QByteArray::number(nextId++) + "{{name \"f_orders\"}}{";
            for (int f = 0; f < 120; ++f) {
                const QByteArray id = QByteArray::number(nextId++);
                order += "{FormField " + id + "{{name \"orders.field" + QByteArray::number(f) + "\"}{colName \"field"
                    + QByteArray::number(f) + "\"}{value \"" + quoted(random, 0, 30) + "\"}{tabIndex \"" + QByteArray::number(f)
                    + "\"}{active \"1\"}}{{Edit " + QByteArray::number(nextId++) + "{{width \"20\"}{comment \""
                    + quoted(random, 10, 40) + "\"}{posX \"" + QByteArray::number(f % 4 * 20) + "\"}{posY \""
                    + QByteArray::number(f / 4) + "\"}}{}}}}";
            }
            order += "}}}}";
        } else {
            // Gives 1 to 7 updates.
            const int updates = int(random.bounded(1, 8));
            for (int u = 0; u < updates; ++u)
                order += "{un " + QByteArray::number(100 + random.bounded(nextId - 100)) + "{{value \""
                    + quoted(random, 2, 40) + "\"}}}";
            order += "{un 0{{focus \"" + QByteArray::number(100 + random.bounded(nextId - 100)) + "\"}}}";
        }
        order += "}";
        messages.append(order);
    }
    return messages;
}

qint64 totalBytes(const QVector<QByteArray>& messages)
{
    qint64 total = 0;
    for (const QByteArray& m : messages)
        total += m.size();
    return total;
}

void BM_ConnectionLayer(benchmark::State& state)
{
    const QVector<QByteArray> messages = orderStream();
    QByteArray stream;
    QByteArray body;
    for (auto _ : state) {
        // Both ends are new in each iteration and the stream is cleared, so every pass does the
        // same work from the same starting state.
        FramingPlugin writer(true);
        FramingPlugin reader(true);
        stream.clear();
        for (const QByteArray& message : messages)
            writer.encode(1, message.constData(), message.size(), stream);
        QMemBuf buffer;
        int received = 0;
        quint8 type = 0;
        for (int at = 0; at < stream.size(); at += Segment) {
            // fromRawData makes a view without copying, which holds because stream is not touched
            // while it is read. The last block is shorter: 3000 bytes arrive as 1460, 1460 and 80.
            buffer.append(QByteArray::fromRawData(stream.constData() + at, qMin(Segment, stream.size() - at)));
            // A block can complete several messages or none, so decoding goes on until no complete
            // one is left.
            while (reader.decode(buffer, type, body) == FramingPlugin::Complete)
                ++received;
        }
        if (received != messages.size())
            state.SkipWithError("messages lost");
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(messages));
    // Encoded size, framing included, divided by the original size: 0.25 would mean a quarter. It
    // uses the stream left by the last iteration.
    state.counters["ratio"] = double(stream.size()) / double(totalBytes(messages));
}
BENCHMARK(BM_ConnectionLayer)->Unit(benchmark::kMillisecond);

void BM_PlainZlib(benchmark::State& state)
{
    const QVector<QByteArray> messages = orderStream();
    QByteArray compressed;
    QVector<int> ends;
    QByteArray body;
    for (auto _ : state) {
        z_stream deflater{};
        z_stream inflater{};
        deflateInit(&deflater, FramingPlugin::CompressionLevel);
        inflateInit(&inflater);
        // Sized once with room to spare, so the buffer does not move while messages are written
        // one behind the other.
        compressed.resize(int(totalBytes(messages)) + 65536);
        ends.clear();
        int written = 0;
        for (const QByteArray& message : messages) {
            deflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(message.constData()));
            deflater.avail_in = uInt(message.size());
            deflater.next_out = reinterpret_cast<Bytef*>(compressed.data() + written);
            deflater.avail_out = uInt(compressed.size() - written);
            // The sync flush pushes out everything pending up to a byte boundary, so each message
            // can be inflated as soon as its own bytes are there, while the history for
            // compression carries on.
            deflate(&deflater, Z_SYNC_FLUSH);
            // avail_out counts the free bytes up to the end of the buffer, so the difference is
            // the total written so far, not the size of this message.
            written = compressed.size() - int(deflater.avail_out);
            ends.append(written);
        }
        int start = 0;
        for (int i = 0; i < messages.size(); ++i) {
            // The original length is known here, so the output is sized exactly before inflating.
            body.resize(messages.at(i).size());
            inflater.next_in = reinterpret_cast<Bytef*>(compressed.data() + start);
            inflater.avail_in = uInt(ends.at(i) - start);
            inflater.next_out = reinterpret_cast<Bytef*>(body.data());
            inflater.avail_out = uInt(body.size());
            inflate(&inflater, Z_SYNC_FLUSH);
            // Messages lie back to back, so the end of one is the start of the next.
            start = ends.at(i);
        }
        deflateEnd(&deflater);
        inflateEnd(&inflater);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(messages));
}
BENCHMARK(BM_PlainZlib)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
