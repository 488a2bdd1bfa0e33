#ifndef ZEL_CONFIGURATIONMANAGER_H
#define ZEL_CONFIGURATIONMANAGER_H

#include "exe-monitor/config/configurationdocument.h"
#include "exe-monitor/config/shortcutstore.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

// The configuration of the client: config.xml (by default in
// "<application dir>/../etc/") and the extra configuration files registered
// on top of it (an alternative file given on the command line, a shortcut
// file being imported, exported or looked into). Shortcuts are addressed by
// their configuration path, the file's path + "/" + the shortcut's name.
// GUI thread only.
class ConfigurationManager : public QObject, public ShortcutStore {
    Q_OBJECT
public:
    // The manager of the process, created on the first call on fileName (an
    // empty name: the default file); later calls ignore the name.
    static ConfigurationManager* getInstance(const QString& fileName = QString());
    static QString getDefaultFileName();

    // Reloads from fileName (empty: the default file); extra files are
    // dropped.
    void reInitialize(const QString& fileName = QString());
    // The same with config.xml already loaded (reInitialize by name loads
    // it from its file).
    void reInitialize(std::unique_ptr<ConfigurationDocument> document);
    QString getFileName() const;

    // config.xml is written only in administration mode; the monitor passes
    // its admin flag on when it changes.
    void setAdminMode(bool on) { m_AdminMode = on; }
    bool isAdminMode() const { return m_AdminMode; }

    // Registers an extra file, created when missing. Refused (false) when the
    // file is damaged, cannot be created, or, for an imported file that holds
    // local commands, when the user does not confirm them.
    bool addLocalConfigurationManager(const QString& fileName, bool imported);
    // What addLocalConfigurationManager does once the file is loaded (and
    // created when it was missing): the import's confirmation, then the
    // registration. The document's name must not be registered yet.
    bool addLocalDocument(std::unique_ptr<ConfigurationDocument> document, bool imported);
    void removeLocalConfigurationManager(const QString& fileName);

    // The extra files first, the last registered first, then config.xml.
    QVariant getMonitorAttribute(const QString& name, const QVariant& defaultValue = QVariant(),
                                 bool* found = nullptr) const;
    // Into the last registered extra file, else config.xml; saved by serialize.
    bool setMonitorAttribute(const QString& name, const QVariant& value);

    // (configuration path, imported) of every shortcut: config.xml's first,
    // then each extra file's in the order of registration.
    QList<QPair<QString, bool>> getShortcutPaths() const;
    // Removes the shortcuts of config.xml and of every extra file: the
    // shortcuts model writes them all again when it saves.
    void clearShortcuts();

    // Extra files are written first, then config.xml when it may be (see
    // isWritable). False when config.xml was not written.
    bool serialize() const;
    // Administration mode, config.xml not damaged, and the file writable or
    // creatable.
    bool isWritable() const;
    QString toString() const;

    // A path whose file is not registered addresses config.xml by the name
    // after its last "/" (shortcuts of a file that was imported are written
    // into config.xml that way).
    QVariant getShortcutAttribute(const QString& path, const QString& name, const QVariant& defaultValue,
                                  bool* found = nullptr) const override;
    bool setShortcutAttribute(const QString& path, const QString& name, const QVariant& value) override;
    QList<AttributeMap> getShortcutRecords(const QString& path, const QString& listTag, const QString& itemTag,
                                           bool* found = nullptr) const override;
    bool setShortcutRecords(const QString& path, const QString& listTag, const QString& itemTag,
                            const QList<AttributeMap>& records) override;
    void clearShortcut(const QString& path) override;

private:
    struct LocalFile {
        std::unique_ptr<ConfigurationDocument> document;
        bool imported;
    };

    explicit ConfigurationManager(const QString& fileName);
    static QString normalized(const QString& fileName);
    ConfigurationDocument* owner(const QString& path, QString* name) const;
    bool confirmImport(ConfigurationDocument& document) const;

    std::unique_ptr<ConfigurationDocument> m_Document;
    std::vector<LocalFile> m_LocalFiles;
    bool m_AdminMode = false;
};

#endif
