/*
 * Applies one numeric style to the push buttons a caller passes in, changing each widget in place.
 */
#include "exe-monitor/config/dialogbuttons.h"

#include <QIcon>
#include <QPushButton>

void applyDialogsButtonsStyle(int style, std::initializer_list<QPushButton*> buttons)
{
    if (style == 2)
        return;
    for (QPushButton* button : buttons) {
        button->setFlat(false);
        if (style == 1) {
            button->setIconSize(QSize(16, 16));
        } else {
            // Any style other than 1 or 2 ends up here.
            button->setIcon(QIcon());
            if (button->text().isEmpty())
                button->setText(button->toolTip());
        }
    }
}
