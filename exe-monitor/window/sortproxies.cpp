/*
 * Turns a table model into plain text and gives the sort proxies an order for rows whose sorted
 * cells compare equal. The three concrete proxies differ only in the column number they hand to
 * the shared base, whose comparison the Qt sort calls for pairs of source rows.
 */
#include "exe-monitor/window/sortproxies.h"

#include <QAbstractTableModel>
#include <QStringList>

QString printTableModel(QAbstractTableModel* model)
{
    const int columns = model->columnCount();
    const int rows = model->rowCount();
    QStringList cells;
    for (int column = 0; column < columns; ++column)
        cells.append(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    QStringList lines(cells.join(QLatin1Char('|')));
    for (int row = 0; row < rows; ++row) {
        cells.clear();
        for (int column = 0; column < columns; ++column)
            cells.append(model->index(row, column).data(Qt::DisplayRole).toString());
        lines.append(cells.join(QLatin1Char('|')));
    }
    return lines.join(QLatin1Char('\n'));
}

TieBreakingProxyModel::TieBreakingProxyModel(int tieBreakColumn, QObject* parent)
    : QSortFilterProxyModel(parent),
      m_TieBreakColumn(tieBreakColumn)
{
}

bool TieBreakingProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (QSortFilterProxyModel::lessThan(left, right))
        return true;
    if (left.column() == m_TieBreakColumn)
        return false;
    if (!left.isValid() || !right.isValid())
        return false;
    // Only cells equal in both directions go on to the tie-break; without this check a greater row
    // could also count as less, and the sort needs a consistent order.
    if (QSortFilterProxyModel::lessThan(right, left))
        return false;
    const QModelIndex rightKey = right.sibling(right.row(), m_TieBreakColumn);
    const QModelIndex leftKey = left.sibling(left.row(), m_TieBreakColumn);
    // The keys are swapped on purpose: for equal cells with keys 7 (left) and 3 (right), 3 < 7
    // gives true, so 7 comes first in an ascending sort.
    return QSortFilterProxyModel::lessThan(rightKey, leftKey);
}

// The number is a column of the source model, since the comparison gets source indexes.
ShortcutsProxyModel::ShortcutsProxyModel(QObject* parent)
    : TieBreakingProxyModel(0, parent)
{
}

ConnectionsProxyModel::ConnectionsProxyModel(QObject* parent)
    : TieBreakingProxyModel(1, parent)
{
}

TerminalsProxyModel::TerminalsProxyModel(QObject* parent)
    : TieBreakingProxyModel(1, parent)
{
}

#include "moc_sortproxies.cpp"
