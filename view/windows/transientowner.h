#ifndef ZEL_TRANSIENTOWNER_H
#define ZEL_TRANSIENTOWNER_H

class QWindow;

// Makes the window a transient of the owner: Qt's modality lets it through
// a modal owner, and the window manager keeps it above the owner. X11 reads
// the owner (WM_TRANSIENT_FOR) only when Qt maps the window, so a window
// already shown gets it written here.
void setTransientOwner(QWindow* window, QWindow* owner);

#endif
