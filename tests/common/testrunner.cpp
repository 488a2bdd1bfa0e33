#include "tests/common/testrunner.h"

#include <QApplication>
#include <QTest>
#include <QVector>
#include <utility>

namespace {
struct Entry {
    const char* name;
    std::function<QObject*()> factory;
};
QVector<Entry>& registry()
{
    static QVector<Entry> entries;
    return entries;
}
}

int TestRunner::registerTest(const char* name, std::function<QObject*()> factory)
{
    registry().append({name, std::move(factory)});
    return registry().size();
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    QString only;
    int i = args.indexOf(QStringLiteral("-only"));
    if (i > 0 && i + 1 < args.size()) {
        only = args.at(i + 1);
        args.removeAt(i + 1);
        args.removeAt(i);
    }
    int failed = 0;
    for (const Entry& e : registry()) {
        if (!only.isEmpty() && only != QLatin1String(e.name))
            continue;
        QObject* test = e.factory();
        if (QTest::qExec(test, args) != 0)
            ++failed;
        delete test;
    }
    return failed == 0 ? 0 : 1;
}
