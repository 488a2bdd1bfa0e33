#ifndef ZEL_BENCH_OFFSCREENBENCH_H
#define ZEL_BENCH_OFFSCREENBENCH_H

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QVector>

#include <algorithm>

// What the benchmarks of widgets share: the wait for what a change brings,
// their main offscreen and the statistics of their times.

// Runs the event loop until the condition holds; false after the time-out.
template <typename Condition>
bool runEventsUntil(Condition condition, int timeoutMs)
{
    QElapsedTimer limit;
    limit.start();
    while (!condition()) {
        if (limit.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

namespace OffscreenBench {

// The value at that percentile (50: the median); 0 for no values.
inline double percentile(QVector<double> values, int percent)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<int>(values.size() - 1, values.size() * percent / 100));
}

inline double median(const QVector<double>& values)
{
    return percentile(values, 50);
}

inline int run(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

} // namespace OffscreenBench

#endif
