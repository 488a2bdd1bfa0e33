#ifndef ZEL_BENCH_BENCHONCE_H
#define ZEL_BENCH_BENCHONCE_H

#include <benchmark/benchmark.h>

#include <QtGlobal>

// CTest runs every benchmark once at its smallest size (label "bench",
// ZEL_BENCH_ONCE set in the environment), so that a benchmark that breaks
// fails the suite; its figures are not read. Read while the benchmarks
// register, before main.
inline bool benchOnce()
{
    static bool const once = qEnvironmentVariableIsSet("ZEL_BENCH_ONCE");
    return once;
}

// A benchmark's repetitions, or one.
inline int benchIterations(int iterations)
{
    return benchOnce() ? 1 : iterations;
}

// Repetitions for at least that many seconds, or one.
template <int Seconds>
void benchMinTime(benchmark::internal::Benchmark* benchmark)
{
    if (benchOnce())
        benchmark->Iterations(1);
    else
        benchmark->MinTime(Seconds);
}

// A size of a benchmark's own, or the smallest it runs at once.
inline int benchSize(int size, int once)
{
    return benchOnce() ? once : size;
}

#endif
