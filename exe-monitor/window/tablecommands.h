#ifndef ZEL_TABLECOMMANDS_H
#define ZEL_TABLECOMMANDS_H

#include <QAction>
#include <QList>
#include <QPersistentModelIndex>
#include <QString>

class QAbstractButton;
class QMenu;
class QObject;
class QPoint;
class QTableView;

// What the page commands of the monitor window share: the selected rows of a
// table as rows of the monitor's model behind its sort proxy, and the
// context menus that repeat the page's buttons.
namespace TableCommands {

// The selected rows (column 0) in the order the commands walk them, from
// the last to the first, as persistent indexes of the proxy's source model,
// so that a row removed or moved by an earlier step of the walk is still
// found (or known gone). Sorted ascending first unless `sorted` is false
// (then the selection model's own order); rows that map to nothing are left
// out.
QList<QPersistentModelIndex> selectedSourceRows(const QTableView* table, bool sorted = true);

// An empty menu titled `title`, child of the table and deleted when it
// closes.
QMenu* createMenu(QTableView* table, const QString& title);
// An entry with the button's icon and text, enabled like the button.
QAction* addEntry(QMenu* menu, const QAbstractButton* button);
// The same entry, running `run` of `receiver` when chosen.
template <class Receiver>
QAction* addButtonEntry(QMenu* menu, const QAbstractButton* button, Receiver* receiver, void (Receiver::*run)());
// Shows the menu, not modal, at the point the table's viewport asked for.
void popup(QMenu* menu, const QTableView* table, const QPoint& position);

} // namespace TableCommands

template <class Receiver>
QAction* TableCommands::addButtonEntry(QMenu* menu, const QAbstractButton* button, Receiver* receiver,
                                       void (Receiver::*run)())
{
    QAction* action = addEntry(menu, button);
    QObject::connect(action, &QAction::triggered, receiver, [receiver, run] { (receiver->*run)(); });
    return action;
}

#endif
