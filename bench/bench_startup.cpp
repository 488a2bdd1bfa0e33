// Start-up time of `zel -n` until it listens, against the floor of any Qt
// Widgets program that listens: a QApplication and a QTcpServer. Both run as
// whole processes (offscreen), timed from the start to the line that says
// they listen; the process is then killed.
#include "bench/benchonce.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

QString s_Self;
QString s_Zel; // the program built beside the benchmarks: <build>/bin/zel

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QProcessEnvironment environment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        env.insert(QString::fromLatin1(name), home.path());
    return env;
}

// Runs the program until it prints that it listens; answers the seconds.
double timeToListen(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    QByteArray out;
    while (!out.contains("INFO: listening")) {
        if (!process.waitForReadyRead(10000))
            break;
        out += process.readAllStandardOutput();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    process.kill();
    process.waitForFinished(5000);
    return out.contains("INFO: listening") ? seconds : -1;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Each iteration starts zel and the floor program once, one after the
// other, so that both see the same load of the machine; the iteration time
// is zel's, the counters give the medians of both and their ratio.
void BM_ZelStartupAgainstFloor(benchmark::State& state)
{
    QTemporaryDir home;
    QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QProcessEnvironment env = environment(home);
    QVector<double> zel, floor;
    for (auto _ : state) {
        const double z = timeToListen(s_Zel, {"-n", "-p", QString::number(freePort())}, env);
        const double f = timeToListen(s_Self, {"--floor", QString::number(freePort())}, env);
        if (z < 0 || f < 0) {
            state.SkipWithError("a program did not listen");
            return;
        }
        zel << z;
        floor << f;
        state.SetIterationTime(z);
    }
    state.counters["zel_ms"] = median(zel) * 1000;
    state.counters["floor_ms"] = median(floor) * 1000;
    state.counters["ratio"] = median(zel) / median(floor);
}

BENCHMARK(BM_ZelStartupAgainstFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchIterations(30));

// The floor: a Widgets application that listens and says so.
int floorProgram(int argc, char** argv, quint16 port)
{
    QApplication app(argc, argv);
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, port))
        return 1;
    std::printf("INFO: listening on port %d\n", int(port));
    std::fflush(stdout);
    return app.exec();
}

}

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--floor")
        return floorProgram(argc, argv, quint16(QByteArray(argv[2]).toInt()));
    QCoreApplication app(argc, argv);
    s_Self = QCoreApplication::applicationFilePath();
    s_Zel = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/zel");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
