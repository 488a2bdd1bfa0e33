#ifndef ZEL_DIALOGBUTTONS_H
#define ZEL_DIALOGBUTTONS_H

#include <initializer_list>

class QPushButton;

// Gives the buttons of a monitor dialog the configured dialogs buttons style:
// 2 keeps them as the form made them (flat, 24 x 24 icons), 1 raises them
// with 16 x 16 icons, 0 raises them without icons.
void applyDialogsButtonsStyle(std::initializer_list<QPushButton*> buttons);

#endif
