#include "view/widget/fieldcontextmenu.h"

#include "view/widget/fieldhost.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>

void showFieldContextMenu(FieldHost* host, QWidget* widget, QContextMenuEvent* event)
{
    if (!host || event->modifiers() & Qt::ControlModifier)
        return;
    // Asked before the menu is built: a menu that waits is built again when
    // the click is replayed.
    if (host->mustInvokeContextMenuLater(event, widget))
        return;
    QPointer<QMenu> menu = host->createContextMenu(widget);
    if (!menu || host->doContextMenuInTable(event, menu))
        return;
    if (!menu->isEmpty())
        menu->exec(event->globalPos());
    // An action of the menu may have ended the form and the menu with it.
    delete menu.data();
}
