#ifndef ZEL_DESKTOPGLUE_H
#define ZEL_DESKTOPGLUE_H

#include <QRect>
#include <QString>

class QWidget;

// What the client asks of the desktop directly.

// Opens a file with the desktop's application for it, or starts a program
// file (no shell); true when the desktop took it. A path that does not exist
// is never opened.
bool openMacApp(const QString& path);
// Whether the widget's window fills its screen's available area (maximized,
// or zoomed to that area).
bool isQtCocoaWidgetZoomed(const QWidget* widget);
// The main screen's area that windows may use, in top-left coordinates; an
// empty rectangle at 0, 0 without a screen.
QRect QtCocoaVisibleFrame();

#endif
