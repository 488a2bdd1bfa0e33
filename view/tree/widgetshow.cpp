/*
 * Shows windows, hidden widgets, parentless widgets and children of visible parents; others wait.
 */
#include "view/tree/widgetshow.h"

#include <QWidget>

void showWithParent(QWidget* widget)
{
    QWidget const* const parent = widget->parentWidget();
    if (widget->isWindow() || widget->isHidden() || !parent || parent->isVisible())
        widget->show();
}
