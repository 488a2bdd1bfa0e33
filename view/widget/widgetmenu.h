#ifndef ZEL_WIDGETMENU_H
#define ZEL_WIDGETMENU_H

#include <QPoint>

class FieldHost;
class QContextMenuEvent;
class QMenu;
class QWidget;

// Runs a context menu that its widget built and deletes it. An empty menu
// is not shown; a menu that an action deleted while it ran is not deleted
// twice.
void execAndDeleteMenu(QMenu* menu, QPoint const& globalPos);

// The field's menu of a slider or progress bar: none with Control held or
// without a host, the table's for a cell, else run at the click.
void showFieldMenu(FieldHost* host, QWidget* widget, QContextMenuEvent* event);

#endif
