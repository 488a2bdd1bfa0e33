// The Connections and Terminals pages of the monitor window: bring an
// application to the front, close applications, open a connection's debug
// tree, hide, show and close terminals, and the tables' menus.

#include "exe-monitor/window/zel.h"

#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "exe-monitor/window/tablecommands.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {

Monitor::ConnectionsModel* connectionsModel()
{
    return Monitor::getInstance()->getConnectionsModel();
}

Monitor::TerminalsModel* terminalsModel()
{
    return Monitor::getInstance()->getTerminalsModel();
}

} // namespace

// Asked before the selection is read: rows may leave while the box is open.
bool ZEL::confirmClosing(const char* titleSuffix, const QString& text)
{
    return MessageBoxManager::getInstance()->showMessage(Utilities::getFE_NAME() + tr(titleSuffix), text, this,
                                                         QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                                                         QMessageBox::No)
           == QMessageBox::Yes;
}

QList<int> ZEL::selectedConnectionIds() const
{
    QList<int> ids;
    for (const QPersistentModelIndex& row : TableCommands::selectedSourceRows(m_ConnectionsTableView))
        ids.append(connectionsModel()->idAt(row.row()));
    return ids;
}

void ZEL::on_m_ConnectionsSwitchPushButton_clicked()
{
    // The lower rows first, so the upper row's application ends in front.
    for (int id : selectedConnectionIds())
        VNR_switchTo(id);
}

void ZEL::on_m_ConnectionsClosePushButton_clicked()
{
    if (!confirmClosing(" - Close connection",
                        tr("The application is still running. Are you sure to close this application ?")))
        return;
    for (int id : selectedConnectionIds())
        VNR_tryTerminate(id);
}

void ZEL::on_m_ConnectionsCloseAllPushButton_clicked()
{
    if (!confirmClosing(" - Close all connections",
                        tr("The applications are still running. Are you sure to close all applications ?")))
        return;
    // The ids first: a session without a runtime to ask ends at once and
    // takes its row with it.
    QList<int> ids;
    for (int row = connectionsModel()->rowCount() - 1; row >= 0; --row)
        ids.append(connectionsModel()->idAt(row));
    for (int id : ids)
        VNR_tryTerminate(id);
}

void ZEL::on_m_ConnectionsTableView_doubleClicked(const QModelIndex& index)
{
    const QModelIndex source = m_ConnectionsProxyModel.mapToSource(index);
    if (source.isValid())
        VNR_switchTo(connectionsModel()->idAt(source.row()));
}

void ZEL::openConnectionDebugTree()
{
    for (const QPersistentModelIndex& row : TableCommands::selectedSourceRows(m_ConnectionsTableView)) {
        if (row.isValid())
            Monitor::getInstance()->openConnectionDebugTree(row.row());
    }
}

void ZEL::on_m_ConnectionsTableView_customContextMenuRequested(const QPoint& position)
{
    using namespace TableCommands;
    QMenu* menu = createMenu(m_ConnectionsTableView, m_PageGroupBox->title());
    addButtonEntry(menu, m_ConnectionsSwitchPushButton, this, &ZEL::on_m_ConnectionsSwitchPushButton_clicked);
    addButtonEntry(menu, m_ConnectionsClosePushButton, this, &ZEL::on_m_ConnectionsClosePushButton_clicked);
    addButtonEntry(menu, m_ConnectionsCloseAllPushButton, this, &ZEL::on_m_ConnectionsCloseAllPushButton_clicked);
    if (!m_DebugPushButton->isHidden()) {
        menu->addSeparator();
        QAction* tree = menu->addAction(m_ConsoleShowPushButton->icon(), tr("Debug tree"));
        tree->setEnabled(m_ConnectionsSwitchPushButton->isEnabled());
        connect(tree, &QAction::triggered, this, &ZEL::openConnectionDebugTree);
    }
    popup(menu, m_ConnectionsTableView, position);
}

void ZEL::on_m_TerminalsHidePushButton_clicked()
{
    Monitor::TerminalsModel* model = terminalsModel();
    // Each terminal is turned over for itself: a mixed selection swaps.
    for (const QPersistentModelIndex& row : TableCommands::selectedSourceRows(m_TerminalsTableView)) {
        if (row.isValid())
            model->setVisible(row.row(), !model->isVisible(row.row()));
    }
    updateTerminalsButtons();
}

void ZEL::on_m_TerminalsClosePushButton_clicked()
{
    if (!confirmClosing(" - Close terminal",
                        tr("The terminal is still running. Are you sure to close this terminal ?")))
        return;
    // Persistent rows: in a sorted table the walk does not go down the
    // model's rows, and each removal moves the rows below it.
    for (const QPersistentModelIndex& row : TableCommands::selectedSourceRows(m_TerminalsTableView)) {
        if (!row.isValid())
            continue;
        terminalsModel()->removeRows(row.row(), 1);
        Monitor::getInstance()->endMonitorIfNeeded();
    }
}

void ZEL::on_m_TerminalsCloseAllPushButton_clicked()
{
    if (!confirmClosing(" - Close all terminals",
                        tr("The terminals are still running. Are you sure to close all terminals ?")))
        return;
    Monitor::TerminalsModel* model = terminalsModel();
    const int count = model->rowCount();
    if (count > 0 && model->removeRows(0, count))
        Monitor::getInstance()->endMonitorIfNeeded();
}

void ZEL::on_m_TerminalsTableView_customContextMenuRequested(const QPoint& position)
{
    using namespace TableCommands;
    QMenu* menu = createMenu(m_TerminalsTableView, m_PageGroupBox->title());
    addButtonEntry(menu, m_TerminalsHidePushButton, this, &ZEL::on_m_TerminalsHidePushButton_clicked);
    addButtonEntry(menu, m_TerminalsClosePushButton, this, &ZEL::on_m_TerminalsClosePushButton_clicked);
    addButtonEntry(menu, m_TerminalsCloseAllPushButton, this, &ZEL::on_m_TerminalsCloseAllPushButton_clicked);
    popup(menu, m_TerminalsTableView, position);
}
