#ifndef ZEL_NSTARTMENUGROUP_H
#define ZEL_NSTARTMENUGROUP_H

#include "view/actions/menumnemonics.h"
#include "view/tree/ownerrecord.h"
#include "view/tree/schema/auiinterface.h"

#include <QObject>
#include <QPixmap>

class NStartMenuCommand;
class QAction;
class QMenu;
class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;

// A sub-menu (or branch) of the start menu. It has one item in the pop-up
// tree, and per window its sub-menu ("menu" form) and its tree item ("tree"
// form); every change reaches all of them. It hands out the mnemonics of its
// children.
class NStartMenuGroup : public AuiStartMenuGroup {
public:
    NStartMenuGroup(View* view, Shared<Node> const& parent, int id);

    void destroy() override;
    // Takes its mnemonic from its parent.
    void init() override;
    // Gives a group or command child its mnemonic text, once.
    void registerChild(Shared<Node> const& child) override;
    void updateAttribute(char const* name, QString const& value) override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    // The pop-up item; joins the forms already shown.
    void createWidget() override;
    void applyLookAndFeel(int* state) override;
    void afterChildrenCreation() override;

    void remChild(Shared<Node> const& child);
    void createPullDownGroup(Shared<Node> const& window, QMenuBar* menuBar);
    void createPullDownGroup(Shared<Node> const& window, QAction* parentAction);
    void createPullDownChildren(Shared<Node> const& window, QAction* action);
    void destroyPullDownGroup(Shared<Node> const& window);
    void createTreeGroup(Shared<Node> const& window, QTreeWidget* tree);
    void createTreeGroup(Shared<Node> const& window, QTreeWidgetItem* parentItem);
    void createTreeChildren(Shared<Node> const& window, QTreeWidgetItem* item);
    void destroyTreeGroup(Shared<Node> const& window);
    bool inMenu(Shared<Node> const& window) const { return m_menuActions.contains(window); }
    bool inTree(Shared<Node> const& window) const { return m_treeItems.contains(window); }
    // Children created after the group was shown go to the end of it.
    void addStartMenuGroup(Shared<NStartMenuGroup> const& child);
    void addStartMenuCommand(Shared<NStartMenuCommand> const& command);

    QTreeWidgetItem* popItem() const { return m_popItem; }
    QAction* menuAction(Shared<Node> const& window) const { return m_menuActions.value(window); }
    QTreeWidgetItem* treeItem(Shared<Node> const& window) const { return m_treeItems.value(window); }
    QString getRealAttribute(Shared<Node> const& window, QString const& name) const;

private:
    bool isTopLevel() const;
    void recordMenu(Shared<Node> const& window, QMenu* menu);
    void recordTreeItem(Shared<Node> const& window, QTreeWidgetItem* item);
    void reapplyShownState();

    QTreeWidgetItem* m_popItem = nullptr;
    MenuMnemonics m_mnemonics;
    OwnerRecord<QTreeWidgetItem*> m_treeItems;
    OwnerRecord<QAction*> m_menuActions;
};

// An entry of the start menu: activating it sends it to the runtime as an
// action. One item in the pop-up tree, and per window its menu entry and
// its tree item.
class NStartMenuCommand : public QObject, public AuiStartMenuCommand {
    Q_OBJECT
public:
    NStartMenuCommand(View* view, Shared<Node> const& parent, int id);

    void destroy() override;
    void updateAttribute(char const* name, QString const& value) override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;
    void createWidget() override;

    void createPullDownCommand(Shared<Node> const& window, QAction* parentAction);
    void destroyPullDownCommand(Shared<Node> const& window);
    void createTreeCommand(Shared<Node> const& window, QTreeWidgetItem* parentItem);
    void destroyTreeCommand(Shared<Node> const& window);
    bool inMenu(Shared<Node> const& window) const { return m_menuActions.contains(window); }
    bool inTree(Shared<Node> const& window) const { return m_treeItems.contains(window); }

    QTreeWidgetItem* popItem() const { return m_popItem; }
    QAction* menuAction(Shared<Node> const& window) const { return m_menuActions.value(window); }
    QTreeWidgetItem* treeItem(Shared<Node> const& window) const { return m_treeItems.value(window); }
    QString getRealAttribute(Shared<Node> const& window, QString const& name) const;

public slots:
    void actionPerformed();
    void hovered();

private:
    void reapplyShownState();

    QTreeWidgetItem* m_popItem = nullptr;
    OwnerRecord<QAction*> m_menuActions;
    OwnerRecord<QTreeWidgetItem*> m_treeItems;
    QPixmap m_pixmap;
};

#endif
