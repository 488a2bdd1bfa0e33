#ifndef ZEL_NTOPMENUGROUP_H
#define ZEL_NTOPMENUGROUP_H

#include "view/actions/menumnemonics.h"
#include "view/tree/ownerrecord.h"
#include "view/tree/schema/auiinterface.h"

class QAction;
class QMenu;
class QMenuBar;

// One pull-down menu of a top menu, or a sub-menu of another group. Each
// owner showing the top menu has its own WTopMenuGroup, reached through its
// menu action; the group keeps the mnemonics of its own entries and applies
// every change to all its menus at once.
class NTopMenuGroup : public AuiTopMenuGroup {
public:
    NTopMenuGroup(View* view, Shared<Node> const& parent, int id);

    void destroy() override;
    // Offers the group to its parent, which builds it for its owners.
    void init() override;
    void updateAttribute(char const* name, QString const& value) override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void showWidget() override;
    void hideWidget() override;
    // Builds a child that arrives later in every owner's menu, at its end.
    void addGraphicalChild(Shared<Node> const& child) override;
    void applyLookAndFeel(int* state) override;

    // As a top-level menu of the owner's menu bar.
    void createTopMenuGroup(Shared<Node> const& owner, QMenuBar* menuBar);
    // As a sub-menu of the parent group's menu of that owner.
    void createTopMenuGroup(Shared<Node> const& owner, QAction* parentAction);
    void createChildren(Shared<Node> const& owner, QAction* action);
    void destroyTopMenuGroup(Shared<Node> const& owner);
    // The action that opens the group's menu for the owner; null when none.
    QAction* menuAction(Shared<Node> const& owner) const { return m_menuActions.value(owner); }

    void setUnderscoreName(Shared<Node> const& child);
    void remChild(Shared<Node> const& child);

    // What the owner shows of the group, for the automation.
    QString getRealAttribute(Shared<Node> const& owner, QString const& name) const;

private:
    void recordMenu(Shared<Node> const& owner, QMenu* menu);
    void setMenusVisible(bool visible);

    OwnerRecord<QAction*> m_menuActions;
    MenuMnemonics m_mnemonics;
};

#endif
