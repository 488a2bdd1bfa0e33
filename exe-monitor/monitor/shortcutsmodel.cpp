/*
 * Keeps the merged list of shortcuts behind a two-column Qt table and moves it between memory and
 * its two stores, the configuration and the user settings. Loading reads the configuration first
 * and the settings second, giving shortcuts with clashing names distinguishing suffixes on the
 * way. Edits change the list in memory only; serialize empties both stores and writes every row
 * back. Import and duplication build on these same steps. Lookups by name scan from the last row,
 * while replacement goes by the object's address.
 */
#include "exe-monitor/monitor/shortcutsmodel.h"

#include "exe-monitor/foundation/branding.h"
#include "exe-monitor/config/configurationmanager.h"
#include "exe-monitor/config/directshortcut.h"
#include "exe-monitor/config/settingsmanager.h"
#include "exe-monitor/config/shortcut.h"
#include "exe-monitor/config/shortcutfile.h"

#include <QFileInfo>
#include <QIcon>

const QString Monitor::ShortcutsModel::SETTINGS_STRING = QStringLiteral(" (settings)");
const QString Monitor::ShortcutsModel::CONFIGURATION_STRING = QStringLiteral(" (configuration)");

namespace {

// Looks the text up in the translation context of QAbstractTableModel, not in one of this class.
QString tableText(const char* text)
{
    return QAbstractTableModel::tr(text);
}

}

Monitor::ShortcutsModel::ShortcutsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

Monitor::ShortcutsModel::~ShortcutsModel()
{
    clearShortcuts();
}

// A table: its rows have no children of their own.
int Monitor::ShortcutsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_Shortcuts.size();
}

int Monitor::ShortcutsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant Monitor::ShortcutsModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, for which shortcutAt gives null, so the lookup may come before
    // the validity check.
    const Shortcut* shortcut = shortcutAt(index.row());
    if (!index.isValid() || index.model() != this || !shortcut)
        return QVariant();
    if (index.column() == 0 && role == Qt::DisplayRole)
        return shortcut->getName();
    if (index.column() == 0 && role == Qt::DecorationRole) {
        const QString& file = shortcut->getIconFilePath();
        if (file.isEmpty())
            return Branding::getDefaultIcon();
        const QIcon icon(file);
        // QIcon loads its file on demand, so a missing file needs its own check. A path that
        // cannot be used gives the monitor's icon, whereas no path at all gives the branding's
        // default above.
        return icon.isNull() || !QFileInfo::exists(file) ? Monitor::getInstance()->getIcon() : icon;
    }
    if (index.column() == 1 && role == Qt::DisplayRole)
        return Shortcut::typeToString(shortcut->getType());
    return QVariant();
}

QVariant Monitor::ShortcutsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tableText("Name");
    if (section == 1)
        return tableText("Type");
    return QVariant();
}

bool Monitor::ShortcutsModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // A row equal to the size is allowed and appends.
    if (row < 0 || row > m_Shortcuts.size() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    for (int i = 0; i < count; ++i)
        m_Shortcuts.insert(row, new DirectShortcut);
    endInsertRows();
    return true;
}

bool Monitor::ShortcutsModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The last row to go must exist: of 5 rows, row 3 with count 2 ends at 4 and is accepted,
    // count 3 ends at 5 and is refused.
    if (row < 0 || count < 1 || row + count - 1 >= m_Shortcuts.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // Going backwards keeps the indexes of the rows still to be removed valid.
    for (int i = row + count - 1; i >= row; --i)
        delete m_Shortcuts.takeAt(i);
    endRemoveRows();
    return true;
}

Shortcut* Monitor::ShortcutsModel::shortcutAt(int row) const
{
    return row >= 0 && row < m_Shortcuts.size() ? m_Shortcuts.at(row) : nullptr;
}

Shortcut* Monitor::ShortcutsModel::findShortcut(const QString& name) const
{
    for (int row = m_Shortcuts.size() - 1; row >= 0; --row) {
        if (m_Shortcuts.at(row)->getName() == name)
            return m_Shortcuts.at(row);
    }
    return nullptr;
}

QModelIndex Monitor::ShortcutsModel::getShortcutIndex(const QString& name) const
{
    for (int row = m_Shortcuts.size() - 1; row >= 0; --row) {
        if (m_Shortcuts.at(row)->getName() == name)
            return index(row, 0);
    }
    return QModelIndex();
}

// Goes by name, not by address: a shortcut outside the model still yields the row that carries its
// name. rowOf is the one that looks for the object itself.
QModelIndex Monitor::ShortcutsModel::getShortcutIndex(const Shortcut* shortcut) const
{
    return shortcut ? getShortcutIndex(shortcut->getName()) : QModelIndex();
}

int Monitor::ShortcutsModel::rowOf(const Shortcut* shortcut) const
{
    for (int row = m_Shortcuts.size() - 1; row >= 0; --row) {
        if (m_Shortcuts.at(row) == shortcut)
            return row;
    }
    return -1;
}

void Monitor::ShortcutsModel::append(Shortcut* shortcut)
{
    // The new row's number is the current size: with 4 rows, row 4 is announced. This has to be
    // said before the list grows.
    beginInsertRows(QModelIndex(), m_Shortcuts.size(), m_Shortcuts.size());
    m_Shortcuts.append(shortcut);
    endInsertRows();
}

bool Monitor::ShortcutsModel::replaceShortcut(Shortcut* oldShortcut, Shortcut* newShortcut)
{
    // Only addresses are compared, so the old shortcut may be null or one the model has not yet
    // taken in; both lead to the append below.
    const int row = rowOf(oldShortcut);
    if (row < 0) {
        if (!newShortcut)
            return false;
        append(newShortcut);
        return true;
    }
    // Must come before the delete below, which would otherwise destroy the very object that is to
    // stay in the row.
    if (newShortcut == oldShortcut)
        return true;
    if (!newShortcut) {
        beginRemoveRows(QModelIndex(), row, row);
        delete m_Shortcuts.takeAt(row);
        endRemoveRows();
        return true;
    }
    delete oldShortcut;
    m_Shortcuts[row] = newShortcut;
    emit dataChanged(index(row, 0), index(row, 1));
    return true;
}

// "Sales (n)" becomes the first free "Sales (n + k)"; any other name gets a
// number of its own.
QString Monitor::ShortcutsModel::numberedCopyName(const QString& name) const
{
    // In "Sales (2)" the brackets stand at 6 and 8, so n is 2, head is "Sales (" and tail is ")";
    // the first candidate is "Sales (3)". Text after the bracket is kept in tail.
    const int open = name.lastIndexOf(QLatin1Char('('));
    const int close = name.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open + 1) {
        bool isNumber = false;
        const int n = name.mid(open + 1, close - open - 1).toInt(&isNumber, 10);
        // Brackets holding a word, zero or a negative number do not count as a copy number: "Sales
        // (0)" goes on to the loop at the end and becomes "Sales (0) (1)".
        if (isNumber && n >= 1) {
            const QString head = name.left(open + 1);
            const QString tail = name.mid(close);
            // Counting in 64 bits lets k go past the largest int that n can hold without overflow.
            for (qint64 k = qint64(n) + 1;; ++k) {
                const QString candidate = head + QString::number(k) + tail;
                if (!findShortcut(candidate))
                    return candidate;
            }
        }
    }
    for (int k = 1;; ++k) {
        const QString candidate = name + QStringLiteral(" (%1)").arg(k);
        if (!findShortcut(candidate))
            return candidate;
    }
}

Shortcut* Monitor::ShortcutsModel::duplicateShortcut(const Shortcut* source)
{
    if (!source)
        return nullptr;
    Shortcut* copy = source->clone();
    copy->setName(numberedCopyName(source->getName()));
    if (!ConfigurationManager::getInstance()->isWritable())
        copy->setStoredInSettings(true);
    // The copy is not in the list yet, so replaceShortcut does not find it and appends it, which
    // makes it the model's.
    replaceShortcut(copy, copy);
    return copy;
}

void Monitor::ShortcutsModel::clearShortcuts()
{
    qDeleteAll(m_Shortcuts);
    m_Shortcuts.clear();
}

// Sends no row signals, so it belongs inside a model reset, as in loadShortcuts. Each pointer
// leaves the list before its object is deleted.
void Monitor::ShortcutsModel::deleteAll()
{
    for (int row = m_Shortcuts.size() - 1; row >= 0; --row)
        delete m_Shortcuts.takeAt(row);
}

bool Monitor::ShortcutsModel::serialize() const
{
    ConfigurationManager* configuration = ConfigurationManager::getInstance();
    // Both stores are emptied first, so that a shortcut removed or renamed in the list leaves no
    // old entry behind.
    configuration->clearShortcuts();
    SettingsManager::getInstance()->clearShortcuts();
    for (int row = m_Shortcuts.size() - 1; row >= 0; --row)
        m_Shortcuts.at(row)->serialize();
    return configuration->serialize();
}

void Monitor::ShortcutsModel::loadShortcuts()
{
    // The views learn the new rows from the reset.
    beginResetModel();
    deleteAll();
    // The configuration has to come first: loadSettingsShortcut settles a clash by renaming the
    // configuration shortcut already in the list.
    loadConfigurationShortcuts();
    loadSettingsShortcuts();
    endResetModel();
}

void Monitor::ShortcutsModel::loadConfigurationShortcuts()
{
    const QList<QPair<QString, bool>> paths = ConfigurationManager::getInstance()->getShortcutPaths();
    for (int i = paths.size() - 1; i >= 0; --i)
        loadConfigurationShortcut(paths.at(i).first, paths.at(i).second);
}

void Monitor::ShortcutsModel::loadConfigurationShortcut(const QString& path, bool imported)
{
    ConfigurationManager* configuration = ConfigurationManager::getInstance();
    const bool writable = configuration->isWritable();
    bool found = false;
    const QString type = configuration->getShortcutAttribute(path, Shortcut::TYPE_ATTRIBUTE, QString(), &found).toString();
    if (!found)
        return;
    // The name is the last part of the path; without a slash lastIndexOf gives -1 and the whole
    // path is taken.
    const QString baseName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    Shortcut* shortcut = Shortcut::create(Shortcut::stringToType(type), baseName, false, path);
    int n = 1;
    // Tries names until one is free. With "Sales" and "Sales - (1)" held by configuration
    // shortcuts, another "Sales" ends as "Sales - (2)". If the holder is stored in the settings,
    // the first try is "Sales (configuration)". The new shortcut is appended only after the loop,
    // so it never clashes with itself.
    while (const Shortcut* holder = findShortcut(shortcut->getName())) {
        if (holder->isStoredInSettings())
            shortcut->setName(n == 1 ? baseName + CONFIGURATION_STRING
                                     : baseName + CONFIGURATION_STRING + QStringLiteral(" - (%1)").arg(n));
        else
            shortcut->setName(baseName + QStringLiteral(" - (%1)").arg(n));
        ++n;
    }
    // An imported shortcut cannot go into a read-only configuration, so it is marked for the
    // settings, as duplicateShortcut does with a copy.
    if (!writable && imported)
        shortcut->setStoredInSettings(true);
    m_Shortcuts.append(shortcut);
}

void Monitor::ShortcutsModel::loadSettingsShortcuts()
{
    const QStringList names = SettingsManager::getInstance()->getShortcutNames();
    for (int i = names.size() - 1; i >= 0; --i)
        loadSettingsShortcut(names.at(i));
}

void Monitor::ShortcutsModel::loadSettingsShortcut(const QString& name)
{
    bool found = false;
    const QString type =
        SettingsManager::getInstance()->getShortcutAttribute(name, Shortcut::TYPE_ATTRIBUTE, QString(), &found).toString();
    if (!found)
        return;
    Shortcut* existing = findShortcut(name);
    // A settings shortcut already holding the name wins, and the later one is skipped instead of
    // renamed.
    if (existing && existing->isStoredInSettings())
        return;
    Shortcut* shortcut = Shortcut::create(Shortcut::stringToType(type), name, true, QString());
    // A name in both stores is changed on both sides: "Sales" becomes "Sales (settings)" and
    // "Sales (configuration)", so neither keeps the bare name.
    if (existing) {
        shortcut->setName(name + SETTINGS_STRING);
        existing->setName(name + CONFIGURATION_STRING);
    }
    m_Shortcuts.append(shortcut);
}

bool Monitor::ShortcutsModel::importShortcuts(const QString& fileName)
{
    // Saves the list as it stands, because loadShortcuts below discards it and rebuilds it from
    // the stores.
    serialize();
    const QString path = QFileInfo(fileName).canonicalFilePath();
    ConfigurationManager* configuration = ConfigurationManager::getInstance();
    // The canonical path is empty when the file does not exist, which ends the import with the
    // list unchanged.
    if (path.isEmpty() || !configuration->addLocalConfigurationManager(path, true))
        return false;
    // Has to run while the file is registered, since that is how its shortcuts get into the list.
    loadShortcuts();
    // Unregistered, the file's shortcuts are written into the user's stores.
    configuration->removeLocalConfigurationManager(path);
    serialize();
    loadShortcuts();
    return true;
}

bool Monitor::ShortcutsModel::exportShortcuts(const QString& fileName, const QList<QModelIndex>& indexes) const
{
    QList<const Shortcut*> shortcuts;
    for (const QModelIndex& index : indexes) {
        // Indexes of another model, such as a proxy, are ignored. A selected row can supply one
        // index per column, so each shortcut is taken once.
        const Shortcut* shortcut = index.model() == this ? shortcutAt(index.row()) : nullptr;
        if (shortcut && !shortcuts.contains(shortcut))
            shortcuts.append(shortcut);
    }
    return ShortcutFile::exportShortcuts(fileName, shortcuts);
}

Shortcut* Monitor::ShortcutsModel::findShortcutInFile(const QString& fileName, const QString& name) const
{
    return ShortcutFile::findShortcut(fileName, name);
}

#include "moc_shortcutsmodel.cpp"
