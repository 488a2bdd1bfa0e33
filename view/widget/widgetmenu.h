#ifndef ZEL_WIDGETMENU_H
#define ZEL_WIDGETMENU_H

#include <QPoint>

class QMenu;

// Runs a context menu that its widget built and deletes it. An empty menu
// is not shown; a menu that an action deleted while it ran is not deleted
// twice.
void execAndDeleteMenu(QMenu* menu, QPoint const& globalPos);

#endif
