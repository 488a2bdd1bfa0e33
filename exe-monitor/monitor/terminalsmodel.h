#ifndef ZEL_TERMINALSMODEL_H
#define ZEL_TERMINALSMODEL_H

#include "exe-monitor/monitor/monitor.h"

#include <QAbstractTableModel>
#include <QList>

class ZELTerminal;

// The running terminal sessions, one row per session whose kvltty has
// started (columns: shortcut name with icon, process id, start date). A
// row that leaves the model releases its terminal with deleteLater; the
// model's destruction releases only its list. GUI thread only.
class Monitor::TerminalsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TerminalsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Inserts terminals of default direct shortcuts (not started).
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    ZELTerminal* terminalAt(int row) const;
    // Appends the terminal; one already listed only has its row refreshed
    // (then false).
    bool addTerminal(ZELTerminal* terminal);
    // Removes the terminal's row; the terminal is released in any case.
    bool removeTerminal(ZELTerminal* terminal);
    bool isVisible(int row) const;
    void setVisible(int row, bool visible) const;
    // The property of the first terminal of the named shortcut.
    QString getProperty(const QString& shortcutName, const QString& first, const QString& second,
                        QString& error) const;

private:
    void forget(QObject* terminal);

    QList<ZELTerminal*> m_Terminals;
    const QObject* m_Forgetting = nullptr;
};

#endif
