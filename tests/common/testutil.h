#ifndef ZEL_TESTUTIL_H
#define ZEL_TESTUTIL_H

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Paths that CTest hands every test area (see cmake/Zel.cmake).
namespace TestUtil {
inline QString sourceDir() { return QString::fromLocal8Bit(qgetenv("ZEL_TEST_SOURCE_DIR")); }
inline QString binaryDir() { return QString::fromLocal8Bit(qgetenv("ZEL_TEST_BINARY_DIR")); }
inline QString fixture(const QString& rel) { return QDir(sourceDir()).filePath(QStringLiteral("tests/") + rel); }

// A wait of the tests in milliseconds, stretched in the sanitized build:
// there the programs under test, and the ones they start, run several
// times slower.
#ifdef ZEL_SANITIZED_BUILD
constexpr int TimeScale = 5;
#else
constexpr int TimeScale = 1;
#endif
constexpr int waitMs(int milliseconds) { return milliseconds * TimeScale; }

// The first of the programs that is not installed (on the PATH or in the
// system folders), or an empty text.
inline QString absentProgram(const QStringList& programs)
{
    const QStringList system = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"),
                                QStringLiteral("/bin")};
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty()
            && QStandardPaths::findExecutable(program, system).isEmpty())
            return program;
    }
    return QString();
}

// UBSan writes its reports on standard error, where the tests read what the
// programs they start say. The helpers that run a program hand its standard
// error here: a report is shown and, in the sanitized run (scripts/test.sh
// --sanitize), kept with the sanitizers' own reports so that the run fails.
inline void keepSanitizerReport(const QString& program, const QByteArray& errors)
{
    if (!errors.contains("runtime error:") && !errors.contains("Sanitizer"))
        return;
    qWarning("%s: %s", qPrintable(program), errors.constData());
    const QString folder = QString::fromLocal8Bit(qgetenv("ZEL_SANITIZER_REPORTS"));
    if (folder.isEmpty())
        return;
    static int count = 0;
    QFile file(QDir(folder).filePath(QStringLiteral("stderr.%1.%2.%3")
                                         .arg(QFileInfo(program).fileName())
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(++count)));
    if (file.open(QIODevice::WriteOnly))
        file.write(errors);
}
}

// A test skips only when a program it needs is absent, and names it.
#define REQUIRE_PROGRAMS(...)                                                     \
    do {                                                                          \
        const QString zelAbsent = TestUtil::absentProgram({__VA_ARGS__});         \
        if (!zelAbsent.isEmpty())                                                 \
            QSKIP(qPrintable(QStringLiteral("needs ") + zelAbsent));              \
    } while (false)

#endif
