#ifndef ZEL_DIALOGBUTTONS_H
#define ZEL_DIALOGBUTTONS_H

#include <initializer_list>

class QPushButton;

// Gives the buttons of a dialog the dialogs buttons style (the monitor's
// setting): 2 keeps them as the form made them (flat, with icons), 1 raises
// them with 16 x 16 icons, 0 raises them without icons, an icon-only button
// showing its tool tip as its text.
void applyDialogsButtonsStyle(int style, std::initializer_list<QPushButton*> buttons);

#endif
