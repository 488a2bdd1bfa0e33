/*
 * Puts one logical top menu into the menu bars of its owners and answers the signals of their
 * entries. createTopMenu finds the owner's bar, records it in m_menuBars and has each group build
 * its part there; groups that arrive later are built from the same record. A second shared state,
 * the mnemonic table, serves the top level, while the static helpers apply the same rule to the
 * table of any group. The slots turn hovering into comments on display and clicks into calls on
 * the action manager.
 */
#include "view/actions/ntopmenu.h"

#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/actions/ntopmenugroup.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QAction>
#include <QMenuBar>

namespace {

bool takesMnemonic(Shared<Node> const& node)
{
    return node && (node->getTag() == NName::NodeTopMenuCommand || node->getTag() == NName::NodeTopMenuGroup);
}

} // namespace

NTopMenu::NTopMenu(View* view, Shared<Node> const& parent, int id) : AuiTopMenu(view, parent, id) {}

void NTopMenu::createWidget()
{
    View* view = getView();
    if (Shared<NWindow> const window = getOwnWindow())
        window->addFormTopMenu(Shared<NTopMenu>(this));
    else if (view)
        view->addMenu(Shared<Node>(this));
}

// Does nothing when the host is not a WMainWindow. No record is made then, so a later
// destroyTopMenu for that owner returns early.
void NTopMenu::createTopMenu(Shared<Node> const& owner)
{
    if (!owner)
        return;
    QWidget* host = owner->getMainWidget();
    auto* window = dynamic_cast<NWindow*>(owner.node());
    // A Traditional window with a parent shows its menus in the parent's main window. The record
    // is still kept under the window itself, which is the key destroyTopMenu needs.
    if (window && window->testFlag(NWindow::Traditional) && owner->getParent())
        host = owner->getParent()->getMainWidget();
    auto* mainWindow = qobject_cast<WMainWindow*>(host);
    if (!mainWindow)
        return;
    QMenuBar* bar = mainWindow->menuBar();
    m_menuBars.insert(owner, bar);
    for (Shared<Node> const& child : getChildren()) {
        if (auto* group = dynamic_cast<NTopMenuGroup*>(child.node()))
            group->createTopMenuGroup(owner, bar);
    }
    // Runs after the bar was recorded, because the style is applied to the bars in m_menuBars.
    applyLookAndFeel(nullptr);
}

// Removes the groups and the record but leaves the menu bar itself in place. A second call for the
// same owner finds no record and returns, so destroyWidget followed by destroy does no work twice.
void NTopMenu::destroyTopMenu(Shared<Node> const& owner)
{
    if (!m_menuBars.contains(owner))
        return;
    for (Shared<Node> const& child : getChildren()) {
        if (auto* group = dynamic_cast<NTopMenuGroup*>(child.node()))
            group->destroyTopMenuGroup(owner);
    }
    m_menuBars.remove(owner);
}

void NTopMenu::destroy()
{
    View* view = getView();
    Shared<Node> const parent = getParent();
    // A global menu may be shown by many windows, so its removal goes through the View; a form's
    // menu is taken out of its one window directly.
    if (parent && parent->getTag() == NName::NodeUserInterface) {
        if (view)
            view->removeTopMenu(Shared<NTopMenu>(this));
    } else if (Shared<NWindow> const window = getOwnWindow()) {
        destroyTopMenu(window);
    }
    m_menuBars.clear();
    m_mnemonics.clear();
    AuiTopMenu::destroy();
}

void NTopMenu::destroyWidget()
{
    Shared<Node> const parent = getParent();
    if (parent && parent->getTag() == NName::NodeForm) {
        if (Shared<NWindow> const window = getOwnWindow())
            destroyTopMenu(window);
    }
}

// The flag makes a repeated call a no-op. With two recorded bars a new group is built twice, once
// in each; with none it is only marked, and createTopMenu builds it later from getChildren.
void NTopMenu::addGraphicalChild(Shared<Node> const& child)
{
    if (!child || child->flags().inGraphicalParent)
        return;
    if (auto* group = dynamic_cast<NTopMenuGroup*>(child.node())) {
        for (auto const& entry : m_menuBars.entries())
            group->createTopMenuGroup(entry.first, entry.second);
    }
    child->flags().inGraphicalParent = true;
}

void NTopMenu::applyLookAndFeel(int* state)
{
    applyOwnersStyle(Utilities::getLFStyle(getStyleProperty(SA_lookAndFeel, state)), m_menuBars,
                     [](QMenuBar* bar) { return bar; });
}

QString NTopMenu::getAUI_Text(Shared<Node> const& node)
{
    return takesMnemonic(node) ? node->getAttribute(NAttr::_Text) : QStringLiteral("");
}

// _Text is both input and output: the text is read, given its mnemonic by the table and written
// back. A caller that wants to start afresh must put the plain text into _Text first, as
// NTopMenuCommand does.
void NTopMenu::assignIn(MenuMnemonics& table, Shared<Node> const& child)
{
    if (takesMnemonic(child))
        child->setAttributeIntern(NAttr::_Text, table.assign(getAUI_Text(child), child));
}

// Finds what to free from the current _Text, so it must run before that attribute is overwritten.
void NTopMenu::releaseIn(MenuMnemonics& table, Shared<Node> const& child)
{
    if (takesMnemonic(child))
        table.release(getAUI_Text(child));
}

// The parent's type decides which table is used: a group has its own, the top menu holds the one
// of the top level. Any other parent leaves the child unchanged.
void assignTopMenuMnemonic(Shared<Node> const& parent, Shared<Node> const& child)
{
    if (auto* group = dynamic_cast<NTopMenuGroup*>(parent.node()))
        group->setUnderscoreName(child);
    else if (auto* menu = dynamic_cast<NTopMenu*>(parent.node()))
        menu->setUnderscoreName(child);
}

void releaseTopMenuMnemonic(Shared<Node> const& parent, Shared<Node> const& child)
{
    if (auto* group = dynamic_cast<NTopMenuGroup*>(parent.node()))
        group->remChild(child);
    else if (auto* menu = dynamic_cast<NTopMenu*>(parent.node()))
        menu->remChild(child);
}

// ---- Slots ------------------------------------------------------------------------

void NTopMenu::aboutToHide()
{
    View* view = getView();
    if (!view)
        return;
    // With no current node the main node's comment is shown instead.
    Shared<Node> node = view->getCurrentNode();
    if (!node)
        node = view->getMainNode();
    if (node)
        view->displayComment(node, node->getAUIComment());
}

void NTopMenu::highlighted(int id)
{
    View* view = getView();
    if (!view)
        return;
    Shared<Node> const node = view->getNode(id);
    // An unknown id gives an empty comment, which replaces the one of the entry highlighted
    // before.
    view->displayComment(Shared<Node>(this), node ? node->getAUIComment() : QString());
}

void NTopMenu::clicked(int id)
{
    View* view = getView();
    Shared<Node> const node = view ? view->getNode(id) : Shared<Node>();
    if (node && view->getActionManager())
        view->getActionManager()->clickOnActionView(node, QString());
}

// The tooltip carries the command's comment. QAction returns a text derived from its label when no
// tooltip was set, so an entry without a comment shows that. Called other than by a signal,
// sender() is null and nothing happens.
void NTopMenu::TopMenuCommandHovered()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (action && getView())
        getView()->displayComment(Shared<Node>(this), action->toolTip());
}

void NTopMenu::TopMenuCommandActionPerformed()
{
    auto* action = qobject_cast<QAction*>(sender());
    View* view = getView();
    if (!action || !view || !view->getActionManager())
        return;
    // A global top menu names no window: the action is looked up in all.
    Shared<NWindow> const window = getParent() && getParent()->getTag() == NName::NodeUserInterface
        ? Shared<NWindow>()
        : getOwnWindow();
    // Clicked as a tool bar item is: the client's own action made while a
    // request is on its way acts once it was answered.
    view->getActionManager()->clickOnNamedAction(action->data().toString(), window);
}

#include "moc_ntopmenu.cpp"
