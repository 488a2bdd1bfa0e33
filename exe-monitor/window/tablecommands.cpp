#include "exe-monitor/window/tablecommands.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

#include <algorithm>

QList<QPersistentModelIndex> TableCommands::selectedSourceRows(const QTableView* table, bool sorted)
{
    QList<QPersistentModelIndex> rows;
    const QItemSelectionModel* selection = table->selectionModel();
    if (!selection)
        return rows;
    QModelIndexList selected = selection->selectedRows(0);
    if (sorted)
        std::sort(selected.begin(), selected.end());
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(table->model());
    for (int i = selected.size() - 1; i >= 0; --i) {
        const QModelIndex source = proxy ? proxy->mapToSource(selected.at(i)) : selected.at(i);
        if (source.isValid())
            rows.append(source);
    }
    return rows;
}

QMenu* TableCommands::createMenu(QTableView* table, const QString& title)
{
    auto* menu = new QMenu(title, table);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

QAction* TableCommands::addEntry(QMenu* menu, const QAbstractButton* button)
{
    QAction* action = menu->addAction(button->icon(), button->text());
    action->setEnabled(button->isEnabled());
    return action;
}

void TableCommands::popup(QMenu* menu, const QTableView* table, const QPoint& position)
{
    // A scroll area reports the request in its viewport's coordinates.
    menu->popup(table->viewport()->mapToGlobal(position));
}
