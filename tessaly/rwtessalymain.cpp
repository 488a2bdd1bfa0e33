/*
 * Runs the program in one of three modes chosen from the command line: image export, command
 * interpreter without a window, or viewer window. Version text, help and bad usage end the run
 * before a QApplication exists. The export returns without entering the event loop here; the other
 * two modes enter it and return its result, unless the requested port cannot be opened. Both
 * listen through the same RWReportManager singleton, the window mode by way of
 * RWTessaly::listenAt().
 */
#include "tessaly/rwtessalymain.h"

#include "tessaly/rwbuildinfo.h"
#include "tessaly/rwcommandinterpreter.h"
#include "quirelle/report/rwrendererfactory.h"
#include "tessaly/rwreportarguments.h"
#include "quirelle/report/rwreport.h"
#include "tessaly/rwreportimagewriter.h"
#include "quirelle/report/rwreportmanager.h"
#include "tessaly/rwtessaly.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
enum ExitCode { ExitOk = 0, ExitBadUsage = 2, ExitExportFailed = 3, ExitListenFailed = 5 };

// Plug-ins shipped beside the program come first; Qt's own directories stay
// usable (image formats, print support).
void addProgramPluginPath()
{
    // For a program in /opt/viewer/bin this looks for /opt/viewer/plugins, and leaves the paths
    // alone if there is none. Removing the folder before prepending it avoids a double entry.
    QDir dir(QCoreApplication::applicationDirPath());
    if (!dir.cdUp() || !dir.cd(QStringLiteral("plugins")))
        return;
    QStringList paths = QCoreApplication::libraryPaths();
    paths.removeAll(dir.absolutePath());
    paths.prepend(dir.absolutePath());
    QCoreApplication::setLibraryPaths(paths);
}

int parsePort(const RWReportArguments& arguments, bool* ok)
{
    return arguments.getOption(RWReportArguments::Listen).toInt(ok, 10);
}
}

int tessalyMain(int argc, char** argv)
{
    // The texts of the command line need no window system: parse first, so
    // that "--version" and the usage text also work without a display.
    RWReportArguments arguments(argc, argv);
    switch (arguments.getState()) {
    case RWReportArguments::BadUsage:
        RWReportArguments::usage(argv[0]);
        return ExitBadUsage;
    case RWReportArguments::Version: {
        QTextStream out(stdout);
        out << RWTessaly::getCopyright(QFileInfo(QString::fromLocal8Bit(argv[0])).baseName(),
                                       QString::fromLatin1(RWBuildInfo::productLine()))
            << "\n";
        out.flush();
        return ExitOk;
    }
    case RWReportArguments::Help:
        RWReportArguments::usage(argv[0]);
        return ExitOk;
    default:
        break;
    }

    QApplication app(argc, argv);
    addProgramPluginPath();

    if (arguments.hasOption(RWReportArguments::ImagesFromFile)) {
        RWReportImageWriter writer;
        const QString file = arguments.getOption(RWReportArguments::ImagesFromFile);
        QString errorString;
        if (!writer.convertSvgFileToImages(file, errorString)) {
            qCritical() << "Error processing file \"" << file << "\": " << errorString;
            return ExitExportFailed;
        }
        return ExitOk;
    }

    const bool allowRemote = arguments.hasOption(RWReportArguments::AllowRemoteConnections);
    // The interpreter and its channel live until the process ends.
    RWCommandInterpreter* interpreter = nullptr;
    if (arguments.hasOption(RWReportArguments::CommandInterpreter)
        || arguments.hasOption(RWReportArguments::CommandInterpreterNG)) {
        interpreter = new RWCommandInterpreter(new RWConsoleCommandInterpreterIODevice());
        interpreter->setRemoteConnectionsAllowed(allowRemote);
    }

    if (arguments.hasOption(RWReportArguments::CommandInterpreterNG)) {
        if (arguments.hasOption(RWReportArguments::Listen)) {
            bool ok = false;
            const int port = parsePort(arguments, &ok);
            // No window exists in this mode, so a failed listen shows no message box and ends with
            // the exit code. A port of 70000 fails the range test, whereas "abc" clears ok and the
            // event loop runs without listening.
            if (ok && !(port >= 1 && port <= 65535 && RWReportManager::getInstance()->listenAt(port, allowRemote)))
                return ExitListenFailed;
        }
        return app.exec();
    }

    auto* window = new RWTessaly();
    if (interpreter)
        QObject::connect(interpreter, &RWCommandInterpreter::closingReport, window,
                         &RWTessaly::onInterpreterClosingReport);
    if (arguments.hasOption(RWReportArguments::File)) {
        const QString file = arguments.getOption(RWReportArguments::File);
        if (QFile::exists(file))
            window->openFile(file);
    }
    // Must come before listenAt(), which reads the flag to decide whether a failure opens a
    // message box.
    if (arguments.hasOption(RWReportArguments::Silent))
        window->setSilent(true);
    if (arguments.hasOption(RWReportArguments::Webkit))
        RWRendererFactory::getInstance()->setUseWebkit(true);
    // A listening viewer is not shown here; loadedDisplayedPage() shows the window when the first
    // page of a report to display arrives.
    if (arguments.hasOption(RWReportArguments::Listen)) {
        bool ok = false;
        const int port = parsePort(arguments, &ok);
        if (ok && !window->listenAt(port, allowRemote)) {
            delete window;
            return ExitListenFailed;
        }
    } else {
        window->display();
    }
    const int result = app.exec();
    // The window has to go while app still exists, since Qt widgets must not outlive the
    // QApplication.
    delete window;
    return result;
}
