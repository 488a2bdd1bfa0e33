/*
 * Keeps every key of the program below one prefix in QSettings and applies the disabled and
 * write-protected flags to access. Values pass through getValue() and setValue(), which take keys
 * without the prefix and add it with fullKey(); the monitor and shortcut functions only build the
 * relative key and go through these two. Shortcut names are percent-encoded into a single group
 * name on the way in and decoded when listed. Functions that list keys work on the QSettings
 * groups directly, and hand back names relative to the group they were asked for.
 */
#include "exe-monitor/config/settingsmanager.h"

#include "exe-monitor/config/configurationerrors.h"
#include "exe-monitor/foundation/utilities.h"

#include <QUrl>

#include <algorithm>

// These two already contain the "Monitor/" part, so they go to getValue() and setValue();
// getMonitorAttribute() would put the tag in front a second time.
const QString SettingsManager::SETTINGS_DISABLED_ATTRIBUTE = QStringLiteral("Monitor/settingsDisabled");
const QString SettingsManager::SETTINGS_WRITEPROTECTED_ATTRIBUTE = QStringLiteral("Monitor/settingsWriteProtected");
const QString SettingsManager::MONITOR_TAG = QStringLiteral("Monitor");
const QString SettingsManager::SHORTCUTS_TAG = QStringLiteral("Shortcuts");
const QString SettingsManager::PASSWORDS_TAG = QStringLiteral("Passwords");
const QString SettingsManager::USERS_TAG = QStringLiteral("Users");

SettingsManager* SettingsManager::getInstance()
{
    // Created on the first call and never deleted, so the pointer stays valid while other static
    // objects are destroyed at exit.
    static SettingsManager* instance = new SettingsManager;
    return instance;
}

SettingsManager::SettingsManager()
    : QSettings(Utilities::getFE_VANTOR(), Utilities::getFE_NAME())
{
    if (status() == QSettings::FormatError)
        ConfigurationErrors::report(fileName(), tr("The settings file '%1' is damaged; its values are not used.").arg(fileName()));
    // Both flags are read straight from QSettings, before they can influence a read. They are read
    // only here: storing a new value under these keys later leaves the running flags as they are
    // until the setters are called.
    m_SettingsDisabled = QSettings::value(fullKey(SETTINGS_DISABLED_ATTRIBUTE), false).toBool();
    m_SettingsWriteProtected = QSettings::value(fullKey(SETTINGS_WRITEPROTECTED_ATTRIBUTE), false).toBool();
}

QString SettingsManager::fullKey(const QString& key)
{
    return Utilities::getFE_EXECUTABLE() + QLatin1Char('/') + key;
}

QString SettingsManager::encodeKey(const QString& text)
{
    // Stored keys of empty texts stay empty, unlike a runtime's empty name.
    return text.isEmpty() ? QString() : Utilities::settingsKeyElement(text);
}

// Reverses the percent-encoding of a key component: "a%2Fb" becomes "a/b".
QString SettingsManager::decodeKey(const QString& key)
{
    return QUrl::fromPercentEncoding(key.toUtf8());
}

QString SettingsManager::getAPPLICATION_TAG()
{
    return QStringLiteral("Application");
}

QString SettingsManager::getFORM_TAG()
{
    return QStringLiteral("Forms");
}

// Ends with a slash so that an attribute name can be appended directly: form "main" and name
// "size" give "Forms/main/size".
QString SettingsManager::getFormKey(const QString& form)
{
    return getFORM_TAG() + QLatin1Char('/') + form + QLatin1Char('/');
}

QString SettingsManager::getFormAttributeKey(const QString& form, const QString& name)
{
    return getFormKey(form) + name;
}

bool SettingsManager::mayWrite(bool force) const
{
    // Tested before force, which overrides the two flags but cannot make an unwritable store
    // accept anything.
    if (!isWritable())
        return false;
    return force || (!m_SettingsDisabled && !m_SettingsWriteProtected);
}

QVariant SettingsManager::getValue(const QString& key, const QVariant& defaultValue, bool* found, bool force) const
{
    QString full = fullKey(key);
    // With settings disabled and no force, a stored key is reported like a missing one: found
    // becomes false and the default is returned. A stored value that equals the default still
    // counts as found.
    bool has = (force || !m_SettingsDisabled) && contains(full);
    if (found)
        *found = has;
    return has ? value(full) : defaultValue;
}

bool SettingsManager::setValue(const QString& key, const QVariant& value, bool force)
{
    if (!mayWrite(force))
        return false;
    // The qualified call is required: this class's own setValue() hides the base one, and an
    // unqualified call would recurse. True means that QSettings accepted the value in memory; it
    // writes the file later.
    QSettings::setValue(fullKey(key), value);
    return true;
}

void SettingsManager::remove(const QString& key)
{
    QSettings::remove(fullKey(key));
}

QVariant SettingsManager::getMonitorAttribute(const QString& name, const QVariant& defaultValue, bool* found,
                                              bool force) const
{
    return getValue(MONITOR_TAG + QLatin1Char('/') + name, defaultValue, found, force);
}

bool SettingsManager::setMonitorAttribute(const QString& name, const QVariant& value, bool force)
{
    return setValue(MONITOR_TAG + QLatin1Char('/') + name, value, force);
}

QStringList SettingsManager::childKeysOf(const QString& group) const
{
    // beginGroup() is not const, but endGroup() restores the previous group before returning, so
    // callers see no change. No getValue() may be placed between the two calls, since fullKey()
    // would then be applied inside the group.
    auto* self = const_cast<SettingsManager*>(this);
    self->beginGroup(fullKey(group));
    QStringList keys = self->childKeys();
    self->endGroup();
    return keys;
}

QStringList SettingsManager::getShortcutNames() const
{
    auto* self = const_cast<SettingsManager*>(this);
    self->beginGroup(fullKey(SHORTCUTS_TAG));
    // Each shortcut is a group of its own, hence childGroups() and not childKeys().
    QStringList groups = self->childGroups();
    self->endGroup();
    QStringList names;
    for (const QString& group : groups)
        names.append(decodeKey(group));
    return names;
}

void SettingsManager::clearShortcuts()
{
    remove(SHORTCUTS_TAG);
}

bool SettingsManager::hasGroup(const QString& group) const
{
    // The closing slash keeps a longer group name with the same beginning from matching. QSettings
    // has no empty groups, so a group exists exactly when some key lies below it.
    QString prefix = fullKey(group) + QLatin1Char('/');
    const QStringList keys = allKeys();
    return std::any_of(keys.begin(), keys.end(), [&prefix](const QString& key) { return key.startsWith(prefix); });
}

bool SettingsManager::isApplicationSettingsCleared() const
{
    return !hasGroup(getAPPLICATION_TAG());
}

bool SettingsManager::isFormSettingsCleared() const
{
    return !hasGroup(getFORM_TAG());
}

QStringList SettingsManager::getPasswordKeys() const
{
    QStringList keys;
    // A key present in both groups appears twice in the result.
    for (const QString& group : {PASSWORDS_TAG, USERS_TAG}) {
        for (const QString& key : childKeysOf(group))
            keys.append(decodeKey(key));
    }
    return keys;
}

QString SettingsManager::shortcutKey(const QString& name)
{
    // Encoding keeps a name with slashes in one group: "a/b" gives "Shortcuts/a%2Fb/", which
    // getShortcutNames() lists as one entry and decodes again.
    return SHORTCUTS_TAG + QLatin1Char('/') + encodeKey(name) + QLatin1Char('/');
}

QVariant SettingsManager::getShortcutAttribute(const QString& name, const QString& attribute,
                                               const QVariant& defaultValue, bool* found) const
{
    return getValue(shortcutKey(name) + attribute, defaultValue, found);
}

bool SettingsManager::setShortcutAttribute(const QString& name, const QString& attribute, const QVariant& value)
{
    return setValue(shortcutKey(name) + attribute, toText(value));
}

// A list is kept as QSettings keeps arrays: "<list>/size" and
// "<list>/<n>/<attribute>" with n counted from 1.
QList<ShortcutStore::AttributeMap> SettingsManager::getShortcutRecords(const QString& name, const QString& listTag,
                                                                       const QString&, bool* found) const
{
    QList<AttributeMap> records;
    QString list = shortcutKey(name) + listTag + QLatin1Char('/');
    bool has = false;
    // The size key tells an empty list from an absent one: a stored size of 0 gives no records
    // with found true, a missing size gives no records with found false.
    int size = getValue(list + QStringLiteral("size"), 0, &has).toInt();
    if (found)
        *found = has;
    for (int i = 1; i <= size; ++i) {
        AttributeMap record;
        QString item = list + QString::number(i);
        for (const QString& attribute : childKeysOf(item))
            record.insert(attribute, getValue(item + QLatin1Char('/') + attribute).toString());
        records.append(record);
    }
    return records;
}

bool SettingsManager::setShortcutRecords(const QString& name, const QString& listTag, const QString&,
                                         const QList<AttributeMap>& records)
{
    // Checked before anything is touched, because remove() does not consult the flags and a
    // refused write would otherwise still delete the old list.
    if (!mayWrite(false))
        return false;
    QString list = shortcutKey(name) + listTag;
    // Clears the old items first. When three records are replaced by one, items 2 and 3 would
    // otherwise stay in the store, as would attributes that the new first record no longer has.
    remove(list);
    setValue(list + QStringLiteral("/size"), records.size());
    for (int i = 0; i < records.size(); ++i) {
        QString item = list + QLatin1Char('/') + QString::number(i + 1) + QLatin1Char('/');
        for (auto it = records.at(i).cbegin(); it != records.at(i).cend(); ++it)
            setValue(item + it.key(), it.value());
    }
    return true;
}

void SettingsManager::clearShortcut(const QString& name)
{
    // The flags are tested here because remove() does not look at them.
    if (mayWrite(false))
        remove(shortcutKey(name));
}

#include "moc_settingsmanager.cpp"
