/*
 * Adapts buttons in place to the style number that the monitor returns; a value other than 1 and 2
 * removes the icons.
 */
#include "exe-monitor/monitor/dialogbuttons.h"

#include "exe-monitor/monitor/monitor.h"

#include <QIcon>
#include <QPushButton>

void applyDialogsButtonsStyle(std::initializer_list<QPushButton*> buttons)
{
    const int style = Monitor::getInstance()->getDialogsButtonsStyle();
    if (style == 2)
        return;
    for (QPushButton* button : buttons) {
        button->setFlat(false);
        if (style == 1)
            button->setIconSize(QSize(16, 16));
        else
            button->setIcon(QIcon());
    }
}
