#ifndef ZEL_SHORTCUT_H
#define ZEL_SHORTCUT_H

#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/config/shortcutstore.h"

#include <QString>
#include <QStringList>
#include <functional>

// A saved connection profile. It lives either in the user settings (key: its
// name) or in a configuration file (key: its configuration path, the file's
// path + "/" + its name); a shortcut with a null name comes from the
// command line and is stored nowhere.
//
// A shortcut read from a file opened or downloaded from outside is marked
// from outside: it runs local commands (a local program, a terminal rule
// that executes a command) only after a confirmation that names them.
class Shortcut {
public:
    enum Type { Direct = 0, HTTP = 1, Local = 2 };

    static const QString TYPE_ATTRIBUTE;          // "type"
    static const QString NAME_ATTRIBUTE;          // "name"
    static const QString ICON_FILEPATH_ATTRIBUTE; // "iconFilePath"

    // Answers a question about local commands; true runs them. The default
    // asks with a message box (No by default); tests install their own.
    using Confirmer = std::function<bool(const QString& question)>;
    // Shows the user that a shortcut starts; the monitor installs its busy
    // cursor, without one nothing shows.
    using StartFeedback = std::function<void()>;

    virtual ~Shortcut();

    // A default shortcut of the type, bound to no store.
    static Shortcut* create(Type type);
    // A shortcut of the type bound to its store, read from it.
    static Shortcut* create(Type type, const QString& name, bool storedInSettings, const QString& configurationPath);
    // A shortcut read from any store under key, named name, bound to none.
    static Shortcut* create(Type type, const ShortcutStore& store, const QString& key);

    virtual Shortcut* clone() const = 0;
    // Releases a copy handed out by the shortcuts model.
    virtual void deleteMe();

    // Logs the start, confirms local commands of a shortcut from outside,
    // gives the start feedback, then starts it. Returns whether it started.
    bool run();

    // Writes the shortcut into its own store, replacing what was there.
    bool serialize() const;
    // Writes it into another store under key (an exported shortcut file).
    bool serializeTo(ShortcutStore& store, const QString& key) const;
    // Reads the attributes of the shortcut stored under key.
    virtual void load(const ShortcutStore& store, const QString& key);

    Type getType() const { return m_Type; }
    const QString& getName() const { return m_Name; }
    // For a configuration shortcut the name part of its path follows.
    void setName(const QString& name);
    bool isStoredInSettings() const { return m_StoredInSettings; }
    void setStoredInSettings(bool on) { m_StoredInSettings = on; }
    const QString& getConfigurationPath() const { return m_ConfigurationPath; }
    void setConfigurationPath(const QString& path) { m_ConfigurationPath = path; }
    const QString& getIconFilePath() const { return m_IconFilePath; }
    void setIconFilePath(const QString& path) { m_IconFilePath = path; }

    bool isFromOutside() const { return m_FromOutside; }
    void setFromOutside(bool on) { m_FromOutside = on; }
    // The commands this shortcut would run on this computer.
    virtual QStringList localCommands() const;

    static Type stringToType(const QString& text);
    static QString typeToString(Type type);
    static bool pointerLessThan(Shortcut* a, Shortcut* b);

    static void setConfirmer(const Confirmer& confirmer);
    static void setStartFeedback(const StartFeedback& feedback);
    static bool confirm(const QString& question);

    // A line of type Shortcut, with the shortcut's name as source.
    void writeLog(LogMessage::MessageLevel level, const QString& text) const;
    // An important line of type Error, with the shortcut's name as source.
    void writeError(const QString& text) const;

protected:
    explicit Shortcut(Type type);
    Shortcut(const Shortcut& other) = default;
    Shortcut& operator=(const Shortcut& other) = default;

    virtual bool internalRun() = 0;
    virtual void serializeAttributes(ShortcutStore& store, const QString& key) const;
    // Binds a freshly constructed shortcut to its store and reads it.
    void bindAndLoad(const QString& name, bool storedInSettings, const QString& configurationPath);

    // Reading helpers for load().
    static QString readString(const ShortcutStore& store, const QString& key, const QString& name,
                              const QString& defaultValue = QString());
    static int readInt(const ShortcutStore& store, const QString& key, const QString& name, int defaultValue);
    static bool readBool(const ShortcutStore& store, const QString& key, const QString& name, bool defaultValue);

private:
    ShortcutStore* store() const;
    QString storeKey() const;

    Type m_Type;
    QString m_Name;
    bool m_StoredInSettings = false;
    QString m_ConfigurationPath;
    QString m_IconFilePath;
    bool m_FromOutside = false;
};

#endif
