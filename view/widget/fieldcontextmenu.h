#ifndef ZEL_FIELDCONTEXTMENU_H
#define ZEL_FIELDCONTEXTMENU_H

#include <QPoint>

class FieldHost;
class QMenu;
class QContextMenuEvent;
class QWidget;

// The field's context menu for a right click on one of its widgets. With
// Control held nothing opens. A field that is not current first asks the
// runtime for the focus and its adapter replays the click then; a table-cell
// editor hands the menu to its table; otherwise a non-empty menu runs at the
// click and goes.
// Sliders and progress bars never wait (`mayWait` false).
void showFieldContextMenu(FieldHost* host, QWidget* widget, QContextMenuEvent* event, bool mayWait = true);

// Runs a menu its widget built and deletes it. An empty menu is not shown;
// a menu that an action deleted while it ran (the form went) is not deleted
// twice.
void execAndDeleteMenu(QMenu* menu, QPoint const& globalPos);

#endif
