#ifndef ZEL_SHORTCUTFILE_H
#define ZEL_SHORTCUTFILE_H

#include <QList>
#include <QString>

class Shortcut;

// Shortcut files (*.zel): configuration documents that hold shortcuts only.
class ShortcutFile {
public:
    static const QString EXTENSION; // ".zel"

    // The shortcut named name (empty: the first) of the file, read without
    // registering the file, bound to no store, marked from outside: it runs
    // local commands only after the user confirms them. The caller owns it;
    // null when the file is damaged or has no such shortcut.
    static Shortcut* findShortcut(const QString& fileName, const QString& name);
    // Writes the shortcuts into the file, merged with the shortcuts already
    // in it (a shortcut of the same name is replaced). Returns whether the
    // file then exists as a non-empty regular file.
    static bool exportShortcuts(const QString& fileName, const QList<const Shortcut*>& shortcuts);
};

#endif
