/*
 * Builds a field's context menu through its host, lets the table take it over, and otherwise runs
 * it modally and deletes it.
 */
#include "view/widget/widgetmenu.h"

#include "view/widget/fieldhost.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

void execAndDeleteMenu(QMenu* menu, QPoint const& globalPos)
{
    // exec() runs a nested event loop, where the menu may be deleted; the guard is then null.
    QPointer<QMenu> const guard(menu);
    if (!menu->isEmpty())
        menu->exec(globalPos);
    delete guard.data();
}

void showFieldMenu(FieldHost* host, QWidget* widget, QContextMenuEvent* event)
{
    if (!host || (event->modifiers() & Qt::ControlModifier))
        return;
    QMenu* menu = host->createContextMenu(widget);
    if (!menu || host->doContextMenuInTable(event, menu))
        return;
    execAndDeleteMenu(menu, event->globalPos());
}
