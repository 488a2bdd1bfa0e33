#ifndef ZEL_SAVEFILEWARNING_H
#define ZEL_SAVEFILEWARNING_H

class QWidget;

// Tells the user that a file the field was asked to write could not be
// written; the widgets that save files share the words.
void warnCannotSaveFile(QWidget* parent);

#endif
