#ifndef ZEL_CONFIGURATIONDOCUMENT_H
#define ZEL_CONFIGURATIONDOCUMENT_H

#include "exe-monitor/config/shortcutstore.h"

#include <QDomDocument>
#include <QHash>
#include <QString>

// One configuration file in memory: config.xml, an alternative configuration
// file or a shortcut file. The document is <vnr version="2"> with at most one
// Monitor element and one Shortcut element per shortcut; older versions are
// converted when read. A file that cannot be read is reported and left as it
// is: the document stays empty and is never written back over it.
class ConfigurationDocument : public ShortcutStore {
public:
    enum LoadResult { Loaded, Created, Damaged };

    explicit ConfigurationDocument(const QString& fileName);

    // Reads the file. Missing or empty: an empty document (Created). A
    // damaged file is reported through ConfigurationErrors.
    LoadResult load();
    const QString& getFileName() const { return m_FileName; }

    // Written only when not damaged and the file can be written.
    bool isWritable() const;
    bool save() const;
    QString toString() const;

    QVariant getMonitorAttribute(const QString& name, const QVariant& defaultValue, bool* found) const;
    void setMonitorAttribute(const QString& name, const QVariant& value);

    QStringList getShortcutNames() const;
    void clearShortcuts();

    QVariant getShortcutAttribute(const QString& key, const QString& name, const QVariant& defaultValue,
                                  bool* found = nullptr) const override;
    bool setShortcutAttribute(const QString& key, const QString& name, const QVariant& value) override;
    QList<AttributeMap> getShortcutRecords(const QString& key, const QString& listTag, const QString& itemTag,
                                           bool* found = nullptr) const override;
    bool setShortcutRecords(const QString& key, const QString& listTag, const QString& itemTag,
                            const QList<AttributeMap>& records) override;
    void clearShortcut(const QString& key) override;

private:
    QDomElement monitorElement(bool create);
    QDomElement shortcutElement(const QString& name) const;
    QDomElement createShortcutElement(const QString& name);
    void reset();

    QString m_FileName;
    QDomDocument m_Document;
    bool m_Damaged = false;
    // The first shortcut element of each name. A shortcut is read and
    // written one attribute at a time, and a search per attribute made
    // loading quadratic. Every change of the shortcut elements goes through
    // this class, which keeps the index or marks it for one new pass.
    mutable QHash<QString, QDomElement> m_ShortcutIndex;
    mutable bool m_ShortcutIndexValid = false;
};

#endif
