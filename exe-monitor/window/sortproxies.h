#ifndef ZEL_SORTPROXIES_H
#define ZEL_SORTPROXIES_H

#include <QSortFilterProxyModel>
#include <QString>

class QAbstractTableModel;

// The model's header line and rows as text: cells joined by "|", lines by
// "\n", no line break at the end; the header line alone when there are no
// rows. Test automation reads the monitor's lists through it.
QString printTableModel(QAbstractTableModel* model);

// Sort proxies of the window's tables. Rows equal in the sorted column are
// ordered by a tie-break column, the later value first (the order the users
// of the tables have always seen); sorting by that column itself uses none.
class TieBreakingProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TieBreakingProxyModel(int tieBreakColumn, QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    int m_TieBreakColumn;
};

// Shortcuts: ties broken by the name.
class ShortcutsProxyModel : public TieBreakingProxyModel {
    Q_OBJECT
public:
    explicit ShortcutsProxyModel(QObject* parent = nullptr);
};

// Connections: ties broken by the id.
class ConnectionsProxyModel : public TieBreakingProxyModel {
    Q_OBJECT
public:
    explicit ConnectionsProxyModel(QObject* parent = nullptr);
};

// Terminals: ties broken by the id.
class TerminalsProxyModel : public TieBreakingProxyModel {
    Q_OBJECT
public:
    explicit TerminalsProxyModel(QObject* parent = nullptr);
};

#endif
