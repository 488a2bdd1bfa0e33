#ifndef ZEL_SHORTCUTSMODEL_H
#define ZEL_SHORTCUTSMODEL_H

#include "exe-monitor/monitor/monitor.h"

#include <QAbstractTableModel>
#include <QList>
#include <QModelIndex>

class Shortcut;

// Every shortcut the user can start: those of the configuration files and
// of the user settings, merged into one list of distinct names (columns:
// name with icon, kind). The model owns its shortcuts: a removed row, a
// replaced shortcut and what is left at its destruction are deleted.
// GUI thread only.
class Monitor::ShortcutsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static const QString SETTINGS_STRING;      // " (settings)"
    static const QString CONFIGURATION_STRING; // " (configuration)"

    explicit ShortcutsModel(QObject* parent = nullptr);
    ~ShortcutsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Inserts default direct shortcuts.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // The shortcuts in row order; they stay the model's.
    const QList<Shortcut*>& getShortcuts() const { return m_Shortcuts; }
    Shortcut* shortcutAt(int row) const;

    // Exact, case-sensitive name; the last row that has it.
    Shortcut* findShortcut(const QString& name) const;
    QModelIndex getShortcutIndex(const QString& name) const;
    QModelIndex getShortcutIndex(const Shortcut* shortcut) const;

    // Puts newShortcut (then the model's) in the place of oldShortcut, which
    // is deleted; a null newShortcut removes the row. Not found: a non-null
    // newShortcut is appended. False only for an unknown old one and no new.
    bool replaceShortcut(Shortcut* oldShortcut, Shortcut* newShortcut);
    // Adds a copy under the first free numbered name: "Sales (1)",
    // "Sales (2)", ...; returns it (the model's).
    Shortcut* duplicateShortcut(const Shortcut* source);
    // Deletes every shortcut without telling the views.
    void clearShortcuts();

    // Writes every shortcut to its store and saves the configuration;
    // returns whether config.xml was written.
    bool serialize() const;
    // Rebuilds the list from the configuration files and the settings.
    void loadShortcuts();
    // Takes the shortcuts of a shortcut file into the user's own stores.
    bool importShortcuts(const QString& fileName);
    // Writes the shortcuts of the rows into a shortcut file (merged with what
    // it holds); true when the file then exists and is not empty.
    bool exportShortcuts(const QString& fileName, const QList<QModelIndex>& indexes) const;
    // A shortcut of the file, not added to the model; the caller owns it.
    Shortcut* findShortcutInFile(const QString& fileName, const QString& name) const;

private:
    void deleteAll();
    void append(Shortcut* shortcut);
    void loadConfigurationShortcuts();
    void loadConfigurationShortcut(const QString& path, bool imported);
    void loadSettingsShortcuts();
    void loadSettingsShortcut(const QString& name);
    int rowOf(const Shortcut* shortcut) const;
    QString numberedCopyName(const QString& name) const;

    QList<Shortcut*> m_Shortcuts;
};

#endif
