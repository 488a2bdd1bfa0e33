// The View's side of action panels and tool bars.

#include "controller/session/view.h"

#include "view/actions/actionframe.h"
#include "view/actions/ntoolbar.h"
#include "view/windows/nwindow.h"

void View::refreshActionPanels()
{
    Shared<NWindow> const window = getCurrentWindowNode();
    if (!window)
        return;
    ActionFrame* dialog = window->getDialogActionFrame();
    ActionFrame* menu = window->getMenuActionFrame();
    if (dialog)
        dialog->refresh();
    // One frame can serve as both dialog and menu panel; the comparison keeps it from being
    // refreshed twice.
    if (menu && menu != dialog)
        menu->refresh();
}

void View::addToolBar(Shared<NToolBar> const& toolBar)
{
    // The bar is remembered for owners that register later through createToolBars, and built at
    // once for those already registered.
    m_globalToolBars.append(toolBar);
    for (Shared<Node> const& owner : m_toolBarOwners)
        toolBar->createToolBar(owner);
}

void View::removeToolBar(Shared<NToolBar> const& toolBar)
{
    m_globalToolBars.removeAll(toolBar);
    for (Shared<Node> const& owner : m_toolBarOwners)
        toolBar->destroyToolBar(owner);
}

int View::createToolBars(Shared<Node> const& owner)
{
    // A repeated call registers the owner only once, though each global bar is still asked to
    // create itself again.
    if (!m_toolBarOwners.contains(owner))
        m_toolBarOwners.append(owner);
    for (Shared<NToolBar> const& toolBar : m_globalToolBars) {
        toolBar->createToolBar(owner);
        // Declared inside the loop, so every bar starts from 0 and not from what the previous one
        // left there.
        int state = 0;
        toolBar->applyLookAndFeel(&state);
    }
    return m_globalToolBars.size();
}

void View::destroyToolBars(Shared<Node> const& owner)
{
    // Once off the list, the owner gets no bars from a later addToolBar. The bars stay registered
    // for the other owners.
    m_toolBarOwners.removeAll(owner);
    for (Shared<NToolBar> const& toolBar : m_globalToolBars)
        toolBar->destroyToolBar(owner);
}

void View::addCompatToolBar(Shared<NToolBar> const& toolBar)
{
    if (!m_compatToolBars.contains(toolBar))
        m_compatToolBars.append(toolBar);
}

void View::removeCompatToolBar(Shared<NToolBar> const& toolBar)
{
    m_compatToolBars.removeAll(toolBar);
}

void View::refreshCompatToolBarVisibility()
{
    Shared<NWindow> const current = getCurrentWindowNode();
    for (Shared<NToolBar> const& toolBar : m_compatToolBars) {
        Shared<NWindow> const window = toolBar->getOwnWindow();
        // A compat bar shows only while its own window is the current one. With windows A and B
        // and B current, A's bar is hidden and B's is shown unless isHidden() says otherwise. With
        // no current window, every bar that has a window and a widget is hidden.
        if (WToolBar* shown = window ? toolBar->toolBarOf(Shared<Node>(window)) : nullptr)
            shown->setVisible(!toolBar->isHidden() && window == current);
    }
}
