// Nested Groups, as deep as a hostile runtime may send them (100, 300 and
// 900 levels, a Label innermost), from the orders handed to a session
// (in-memory transport) until the window's first Paint, against plain Qt
// building the same nesting of titled group boxes with grid layouts in a
// scroll area and showing it until its first Paint. Each iteration runs the
// client, then plain Qt. Reported per level: the time per node of both and
// their ratio, and the heap the client's window holds once painted; the
// client's time per node should stay flat as the depth grows.

#include "bench/benchonce.h"
#include "bench/memorysession.h"
#include "controller/session/cfeaui.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScrollArea>

#include <cstdio>

namespace {

QString const kWindowName = QStringLiteral("deep_Window");
int const kTimeoutMs = 600000;

QByteArray nestedGroups(int depth)
{
    QByteArray orders = "om 1{{an -1 UserInterface 0{{name \"deep\"}{text \"Deep\"}{currentWindow \"10\"}}{"
                        "{Window 10{{name \"deep\"}{text \"Deep groups\"}}{{Form 11{{name \"f\"}}{";
    for (int level = 0; level < depth; ++level)
        orders += "{Group " + QByteArray::number(100 + level) + "{{name \"g" + QByteArray::number(level)
            + "\"}{text \"Level " + QByteArray::number(level) + "\"}}{";
    orders += "{Label 99{{text \"inside\"}}{}}";
    for (int level = 0; level < depth; ++level)
        orders += "}}";
    orders += "}}}}}}}\n";
    return orders;
}

// Seconds until a Paint of a widget of the top-level window with that name.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QString const& name) : m_name(name) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    double wait(QElapsedTimer const& clock)
    {
        if (!runEventsUntil([this] { return m_painted; }, kTimeoutMs))
            return -1;
        return clock.nsecsElapsed() / 1e9;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()
            && static_cast<QWidget*>(object)->window()->objectName() == m_name)
            m_painted = true;
        return false;
    }

private:
    QString m_name;
    bool m_painted = false;
};

struct Run {
    double seconds = -1;
    double heap = 0;
};

Run runClient(int depth)
{
    Run run;
    QByteArray const orders = nestedGroups(depth);
    double const heapBefore = heapMiB();
    FirstPaint paint(kWindowName);
    QPointer<MemoryTransport> transport = new MemoryTransport;
    QPointer<CFEAui> session = new CFEAui(transport);
    QElapsedTimer clock;
    clock.start();
    transport->deliver(kBenchHello);
    transport->deliver(orders);
    run.seconds = paint.wait(clock);
    run.heap = heapMiB() - heapBefore;
    if (transport)
        transport->shut();
    runEventsUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !session;
        },
        kTimeoutMs);
    return run;
}

Run runQt(int depth)
{
    Run run;
    FirstPaint paint(QStringLiteral("qt_Window"));
    QElapsedTimer clock;
    clock.start();
    auto* window = new QMainWindow;
    window->setObjectName(QStringLiteral("qt_Window"));
    auto* scroll = new QScrollArea(window);
    scroll->setWidgetResizable(true);
    QWidget* parent = new QWidget;
    auto* layout = new QGridLayout(parent);
    for (int level = 0; level < depth; ++level) {
        auto* box = new QGroupBox(QStringLiteral("Level %1").arg(level));
        layout->addWidget(box, 0, 0);
        layout = new QGridLayout(box);
    }
    layout->addWidget(new QLabel(QStringLiteral("inside")), 0, 0);
    scroll->setWidget(parent);
    window->setCentralWidget(scroll);
    window->resize(800, 600);
    window->show();
    run.seconds = paint.wait(clock);
    delete window;
    return run;
}

void BM_DeepGroups(benchmark::State& state)
{
    int const depth = int(state.range(0));
    QVector<double> zel, qt, heap;
    for (auto _ : state) {
        Run const client = runClient(depth);
        Run const peer = runQt(depth);
        if (client.seconds < 0 || peer.seconds < 0) {
            state.SkipWithError("a window was not painted");
            break;
        }
        zel << client.seconds;
        qt << peer.seconds;
        heap << client.heap;
        state.SetIterationTime(client.seconds);
    }
    double const zelMedian = OffscreenBench::median(zel);
    double const qtMedian = OffscreenBench::median(qt);
    state.counters["levels"] = depth;
    state.counters["zel_us_per_level"] = zelMedian * 1e6 / depth;
    state.counters["qt_us_per_level"] = qtMedian * 1e6 / depth;
    state.counters["ratio"] = qtMedian > 0 ? zelMedian / qtMedian : 0;
    state.counters["zel_heap_kib_per_level"] = OffscreenBench::median(heap) * 1024 / depth;
}

BENCHMARK(BM_DeepGroups)->Arg(100)->Arg(300)->Arg(900)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchIterations(3));

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return runBenchmarks(argc, argv, "offscreen");
}
