#ifndef ZEL_SHORTCUTSTORE_H
#define ZEL_SHORTCUTSTORE_H

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// Where a shortcut keeps its attributes: a configuration document (key: the
// shortcut's name), the configuration manager (key: the configuration path,
// file path + "/" + name) or the user settings (key: the name). Attributes are
// texts; records are ordered lists of attribute maps (the terminal strings,
// the terminal-settings differences).
class ShortcutStore {
public:
    using AttributeMap = QMap<QString, QString>;

    virtual ~ShortcutStore() = default;

    // The attribute's text, or defaultValue with *found false when the
    // shortcut or the attribute is absent.
    virtual QVariant getShortcutAttribute(const QString& key, const QString& name, const QVariant& defaultValue,
                                          bool* found = nullptr) const = 0;
    virtual bool setShortcutAttribute(const QString& key, const QString& name, const QVariant& value) = 0;
    // *found tells whether the list exists at all (an empty list may).
    virtual QList<AttributeMap> getShortcutRecords(const QString& key, const QString& listTag, const QString& itemTag,
                                                   bool* found = nullptr) const = 0;
    virtual bool setShortcutRecords(const QString& key, const QString& listTag, const QString& itemTag,
                                    const QList<AttributeMap>& records) = 0;
    // Forgets every attribute and record of the shortcut before it is written
    // again; a configuration shortcut keeps its place in its document.
    virtual void clearShortcut(const QString& key) = 0;

    // The stored text of a value: booleans as "1"/"0", URLs fully encoded.
    static QString toText(const QVariant& value);
};

#endif
