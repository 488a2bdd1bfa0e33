// The View's part in start menus and top menus: which windows carry them,
// and when they are built and torn down.
#include "controller/session/view.h"

#include "controller/session/controllerui.h"
#include "view/actions/nstartmenu.h"
#include "view/actions/ntopmenu.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

namespace {

// The nodes that carry global top menus: the root of an MDI container,
// else every window with its widget.
QList<Shared<Node>> menuOwners(View const* view)
{
    QList<Shared<Node>> owners;
    Shared<NUserInterface> const root = view->getMainNode();
    if (!root)
        return owners;
    // In a container the root alone is returned, so its child windows never get global menus by
    // this route.
    if (view->getProgramType() == View::ContainerProgram) {
        owners << Shared<Node>(root);
        return owners;
    }
    for (Shared<Node> const& child : root->getChildren()) {
        if (child->getTag() == NName::NodeWindow && child->getMainWidget())
            owners << child;
    }
    return owners;
}

// The window (or root) builds the start-menu form its style asks for.
void createStartMenuIn(Shared<Node> const& owner)
{
    if (auto* window = dynamic_cast<NWindow*>(owner.node()))
        window->createStartMenu();
    else if (auto* root = dynamic_cast<NUserInterface*>(owner.node()))
        root->createStartMenu();
}

} // namespace

// Only records the menu and raises m_startMenuChanged; the forms are built in the next
// createPendingMenus. Without a main node the call has no effect.
void View::setStartMenu(Shared<NStartMenu> const& startMenu)
{
    if (!m_mainNode || !startMenu)
        return;
    // Setting the same menu again is accepted and marks it changed once more. A different second
    // menu ends the session's tree as invalid, and the first stays recorded.
    if (m_startMenu && m_startMenu != startMenu) {
        m_controllerUI->destroy(ControllerUI::InvalidTree, QStringLiteral("Invalid AUI Tree: Multiple Start Menu nodes"));
        return;
    }
    m_startMenu = startMenu;
    m_startMenuChanged = true;
}

void View::removeStartMenu()
{
    if (!m_startMenu)
        return;
    if (m_mainNode) {
        for (Shared<Node> const& child : m_mainNode->getChildren()) {
            if (auto* window = dynamic_cast<NWindow*>(child.node()); window && window->getMainWidget())
                window->removeStartMenu();
        }
        if (m_programType == ContainerProgram)
            m_mainNode->removeStartMenu();
    }
    // The pointer goes last because destroyStartMenu returns early once it is null.
    // m_startMenuChanged may still be set, but createPendingMenus tests the pointer too, so a menu
    // removed before its first build is not built.
    m_startMenu.reset();
}

void View::destroyStartMenu(Shared<Node> const& window) const
{
    if (!m_startMenu)
        return;
    m_startMenu->destroyTree(window);
    m_startMenu->destroyPullDown(window);
}

void View::setWaitingForKTB(bool on)
{
    m_waitingForKTB = on;
    if (on && m_mainNode)
        m_mainNode->pushWaitCursor();
}

// Nodes of another type and menus already listed are ignored. A new menu is not built here: the
// pending flag makes the next createPendingMenus build the menus for all owners.
void View::addMenu(Shared<Node> const& node)
{
    if (!dynamic_cast<NTopMenu*>(node.node()))
        return;
    Shared<NTopMenu> const entry(node);
    if (m_topMenus.contains(entry))
        return;
    m_topMenus.append(entry);
    m_topMenusPending = true;
}

void View::createTopMenus()
{
    // Cleared before the building starts, so a menu added meanwhile raises the flag again and is
    // picked up by the next pass.
    m_topMenusPending = false;
    for (Shared<Node> const& owner : menuOwners(this))
        createTopMenusForAWindow(owner);
}

void View::createTopMenusForAWindow(Shared<Node> const& owner)
{
    if (!owner)
        return;
    if (!m_topMenuOwners.contains(owner))
        m_topMenuOwners.append(owner);
    // The loop walks a copy, so a change to m_topMenus during createTopMenu cannot invalidate the
    // iteration. The copy is cheap, as QList shares its data until one side is modified.
    for (Shared<NTopMenu> const& topMenu : QList<Shared<NTopMenu>>(m_topMenus))
        topMenu->createTopMenu(owner);
}

void View::removeTopMenu(Shared<NTopMenu> const& topMenu)
{
    // The owners stay registered, since other top menus may still be built in them.
    m_topMenus.removeAll(topMenu);
    for (Shared<Node> const& owner : QList<Shared<Node>>(m_topMenuOwners))
        topMenu->destroyTopMenu(owner);
}

void View::destroyTopMenus(Shared<Node> const& owner)
{
    // The owner leaves both lists before its menus go, so neither a later removeTopMenu nor the
    // next pending pass reaches it.
    m_topMenuOwners.removeAll(owner);
    m_newMenuOwners.removeAll(owner);
    for (Shared<NTopMenu> const& topMenu : QList<Shared<NTopMenu>>(m_topMenus))
        topMenu->destroyTopMenu(owner);
}

void View::addNewMenuOwner(Shared<Node> const& owner)
{
    if (owner && !m_newMenuOwners.contains(owner))
        m_newMenuOwners.append(owner);
}

void View::addFormTopMenuWindow(Shared<NWindow> const& window)
{
    if (window && !m_formTopMenuWindows.contains(window))
        m_formTopMenuWindows.append(window);
}

// Works off what the add and set methods queued, in a fixed order: start menus, then top menus,
// then the windows' own form menus. With nothing queued it does nothing.
void View::createPendingMenus()
{
    // The queue is taken over whole, and clear() puts the moved-from member into a known empty
    // state. Owners added during this pass therefore wait for the next one.
    QList<Shared<Node>> const owners = std::move(m_newMenuOwners);
    m_newMenuOwners.clear();
    if (m_startMenuChanged && m_startMenu) {
        // A start menu that arrives later joins the windows already there.
        m_startMenuChanged = false;
        for (Shared<Node> const& owner : menuOwners(this))
            createStartMenuIn(owner);
    }
    for (Shared<Node> const& owner : owners) {
        // An owner may have begun its destruction after it was queued, and such a node must not
        // get new forms.
        if (!owner->flags().destroying)
            createStartMenuIn(owner);
    }
    // A pending menu calls for a pass over all owners. Otherwise the existing windows are up to
    // date and only the newly queued owners need their menus.
    if (m_topMenusPending) {
        createTopMenus();
    } else {
        for (Shared<Node> const& owner : owners) {
            // A container's windows show the container's menu bar; the root
            // of any other program shows no top menu of its own.
            bool const ownsMenuBar = (m_programType == ContainerProgram) == (owner == m_mainNode);
            // In a container, the root gives true == true and is served, while a window gives true
            // == false and is skipped. In other programs, a window gives false == false and is
            // served, and the root is skipped.
            if (ownsMenuBar && !owner->flags().destroying)
                createTopMenusForAWindow(owner);
        }
    }
    // Taken over like the owner queue above, so windows added by createFormTopMenu calls are left
    // for the next pass.
    QList<Shared<NWindow>> const windows = std::move(m_formTopMenuWindows);
    m_formTopMenuWindows.clear();
    for (Shared<NWindow> const& window : windows) {
        if (!window->flags().destroying)
            window->createFormTopMenu();
    }
}
