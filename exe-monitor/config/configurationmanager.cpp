/*
 * Combines the main configuration file with additional local files and presents them as one store.
 * Monitor options are layered, with the file added last taking precedence, whereas each shortcut
 * belongs to one file, found from a path made of file name, slash and shortcut name. The shortcut
 * methods resolve that path through owner and forward to the document. Changes stay in memory
 * until serialize.
 */
#include "exe-monitor/config/configurationmanager.h"

#include "exe-monitor/config/configstrings.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/config/shortcut.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

ConfigurationManager* ConfigurationManager::getInstance(const QString& fileName)
{
    // fileName counts only in the call that creates the instance; later calls ignore it, and
    // changing the file takes reInitialize.
    static ConfigurationManager* instance = new ConfigurationManager(fileName);
    return instance;
}

QString ConfigurationManager::getDefaultFileName()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../etc/config.xml"));
}

QString ConfigurationManager::normalized(const QString& fileName)
{
    // Files are compared as plain strings, so each name must pass through here first. "a/../c.xml"
    // and "c.xml" become equal, but symbolic links are not resolved.
    return QDir::cleanPath(QFileInfo(fileName.isEmpty() ? getDefaultFileName() : fileName).absoluteFilePath());
}

ConfigurationManager::ConfigurationManager(const QString& fileName)
{
    reInitialize(fileName);
}

void ConfigurationManager::reInitialize(const QString& fileName)
{
    auto document = std::make_unique<ConfigurationDocument>(normalized(fileName));
    // The result is not checked: a damaged file still becomes the main document, empty and not
    // writable, so m_Document is never null after this.
    document->load();
    reInitialize(std::move(document));
}

void ConfigurationManager::reInitialize(std::unique_ptr<ConfigurationDocument> document)
{
    // The local files are layers over the old main file and go with it, including their unsaved
    // changes.
    m_LocalFiles.clear();
    m_Document = std::move(document);
}

QString ConfigurationManager::getFileName() const
{
    return m_Document->getFileName();
}

bool ConfigurationManager::addLocalConfigurationManager(const QString& fileName, bool imported)
{
    QString path = normalized(fileName);
    // A file already in use counts as success and is not read again, so the imported flag from its
    // first addition stays.
    if (path == m_Document->getFileName())
        return true;
    for (const LocalFile& local : m_LocalFiles) {
        if (local.document->getFileName() == path)
            return true;
    }
    auto document = std::make_unique<ConfigurationDocument>(path);
    switch (document->load()) {
    case ConfigurationDocument::Damaged:
        return false;
    case ConfigurationDocument::Created:
        // A missing file is created on disk at once; if that fails, the file is not added.
        if (!document->save())
            return false;
        break;
    case ConfigurationDocument::Loaded:
        break;
    }
    return addLocalDocument(std::move(document), imported);
}

bool ConfigurationManager::addLocalDocument(std::unique_ptr<ConfigurationDocument> document, bool imported)
{
    // Asking before the document joins the list keeps the shortcuts of a refused file out of every
    // lookup.
    if (imported && !confirmImport(*document))
        return false;
    m_LocalFiles.push_back({std::move(document), imported});
    return true;
}

bool ConfigurationManager::confirmImport(ConfigurationDocument& document) const
{
    QStringList commands;
    for (const QString& name : document.getShortcutNames()) {
        Shortcut::Type type = Shortcut::stringToType(
            document.getShortcutAttribute(name, ConfigStrings::TYPE_ATTRIBUTE, QString()).toString());
        // The shortcut reads from the document itself, because the manager does not know this file
        // yet and could not resolve its paths.
        std::unique_ptr<Shortcut> shortcut(Shortcut::create(type, document, name));
        commands += shortcut->localCommands();
    }
    // A file whose shortcuts run no local commands is imported without a question.
    if (commands.isEmpty())
        return true;
    QString question = tr("The shortcut file '%1' holds shortcuts that run these commands on this computer:\n\n%2\n\n"
                          "Do you want to import it?")
                           .arg(document.getFileName(), commands.join(QLatin1Char('\n')));
    if (Shortcut::confirm(question))
        return true;
    Diagnostics::log(LogMessage::Shortcut, LogMessage::Important,
                     tr("The import of the shortcut file '%1' was refused.").arg(document.getFileName()));
    return false;
}

void ConfigurationManager::removeLocalConfigurationManager(const QString& fileName)
{
    QString path = normalized(fileName);
    for (auto it = m_LocalFiles.begin(); it != m_LocalFiles.end(); ++it) {
        if (it->document->getFileName() == path) {
            // Destroys the document with any unsaved changes. The erase invalidates the iterator,
            // so the loop has to end here.
            m_LocalFiles.erase(it);
            return;
        }
    }
}

QVariant ConfigurationManager::getMonitorAttribute(const QString& name, const QVariant& defaultValue, bool* found) const
{
    bool has = false;
    // Runs from the newest file to the oldest: if files A and then B both set an option, B's value
    // is returned, and the main file is asked last.
    for (auto it = m_LocalFiles.rbegin(); it != m_LocalFiles.rend(); ++it) {
        QVariant value = it->document->getMonitorAttribute(name, defaultValue, &has);
        if (has) {
            if (found)
                *found = true;
            return value;
        }
    }
    return m_Document->getMonitorAttribute(name, defaultValue, found);
}

bool ConfigurationManager::setMonitorAttribute(const QString& name, const QVariant& value)
{
    // Writes to the layer that getMonitorAttribute asks first, so a value just set is the one read
    // back, even if older files hold another.
    ConfigurationDocument* target = m_LocalFiles.empty() ? m_Document.get() : m_LocalFiles.back().document.get();
    target->setMonitorAttribute(name, value);
    return true;
}

QList<QPair<QString, bool>> ConfigurationManager::getShortcutPaths() const
{
    QList<QPair<QString, bool>> paths;
    auto add = [&paths](const ConfigurationDocument& document, bool imported) {
        // Shortcut "S" in "/x/c.xml" becomes "/x/c.xml/S", the form that owner takes apart again.
        for (const QString& name : document.getShortcutNames())
            paths.append(qMakePair(document.getFileName() + QLatin1Char('/') + name, imported));
    };
    add(*m_Document, false);
    for (const LocalFile& local : m_LocalFiles)
        add(*local.document, local.imported);
    return paths;
}

void ConfigurationManager::clearShortcuts()
{
    // Empties the documents in memory; the files change when serialize writes them.
    m_Document->clearShortcuts();
    for (LocalFile& local : m_LocalFiles)
        local.document->clearShortcuts();
}

bool ConfigurationManager::serialize() const
{
    // Local files are written without regard to m_AdminMode, and their outcome does not enter the
    // result, which speaks for the main file alone.
    for (const LocalFile& local : m_LocalFiles) {
        if (local.document->isWritable())
            local.document->save();
    }
    return isWritable() && m_Document->save();
}

bool ConfigurationManager::isWritable() const
{
    return m_AdminMode && m_Document->isWritable();
}

QString ConfigurationManager::toString() const
{
    QString text;
    for (auto it = m_LocalFiles.rbegin(); it != m_LocalFiles.rend(); ++it) {
        QString local = it->document->toString();
        if (!local.isEmpty())
            text += local + QStringLiteral("\n\n");
    }
    return text + m_Document->toString();
}

ConfigurationDocument* ConfigurationManager::owner(const QString& path, QString* name) const
{
    ConfigurationDocument* best = nullptr;
    int bestLength = -1;
    auto consider = [&](ConfigurationDocument* document) {
        // The trailing slash stops "/x/c.xml" from claiming "/x/c.xml2/S". Among several matching
        // files the longest name wins.
        QString prefix = document->getFileName() + QLatin1Char('/');
        if (path.startsWith(prefix) && prefix.length() > bestLength) {
            best = document;
            bestLength = prefix.length();
        }
    };
    consider(m_Document.get());
    for (const LocalFile& local : m_LocalFiles)
        consider(local.document.get());
    if (best) {
        *name = path.mid(bestLength);
        // For "/x/c.xml/dir/S" the name is "dir/S": everything after the file's prefix, further
        // slashes included.
        return best;
    }
    *name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // A path that matches no file falls back to the main document under its last part: "dir/S"
    // gives "S". Without a slash, lastIndexOf returns -1 and the whole text is the name.
    return m_Document.get();
}

QVariant ConfigurationManager::getShortcutAttribute(const QString& path, const QString& name,
                                                    const QVariant& defaultValue, bool* found) const
{
    QString shortcut;
    return owner(path, &shortcut)->getShortcutAttribute(shortcut, name, defaultValue, found);
}

bool ConfigurationManager::setShortcutAttribute(const QString& path, const QString& name, const QVariant& value)
{
    QString shortcut;
    // Because of owner's fallback, a write to an unknown path creates the shortcut in the main
    // document instead of failing.
    return owner(path, &shortcut)->setShortcutAttribute(shortcut, name, value);
}

QList<ShortcutStore::AttributeMap> ConfigurationManager::getShortcutRecords(const QString& path, const QString& listTag,
                                                                            const QString& itemTag, bool* found) const
{
    QString shortcut;
    return owner(path, &shortcut)->getShortcutRecords(shortcut, listTag, itemTag, found);
}

bool ConfigurationManager::setShortcutRecords(const QString& path, const QString& listTag, const QString& itemTag,
                                              const QList<AttributeMap>& records)
{
    QString shortcut;
    return owner(path, &shortcut)->setShortcutRecords(shortcut, listTag, itemTag, records);
}

void ConfigurationManager::clearShortcut(const QString& path)
{
    QString shortcut;
    owner(path, &shortcut)->clearShortcut(shortcut);
}

#include "moc_configurationmanager.cpp"
