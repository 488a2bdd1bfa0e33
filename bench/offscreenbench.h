#ifndef ZEL_BENCH_OFFSCREENBENCH_H
#define ZEL_BENCH_OFFSCREENBENCH_H

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVector>

#include <algorithm>

// What the benchmarks of widgets shown offscreen share: their main and the
// statistics of their times.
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
