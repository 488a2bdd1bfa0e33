#ifndef ZEL_PROGRAMSTARTER_H
#define ZEL_PROGRAMSTARTER_H

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Starts the programs that a runtime or a shortcut names (front-end calls
// "execute" and "shellexec", local shortcuts): the program and its argument
// list go to the system as they are, never through a shell of ours.
namespace ProgramStarter {

struct Outcome {
    bool started = false;
    bool crashed = false;
    int exitCode = 0;
    QString error; // why it did not start
};

// Starts the program on its own; its process id in *pid. An empty
// working directory keeps the client's, an empty environment the client's.
bool startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory = QString(),
                   const QProcessEnvironment& environment = QProcessEnvironment(), qint64* pid = nullptr);
// Runs the program to its end, its output discarded.
Outcome run(const QString& program, const QStringList& arguments);

// A seam for tests and fuzz targets, which must start nothing: while a hook
// is set, no program starts; the hook receives each program and its argument
// list and answers whether it started (a run then ends with exit code 0).
// Never set by the client itself.
using Hook = bool (*)(const QString& program, const QStringList& arguments);
void setHook(Hook hook);

} // namespace ProgramStarter

#endif
