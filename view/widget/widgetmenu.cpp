#include "view/widget/widgetmenu.h"

#include <QMenu>
#include <QPointer>

void execAndDeleteMenu(QMenu* menu, QPoint const& globalPos)
{
    QPointer<QMenu> const guard(menu);
    if (!menu->isEmpty())
        menu->exec(globalPos);
    delete guard.data();
}
