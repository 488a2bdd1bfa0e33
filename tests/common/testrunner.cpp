/*
 * Collects test classes during static initialization, then either runs one of them in this process
 * or starts this same executable once per class. A registration appends a name and a factory to
 * one list that main reads. Without a choice, main passes the name of each non-child entry back to
 * itself through -only and counts the processes that fail. A factory is called only in the process
 * that runs its class, so the parent builds no test object.
 */
#include "tests/common/testrunner.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QVector>
#include <cstdio>
#include <utility>

namespace testrunner {
struct Entry {
    const char* name;
    std::function<QObject*()> factory;
    bool child;
};
QVector<Entry>& registry()
{
    // Built on first use, so that static initializers in other source files can register in
    // whatever order they run.
    static QVector<Entry> entries;
    return entries;
}
} // namespace testrunner

int TestRunner::registerTest(const char* name, std::function<QObject*()> factory, bool child)
{
    testrunner::registry().append({name, std::move(factory), child});
    return testrunner::registry().size();
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    QString only;
    int i = args.indexOf(QStringLiteral("-only"));
    if (i > 0 && i + 1 < args.size()) {
        only = args.at(i + 1);
        // The value goes before the flag: removing the flag first would shift the value down to i.
        args.removeAt(i + 1);
        args.removeAt(i);
    }
    // Without a choice, each class runs in a child process of its own, as
    // CTest runs them: no class sees what another left behind.
    if (only.isEmpty()) {
        int failed = 0;
        for (const testrunner::Entry& e : testrunner::registry()) {
            if (e.child)
                continue;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        QStringList{QStringLiteral("-only"), QLatin1String(e.name)} + args.mid(1));
            if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                ++failed;
        }
        return failed == 0 ? 0 : 1;
    }
    for (const testrunner::Entry& e : testrunner::registry()) {
        if (only == QLatin1String(e.name)) {
            QObject* test = e.factory();
            const int status = QTest::qExec(test, args);
            delete test;
            return status == 0 ? 0 : 1;
        }
    }
    // A misspelt or removed class must not pass by running nothing.
    std::fprintf(stderr, "no test class named %s\n", qPrintable(only));
    return 1;
}
