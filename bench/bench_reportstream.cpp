// Reading synthetic report streams through the report pipeline, from a file
// (in chunks, as the viewer opens files) and from a loopback connection.
// Counters: throughput of the (inflated) stream, pages per second, time to
// the first loaded page, and the heap the loading report takes: its peak and
// what the loaded report keeps per page.

#include "bench/benchonce.h"
#include "tests/support/reportstreamgenerator.h"

#include "quirelle/report/rwreport.h"
#include "quirelle/report/rwsignallingfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

struct StreamFile {
    QString path;
    qint64 plainSize = 0;
};

// One stream file per page count and compression, made once.
const StreamFile& streamFile(int pages, bool compressed)
{
    static std::map<std::pair<int, bool>, StreamFile> files;
    auto key = std::make_pair(pages, compressed);
    auto it = files.find(key);
    if (it != files.end())
        return it->second;
    ReportStreams::Options o;
    o.pages = pages;
    o.fonts = 4;
    o.glyphsPerFont = 60;
    o.pageFill = 600;
    const QByteArray plain = ReportStreams::generate(o);
    StreamFile f;
    f.plainSize = plain.size();
    f.path = workDir().filePath(QStringLiteral("report-%1%2").arg(pages).arg(compressed ? ".svgz" : ".svg"));
    QFile out(f.path);
    out.open(QIODevice::WriteOnly);
    out.write(compressed ? ReportStreams::compress(plain) : plain);
    return files[key] = f;
}

// Bytes of heap in use now.
double heapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

struct Outcome {
    double firstPageMs = 0;
    int pages = 0;
    bool completed = false;
    // Heap growth while loading: the most at any page, and what the
    // loaded report keeps.
    double heapPeak = 0;
    double heapKept = 0;
};

// Runs the event loop until the report has loaded.
Outcome runReport(RWReport* report)
{
    Outcome outcome;
    QElapsedTimer clock;
    QEventLoop loop;
    const double base = heapInUse();
    QObject::connect(report, &RWReport::loadedPage, [&](int index) {
        if (index == 0)
            outcome.firstPageMs = clock.nsecsElapsed() / 1e6;
        outcome.pages = index + 1;
        if (index % 100 == 0)
            outcome.heapPeak = qMax(outcome.heapPeak, heapInUse() - base);
    });
    QObject::connect(report, &RWReport::completedLoading, [&] {
        outcome.completed = true;
        loop.quit();
    });
    bool aborted = false;
    QObject::connect(report, &RWReport::abortedLoading, [&] {
        aborted = true;
        loop.quit();
    });
    clock.start();
    report->startLoading();
    // The end may come within the start, before the loop runs to hear it.
    if (!outcome.completed && !aborted)
        loop.exec();
    outcome.heapKept = heapInUse() - base;
    outcome.heapPeak = qMax(outcome.heapPeak, outcome.heapKept);
    return outcome;
}

void report(benchmark::State& state, const StreamFile& f, const Outcome& o)
{
    state.SetBytesProcessed(state.iterations() * f.plainSize);
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations() * state.range(0)), benchmark::Counter::kIsRate);
    state.counters["first_page_ms"] = o.firstPageMs;
    state.counters["heap_peak_MB"] = o.heapPeak / 1e6;
    state.counters["heap_per_page_B"] = o.heapKept / double(state.range(0));
    state.counters["stream_MB"] = f.plainSize / 1e6;
}

void BM_ReportFromFile(benchmark::State& state)
{
    const StreamFile& f = streamFile(int(state.range(0)), state.range(1) != 0);
    Outcome o;
    for (auto _ : state) {
        auto file = new RWSignallingFile(f.path);
        file->open(QIODevice::ReadOnly);
        std::unique_ptr<RWReport> r(new RWReport(file, f.path));
        o = runReport(r.get());
        if (!o.completed || o.pages != state.range(0))
            state.SkipWithError("the report did not load");
    }
    report(state, f, o);
}

// Sends a file to the port from another thread, in blocking 64 KiB writes.
void sendFile(const QString& path, quint16 port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::ifstream in(path.toStdString(), std::ios::binary);
        char buffer[65536];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            const char* p = buffer;
            std::streamsize left = in.gcount();
            while (left > 0) {
                ssize_t n = ::send(fd, p, size_t(left), 0);
                if (n <= 0)
                    break;
                p += n;
                left -= n;
            }
        }
    }
    ::close(fd);
}

void BM_ReportFromSocket(benchmark::State& state)
{
    const StreamFile& f = streamFile(int(state.range(0)), state.range(1) != 0);
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    Outcome o;
    for (auto _ : state) {
        std::thread sender(sendFile, f.path, server.serverPort());
        server.waitForNewConnection(5000);
        QTcpSocket* socket = server.nextPendingConnection();
        socket->setParent(nullptr);
        std::unique_ptr<RWReport> r(new RWReport(socket, QString()));
        o = runReport(r.get());
        sender.join();
        if (!o.completed || o.pages != state.range(0))
            state.SkipWithError("the report did not load");
    }
    report(state, f, o);
}

void arguments(benchmark::internal::Benchmark* b)
{
    for (int pages : {1000, 10000})
        for (int compressed : {0, 1})
            b->Args({pages, compressed});
    b->ArgNames({"pages", "zlib"})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(benchIterations(3));
}

BENCHMARK(BM_ReportFromFile)->Apply(arguments);
BENCHMARK(BM_ReportFromSocket)->Apply(arguments);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
