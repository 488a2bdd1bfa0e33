/*
 * Moves the settings, HOME and XDG folders of the test process into one temporary folder while
 * static objects are initialised, so test code finds them already redirected. Programs that a test
 * starts get the same folder layout through an environment object, under a home folder the caller
 * chooses. The error lines of the viewer are picked out of the monitor's log signal and handed
 * over as a report when the collecting object ends.
 */
#include "tests/support/monitortestenv.h"
#include "tests/common/testports.h"

#include "exe-monitor/monitor/monitor.h"
#include "tests/common/testutil.h"

#include <QDir>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

namespace monitortestenv {

QTemporaryDir& temporary()
{
    // Built on the first call, so the static initialiser below can use it whatever the
    // initialisation order. The folder is removed when the program's static objects are destroyed.
    static QTemporaryDir dir;
    return dir;
}

// The value exists to run the lambda during static initialisation; its work is the side effects.
const bool s_Redirected = [] {
    const QString path = temporary().path();
    for (const char* name : {"config", "cache", "runtime", "home"})
        QDir(path).mkpath(QString::fromLatin1(name));
    // The XDG rules want a runtime folder that its owner alone can enter, and Qt complains about
    // one with wider permissions.
    QFile::setPermissions(path + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                 QFileDevice::ExeOwner);
    qputenv("HOME", (path + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (path + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (path + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (path + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("ZEL_MESSAGEBOX_ANSWER", "default");
    // A name with parentheses, as Windows has them, for the environment references.
    qputenv("ZEL_PROGRAMS(x86)", "C:\\P86");
    // A path set here applies to QSettings objects created afterwards, which is why it happens
    // this early. The system scope is moved as well, so that settings of the machine don't show
    // through.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, path + QStringLiteral("/config"));
        QSettings::setPath(format, QSettings::SystemScope, path + QStringLiteral("/system"));
    }
    return true;
}();

} // namespace monitortestenv

QString MonitorTestEnv::folder()
{
    return monitortestenv::temporary().path();
}

QProcessEnvironment MonitorTestEnv::programEnvironment(const QString& home, const QString& answer)
{
    for (const char* name : {"config", "cache", "runtime", "home"})
        QDir(home).mkpath(QString::fromLatin1(name));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Starts from this process's own environment, so what was set above is passed on unless an
    // insert below replaces it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home + QStringLiteral("/home"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZEL_MESSAGEBOX_ANSWER"), answer);
    return environment;
}

int MonitorTestEnv::freePort()
{
    // The next two ports are free too, so that a move to the next port is seen.
    return TestPorts::freePort(2);
}

MonitorTestEnv::ViewerErrors::ViewerErrors()
{
    // The prefix is cut off before storing: "Report Viewer STDERR: abc" adds "abc" to the errors.
    static const QString prefix = QStringLiteral("Report Viewer STDERR: ");
    m_Connection = QObject::connect(Monitor::getInstance(), &Monitor::logWritten,
                                    [this](int type, int, const QString& text, const QString&) {
                                        if (type == LogMessage::ReportViewer && text.startsWith(prefix))
                                            m_Errors += text.mid(prefix.size()).toLocal8Bit();
                                    });
}

MonitorTestEnv::ViewerErrors::~ViewerErrors()
{
    // The lambda holds this object's address, so the connection has to end before the object does.
    QObject::disconnect(m_Connection);
    TestUtil::keepSanitizerReport(QStringLiteral("tessaly"), m_Errors);
}
