// zel: the desktop client. One monitor runs per user and program version; a
// later start hands its request to it and ends.

#include "fgetopt.h"
#include "globaleventfilter.h"
#include "globals.h"
#include "messageboxmanager.h"
#include "monitor.h"
#include "qtsingleapplication.h"
#include "utilities.h"
#include "zelmacstyle.h"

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

void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    switch (type) {
    case QtDebugMsg:
        if (g_DndDebug || g_QADebug || g_TreeDebug || g_InterfaceDebug) {
            std::fprintf(stdout, "%s\n", bytes.constData());
            std::fflush(stdout);
        }
        break;
    case QtWarningMsg:
        std::fprintf(stderr, "Warning: %s\n", bytes.constData());
        break;
    case QtCriticalMsg:
        std::fprintf(stderr, "Critical: %s\n", bytes.constData());
        break;
    case QtFatalMsg:
        std::fprintf(stderr, "Fatal: %s\n", bytes.constData());
        std::abort();
    default:
        break;
    }
}

// Widgets without a name of their own are skipped by screen readers.
class FUnaccessibleWidget : public QAccessibleWidget {
public:
    explicit FUnaccessibleWidget(QWidget* widget)
        : QAccessibleWidget(widget)
    {
    }
    bool isValid() const override { return false; }
};

QAccessibleInterface* unaccessibleFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->accessibleName().isEmpty() && widget->accessibleName() != g_Silence)
        return nullptr;
    return new FUnaccessibleWidget(widget);
}

class AccessibilitySilencer : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return false;
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child && child->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(child);
            if (widget->accessibleName().isEmpty())
                widget->setAccessibleName(g_Silence);
            if (widget->accessibleDescription().isEmpty())
                widget->setAccessibleDescription(g_Silence);
        }
        return false;
    }
};

// SIGTERM and SIGINT ask the monitor to end as its quit command does. The
// handler only writes to a pipe; the event loop does the rest.
int s_SignalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    ssize_t written = ::write(s_SignalPipe[1], &byte, 1);
    (void)written;
}

void installTerminationHandler(QObject* parent)
{
    if (::pipe(s_SignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(s_SignalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
        char byte;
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
    qInstallMessageHandler(messageHandler);
    QCoreApplication::setOrganizationName(Utilities::getFE_VANTOR());
    QCoreApplication::setOrganizationDomain(OrganisationDomain);
    QCoreApplication::setApplicationName(Utilities::getFE_NAME());

    QtSingleApplication app(Utilities::getFE_NAME() + QLatin1Char(' ') + Utilities::getFE_VERSION(), argc, argv);
    QApplication::setStyle(new ZELMacStyle); // owned by the application
    // Linux has no application bundle to register: nothing stands for it.
    const QString applicationDir = QCoreApplication::applicationDirPath();
    QCoreApplication::setLibraryPaths(QStringList(pluginPath(applicationDir)));
    QApplication::setQuitOnLastWindowClosed(false);
    const QString locale = QLocale::system().name();
    auto* zelTranslator = new QTranslator(&app);
    zelTranslator->load(applicationDir + QStringLiteral("/../etc/zel_") + locale);
    QCoreApplication::installTranslator(zelTranslator);
    auto* qtTranslator = new QTranslator(&app);
    qtTranslator->load(applicationDir + QStringLiteral("/../etc/qt_") + locale);
    QCoreApplication::installTranslator(qtTranslator);

    Monitor::StartOptions options;
    bool help = false, strict = false, newInstance = false, minimized = false, admin = false, debug = false;
    bool closeAfter = false, startDirect = false, showTerminal = false, keepPassword = false;
    bool persistentSave = false, showFirstLogin = false, ignoreSettings = false, preventErrorBox = false;
    bool small = false;
    QString port, shortcutName, terminalType, host, user, command, password, logPlay, logDir, logRec, logTimeOut;
    QString authentication, keyFile, configuration, zelFile, url, listen;

    FGetOpt getopt(argc, argv);
    getopt.addSwitch('V', QStringLiteral("version"), &help);
    getopt.addSwitch('h', QStringLiteral("help"), &help);
    getopt.addOption('p', QStringLiteral("port"), &port);
    getopt.addSwitch('q', QStringLiteral("strictPort"), &strict);
    getopt.addSwitch('n', QStringLiteral("new"), &newInstance);
    getopt.addSwitch('M', QStringLiteral("Minimized"), &minimized);
    getopt.addSwitch('a', QStringLiteral("admin"), &admin);
    getopt.addSwitch('D', QStringLiteral("Debug"), &debug);
    getopt.addSwitch('X', QStringLiteral("Close"), &closeAfter);
    getopt.addSwitch('X', QStringLiteral("close"), &closeAfter);
    getopt.addOption('S', QStringLiteral("Start"), &shortcutName);
    getopt.addSwitch('s', QStringLiteral("startDirect"), &startDirect);
    getopt.addOption('T', QStringLiteral("Type"), &terminalType);
    getopt.addOption('H', QStringLiteral("Host"), &host);
    getopt.addOption('U', QStringLiteral("User"), &user);
    getopt.addOption('C', QStringLiteral("Cmd"), &command);
    getopt.addOption('P', QStringLiteral("Password"), &password);
    getopt.addSwitch('w', QStringLiteral("ShowTerminal"), &showTerminal);
    getopt.addSwitch('K', QStringLiteral("KeepPassword"), &keepPassword);
    getopt.addSwitch('e', QStringLiteral("AllowPersistentSave"), &persistentSave);
    getopt.addSwitch('f', QStringLiteral("ShowFirstLogin"), &showFirstLogin);
    getopt.addOption('l', QStringLiteral("logplay"), &logPlay);
    getopt.addOption('L', QStringLiteral("logdir"), &logDir);
    getopt.addOptionalOption('r', QStringLiteral("logrec"), &logRec, QStringLiteral("-1"));
    getopt.addOption('t', QStringLiteral("logtimeout"), &logTimeOut);
    getopt.addOption('A', QStringLiteral("Authentication"), &authentication);
    getopt.addOption('k', QStringLiteral("PuttyKey"), &keyFile);
    getopt.addSwitch('i', QStringLiteral("ignoreSettings"), &ignoreSettings);
    getopt.addOption('c', QStringLiteral("config"), &configuration);
    getopt.addSwitch('E', QStringLiteral("preventErrorBox"), &preventErrorBox);
    getopt.addOption('g', QStringLiteral("zelfile"), &zelFile);
    getopt.addOption('u', QStringLiteral("url"), &url);
    getopt.addOptionalOption(QStringLiteral("listen"), &listen, QStringLiteral("AUTO"));
    getopt.addSwitch('m', QStringLiteral("small"), &small);
    getopt.addOptionalArgument(QStringLiteral("zelfile"), &zelFile);

    if (getopt.parse(false)) {
        if (small)
            qputenv("QWIDGET_ALL_SMALL", "1");
        bool ok = false;
        const int portNumber = port.isNull() ? Monitor::DEFAULT_PORT : port.toInt(&ok);
        if (!port.isNull() && (!ok || portNumber < 1 || portNumber > 65535))
            help = true;
        else
            options.port = portNumber;
        if (!shortcutName.isEmpty() || startDirect)
            minimized = true;
        if (!terminalType.isNull())
            options.terminalProtocol = Monitor::stringToTerminalProtocol(terminalType.toUpper());
        if (!logTimeOut.isNull())
            options.logTimeOut = logTimeOut.toInt();
        if (logRec == QLatin1String("-1"))
            logRec = Utilities::normalizePath(
                applicationDir + QDir::separator() + QHostInfo::localHostName() + QLatin1Char('_') +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss-zzz")) +
                QStringLiteral(".log"));
        if (!authentication.isNull()) {
            const int level = authentication.toInt(&ok);
            if (ok && level >= 0 && level <= 3)
                options.securityLevel = level;
            else
                help = true;
        }
        options.terminalPolicy = showTerminal ? 0 : -1;
        options.passwordPolicy = keepPassword ? 0 : -1;
        options.persistencePolicy = persistentSave ? 0 : -1;
        options.loginBoxPolicy = showFirstLogin ? 1 : -1;
        if (!zelFile.isEmpty()) {
            const QFileInfo file(zelFile);
            QUrl fileUrl;
            if (file.exists() && file.isFile() && file.isReadable()) {
                fileUrl = QUrl::fromLocalFile(file.canonicalFilePath());
            } else if (!QUrl(zelFile, QUrl::TolerantMode).scheme().isEmpty()) {
                fileUrl = QUrl::fromUserInput(zelFile);
            }
            if (!fileUrl.isEmpty() && fileUrl.isValid()) {
                options.shortcutFileUrl = fileUrl;
                minimized = true;
            } else {
                MessageBoxManager::getInstance()->showMessage(
                    QObject::tr("Invalid zel file path or URL"),
                    QObject::tr("The zel file '%1' is not readable or have an invalid URL and cannot be downloaded. "
                                "Please, check the file path or URL.")
                        .arg(zelFile),
                    nullptr, QMessageBox::Critical, QMessageBox::Ok);
                return -2;
            }
        }
    } else {
        help = true;
    }
    if (debug && listen.isEmpty())
        listen = QStringLiteral("ANY");

    if (!Utilities::getEnv(QStringLiteral("ZEL_MONITOR_UNMINIMIZED")).isNull())
        minimized = false;
    g_TreeDebug = !Utilities::getEnv(QStringLiteral("ZEL_TREEDEBUG")).isNull();
    g_DndDebug = !Utilities::getEnv(QStringLiteral("ZEL_DNDDEBUG")).isNull();
    g_InterfaceDebug = !Utilities::getEnv(QStringLiteral("ZEL_INTERFACEDEBUG")).isNull();
    g_QADebug = !Utilities::getEnv(QStringLiteral("ZEL_QADEBUG")).isNull();
    GlobalEventFilter::installFromEnvironment(&app);

    options.logDirectory = logDir;
    options.logRecordFile = logRec;
    options.logPlayFile = logPlay;
    options.strictPort = strict;
    options.help = help;
    options.debug = debug;
    options.admin = admin;
    options.closeAfterLastConnection = closeAfter;
    options.preventErrorBox = preventErrorBox;
    options.minimized = minimized;
    options.user = user;
    options.host = host;
    options.command = command;
    options.password = password;
    options.shortcutName = shortcutName;
    options.keyFile = keyFile;
    options.ignoreSettings = ignoreSettings;
    options.configurationFile = configuration;
    options.applicationUrl = url;
    options.listeningMode = listen;

    if (app.isRunning() && !newInstance) {
        const QString message = Monitor::buildInstanceMessage(options);
        if (message.isNull() || app.sendMessage(message, 5000))
            return 0;
    }

    if (QAccessible::isActive()) {
        QAccessible::installFactory(unaccessibleFactory);
        app.installEventFilter(new AccessibilitySilencer(&app));
    }

    Monitor* monitor = Monitor::getInstance();
    installTerminationHandler(&app);
    monitor->initialize(options);
    if (monitor->getListeningMode() != Monitor::NONE && monitor->getPort() == -1) {
        monitor->endMonitor();
        monitor->finalize();
        return -1;
    }
    const int result = app.exec();
    monitor->finalize();
    return result;
}
