/*
 * Passes the runtime's drag and drop calls to the table's view, doing nothing when its widget is
 * not an AbstractItemView, and takes the main widget down.
 */
#include "view/tables/abstractitemview.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivate.h"

#include <QWidget>

void NTable::handleVMDropAnswer()
{
    TablePrivate* const strategy = getPrivate();
    if (auto* const view = dynamic_cast<AbstractItemView*>(strategy ? strategy->getWidget() : nullptr))
        view->handleVMDropAnswer();
}

void NTable::startVMDrag()
{
    TablePrivate* const strategy = getPrivate();
    if (auto* const view = dynamic_cast<AbstractItemView*>(strategy ? strategy->getWidget() : nullptr))
        view->startVMDrag();
}

void NTable::destroyWidget()
{
    QWidget* const widget = getMainWidget();
    if (!widget)
        return;
    // Cleared first, so that the table no longer hands out a widget that is on its way out;
    // deleteLater() leaves the deletion to the event loop, so events still running on the widget
    // can finish.
    setMainWidget(nullptr);
    widget->hide();
    widget->deleteLater();
}
