#include "tests/fuzz/common/fuzzsession.h"

#include "controller/frontcalls/dll.h"
#include "exe-monitor/foundation/programstarter.h"
#include "tests/fuzz/common/fuzzinit.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

QList<QStringList> s_started;
QProcessEnvironment s_environment;
// The process's environment entries as the last restore left them: setenv
// and unsetenv replace or drop entries, so while every entry is the same
// string at the same place nothing changed, and reading the whole
// environment twice per input (a fifth of a small input's time) is spared.
std::vector<char*> s_entries;

std::vector<char*> entries()
{
    std::vector<char*> list;
    for (char** entry = environ; entry && *entry; ++entry)
        list.push_back(*entry);
    return list;
}

bool recordStart(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty()) {
        std::fprintf(stderr, "fuzz: a program without name was to start\n");
        std::abort();
    }
    s_started.append(QStringList{program} + arguments);
    return true;
}

} // namespace

namespace FuzzSession {

void isolate()
{
    const QString scratch = FuzzInit::scratchFolder();
    for (const char* name : {"home", "config", "cache", "runtime", "extensions"})
        QDir(scratch).mkpath(QString::fromLatin1(name));
    qputenv("HOME", (scratch + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (scratch + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (scratch + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (scratch + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("ZEL_MESSAGEBOX_ANSWER", "default");
    s_environment = QProcessEnvironment::systemEnvironment();
    ProgramStarter::setHook(&recordStart);
    DLL::setExtensionFolder(scratch + QStringLiteral("/extensions"));
    // Runs in every event loop, the dialogs' own included.
    auto* closer = new QTimer(qApp);
    QObject::connect(closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer->start(0);
}

QList<QStringList> takeStartedPrograms()
{
    QList<QStringList> started;
    started.swap(s_started);
    return started;
}

void restoreEnvironment()
{
    if (!s_entries.empty() && entries() == s_entries)
        return;
    const QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
    for (const QString& name : now.keys()) {
        if (!s_environment.contains(name))
            qunsetenv(name.toLocal8Bit().constData());
    }
    for (const QString& name : s_environment.keys()) {
        if (now.value(name) != s_environment.value(name))
            qputenv(name.toLocal8Bit().constData(), s_environment.value(name).toLocal8Bit());
    }
    s_entries = entries();
}

} // namespace FuzzSession
