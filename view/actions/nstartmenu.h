#ifndef ZEL_NSTARTMENU_H
#define ZEL_NSTARTMENU_H

#include "view/actions/menumnemonics.h"
#include "view/tree/ownerrecord.h"
#include "view/tree/schema/auiinterface.h"

#include <QHash>
#include <QObject>
#include <QSize>

class NStartMenuCommand;
class NStartMenuGroup;
class QLabel;
class QMenuBar;
class QTreeWidgetItem;
class WMainWindow;
class WStartMenuTree;

// The program's start menu: one per program, shown at once in every window
// in the form that window's style "startMenuPosition" chooses: pull-down
// menus in its menu bar ("menu"), a tree in a dock on its left ("tree"), or
// the program's one pop-up window with a tree, opened by the start-menu key
// ("poptree"). Activating a command sends it to the runtime as an action.
class NStartMenu : public QObject, public AuiStartMenu {
    Q_OBJECT
public:
    static QString const Menu;
    static QString const Tree;
    static QString const PopTree;

    NStartMenu(View* view, Shared<Node> const& parent, int id);

    void destroy() override;
    void applyLookAndFeel(int* state) override;
    bool hasFixedFontInCompatMode() const override { return false; }
    // Gives a top-level group its mnemonic text.
    void registerChild(Shared<Node> const& child) override;
    void setFocus() override;
    // Builds the pop-up form.
    void createWidget() override;
    void showWidget() override {}
    void updateAttribute(char const* name, QString const& value) override;
    void setPixmap(QPixmap const& pixmap, QString const& name, bool background, pixmapType type) override;

    void createPullDown(Shared<Node> const& window);
    void destroyPullDown(Shared<Node> const& window);
    void createTree(Shared<Node> const& window);
    void destroyTree(Shared<Node> const& window);
    // Shows the pop-up window and puts the focus in its tree.
    void showPopTree();
    // Lets every tree dock become smaller than its saved size.
    void freeDockSize();
    // The command registry: the command behind each tree item.
    void addMenuCommand(Shared<NStartMenuCommand> const& command, QTreeWidgetItem* item);
    void removeMenuCommand(QTreeWidgetItem* item);
    Shared<NStartMenuCommand> commandOf(QTreeWidgetItem* item) const { return m_commands.value(item); }
    // A top-level group created after forms were shown joins them.
    void addStartMenuGroup(Shared<NStartMenuGroup> const& group);
    void remStartMenuGroup(Shared<NStartMenuGroup> const& group);
    // Whether a docked tree holds the keyboard focus.
    bool hasFocus() const;

    // For the automation: the form and the title shown in a window.
    QString getRealType(Shared<Node> const& window) const;
    QString getTitle(Shared<Node> const& window) const;

    WMainWindow* popWindow() const { return m_popWindow; }
    WStartMenuTree* tree(Shared<Node> const& window) const { return m_trees.value(window); }
    QMenuBar* menuBar(Shared<Node> const& window) const { return m_menuBars.value(window); }

public slots:
    void tree_double_clicked(QTreeWidgetItem* item, int column);
    void tree_item_selected(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void poptree_item_selected(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void itemActivated(int id);
    void highlighted(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    WStartMenuTree* popTree() const;
    bool settingsUsable() const;
    // The saved size under the key, when both sides are found and usable.
    bool readSize(QString const& key, QString const& widthPart, QString const& heightPart, QSize& size) const;
    void saveSize(QString const& key, QString const& widthPart, QString const& heightPart, QSize const& size) const;
    void hidePopWindow();
    bool handleTreeKey(WStartMenuTree* tree, QKeyEvent* event);

    QString m_settingsKey;
    QHash<QTreeWidgetItem*, Shared<NStartMenuCommand>> m_commands;
    MenuMnemonics m_mnemonics;
    WMainWindow* m_popWindow = nullptr;
    QSize m_popSize;
    QLabel* m_popStatus = nullptr;
    OwnerRecord<QMenuBar*> m_menuBars;
    OwnerRecord<WStartMenuTree*> m_trees;
    int m_activationTimer = 0;
    int m_dockTimer = 0;
    int m_pendingCommand = -1;
    bool m_forceDefaultSettings = false;
    bool m_fromPopTree = false;
};

// The font and colours of a start-menu node (the StartMenu, a group) on one
// of its menu bars or menus: its own style where it sets any, else the
// window's.
void applyStartMenuStyle(Node* node, QWidget* widget, Shared<Node> const& window);

#endif
