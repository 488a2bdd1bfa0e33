#ifndef ZEL_LOCALSHORTCUT_H
#define ZEL_LOCALSHORTCUT_H

#include "exe-monitor/config/shortcut.h"

#include <QObject>
#include <QProcessEnvironment>

// A shortcut that starts a program on this computer: the executable with
// its parameters (split as a command line; no shell is involved) in its
// working directory. The program gets the client's environment plus
// KVLSERVER (address and display number of the listening port), KVLGUI,
// _KVLFEID and _KVLFEID2, so that a runtime it starts connects back.
class LocalShortcut : public QObject, public Shortcut {
    Q_OBJECT
public:
    static const QString EXECUTABLE_ATTRIBUTE;        // "executable"
    static const QString WORKING_DIRECTORY_ATTRIBUTE; // "workingDirectory"
    static const QString PARAMETERS_ATTRIBUTE;        // "parameters"

    LocalShortcut();
    LocalShortcut(const QString& name, bool storedInSettings, const QString& configurationPath);
    LocalShortcut(const LocalShortcut& other);

    Shortcut* clone() const override { return new LocalShortcut(*this); }
    void load(const ShortcutStore& store, const QString& key) override;
    QStringList localCommands() const override;

    // Where started programs reach this client; the monitor sets it whenever
    // its listening address or port changes. Default 127.0.0.1, 6400.
    static void setListeningAddress(const QString& address, int port);
    // The environment given to started programs.
    static QProcessEnvironment programEnvironment();

    const QString& getExecutable() const { return m_Executable; }
    void setExecutable(const QString& path) { m_Executable = path; }
    const QString& getWorkingDirectory() const { return m_WorkingDirectory; }
    void setWorkingDirectory(const QString& path) { m_WorkingDirectory = path; }
    const QString& getParameters() const { return m_Parameters; }
    void setParameters(const QString& parameters) { m_Parameters = parameters; }

protected:
    // Starts the program detached, so it outlives the client.
    bool internalRun() override;
    void serializeAttributes(ShortcutStore& store, const QString& key) const override;

private:
    QString m_Executable;
    QString m_WorkingDirectory;
    QString m_Parameters;
};

#endif
