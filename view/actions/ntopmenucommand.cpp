/*
 * Mirrors a menu command, and likewise a separator, as one QAction in each owner's pull-down menu.
 * The parent group calls for an entry per owner; m_entries records it, and attribute changes are
 * then written to the recorded entries. The entries report to the nearest top menu above, which
 * reads the action name from their data, so nothing here runs on a click. Shown texts depend on
 * the parent's mnemonic table, where a letter has to be released before the text that holds it
 * changes.
 */
#include "view/actions/ntopmenucommand.h"

#include "controller/qa/qa.h"
#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/actions/ntopmenu.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace {

// The top menu that receives the entries' signals: the nearest TopMenu above.
NTopMenu* topMenuAbove(Node const* node)
{
    // The search starts at the parent and climbs through nested groups until a TopMenu or the root
    // is reached.
    for (Shared<Node> parent = node->getParent(); parent; parent = parent->getParent()) {
        if (auto* topMenu = dynamic_cast<NTopMenu*>(parent.node()))
            return topMenu;
    }
    return nullptr;
}

} // namespace

NTopMenuCommand::NTopMenuCommand(View* view, Shared<Node> const& parent, int id) : AuiTopMenuCommand(view, parent, id)
{
}

void NTopMenuCommand::init()
{
    if (Shared<Node> const parent = getParent())
        parent->addGraphicalChild(Shared<Node>(this));
}

// Calls init again, so the parent can be offered the same node twice; the contains test in
// createTopMenuCommand keeps that to one entry per owner.
void NTopMenuCommand::createWidget()
{
    init();
    if (View* view = getView(); view && view->getActionManager())
        view->getActionManager()->addActionView(Shared<Node>(this));
}

// Returns without effect if the group action has no menu or the owner already has an entry, so it
// can be called repeatedly to fill in what is missing.
void NTopMenuCommand::createTopMenuCommand(Shared<Node> const& owner, QAction* groupAction)
{
    QMenu* menu = groupAction ? groupAction->menu() : nullptr;
    if (!menu || m_entries.contains(owner))
        return;
    Shared<Node> const self(this);
    // The mnemonic is worked out from _Text, so the plain text goes there first; otherwise an
    // already marked text would be marked again.
    setAttributeIntern(NAttr::_Text, getAUIText());
    assignTopMenuMnemonic(getParent(), self);
    QAction* entry = nullptr;
    NTopMenu* topMenu = topMenuAbove(this);
    // Without a top menu above, the entry is still made and shown, but neither hovering nor
    // choosing it is connected.
    if (topMenu) {
        entry = menu->addAction(getAUI_Text(), topMenu, &NTopMenu::TopMenuCommandActionPerformed);
        QObject::connect(entry, &QAction::hovered, topMenu, &NTopMenu::TopMenuCommandHovered);
    } else {
        entry = menu->addAction(getAUI_Text());
    }
    entry->setObjectName(getExplicitName());
    // TopMenuCommandActionPerformed reads this back to find the action.
    entry->setData(getAUIName());
    // On macOS Qt may move entries into the application menu, judging by their text; NoRole keeps
    // this one where it was added.
    entry->setMenuRole(QAction::NoRole);
    // Recorded before the initialize calls, since updateAttribute reaches only the entries in
    // m_entries.
    m_entries.insert(owner, entry);
    // An accelerator known from an earlier owner or update goes onto the new entry at once.
    applyAccelerator(entry);
    // The enabled state is the action manager's, at its next refresh.
    initializeAUIAcceleratorName();
    initializeAUIComment();
    initializeAUIHidden();
    initializeAUIImage();
}

void NTopMenuCommand::applyAccelerator(QAction* entry) const
{
    if (m_accelerator.isEmpty())
        return;
    // Shown beside the text and bound to the menu only: window keys reach
    // the action through the action manager's own tables.
    entry->setShortcut(ActionManager::solmar2qt(m_accelerator));
    entry->setShortcutContext(Qt::WidgetShortcut);
}

// Deleting a QAction also takes it out of its menu. The mnemonic stays taken, because the command
// lives on for other owners; destroy is where it is released.
void NTopMenuCommand::destroyTopMenuCommand(Shared<Node> const& owner)
{
    if (QAction* entry = m_entries.value(owner)) {
        delete entry;
        m_entries.remove(owner);
    }
}

void NTopMenuCommand::destroy()
{
    View* view = getView();
    if (view && view->getActionManager())
        view->getActionManager()->removeActionView(Shared<Node>(this));
    Shared<Node> const parent = getParent();
    // While the parent is being destroyed, its menus and mnemonic table go with it, so entries and
    // letter are left alone. Otherwise the letter is released before the base class's destroy,
    // while parent and _Text can still be read.
    if (parent && !parent->flags().destroying) {
        for (auto const& entry : m_entries.entries())
            delete entry.second;
        releaseTopMenuMnemonic(parent, Shared<Node>(this));
    }
    m_entries.clear();
    AuiTopMenuCommand::destroy();
}

void NTopMenuCommand::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Image) {
        if (View* view = getView())
            view->getPixmap(Shared<Node>(this), value, usesImageCache(), true, false);
    } else if (name == NAttr::AcceleratorName) {
        // An empty value leaves the shortcuts shown as they are.
        m_accelerator = value.toUpper();
        for (auto const& entry : m_entries.entries())
            applyAccelerator(entry.second);
    } else if (name == NAttr::Active || name == NAttr::_Active) {
        for (auto const& entry : m_entries.entries())
            entry.second->setEnabled(value == QLatin1String("1") && !isHidden());
    } else if (name == NAttr::Hidden) {
        // The value is stored before checkHidden runs, and the parent's hidden state is passed
        // along with it.
        setAttributeIntern(NAttr::Hidden, value);
        checkHidden(getParent() && getParent()->isHidden());
        for (auto const& entry : m_entries.entries())
            entry.second->setVisible(value == QLatin1String("0"));
    } else if (name == NAttr::Text) {
        Shared<Node> const self(this);
        for (auto const& entry : m_entries.entries()) {
            // The old letter is found through the old _Text, so release, overwrite and assign must
            // keep this order. With two owners the cycle runs twice, the second round freeing what
            // the first assigned. With no entries nothing happens here.
            releaseTopMenuMnemonic(getParent(), self);
            setAttributeIntern(NAttr::_Text, value);
            assignTopMenuMnemonic(getParent(), self);
            entry.second->setText(getAUI_Text());
        }
    } else if (name == NAttr::Comment) {
        for (auto const& entry : m_entries.entries())
            entry.second->setToolTip(value);
    }
}

// The picture requested in the Image branch of updateAttribute arrives here, and one pixmap serves
// the entries of all owners.
void NTopMenuCommand::setPixmap(QPixmap const& pixmap, QString const&, bool, pixmapType)
{
    m_icon = pixmap;
    for (auto const& entry : m_entries.entries())
        entry.second->setIcon(QIcon(pixmap));
}

// The marker text lets a caller tell an owner without an entry from an attribute that is merely
// empty.
QString NTopMenuCommand::getRealAttribute(Shared<Node> const& owner, QString const& name) const
{
    QAction const* entry = m_entries.value(owner);
    return entry ? QA::getActionAttribute(entry, name) : QStringLiteral("__QA__TOPMENUCOMMAND_NOT_FOUND__");
}

// ---- Separator ------------------------------------------------------------------------

NTopMenuSeparator::NTopMenuSeparator(View* view, Shared<Node> const& parent, int id)
    : AuiTopMenuSeparator(view, parent, id)
{
}

void NTopMenuSeparator::init()
{
    if (Shared<Node> const parent = getParent())
        parent->addGraphicalChild(Shared<Node>(this));
}

// Follows the same rules as createTopMenuCommand: a menu is required, one entry is made per owner,
// and it is recorded before the hidden state is applied.
void NTopMenuSeparator::createTopMenuSeparator(Shared<Node> const& owner, QAction* groupAction)
{
    QMenu* menu = groupAction ? groupAction->menu() : nullptr;
    if (!menu || m_entries.contains(owner))
        return;
    QAction* entry = menu->addSeparator();
    entry->setObjectName(getExplicitName());
    m_entries.insert(owner, entry);
    initializeAUIHidden();
}

void NTopMenuSeparator::destroyTopMenuSeparator(Shared<Node> const& owner)
{
    if (QAction* entry = m_entries.value(owner)) {
        delete entry;
        m_entries.remove(owner);
    }
}

void NTopMenuSeparator::updateAttribute(char const* name, QString const& value)
{
    if (name != NAttr::Hidden)
        return;
    setAttributeIntern(NAttr::Hidden, value);
    checkHidden(getParent() && getParent()->isHidden());
    // Only "0" shows the separator; any other value, an empty one included, hides it.
    for (auto const& entry : m_entries.entries())
        entry.second->setVisible(value == QLatin1String("0"));
}

void NTopMenuSeparator::destroy()
{
    Shared<Node> const parent = getParent();
    // The entries are deleted here only if the parent stays; otherwise the records are just
    // cleared.
    if (parent && !parent->flags().destroying) {
        for (auto const& entry : m_entries.entries())
            delete entry.second;
    }
    m_entries.clear();
    AuiTopMenuSeparator::destroy();
}
