/*
 * Presents the open terminals as a three-column Qt table and keeps its rows in step with the
 * lifetime of the terminal objects. Each terminal that enters the list has its destroyed signal
 * connected to forget, so one deleted elsewhere loses its row by itself. Removal through the model
 * takes the opposite way: the row goes first, the signal is disconnected, and the object is
 * deleted later by the event loop. While forget runs, terminalAt hides the dying terminal from the
 * views and from the methods that go through it.
 */
#include "exe-monitor/monitor/terminalsmodel.h"

#include "exe-monitor/monitor/zelterminal.h"

#include <QFileInfo>
#include <QIcon>

#include <algorithm>

Monitor::TerminalsModel::TerminalsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// A table: its rows have no children of their own.
int Monitor::TerminalsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_Terminals.size();
}

int Monitor::TerminalsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant Monitor::TerminalsModel::data(const QModelIndex& index, int role) const
{
    const ZELTerminal* terminal = terminalAt(index.row());
    if (!index.isValid() || index.model() != this || !terminal)
        return QVariant();
    if (role == Qt::DecorationRole && index.column() == 0) {
        const QString& file = terminal->getShortcut().getIconFilePath();
        // A path that is empty, missing or unreadable as an icon ends in the monitor's icon, so
        // the name column has a picture in each of these cases.
        const QIcon icon = file.isEmpty() || !QFileInfo::exists(file) ? QIcon() : QIcon(file);
        return icon.isNull() ? Monitor::getInstance()->getIcon() : icon;
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        return terminal->getShortcut().getName();
    case 1:
        return terminal->getPid();
    case 2:
        return terminal->getStartDateTime().toString(DATE_FORMAT_STRING);
    default:
        return QVariant();
    }
}

QVariant Monitor::TerminalsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return QAbstractTableModel::tr("Name");
    case 1:
        return QAbstractTableModel::tr("Id");
    case 2:
        return QAbstractTableModel::tr("Date");
    default:
        return QVariant();
    }
}

bool Monitor::TerminalsModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (row < 0 || row > m_Terminals.size() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        auto* terminal = new ZELTerminal(DirectShortcut());
        connect(terminal, &QObject::destroyed, this, &TerminalsModel::forget);
        // Inserting at the same row each time pushes the previous new terminal down; together they
        // fill the range announced above.
        m_Terminals.insert(row, terminal);
    }
    endInsertRows();
    return true;
}

bool Monitor::TerminalsModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The last row to go must exist: with 3 rows, row 2 and count 1 is accepted, while count 2
    // would reach row 3 and is refused.
    if (row < 0 || count < 1 || row + count - 1 >= m_Terminals.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    for (int i = row + count - 1; i >= row; --i) {
        ZELTerminal* terminal = m_Terminals.takeAt(i);
        // The row is taken out here, so forget has nothing left to do for this terminal.
        // deleteLater keeps the object alive until control is back in the event loop, which lets a
        // call still running in it finish.
        disconnect(terminal, &QObject::destroyed, this, &TerminalsModel::forget);
        terminal->deleteLater();
    }
    endRemoveRows();
    return true;
}

ZELTerminal* Monitor::TerminalsModel::terminalAt(int row) const
{
    // During forget the list still holds the dying terminal while the views are being told;
    // handing it out would let them call ZELTerminal methods on an object whose derived part is
    // gone.
    if (row < 0 || row >= m_Terminals.size() || m_Terminals.at(row) == m_Forgetting)
        return nullptr;
    return m_Terminals.at(row);
}

bool Monitor::TerminalsModel::addTerminal(ZELTerminal* terminal)
{
    const int row = m_Terminals.indexOf(terminal);
    // A terminal already listed gets no second row and no second connection; its three columns are
    // just announced as changed.
    if (row >= 0) {
        emit dataChanged(index(row, 0), index(row, 2));
        return false;
    }
    beginInsertRows(QModelIndex(), m_Terminals.size(), m_Terminals.size());
    m_Terminals.append(terminal);
    // A terminal deleted with its parent takes its row along.
    connect(terminal, &QObject::destroyed, this, &TerminalsModel::forget);
    endInsertRows();
    return true;
}

// The terminal is deleted later in either case; the result only tells whether it had a row.
bool Monitor::TerminalsModel::removeTerminal(ZELTerminal* terminal)
{
    const int row = m_Terminals.lastIndexOf(terminal);
    if (row >= 0)
        return removeRows(row, 1);
    terminal->deleteLater();
    return false;
}

// Only the QObject part is left of a terminal being destroyed.
void Monitor::TerminalsModel::forget(QObject* terminal)
{
    // Each listed pointer is converted to QObject for the comparison. Casting the dying object to
    // ZELTerminal instead would treat it as something it no longer is.
    const auto found = std::find_if(m_Terminals.cbegin(), m_Terminals.cend(),
                                    [terminal](const ZELTerminal* listed) { return listed == terminal; });
    if (found == m_Terminals.cend())
        return;
    const int row = int(found - m_Terminals.cbegin());
    // Only its QObject part is left: views asking for the row meanwhile get nothing.
    m_Forgetting = terminal;
    // Views can react within this call, so m_Forgetting has to be set before it, and the list may
    // change only after it.
    beginRemoveRows(QModelIndex(), row, row);
    m_Terminals.removeAt(row);
    endRemoveRows();
    // Reset once the row is gone, as a new terminal may be created at the same address and would
    // otherwise stay hidden.
    m_Forgetting = nullptr;
}

bool Monitor::TerminalsModel::isVisible(int row) const
{
    const ZELTerminal* terminal = terminalAt(row);
    // A row out of range counts as not visible.
    return terminal && terminal->isVisible();
}

void Monitor::TerminalsModel::setVisible(int row, bool visible) const
{
    if (ZELTerminal* terminal = terminalAt(row))
        terminal->setVisible(visible);
}

QString Monitor::TerminalsModel::getProperty(const QString& shortcutName, const QString& first, const QString& second,
                                             QString& error) const
{
    // Several terminals can run the same shortcut; the first row with that name answers, and the
    // later ones are not asked.
    for (ZELTerminal* terminal : m_Terminals) {
        if (terminal->getShortcut().getName() == shortcutName)
            return terminal->getProperty(first, second, error);
    }
    error = QStringLiteral("did not find Terminal for Shortcut '%1'").arg(shortcutName);
    return QString(QLatin1String(""));
}

#include "moc_terminalsmodel.cpp"
