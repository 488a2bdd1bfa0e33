/*
 * Reads one shortcut out of a shortcut file, or writes a list of shortcuts into one, through a
 * ConfigurationDocument.
 */
#include "exe-monitor/config/shortcutfile.h"

#include "exe-monitor/config/configurationdocument.h"
#include "exe-monitor/config/shortcut.h"

#include <QFileInfo>

const QString ShortcutFile::EXTENSION = QStringLiteral(".zel");

Shortcut* ShortcutFile::findShortcut(const QString& fileName, const QString& name)
{
    ConfigurationDocument document(QFileInfo(fileName).absoluteFilePath());
    if (document.load() != ConfigurationDocument::Loaded)
        return nullptr;
    for (const QString& candidate : document.getShortcutNames()) {
        // An empty name accepts any candidate, so the first one that has a type is returned.
        if (!name.isEmpty() && candidate != name)
            continue;
        bool found = false;
        QString type = document.getShortcutAttribute(candidate, Shortcut::TYPE_ATTRIBUTE, QString(), &found).toString();
        if (!found)
            continue;
        Shortcut* shortcut = Shortcut::create(Shortcut::stringToType(type), document, candidate);
        // create() leaves the path empty; it is set here so that the shortcut has a key in its
        // file.
        shortcut->setConfigurationPath(document.getFileName() + QLatin1Char('/') + candidate);
        // Makes run() ask before it executes local commands.
        shortcut->setFromOutside(true);
        return shortcut;
    }
    return nullptr;
}

bool ShortcutFile::exportShortcuts(const QString& fileName, const QList<const Shortcut*>& shortcuts)
{
    ConfigurationDocument document(QFileInfo(fileName).absoluteFilePath());
    // Only a damaged file stops the export. Existing content is loaded first, so the shortcuts are
    // added to it, and serializeTo() clears an entry of the same name.
    if (document.load() == ConfigurationDocument::Damaged)
        return false;
    for (const Shortcut* shortcut : shortcuts)
        shortcut->serializeTo(document, shortcut->getName());
    if (!document.save())
        return false;
    QFileInfo written(document.getFileName());
    return written.isFile() && written.size() > 0;
}
