/*
 * Keeps one QMenu per owner for a menu node and applies changes of text, icon, visibility and
 * style to them all. Each menu is found through its menu action, stored under its owner in
 * m_menuActions. Creation goes down the tree: a menu is recorded first and its children are then
 * built into it for the same owner. Removal for one owner takes the same path, with the children
 * dropping their records before the menu that holds their actions is deleted.
 */
#include "view/actions/ntopmenugroup.h"

#include "controller/qa/qa.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/ntopmenu.h"
#include "view/actions/ntopmenucommand.h"
#include "view/widget/wtopmenugroup.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/windowmenu.h"

#include <QAction>
#include <QIcon>
#include <QMenuBar>

namespace {

// Builds one child of a group for the owner, at the end of the group's menu
// (the menu of `action`).
void buildEntry(Shared<Node> const& child, Shared<Node> const& owner, QAction* action)
{
    // A child of any other type matches no cast and gets no entry.
    if (auto* group = dynamic_cast<NTopMenuGroup*>(child.node()))
        group->createTopMenuGroup(owner, action);
    else if (auto* command = dynamic_cast<NTopMenuCommand*>(child.node()))
        command->createTopMenuCommand(owner, action);
    else if (auto* separator = dynamic_cast<NTopMenuSeparator*>(child.node()))
        separator->createTopMenuSeparator(owner, action);
}

} // namespace

NTopMenuGroup::NTopMenuGroup(View* view, Shared<Node> const& parent, int id) : AuiTopMenuGroup(view, parent, id) {}

void NTopMenuGroup::init()
{
    if (Shared<Node> const parent = getParent())
        parent->addGraphicalChild(Shared<Node>(this));
}

void NTopMenuGroup::createTopMenuGroup(Shared<Node> const& owner, QMenuBar* menuBar)
{
    // The record check makes a second call for the same owner do nothing, so an owner never gets
    // two menus of one group.
    if (!menuBar || m_menuActions.contains(owner))
        return;
    auto* menu = new WTopMenuGroup(getAUIText(), menuBar);
    // The cast succeeds only for a group directly below a top menu; a sub-menu has another group
    // as parent and is not connected.
    if (auto* topMenu = dynamic_cast<NTopMenu*>(getParent().node()))
        QObject::connect(menu, &QMenu::aboutToHide, topMenu, &NTopMenu::aboutToHide);
    // An MDI container's window menu stays the last of its menu bar.
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    WindowMenuContainer* windowMenus = root && owner == root && root->getWorkspace() ? root->getWindowMenuContainer()
                                                                                     : nullptr;
    // With File, Edit and Window on the bar, the new menu goes in before Window and becomes the
    // third of four.
    if (windowMenus && windowMenus->windowMenu() && !menuBar->actions().isEmpty())
        menuBar->insertMenu(menuBar->actions().constLast(), menu);
    else
        menuBar->addMenu(menu);
    recordMenu(owner, menu);
}

void NTopMenuGroup::createTopMenuGroup(Shared<Node> const& owner, QAction* parentAction)
{
    if (!parentAction || !parentAction->menu() || m_menuActions.contains(owner))
        return;
    auto* menu = new WTopMenuGroup(getAUIText(), parentAction->menu());
    parentAction->menu()->addMenu(menu);
    recordMenu(owner, menu);
}

void NTopMenuGroup::recordMenu(Shared<Node> const& owner, QMenu* menu)
{
    QString const name = getExplicitName();
    menu->setObjectName(name + QStringLiteral("_Menu"));
    QAction* action = menu->menuAction();
    action->setObjectName(name);
    action->setMenuRole(QAction::NoRole);
    // Recorded before styling and before the children are built, because applyLookAndFeel and the
    // attribute setters reach menus only through this record.
    m_menuActions.insert(owner, action);
    applyLookAndFeel(nullptr);
    createChildren(owner, action);
    // The text and its mnemonic come after the entries below exist.
    initializeAUIText();
    initializeAUIImage();
    initializeAUIComment();
    initializeAUIHidden();
}

void NTopMenuGroup::createChildren(Shared<Node> const& owner, QAction* action)
{
    for (Shared<Node> const& child : getChildren())
        buildEntry(child, owner, action);
}

// With no menu built yet the loop does nothing, but the child is still flagged. It is not lost:
// createChildren walks getChildren() without looking at the flag when a menu comes later.
void NTopMenuGroup::addGraphicalChild(Shared<Node> const& child)
{
    if (!child || child->flags().inGraphicalParent)
        return;
    for (auto const& entry : m_menuActions.entries())
        buildEntry(child, entry.first, entry.second);
    child->flags().inGraphicalParent = true;
}

void NTopMenuGroup::destroyTopMenuGroup(Shared<Node> const& owner)
{
    QAction* action = m_menuActions.value(owner);
    if (!action)
        return;
    // Children go first: their actions live in this menu, and their records would point at deleted
    // objects if the menu went before them.
    for (Shared<Node> const& child : getChildren()) {
        if (auto* group = dynamic_cast<NTopMenuGroup*>(child.node()))
            group->destroyTopMenuGroup(owner);
        else if (auto* command = dynamic_cast<NTopMenuCommand*>(child.node()))
            command->destroyTopMenuCommand(owner);
        else if (auto* separator = dynamic_cast<NTopMenuSeparator*>(child.node()))
            separator->destroyTopMenuSeparator(owner);
    }
    // The menu owns its action: both leave the menu bar or parent menu.
    delete action->menu();
    m_menuActions.remove(owner);
}

void NTopMenuGroup::destroy()
{
    // A destroyed parent took its menus, and this group's, along.
    Shared<Node> const parent = getParent();
    if (!parent || !parent->flags().destroying) {
        for (auto const& entry : m_menuActions.entries())
            delete entry.second->menu();
    }
    // With the record empty, a late call to any setter loops over nothing instead of touching
    // deleted actions.
    m_menuActions.clear();
    m_mnemonics.clear();
    AuiTopMenuGroup::destroy();
}

void NTopMenuGroup::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Image) {
        if (View* view = getView())
            view->getPixmap(Shared<Node>(this), value, usesImageCache(), true, false);
    } else if (name == NAttr::Hidden) {
        // Zero shows the menus and any other number hides them; text that is not a number, the
        // empty one included, converts to 0 and shows them.
        AuiTopMenuGroup::updateAttribute(name, value);
        // Menus built after the render pass follow the value at once.
        setMenusVisible(value.toInt() == 0);
    } else if (name == NAttr::Text) {
        Shared<Node> const self(this);
        for (auto const& entry : m_menuActions.entries()) {
            // The mnemonic is released while the old text is still stored, and assigned again once
            // the new one is. The action's text is read last, so that it reflects the new
            // assignment.
            releaseTopMenuMnemonic(getParent(), self);
            setAttributeIntern(NAttr::Text, value);
            setAttributeIntern(NAttr::_Text, value);
            assignTopMenuMnemonic(getParent(), self);
            entry.second->setText(getAUI_Text());
        }
    }
}

void NTopMenuGroup::setPixmap(QPixmap const& pixmap, QString const&, bool, pixmapType)
{
    for (auto const& entry : m_menuActions.entries())
        entry.second->setIcon(QIcon(pixmap));
}

void NTopMenuGroup::showWidget()
{
    setMenusVisible(true);
}

void NTopMenuGroup::hideWidget()
{
    setMenusVisible(false);
}

void NTopMenuGroup::setMenusVisible(bool visible)
{
    for (auto const& entry : m_menuActions.entries())
        entry.second->setVisible(visible);
}

void NTopMenuGroup::applyLookAndFeel(int* state)
{
    // The record holds actions but a style is set on widgets, so the lambda leads from each action
    // to its menu.
    applyOwnersStyle(Utilities::getLFStyle(getStyleProperty(SA_lookAndFeel, state)), m_menuActions,
                     [](QAction* action) { return action->menu(); });
}

void NTopMenuGroup::setUnderscoreName(Shared<Node> const& child)
{
    // The table belongs to this group alone, so its entries compete for letters only among
    // themselves; remChild gives back what is taken here.
    NTopMenu::assignIn(m_mnemonics, child);
}

void NTopMenuGroup::remChild(Shared<Node> const& child)
{
    NTopMenu::releaseIn(m_mnemonics, child);
}

QString NTopMenuGroup::getRealAttribute(Shared<Node> const& owner, QString const& name) const
{
    QAction const* action = m_menuActions.value(owner);
    // The marker lets the caller tell an owner without a menu from an attribute that is empty.
    return action ? QA::getActionAttribute(action, name) : QStringLiteral("__QA__TOPMENUGROUP_NOT_FOUND__");
}
