/*
 * Sets up the process for a fuzz run and gives its targets a place for files. The platform and the
 * message handler are settled before the application object is constructed, because Qt picks its
 * platform plugin during that construction. The scratch folder is created on first use and then
 * shared, so an input written under an earlier name replaces that file.
 */
#include "tests/fuzz/common/fuzzinit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Qt keeps a reference to argc and uses argv for the application's lifetime, so these cannot be
// locals of application().
int s_argc = 1;
char s_name[] = "fuzz";
char* s_argv[] = { s_name, nullptr };

} // namespace

namespace FuzzInit {

void application(AppKind kind)
{
    // The first call decides the kind; a later one changes nothing, even when it asks for another.
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIntValue("ZEL_FUZZ_VERBOSE") == 0)
        qInstallMessageHandler(quiet);
    // Lives for the whole run: the fuzzer never returns to main's end.
    switch (kind) {
    case AppKind::Core: new QCoreApplication(s_argc, s_argv); break;
    case AppKind::Gui: new QGuiApplication(s_argc, s_argv); break;
    case AppKind::Widgets: new QApplication(s_argc, s_argv); break;
    }
}

QString scratchFolder()
{
    // In memory where the system has it: targets write a file per input.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/zel-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/zel-fuzz-XXXXXX"));
    return dir.path();
}

QString sourcePath(const QString& relative)
{
    return QStringLiteral(ZEL_SOURCE_DIR "/") + relative;
}

QString writeScratchFile(const QString& name, const uint8_t* data, size_t size)
{
    const QString fileName = scratchFolder() + QLatin1Char('/') + name;
    QFile file(fileName);
    // A short write also returns an empty text, but leaves the partial file behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes(data, size)) != qint64(size))
        return QString();
    return fileName;
}

} // namespace FuzzInit
