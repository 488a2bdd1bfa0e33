/*
 * Both ways of starting a program read the process-wide hook first and, when one is set, pass it
 * the program and arguments instead of creating a QProcess. With no hook, one lets the child live
 * on by itself, while the other blocks the calling thread until the child ends.
 */
#include "exe-monitor/foundation/programstarter.h"

#include <QProcess>

#include <atomic>

namespace {
// Atomic, and read once into a local for each start, so the pointer tested is the pointer called
// even if another thread changes it meanwhile.
std::atomic<ProgramStarter::Hook> s_Hook{nullptr};
}

namespace ProgramStarter {

void setHook(Hook hook)
{
    s_Hook = hook;
}

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                   const QProcessEnvironment& environment, qint64* pid)
{
    if (Hook hook = s_Hook)
        return hook(program, arguments);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    return process.startDetached(pid);
}

Outcome run(const QString& program, const QStringList& arguments)
{
    Outcome outcome;
    if (Hook hook = s_Hook) {
        outcome.started = hook(program, arguments);
        return outcome;
    }
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    // -1 waits without a time limit, so false means a failed start, not a slow one.
    if (!process.waitForStarted(-1)) {
        outcome.error = process.errorString();
        return outcome;
    }
    outcome.started = true;
    process.waitForFinished(-1);
    outcome.crashed = process.exitStatus() != QProcess::NormalExit;
    // The exit code means something only when crashed is false.
    outcome.exitCode = process.exitCode();
    return outcome;
}

} // namespace ProgramStarter
