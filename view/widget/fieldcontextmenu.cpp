#include "view/widget/fieldcontextmenu.h"

#include "view/widget/fieldhost.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

void showFieldContextMenu(FieldHost* host, QWidget* widget, QContextMenuEvent* event, bool mayWait)
{
    if (!host || event->modifiers() & Qt::ControlModifier)
        return;
    // Asked before the menu is built: a menu that waits is built again when
    // the click is replayed.
    if (mayWait && host->mustInvokeContextMenuLater(event, widget))
        return;
    QMenu* menu = host->createContextMenu(widget);
    if (!menu || host->doContextMenuInTable(event, menu))
        return;
    execAndDeleteMenu(menu, event->globalPos());
}

void execAndDeleteMenu(QMenu* menu, QPoint const& globalPos)
{
    QPointer<QMenu> const guard(menu);
    if (!menu->isEmpty())
        menu->exec(globalPos);
    delete guard.data();
}
