#ifndef ZEL_FIELDCONTEXTMENU_H
#define ZEL_FIELDCONTEXTMENU_H

class FieldHost;
class QContextMenuEvent;
class QWidget;

// The field's context menu for a right click on one of its widgets. With
// Control held nothing opens. A field that is not current first asks the
// runtime for the focus and its adapter replays the click then; a table-cell
// editor hands the menu to its table; otherwise a non-empty menu runs at the
// click and goes.
void showFieldContextMenu(FieldHost* host, QWidget* widget, QContextMenuEvent* event);

#endif
