/*
 * Keeps the groups and commands of the start menu in step with the widgets that show them: an
 * entry or item per window, and one item in the pop-up tree. Records keyed by window hold the
 * per-window widgets, and the create and destroy methods walk down a group's children to fill or
 * empty them for one window. A child created later asks its parent to add it to the forms the
 * parent already has. Changes go out to all recorded widgets. Mnemonics are handed out by the
 * parent, so a child must be registered before a menu entry reads its text.
 */
#include "view/actions/nstartmenugroup.h"

#include "controller/qa/qa.h"
#include "controller/session/controllerui.h"
#include "controller/session/view.h"
#include "view/actions/nstartmenu.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/windowmenu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

namespace {

// Null when the node has no view or the view no start menu, so callers test the result before use.
NStartMenu* startMenuOf(Node const* node)
{
    View* view = node->getView();
    return view ? view->getStartMenu().data() : nullptr;
}

// "hidden" is stored at once so that the hidden state of the subtree
// follows before the widgets do.
void storeHidden(Node* node, QString const& value)
{
    node->setAttributeIntern(NAttr::Hidden, value);
    node->checkHidden(false);
}

// A change of a group's or command's item in a tree.
void updateItem(Node* node, QTreeWidgetItem* item, char const* name, QString const& value)
{
    if (name == NAttr::Text) {
        item->setText(0, value);
    } else if (name == NAttr::Hidden) {
        storeHidden(node, value);
        // Hiding a row is done by the tree widget, so an item that belongs to none has nothing to
        // hide yet.
        if (item->treeWidget())
            item->setHidden(value == QLatin1String("1"));
    } else if (name == NAttr::Disabled) {
        // Changes the enabled bit alone, so the item's other flags, such as selectable, stay as
        // they were.
        item->setFlags(value == QLatin1String("1") ? item->flags() & ~Qt::ItemIsEnabled
                                                   : item->flags() | Qt::ItemIsEnabled);
    } else if (name == NAttr::Comment && node->getTag() == NName::NodeStartMenuCommand) {
        item->setToolTip(0, value);
    }
}

// A change of a group's or command's entry in a menu.
void updateAction(Node* node, QAction* action, char const* name, QString const& value)
{
    if (name == NAttr::Text) {
        // The value is the plain text. The entry needs the text with its mnemonic, which
        // renameEntry must have stored under _Text before this runs.
        action->setText(node->getAttribute(NAttr::_Text));
    } else if (name == NAttr::Hidden) {
        storeHidden(node, value);
        action->setVisible(value == QLatin1String("0"));
    } else if (name == NAttr::Disabled) {
        action->setEnabled(value == QLatin1String("0"));
    }
}

// Every item and entry of a node with the change.
template <class N>
void updateAll(N* node, QTreeWidgetItem* popItem, OwnerRecord<QTreeWidgetItem*> const& items,
               OwnerRecord<QAction*> const& actions, char const* name, QString const& value)
{
    // The pop-up item is passed on its own because it belongs to no window's record. It is null as
    // long as the node has no item in a pop-up tree.
    if (popItem)
        updateItem(node, popItem, name, value);
    for (auto const& entry : items.entries())
        updateItem(node, entry.second, name, value);
    for (auto const& entry : actions.entries())
        updateAction(node, entry.second, name, value);
}

// The new text takes a new mnemonic by the parent's rule.
void renameEntry(Node* node, QString const& value)
{
    Shared<Node> const self(node);
    Shared<Node> const parent = node->getParent();
    // The new text is stored first because registering the child again reads it from the node to
    // choose the mnemonic.
    node->setAttributeIntern(NAttr::Text, value);
    if (auto* startMenu = dynamic_cast<NStartMenu*>(parent.node())) {
        startMenu->remStartMenuGroup(Shared<NStartMenuGroup>(self));
        startMenu->registerChild(self);
    } else if (auto* group = dynamic_cast<NStartMenuGroup*>(parent.node())) {
        // The order matters: remChild finds the old mnemonic through _Text, so it runs before
        // _Text is emptied, and registerChild returns early unless _Text is empty. Without the
        // emptying step the entry would keep its old text.
        group->remChild(self);
        node->setAttributeIntern(NAttr::_Text, QString());
        group->registerChild(self);
    }
}

void requestImage(Node* node, QString const& value)
{
    if (View* view = node->getView())
        view->getPixmap(Shared<Node>(node), value, node->usesImageCache(), true, false);
}

// Visits the group and command children of a group, in child order.
template <class OnGroup, class OnCommand>
void forEachEntry(Node const* group, OnGroup onGroup, OnCommand onCommand)
{
    // Separators and other children are passed over. createPullDownChildren therefore has its own
    // loop, as it must place separators between the entries.
    for (Shared<Node> const& child : group->getChildren()) {
        if (auto* childGroup = dynamic_cast<NStartMenuGroup*>(child.node()))
            onGroup(childGroup);
        else if (auto* command = dynamic_cast<NStartMenuCommand*>(child.node()))
            onCommand(command);
    }
}

QString itemAttribute(QTreeWidgetItem const* item, QString const& name)
{
    if (name == QLatin1String("text"))
        return item->text(0);
    if (name == QLatin1String("hidden"))
        return item->isHidden() ? QStringLiteral("1") : QStringLiteral("0");
    // A name other than "text" or "hidden" gives a null string.
    return QString();
}

} // namespace

// ---- Group ------------------------------------------------------------------------------

NStartMenuGroup::NStartMenuGroup(View* view, Shared<Node> const& parent, int id) : AuiStartMenuGroup(view, parent, id)
{
}

bool NStartMenuGroup::isTopLevel() const
{
    return dynamic_cast<NStartMenu*>(getParent().node()) != nullptr;
}

void NStartMenuGroup::init()
{
    if (Shared<Node> const parent = getParent())
        parent->registerChild(Shared<Node>(this));
}

// Gives a child its mnemonic text, unique handling being left to m_mnemonics of this group. It may
// be called repeatedly: from init or createWidget of the child, before each pull-down menu is
// filled, and after a rename.
void NStartMenuGroup::registerChild(Shared<Node> const& child)
{
    if (!child || (child->getTag() != NName::NodeStartMenuCommand && child->getTag() != NName::NodeStartMenuGroup))
        return;
    // A child keeps its mnemonic however often it registers.
    if (!child->getAttribute(NAttr::_Text).isEmpty())
        return;
    // A child without text keeps an empty _Text, so a later call, made once it has a text, can
    // still assign a mnemonic.
    QString const text = child->getAUIText();
    child->setAttributeIntern(NAttr::_Text, text.isEmpty() ? QString() : m_mnemonics.assignStartMenu(text, child));
}

// Gives the child's mnemonic back to this group. The child's _Text stays as it is, so a caller
// that wants a new mnemonic has to empty it before registering the child again.
void NStartMenuGroup::remChild(Shared<Node> const& child)
{
    if (child)
        m_mnemonics.release(child->getAttribute(NAttr::_Text));
}

// The pop-up item is made only if the parent already shows itself in the pop-up tree. The parent
// then adds this group to the windows where it is shown, which covers groups created after the
// forms were built.
void NStartMenuGroup::createWidget()
{
    Shared<NStartMenuGroup> const self(this);
    if (auto* startMenu = dynamic_cast<NStartMenu*>(getParent().node())) {
        if (auto* tree = qobject_cast<QTreeWidget*>(startMenu->getMainWidget()))
            m_popItem = new QTreeWidgetItem(tree, QStringList(getAUIText()));
        startMenu->addStartMenuGroup(self);
    } else if (auto* parent = dynamic_cast<NStartMenuGroup*>(getParent().node())) {
        if (parent->popItem())
            m_popItem = new QTreeWidgetItem(parent->popItem(), QStringList(getAUIText()));
        parent->addStartMenuGroup(self);
    }
    reapplyShownState();
}

void NStartMenuGroup::afterChildrenCreation()
{
    reapplyShownState();
}

// A new widget starts with little more than its text. This runs the stored hidden, disabled and
// image values through the node again, so it has to follow the recording of the widget.
void NStartMenuGroup::reapplyShownState()
{
    initializeAUIHidden();
    initializeAUIDisabled();
    initializeAUIImage();
}

// ---- The "menu" form --------------------------------------------------------------------

void NStartMenuGroup::createPullDownGroup(Shared<Node> const& window, QMenuBar* menuBar)
{
    // A group has at most one menu per window, so a second call for the same window changes
    // nothing.
    if (!menuBar || inMenu(window))
        return;
    // Menus take the text with the mnemonic, tree items the plain text. The menu bar is the parent
    // and so owns the menu.
    auto* menu = new QMenu(getAUI_Text(), menuBar);
    // A container's window menu stays the last of its menu bar.
    View* view = getView();
    // Only the main window can have a window menu to respect here, and only if it has a workspace.
    // For other windows windowMenus stays null and the menu is appended.
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    WindowMenuContainer* windowMenus = root && window == root && root->getWorkspace() ? root->getWindowMenuContainer()
                                                                                      : nullptr;
    // Inserts before the last action, which is taken to be the window menu. With the bar A, B,
    // Window, a new group C gives A, B, C, Window, and a further group D gives A, B, C, D, Window.
    if (windowMenus && windowMenus->windowMenu() && isTopLevel() && !menuBar->actions().isEmpty())
        menuBar->insertMenu(menuBar->actions().constLast(), menu);
    else
        menuBar->addMenu(menu);
    recordMenu(window, menu);
}

// The nested form: the new menu hangs in the menu of the parent group's action, which is why an
// action without a menu is refused.
void NStartMenuGroup::createPullDownGroup(Shared<Node> const& window, QAction* parentAction)
{
    if (!parentAction || !parentAction->menu() || inMenu(window))
        return;
    auto* menu = new QMenu(getAUI_Text(), parentAction->menu());
    parentAction->menu()->addMenu(menu);
    recordMenu(window, menu);
}

void NStartMenuGroup::recordMenu(Shared<Node> const& window, QMenu* menu)
{
    QString const name = getExplicitName();
    // The menu and its action get different object names so that each can be found: a group named
    // "m1" has the menu "m1_Menu" and the action "m1".
    menu->setObjectName(name + QStringLiteral("_Menu"));
    menu->menuAction()->setObjectName(name);
    // Recorded before the steps below, because reapplyShownState and applyLookAndFeel reach the
    // new menu only through this record.
    m_menuActions.insert(window, menu->menuAction());
    createPullDownChildren(window, menu->menuAction());
    reapplyShownState();
    applyLookAndFeel(nullptr);
}

void NStartMenuGroup::createPullDownChildren(Shared<Node> const& window, QAction* action)
{
    QMenu* menu = action->menu();
    applyStartMenuStyle(this, menu, window);
    for (Shared<Node> const& child : getChildren()) {
        // The child reads its mnemonic text when its entry is created, so it must be registered by
        // then. For a child that already has one, and for separators, the call does nothing.
        registerChild(child);
        if (auto* group = dynamic_cast<NStartMenuGroup*>(child.node()))
            group->createPullDownGroup(window, action);
        else if (auto* command = dynamic_cast<NStartMenuCommand*>(child.node()))
            command->createPullDownCommand(window, action);
        else if (child->getTag() == NName::NodeStartMenuSeparator)
            menu->addSeparator();
    }
}

void NStartMenuGroup::destroyPullDownGroup(Shared<Node> const& window)
{
    QAction* action = m_menuActions.value(window);
    if (!action)
        return;
    // Children go first, each deleting its own widgets and dropping its record for the window. If
    // the menu were deleted first, Qt would delete the nested menus and actions with it and leave
    // the children's records pointing at freed objects.
    forEachEntry(
        this, [&window](NStartMenuGroup* group) { group->destroyPullDownGroup(window); },
        [&window](NStartMenuCommand* command) { command->destroyPullDownCommand(window); });
    // The menu owns its action and its separators.
    delete action->menu();
    m_menuActions.remove(window);
}

// ---- The "tree" form ----------------------------------------------------------------------

void NStartMenuGroup::createTreeGroup(Shared<Node> const& window, QTreeWidget* tree)
{
    if (tree && !inTree(window))
        recordTreeItem(window, new QTreeWidgetItem(tree, QStringList(getAUIText())));
}

void NStartMenuGroup::createTreeGroup(Shared<Node> const& window, QTreeWidgetItem* parentItem)
{
    if (parentItem && !inTree(window))
        recordTreeItem(window, new QTreeWidgetItem(parentItem, QStringList(getAUIText())));
}

void NStartMenuGroup::recordTreeItem(Shared<Node> const& window, QTreeWidgetItem* item)
{
    // The record comes first, as in recordMenu, so that the stored state reaches the new item.
    m_treeItems.insert(window, item);
    reapplyShownState();
    createTreeChildren(window, item);
    reapplyShownState();
}

void NStartMenuGroup::createTreeChildren(Shared<Node> const& window, QTreeWidgetItem* item)
{
    forEachEntry(
        this, [&window, item](NStartMenuGroup* group) { group->createTreeGroup(window, item); },
        [&window, item](NStartMenuCommand* command) { command->createTreeCommand(window, item); });
}

void NStartMenuGroup::destroyTreeGroup(Shared<Node> const& window)
{
    QTreeWidgetItem* item = m_treeItems.value(window);
    if (!item)
        return;
    // Deleting a tree item also deletes the items below it. The children are therefore taken down
    // first, which also lets each command remove its item from the start menu's registry while the
    // item still exists.
    forEachEntry(
        this, [&window](NStartMenuGroup* group) { group->destroyTreeGroup(window); },
        [&window](NStartMenuCommand* command) { command->destroyTreeCommand(window); });
    delete item;
    m_treeItems.remove(window);
}

// Brings a later child into the forms this group already has. If the group has menus in windows A
// and B and a tree item in C, the child gets a menu in A and B and an item in C. Only the child's
// records grow, so the loops over this group's records are not disturbed.
void NStartMenuGroup::addStartMenuGroup(Shared<NStartMenuGroup> const& child)
{
    for (auto const& entry : m_menuActions.entries()) {
        if (!child->inMenu(entry.first))
            child->createPullDownGroup(entry.first, entry.second);
    }
    for (auto const& entry : m_treeItems.entries()) {
        if (!child->inTree(entry.first))
            child->createTreeGroup(entry.first, entry.second);
    }
}

void NStartMenuGroup::addStartMenuCommand(Shared<NStartMenuCommand> const& command)
{
    for (auto const& entry : m_menuActions.entries()) {
        if (!command->inMenu(entry.first))
            command->createPullDownCommand(entry.first, entry.second);
    }
    for (auto const& entry : m_treeItems.entries()) {
        if (!command->inTree(entry.first))
            command->createTreeCommand(entry.first, entry.second);
    }
}

// ---- Changes ----------------------------------------------------------------------------------

void NStartMenuGroup::updateAttribute(char const* name, QString const& value)
{
    // An image value is not shown directly: the picture is requested and set on the widgets in
    // setPixmap, so there is nothing to pass to updateAll.
    if (name == NAttr::Image) {
        requestImage(this, value);
        return;
    }
    // Must run before updateAll, whose menu entries read the _Text that the rename assigns.
    if (name == NAttr::Text)
        renameEntry(this, value);
    updateAll(this, m_popItem, m_treeItems, m_menuActions, name, value);
}

void NStartMenuGroup::setPixmap(QPixmap const& pixmap, QString const&, bool, pixmapType)
{
    QIcon const icon(pixmap);
    // Menu-bar titles show no icon.
    if (!isTopLevel()) {
        for (auto const& entry : m_menuActions.entries())
            entry.second->setIcon(icon);
    }
    if (m_popItem)
        m_popItem->setIcon(0, icon);
    for (auto const& entry : m_treeItems.entries())
        entry.second->setIcon(0, icon);
}

void NStartMenuGroup::applyLookAndFeel(int* state)
{
    // The records hold the menus' actions, so the style is applied to the menu behind each action.
    applyOwnersStyle(Utilities::getLFStyle(getStyleProperty(SA_lookAndFeel, state)), m_menuActions,
                     [](QAction* action) { return action->menu(); });
}

// Answers from the widget itself, not from the node's attributes. A menu in the window is asked
// first, then its tree item, and the pop-up item only if the window has neither.
QString NStartMenuGroup::getRealAttribute(Shared<Node> const& window, QString const& name) const
{
    if (QAction const* action = m_menuActions.value(window)) {
        if (name == QLatin1String("text"))
            return action->text();
        if (name == QLatin1String("hidden"))
            return action->isVisible() ? QStringLiteral("0") : QStringLiteral("1");
        return QString();
    }
    if (QTreeWidgetItem const* item = m_treeItems.value(window))
        return itemAttribute(item, name);
    return m_popItem ? itemAttribute(m_popItem, name) : QString();
}

void NStartMenuGroup::destroy()
{
    Shared<NStartMenuGroup> const self(this);
    Shared<Node> const parent = getParent();
    if (auto* startMenu = dynamic_cast<NStartMenu*>(parent.node()))
        startMenu->remStartMenuGroup(self);
    else if (auto* group = dynamic_cast<NStartMenuGroup*>(parent.node()))
        group->remChild(self);
    // A destroyed parent took this group's widgets along with its own.
    if (parent && !parent->flags().destroying) {
        for (auto const& entry : m_menuActions.entries())
            delete entry.second->menu();
        for (auto const& entry : m_treeItems.entries())
            delete entry.second;
        delete m_popItem;
    }
    // The records are emptied even when the widgets were left to the parent, so that no pointer to
    // a deleted widget remains.
    m_popItem = nullptr;
    m_menuActions.clear();
    m_treeItems.clear();
    m_mnemonics.clear();
    AuiStartMenuGroup::destroy();
}

// ---- Command ------------------------------------------------------------------------------------

NStartMenuCommand::NStartMenuCommand(View* view, Shared<Node> const& parent, int id)
    : AuiStartMenuCommand(view, parent, id)
{
}

void NStartMenuCommand::createWidget()
{
    Shared<NStartMenuCommand> const self(this);
    // Registered before the group adds the command to its menus, because the new entries read the
    // mnemonic text at once. Groups do this step in init instead.
    if (Shared<Node> const parent = getParent())
        parent->registerChild(self);
    if (auto* group = dynamic_cast<NStartMenuGroup*>(getParent().node())) {
        if (group->popItem()) {
            m_popItem = new QTreeWidgetItem(group->popItem(), QStringList(getAUIText()));
            // The registry leads from a tree item back to its command, so an item that is not
            // entered there has no command to be found by commandOf.
            if (NStartMenu* startMenu = startMenuOf(this))
                startMenu->addMenuCommand(self, m_popItem);
        }
        group->addStartMenuCommand(self);
    }
    reapplyShownState();
}

void NStartMenuCommand::reapplyShownState()
{
    initializeAUIComment();
    initializeAUIHidden();
    initializeAUIImage();
    initializeAUIDisabled();
}

void NStartMenuCommand::createPullDownCommand(Shared<Node> const& window, QAction* parentAction)
{
    if (!parentAction || !parentAction->menu() || inMenu(window))
        return;
    // The entries of all windows call the same slot, so it does not matter to the command in which
    // window it was chosen.
    QAction* action = parentAction->menu()->addAction(getAUI_Text(), this, &NStartMenuCommand::actionPerformed);
    action->setObjectName(getExplicitName());
    // By default Qt guesses a role from the text, and on macOS it may move an entry such as
    // "Preferences" or "Quit" into the application menu. NoRole keeps the entry in its group.
    action->setMenuRole(QAction::NoRole);
    connect(action, &QAction::hovered, this, &NStartMenuCommand::hovered);
    m_menuActions.insert(window, action);
    reapplyShownState();
}

void NStartMenuCommand::destroyPullDownCommand(Shared<Node> const& window)
{
    if (QAction* action = m_menuActions.value(window)) {
        delete action;
        m_menuActions.remove(window);
    }
}

void NStartMenuCommand::createTreeCommand(Shared<Node> const& window, QTreeWidgetItem* parentItem)
{
    if (!parentItem || inTree(window))
        return;
    auto* item = new QTreeWidgetItem(parentItem, QStringList(getAUIText()));
    m_treeItems.insert(window, item);
    reapplyShownState();
    if (NStartMenu* startMenu = startMenuOf(this))
        startMenu->addMenuCommand(Shared<NStartMenuCommand>(this), item);
}

void NStartMenuCommand::destroyTreeCommand(Shared<Node> const& window)
{
    QTreeWidgetItem* item = m_treeItems.value(window);
    if (!item)
        return;
    // The registry is keyed by the item's address, so the entry is removed before the item is
    // freed. Otherwise the address would stay behind as a key and could match a later item.
    if (NStartMenu* startMenu = startMenuOf(this))
        startMenu->removeMenuCommand(item);
    delete item;
    m_treeItems.remove(window);
}

void NStartMenuCommand::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Image) {
        // Re-applying the same image keeps the picture already delivered.
        if (getAUIImage() == value && !m_pixmap.isNull())
            setPixmap(m_pixmap, value, false, CachedPixmap);
        else
            requestImage(this, value);
        return;
    }
    if (name == NAttr::Text)
        renameEntry(this, value);
    updateAll(this, m_popItem, m_treeItems, m_menuActions, name, value);
}

void NStartMenuCommand::setPixmap(QPixmap const& pixmap, QString const&, bool, pixmapType)
{
    // Kept so that reapplyShownState, which runs for each new form, can set the picture again
    // without another request for the same image.
    m_pixmap = pixmap;
    QIcon const icon(pixmap);
    for (auto const& entry : m_menuActions.entries())
        entry.second->setIcon(icon);
    if (m_popItem)
        m_popItem->setIcon(0, icon);
    for (auto const& entry : m_treeItems.entries())
        entry.second->setIcon(0, icon);
}

void NStartMenuCommand::actionPerformed()
{
    View* view = getView();
    // The node is looked up by its id, so a command the view no longer knows sends nothing to the
    // controller.
    Shared<Node> const self = view ? view->getNode(getId()) : Shared<Node>();
    if (self && view->getControllerUI())
        view->getControllerUI()->actionPerformed(self);
}

void NStartMenuCommand::hovered()
{
    if (View* view = getView())
        view->displayComment(Shared<Node>(this), getAUIComment());
}

QString NStartMenuCommand::getRealAttribute(Shared<Node> const& window, QString const& name) const
{
    QString result = QStringLiteral("__QA__STARTMENUCOMMAND_NOT_FOUND__");
    if (QAction const* action = m_menuActions.value(window))
        return QA::getActionAttribute(action, name);
    // The window's own tree item comes before the pop-up item, which serves as the fallback for a
    // window without one.
    QTreeWidgetItem const* item = m_treeItems.value(window);
    if (!item)
        item = m_popItem;
    // Items answer only for text and hidden state. For other names, or without a widget, the
    // marker text above is returned, so a caller can tell this from an empty value.
    if (item && (name == QLatin1String("text") || name == QLatin1String("hidden")))
        result = itemAttribute(item, name);
    return result;
}

void NStartMenuCommand::destroy()
{
    disconnect();
    Shared<Node> const parent = getParent();
    if (parent && !parent->flags().destroying) {
        for (auto const& entry : m_menuActions.entries())
            delete entry.second;
        for (auto const& entry : m_treeItems.entries())
            delete entry.second;
        // The mnemonic goes back to the group so that its other children can use it. This is
        // needed only while the group lives on, since a group's own destroy clears all its
        // mnemonics.
        if (auto* group = dynamic_cast<NStartMenuGroup*>(parent.node()))
            group->remChild(Shared<Node>(this));
        delete m_popItem;
    }
    if (NStartMenu* startMenu = startMenuOf(this)) {
        startMenu->removeMenuCommand(m_popItem);
        for (auto const& entry : m_treeItems.entries())
            startMenu->removeMenuCommand(entry.second);
    }
    m_popItem = nullptr;
    m_menuActions.clear();
    m_treeItems.clear();
    AuiStartMenuCommand::destroy();
}

#include "moc_nstartmenugroup.cpp"
