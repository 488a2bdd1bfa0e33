// The start menu and top menus of windows and of the root's main window.
#include "controller/session/view.h"
#include "view/actions/nstartmenu.h"
#include "view/actions/ntopmenu.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

namespace {

// Builds at most one of the two forms: the owner's SA_startMenuPosition picks the pull-down or the
// tree, and a value that matches neither builds nothing.
void createStartMenuForm(View* view, Shared<Node> const& owner)
{
    NStartMenu* startMenu = view ? view->getStartMenu().data() : nullptr;
    if (!startMenu)
        return;
    QString const position = owner->getStyleProperty(SA_startMenuPosition, nullptr);
    if (position == NStartMenu::Menu)
        startMenu->createPullDown(owner);
    else if (position == NStartMenu::Tree)
        startMenu->createTree(owner);
}

// Takes down both forms without reading the style, so removal does not depend on the position
// still having the value it had at creation.
void removeStartMenuForms(View* view, Shared<Node> const& owner)
{
    if (NStartMenu* startMenu = view ? view->getStartMenu().data() : nullptr) {
        startMenu->destroyPullDown(owner);
        startMenu->destroyTree(owner);
    }
}

} // namespace

void NWindow::createStartMenu()
{
    View* view = getView();
    // A traditional window and an MDI child of a container program get no start menu of their own.
    if (!view || testFlag(Traditional) || (view->getProgramType() == View::ContainerProgram && isMDIChild()))
        return;
    createStartMenuForm(view, Shared<Node>(this));
}

void NWindow::removeStartMenu()
{
    if (!testFlag(Traditional))
        removeStartMenuForms(getView(), Shared<Node>(this));
}

void NWindow::setFocus()
{
    // The start menu takes the focus whenever the view has one; the node's own focus handling is
    // the fallback.
    if (View* view = getView(); view && view->getStartMenu())
        view->getStartMenu()->setFocus();
    else
        Node::setFocus();
}

void NWindow::addFormTopMenu(Shared<NTopMenu> const& topMenu)
{
    // This only stores the menu and registers the window with the view. Nothing is built until
    // createFormTopMenu runs, which does nothing while no menu is stored.
    m_formTopMenu = topMenu;
    if (View* view = getView())
        view->addFormTopMenuWindow(Shared<NWindow>(this));
}

void NWindow::createFormTopMenu()
{
    if (m_formTopMenu)
        m_formTopMenu->createTopMenu(Shared<Node>(this));
}

void NUserInterface::createStartMenu()
{
    createStartMenuForm(getView(), Shared<Node>(this));
}

void NUserInterface::removeStartMenu()
{
    removeStartMenuForms(getView(), Shared<Node>(this));
}
