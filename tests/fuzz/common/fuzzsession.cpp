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
#include <string>
#include <unistd.h>
#include <vector>

namespace {

QList<QStringList> s_started;
QProcessEnvironment s_environment;
// The environment's entries as restoreEnvironment last left them: most
// inputs change nothing, which one pass over them tells.
std::vector<std::string> s_entries;

void rememberEntries()
{
    s_entries.clear();
    for (char** entry = environ; *entry; ++entry)
        s_entries.emplace_back(*entry);
}

bool entriesUnchanged()
{
    size_t i = 0;
    for (char** entry = environ; *entry; ++entry, ++i) {
        if (i == s_entries.size() || s_entries[i] != *entry)
            return false;
    }
    return i == s_entries.size();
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
    rememberEntries();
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
    if (entriesUnchanged())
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
    rememberEntries();
}

} // namespace FuzzSession
