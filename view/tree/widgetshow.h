#ifndef ZEL_WIDGETSHOW_H
#define ZEL_WIDGETSHOW_H

class QWidget;

// Shows a node's widget unless it appears with its parent anyway: a widget
// made inside a parent not yet on screen, and not hidden, is shown when the
// parent is. Showing it now would polish it and activate its layout twice,
// now and again when the window appears.
void showWithParent(QWidget* widget);

#endif
