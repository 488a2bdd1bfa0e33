/*
 * Keeps connections in a list and presents it to Qt views as a table with one row each. Callers
 * mostly address a connection by its id, while views use row numbers; the id methods search the
 * list to get from one to the other. Changes are wrapped in the matching begin and end calls,
 * which views rely on to stay in step with the list.
 */
#include "exe-monitor/monitor/connectionsmodel.h"

Monitor::ConnectionsModel::ConnectionsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// A table: its rows have no children of their own.
int Monitor::ConnectionsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_Connections.size();
}

int Monitor::ConnectionsModel::columnCount(const QModelIndex& parent) const
{
    // The number of columns must match the cases in data and headerData.
    return parent.isValid() ? 0 : 4;
}

QVariant Monitor::ConnectionsModel::data(const QModelIndex& index, int role) const
{
    // The row test catches an index kept from before rows were removed, for which at() would read
    // past the end.
    if (!index.isValid() || index.model() != this || index.row() >= m_Connections.size())
        return QVariant();
    const ModelConnection& row = m_Connections.at(index.row());
    // Asked before the column is looked at, so the tip is the same across the row.
    if (role == Qt::ToolTipRole)
        return QAbstractTableModel::tr("Window(s):") + row.windows.join(QLatin1Char('-'));
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0: return row.name;
    case 1: return row.id;
    case 2: return row.type;
    case 3: return row.date.toString(Monitor::DATE_FORMAT_STRING);
    default: return QVariant();
    }
}

QVariant Monitor::ConnectionsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0: return QAbstractTableModel::tr("Name");
    case 1: return QAbstractTableModel::tr("Id");
    case 2: return QAbstractTableModel::tr("Type");
    case 3: return QAbstractTableModel::tr("Date");
    default: return QVariant();
    }
}

bool Monitor::ConnectionsModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // A row equal to the size is allowed and appends.
    if (row < 0 || row > m_Connections.size() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    // The new rows are equal and empty, so inserting each at the same position gives the right
    // result.
    for (int i = 0; i < count; ++i)
        m_Connections.insert(row, ModelConnection());
    endInsertRows();
    return true;
}

bool Monitor::ConnectionsModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The last row to go must exist: with 3 rows, row 1 and count 2 end at row 2 and pass, while
    // count 3 fails.
    if (row < 0 || count < 1 || row + count - 1 >= m_Connections.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    // From the end, so that the positions still to be removed do not shift.
    for (int i = row + count - 1; i >= row; --i)
        m_Connections.removeAt(i);
    endRemoveRows();
    return true;
}

void Monitor::ConnectionsModel::addConnection(int id, const QString& name, const QString& type)
{
    const int row = m_Connections.size();
    beginInsertRows(QModelIndex(), row, row);
    ModelConnection connection;
    connection.id = id;
    connection.name = name;
    connection.type = type;
    connection.date = QDateTime::currentDateTime();
    m_Connections.append(connection);
    endInsertRows();
}

bool Monitor::ConnectionsModel::removeConnection(int id)
{
    for (int row = m_Connections.size() - 1; row >= 0; --row) {
        if (m_Connections.at(row).id == id)
            return removeRows(row, 1);
    }
    return false;
}

bool Monitor::ConnectionsModel::containsId(int id) const
{
    for (const ModelConnection& row : m_Connections) {
        if (row.id == id)
            return true;
    }
    return false;
}

// Gives 0 for a row out of range, which is also the id of a row made by insertRows.
int Monitor::ConnectionsModel::idAt(int row) const
{
    return row >= 0 && row < m_Connections.size() ? m_Connections.at(row).id : 0;
}

// Goes on after a hit, so each row with the id takes the text, with one reset per row;
// setWindowTitles stops at the first.
void Monitor::ConnectionsModel::setText(int id, const QString& text)
{
    for (ModelConnection& row : m_Connections) {
        if (row.id == id) {
            beginResetModel();
            row.name = text;
            endResetModel();
        }
    }
}

void Monitor::ConnectionsModel::setWindowTitles(int id, const QStringList& titles)
{
    for (ModelConnection& row : m_Connections) {
        if (row.id == id) {
            beginResetModel();
            row.windows = titles;
            endResetModel();
            return;
        }
    }
}

#include "moc_connectionsmodel.cpp"
