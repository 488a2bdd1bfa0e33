// The receive buffer under the traffic of a framed connection: blocks of
// TCP segment size arrive, 9-byte headers and bodies are taken out.
#include "exe-monitor/foundation/qmembuf.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QVector>

namespace {

// Times QMemBuf on framed traffic and on text lines, with a plain QByteArray doing the framed work
// for comparison. The framed benchmarks append blocks until a whole frame is buffered, then take
// it from the front. Frame content is never interpreted: the body length comes from the benchmark
// argument.
const int segment = 1460;
const int header = 9;

// One block stream holding `frames` frames of `body` bytes each.
QVector<QByteArray> segments(int frames, int body)
{
    const QByteArray stream(frames * (header + body), 'x');
    QVector<QByteArray> blocks;
    // mid() shortens the last block: 256 frames of 25 bytes make 6,400 bytes, four full blocks and
    // one of 560.
    for (int at = 0; at < stream.size(); at += segment)
        blocks.append(stream.mid(at, segment));
    return blocks;
}

void BM_FramedReceive(benchmark::State& state)
{
    const int body = int(state.range(0));
    const int frames = 256;
    const QVector<QByteArray> blocks = segments(frames, body);
    QByteArray frame(header + body, '\0');
    for (auto _ : state) {
        QMemBuf buffer;
        int next = 0;
        for (int f = 0; f < frames; ++f) {
            // Frames and blocks do not line up: a 32,000-byte body needs 22 blocks for its first
            // frame and leaves 111 bytes over. The index stays in range because the blocks hold
            // exactly the bytes of all frames.
            while (buffer.m_Total < quint64(header + body))
                buffer.append(blocks.at(next++));
            buffer.consumeBytes(header, frame.data());
            buffer.consumeBytes(unsigned(body), frame.data() + header);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(state.iterations() * frames * (header + body));
}
BENCHMARK(BM_FramedReceive)->Arg(16)->Arg(512)->Arg(32000);

// The same traffic through one growing array, for comparison.
void BM_FramedReceiveByteArray(benchmark::State& state)
{
    const int body = int(state.range(0));
    const int frames = 256;
    const QVector<QByteArray> blocks = segments(frames, body);
    QByteArray frame(header + body, '\0');
    for (auto _ : state) {
        QByteArray buffer;
        int next = 0;
        for (int f = 0; f < frames; ++f) {
            while (buffer.size() < header + body)
                buffer.append(blocks.at(next++));
            // The array is contiguous, so one copy takes header and body together.
            memcpy(frame.data(), buffer.constData(), size_t(header + body));
            buffer.remove(0, header + body);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(state.iterations() * frames * (header + body));
}
BENCHMARK(BM_FramedReceiveByteArray)->Arg(16)->Arg(512)->Arg(32000);

void BM_ReadLine(benchmark::State& state)
{
    // 64 lines of 59 bytes fill three blocks; the 25th line straddles the first two.
    const QByteArray lines = QByteArray("meta Connection{{encoding \"UTF-8\"}{protocolVersion \"102\"}}\n").repeated(64);
    for (auto _ : state) {
        QMemBuf buffer;
        for (int at = 0; at < lines.size(); at += segment)
            buffer.append(lines.mid(at, segment));
        // Ends only when readLine() has taken every byte off m_Total.
        while (buffer.m_Total > 0)
            benchmark::DoNotOptimize(buffer.readLine());
    }
    state.SetBytesProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_ReadLine);

} // namespace

BENCHMARK_MAIN();
