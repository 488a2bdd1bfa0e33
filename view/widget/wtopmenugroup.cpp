/*
 * Builds the text anew from the menu's current actions on each call, with the flags in a fixed
 * order: a hidden and disabled entry "Save" reads "Save!hidden!disabled".
 */
#include "view/widget/wtopmenugroup.h"

#include <QAction>

QString WTopMenuGroup::getQAItems() const
{
    QString items;
    for (QAction const* action : actions()) {
        if (!items.isEmpty())
            items += QLatin1Char('|');
        items += action->isSeparator() ? QStringLiteral("SEPARATOR") : action->text();
        if (!action->isVisible())
            items += QStringLiteral("!hidden");
        if (!action->isEnabled())
            items += QStringLiteral("!disabled");
        if (action->isChecked())
            items += QStringLiteral("!checked");
    }
    return items;
}

#include "moc_wtopmenugroup.cpp"
