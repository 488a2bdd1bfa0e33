/*
 * Starts a program on this computer from settings kept in a shortcut store. Loading fills three
 * strings; running checks them, splits the parameters and passes the program an environment that
 * tells it where this client listens. That address is shared by all shortcuts in the process and
 * guarded by a mutex. It has to be set before a program starts, because a running program keeps
 * the environment it was given.
 */
#include "exe-monitor/config/localshortcut.h"

#include "exe-monitor/foundation/programstarter.h"
#include "exe-monitor/foundation/utilities.h"

#include <QDir>
#include <QMutex>
#include <QProcess>

// These names are the keys in the store; with a changed name, load would no longer find attributes
// saved earlier.
const QString LocalShortcut::EXECUTABLE_ATTRIBUTE = QStringLiteral("executable");
const QString LocalShortcut::WORKING_DIRECTORY_ATTRIBUTE = QStringLiteral("workingDirectory");
const QString LocalShortcut::PARAMETERS_ATTRIBUTE = QStringLiteral("parameters");

namespace {

// The listening port that display number 0 stands for.
const int BASE_PORT = 6400;

struct ListeningAddress {
    QMutex mutex;
    QString address = QStringLiteral("127.0.0.1");
    int port = BASE_PORT;
};

ListeningAddress& listening()
{
    static ListeningAddress value;
    return value;
}

}

LocalShortcut::LocalShortcut()
    : Shortcut(Local)
{
}

LocalShortcut::LocalShortcut(const QString& name, bool storedInSettings, const QString& configurationPath)
    : LocalShortcut()
{
    // Called from this body, where virtual calls made by it reach LocalShortcut::load and not the
    // base version.
    bindAndLoad(name, storedInSettings, configurationPath);
}

// A QObject cannot be copied, so the copy gets a new one without parent or connections. A field
// missing from this list would be lost in clone().
LocalShortcut::LocalShortcut(const LocalShortcut& other)
    : QObject()
    , Shortcut(other)
    , m_Executable(other.m_Executable)
    , m_WorkingDirectory(other.m_WorkingDirectory)
    , m_Parameters(other.m_Parameters)
{
}

void LocalShortcut::load(const ShortcutStore& store, const QString& key)
{
    Shortcut::load(store, key);
    m_Executable = readString(store, key, EXECUTABLE_ATTRIBUTE);
    m_WorkingDirectory = readString(store, key, WORKING_DIRECTORY_ATTRIBUTE);
    m_Parameters = readString(store, key, PARAMETERS_ATTRIBUTE);
}

void LocalShortcut::serializeAttributes(ShortcutStore& store, const QString& key) const
{
    store.setShortcutAttribute(key, EXECUTABLE_ATTRIBUTE, m_Executable);
    store.setShortcutAttribute(key, WORKING_DIRECTORY_ATTRIBUTE, m_WorkingDirectory);
    store.setShortcutAttribute(key, PARAMETERS_ATTRIBUTE, m_Parameters);
}

// Gives at most one entry: "prog" with parameters "-a 1" becomes "prog -a 1". Blank parameters add
// no trailing space, and a blank executable gives an empty list.
QStringList LocalShortcut::localCommands() const
{
    if (m_Executable.trimmed().isEmpty())
        return QStringList();
    QString command = m_Executable;
    if (!m_Parameters.trimmed().isEmpty())
        command += QLatin1Char(' ') + m_Parameters;
    return QStringList(command);
}

void LocalShortcut::setListeningAddress(const QString& address, int port)
{
    QMutexLocker lock(&listening().mutex);
    listening().address = address;
    listening().port = port;
}

QProcessEnvironment LocalShortcut::programEnvironment()
{
    QString address;
    int port;
    {
        // Both values are copied under one lock, so an address is never paired with the port of
        // another setting.
        QMutexLocker lock(&listening().mutex);
        address = listening().address;
        port = listening().port;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KVLSERVER"), address + QLatin1Char(':') + QString::number(port - BASE_PORT));
    environment.insert(QStringLiteral("KVLGUI"), QStringLiteral("1"));
    environment.insert(QStringLiteral("_KVLFEID"), Utilities::getFEID());
    environment.insert(QStringLiteral("_KVLFEID2"), Utilities::getFEID2());
    return environment;
}

bool LocalShortcut::internalRun()
{
    if (m_Executable.trimmed().isEmpty()) {
        writeError(tr("The local shortcut '%1' names no program.").arg(getName()));
        return false;
    }
    // Checked before the start because the message for a failed start has a fixed reason text that
    // would not point to the directory. An empty directory skips the check.
    if (!m_WorkingDirectory.isEmpty() && !QDir(m_WorkingDirectory).exists()) {
        writeError(tr("The local shortcut '%1' cannot start '%2': the working directory '%3' does not exist.")
                       .arg(getName(), m_Executable, m_WorkingDirectory));
        return false;
    }
    qint64 pid = 0;
    if (!ProgramStarter::startDetached(m_Executable, Utilities::parseCommandLine(m_Parameters), m_WorkingDirectory,
                                       programEnvironment(), &pid)) {
        writeError(tr("The local shortcut '%1' cannot start '%2': %3")
                       .arg(getName(), m_Executable, Utilities::processErrorToTranslatedString(QProcess::FailedToStart)));
        return false;
    }
    writeLog(LogMessage::Important, tr("The local shortcut '%1' started '%2' (process %3).")
                                        .arg(getName(), m_Executable)
                                        .arg(pid));
    return true;
}

#include "moc_localshortcut.cpp"
