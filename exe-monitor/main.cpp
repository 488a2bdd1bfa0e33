// zel: the desktop client. One monitor runs per user and program version; a
// later start hands its request to it and ends.

#include "exe-monitor/monitor/globaleventfilter.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/qtsingleapplication.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/zelcommandline.h"
#include "exe-monitor/monitor/zelmacstyle.h"
#include "exe-monitor/window/zel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const QString OrganisationDomain = QStringLiteral("vantor.example");

// Widgets without a name of their own are skipped by screen readers.
class FUnaccessibleWidget : public QAccessibleWidget {
public:
    explicit FUnaccessibleWidget(QWidget* widget)
        : QAccessibleWidget(widget)
    {
    }
    // An invalid interface is how Qt's accessibility tells its clients to pass over an object.
    bool isValid() const override { return false; }
};

// Returning null lets Qt go on to its other factories, so widgets with a real name keep their
// normal interface. g_Silence counts as no name because AccessibilitySilencer fills it in for
// widgets without one.
QAccessibleInterface* unaccessibleFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->accessibleName().isEmpty() && widget->accessibleName() != g_Silence)
        return nullptr;
    return new FUnaccessibleWidget(widget);
}

// Installed on the application, so it sees the events of all objects in the main thread and marks
// a widget when it gets a parent.
class AccessibilitySilencer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return false;
        QObject* child = static_cast<QChildEvent*>(event)->child();
        // The event can arrive while the child's own class is still being constructed, so only its
        // QWidget part is used. A name set afterwards simply replaces the mark.
        if (child && child->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(child);
            if (widget->accessibleName().isEmpty())
                widget->setAccessibleName(g_Silence);
            if (widget->accessibleDescription().isEmpty())
                widget->setAccessibleDescription(g_Silence);
        }
        // The event is only watched and always goes on to its receiver.
        return false;
    }
};

// SIGTERM and SIGINT ask the monitor to end as its quit command does. The
// handler only writes to a pipe; the event loop does the rest.
int s_SignalPipe[2] = {-1, -1};

// A signal can interrupt any code, even an allocation, so Qt must not be called here; write() is
// among the few calls allowed in a handler.
void onTerminationSignal(int)
{
    const char byte = 1;
    ssize_t written = ::write(s_SignalPipe[1], &byte, 1);
    (void)written;
}

void installTerminationHandler(QObject* parent)
{
    // Without a pipe no handler is installed, and both signals keep their default action of ending
    // the process.
    if (::pipe(s_SignalPipe) != 0)
        return;
    // The reading end is set up before the handlers, so the first byte written already has a
    // listener.
    auto* notifier = new QSocketNotifier(s_SignalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
        char byte;
        // Takes one byte per activation; if more signals came in, the pipe stays readable and the
        // notifier fires again.
        ssize_t count = ::read(s_SignalPipe[0], &byte, 1);
        (void)count;
        Monitor::getInstance()->endMonitor();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

// For a program in /opt/app/bin this gives /opt/app/plugins, or /opt/app when there is no such
// directory.
QString pluginPath(const QString& applicationDir)
{
    QDir dir(applicationDir);
    dir.cdUp();
    const QString parent = dir.absolutePath();
    return dir.cd(QStringLiteral("plugins")) ? dir.absolutePath() : parent;
}

} // namespace

int main(int argc, char** argv)
{
    // Comes first so that messages Qt prints while the application object is built pass through
    // this handler too.
    qInstallMessageHandler(QtSingleApplication::messageHandler);
    QCoreApplication::setOrganizationName(Utilities::getFE_VANTOR());
    QCoreApplication::setOrganizationDomain(OrganisationDomain);
    QCoreApplication::setApplicationName(Utilities::getFE_NAME());

    QtSingleApplication app(Utilities::getFE_NAME() + QLatin1Char(' ') + Utilities::getFE_VERSION(), argc, argv);
    QApplication::setStyle(new ZELMacStyle); // owned by the application
    // Linux has no application bundle to register: nothing stands for it.
    const QString applicationDir = QCoreApplication::applicationDirPath();
    // Replaces Qt's own list, so plugins loaded from here on are sought only below this path.
    QCoreApplication::setLibraryPaths(QStringList(pluginPath(applicationDir)));
    // The monitor has to live on without windows; the event loop must not end when the last one
    // closes.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString locale = QLocale::system().name();
    auto* zelTranslator = new QTranslator(&app);
    // Where the file for this locale is missing, load() fails and the texts stay untranslated; the
    // start goes on.
    zelTranslator->load(applicationDir + QStringLiteral("/../etc/zel_") + locale);
    QCoreApplication::installTranslator(zelTranslator);
    auto* qtTranslator = new QTranslator(&app);
    qtTranslator->load(applicationDir + QStringLiteral("/../etc/qt_") + locale);
    // Qt asks the translator installed last first, so this one is consulted before the program's
    // own.
    QCoreApplication::installTranslator(qtTranslator);

    Monitor::StartOptions options;
    ZelCommandLine commandLine(argc, argv);
    const bool parsed = commandLine.parse();
    ZelCommandLine::Values line = commandLine.values();

    if (parsed) {
        if (line.small)
            qputenv("QWIDGET_ALL_SMALL", "1");
        bool ok = false;
        // No port given means the default. Text such as "abc" or "70000" turns on the help instead
        // and leaves options.port untouched.
        const int portNumber = line.port.isNull() ? Monitor::DEFAULT_PORT : line.port.toInt(&ok);
        if (!line.port.isNull() && (!ok || portNumber < 1 || portNumber > 65535))
            line.help = true;
        else
            options.port = portNumber;
        if (!line.shortcutName.isEmpty() || line.startDirect)
            line.minimized = true;
        if (!line.terminalType.isNull())
            options.terminalProtocol = Monitor::stringToTerminalProtocol(line.terminalType.toUpper());
        if (!line.logTimeOut.isNull())
            options.logTimeOut = line.logTimeOut.toInt();
        // "-1" asks for a generated name: a file beside the program named after the host and the
        // current time down to milliseconds, so that runs do not normally share a record.
        if (line.logRec == QLatin1String("-1"))
            line.logRec = Utilities::normalizePath(
                applicationDir + QDir::separator() + QHostInfo::localHostName() + QLatin1Char('_') +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss-zzz")) +
                QStringLiteral(".log"));
        if (!line.authentication.isNull()) {
            // Only levels 0 to 3 are taken; anything else shows the help and leaves the security
            // level at its default.
            const int level = line.authentication.toInt(&ok);
            if (ok && level >= 0 && level <= 3)
                options.securityLevel = level;
            else
                line.help = true;
        }
        options.terminalPolicy = line.showTerminal ? 0 : -1;
        options.passwordPolicy = line.keepPassword ? 0 : -1;
        options.persistencePolicy = line.persistentSave ? 0 : -1;
        options.loginBoxPolicy = line.showFirstLogin ? 1 : -1;
        if (!line.zelFile.isEmpty()) {
            const QFileInfo file(line.zelFile);
            QUrl fileUrl;
            // A readable local file is tried first, and its canonical path makes the URL
            // independent of the working directory. Otherwise the text must carry a scheme: a
            // mistyped "start.zel" has none, so the URL stays empty and the program ends with -2
            // before any running monitor is contacted.
            if (file.exists() && file.isFile() && file.isReadable()) {
                fileUrl = QUrl::fromLocalFile(file.canonicalFilePath());
            } else if (!QUrl(line.zelFile, QUrl::TolerantMode).scheme().isEmpty()) {
                fileUrl = QUrl::fromUserInput(line.zelFile);
            }
            if (!fileUrl.isEmpty() && fileUrl.isValid()) {
                options.shortcutFileUrl = fileUrl;
                line.minimized = true;
            } else {
                MessageBoxManager::getInstance()->showMessage(
                    QObject::tr("Invalid zel file path or URL"),
                    QObject::tr("The zel file '%1' is not readable or have an invalid URL and cannot be downloaded. "
                                "Please, check the file path or URL.")
                        .arg(line.zelFile),
                    nullptr, QMessageBox::Critical, QMessageBox::Ok);
                return -2;
            }
        }
    } else {
        line.help = true;
    }
    if (line.debug && line.listen.isEmpty())
        line.listen = QStringLiteral("ANY");

    // Overrides each earlier reason to start minimized, so it has to stand after the option
    // handling and before the values are copied into options.
    if (!Utilities::getEnv(QStringLiteral("ZEL_MONITOR_UNMINIMIZED")).isNull())
        line.minimized = false;
    g_TreeDebug = !Utilities::getEnv(QStringLiteral("ZEL_TREEDEBUG")).isNull();
    g_DndDebug = !Utilities::getEnv(QStringLiteral("ZEL_DNDDEBUG")).isNull();
    g_InterfaceDebug = !Utilities::getEnv(QStringLiteral("ZEL_INTERFACEDEBUG")).isNull();
    g_QADebug = !Utilities::getEnv(QStringLiteral("ZEL_QADEBUG")).isNull();
    GlobalEventFilter::installFromEnvironment(&app);

    // Copied only now, because the steps above still change help, minimized, listen and logRec.
    options.logDirectory = line.logDir;
    options.logRecordFile = line.logRec;
    options.logPlayFile = line.logPlay;
    options.strictPort = line.strict;
    options.help = line.help;
    options.debug = line.debug;
    options.admin = line.admin;
    options.closeAfterLastConnection = line.closeAfter;
    options.preventErrorBox = line.preventErrorBox;
    options.minimized = line.minimized;
    options.user = line.user;
    options.host = line.host;
    options.command = line.command;
    options.password = line.password;
    options.shortcutName = line.shortcutName;
    options.keyFile = line.keyFile;
    options.ignoreSettings = line.ignoreSettings;
    options.configurationFile = line.configuration;
    options.applicationUrl = line.url;
    options.listeningMode = line.listen;

    // A null message means there is nothing to hand over, and this start just ends. If sending
    // fails, it does not give up but goes on as a monitor itself.
    if (app.isRunning() && !line.newInstance) {
        const QString message = Monitor::buildInstanceMessage(options);
        if (message.isNull() || app.sendMessage(message, 5000))
            return 0;
    }

    // Checked once at the start. Factory and filter belong together: the filter writes g_Silence,
    // and the factory treats it as no name.
    if (QAccessible::isActive()) {
        QAccessible::installFactory(unaccessibleFactory);
        app.installEventFilter(new AccessibilitySilencer(&app));
    }

    Monitor* monitor = Monitor::getInstance();
    // Set before initialize() so that the factory is in place by the time a window is wanted.
    Monitor::setWindowFactory([]() -> MonitorWindowHooks* { return new ZEL; });
    installTerminationHandler(&app);
    monitor->initialize(options);
    // Listening was asked for but no port was obtained. The event loop is never entered, so the
    // monitor is ended and finalized here.
    if (monitor->getListeningMode() != Monitor::NONE && monitor->getPort() == -1) {
        monitor->endMonitor();
        monitor->finalize();
        return -1;
    }
    const int result = app.exec();
    // Runs after the event loop has ended but while the application object still exists, as app is
    // destroyed only when main returns.
    monitor->finalize();
    return result;
}
