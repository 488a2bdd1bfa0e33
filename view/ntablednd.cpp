/*
 * Passes a drop answer to the table's widget if that is an AbstractItemView; otherwise nothing
 * happens.
 */
#include "view/abstractitemview.h"
#include "view/ntable.h"
#include "view/tableprivate.h"

void NTable::handleVMDropAnswer()
{
    TablePrivate* const strategy = getPrivate();
    if (auto* const view = dynamic_cast<AbstractItemView*>(strategy ? strategy->getWidget() : nullptr))
        view->handleVMDropAnswer();
}
