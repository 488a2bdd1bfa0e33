#ifndef ZEL_TERMINALCONF_KVLTTYCONFIG_H
#define ZEL_TERMINALCONF_KVLTTYCONFIG_H

#include "terminalconf/conf.h"

#include <QList>
#include <QPair>
#include <QString>

class KvlttyConfigWidget;

// The kvltty settings of one direct shortcut: the full store, rebuilt from a
// base session plus the stored pairs in which the shortcut differs from it.
// Keys and values are UTF-8 in the store, the session files and the pairs,
// so any text survives edit, diff, storing and reloading.
class KvlttyConfig {
public:
    using Differences = QList<QPair<QString, QString>>;

    KvlttyConfig();
    KvlttyConfig(const KvlttyConfig& other);
    KvlttyConfig& operator=(const KvlttyConfig& other);
    ~KvlttyConfig();

    // base is a session file or resource; it is parsed once per process.
    void load(const QString& base, const Differences& differences);
    // The (key, value) pairs of the store that differ from the base session,
    // in ascending byte order of the keys.
    Differences diff() const;

    // Writes the whole store as the session name in the sessions folder
    // (file 0600, folders 0700). False, with a logged error, when the file
    // cannot be created.
    bool writeTempSession(const char* name, QString* error = nullptr) const;
    // Deletes the session's file from the sessions folder.
    static void removeSession(const char* name);
    // The write handle of the session file, or null with error set.
    settings_w* openTempSession(const char* name, char** error) const;
    // A new path: 0 the base folder, 4 the sessions folder, 5 the session file.
    char* makeFileName(int index, const char* name) const;

    // A new settings page editing this store in place; the caller owns it.
    KvlttyConfigWidget* widget() const;

    Conf* conf() const { return m_Conf; }
    const QString& base() const { return m_Base; }

private:
    Conf* m_Conf;
    QString m_Base;
};

#endif
