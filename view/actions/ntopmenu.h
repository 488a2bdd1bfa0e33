#ifndef ZEL_NTOPMENU_H
#define ZEL_NTOPMENU_H

#include "view/actions/menumnemonics.h"
#include "view/tree/ownerrecord.h"
#include "view/tree/schema/auiinterface.h"

#include <QObject>

class QAction;
class QMenuBar;

// The content of a menu bar: its TopMenuGroup children are the pull-down
// menus. A TopMenu under the UserInterface is global and shown by every
// window of the program; one under a Form is shown by that form's window.
// Each owner (a Window, or the UserInterface of an MDI container) gets its
// own menus; the top menu receives their hover, click and close signals.
class NTopMenu : public QObject, public AuiTopMenu {
    Q_OBJECT
public:
    NTopMenu(View* view, Shared<Node> const& parent, int id);

    void destroy() override;
    // A form's top menu goes with its form's widgets; a global one stays.
    void destroyWidget() override;
    // Builds a group that arrives later in every recorded owner.
    void addGraphicalChild(Shared<Node> const& child) override;
    // Registers with the form's window or with the View, which build it.
    void createWidget() override;
    void applyLookAndFeel(int* state) override;

    // Builds the menus of every group in the owner's menu bar; only what is
    // missing when the owner has them already.
    void createTopMenu(Shared<Node> const& owner);
    void destroyTopMenu(Shared<Node> const& owner);

    // The "_Text" of a top-menu group or command; empty for other nodes.
    static QString getAUI_Text(Shared<Node> const& node);
    // Mnemonics of the top-level groups, shared by all owners.
    void setUnderscoreName(Shared<Node> const& child) { assignIn(m_mnemonics, child); }
    void remChild(Shared<Node> const& child) { releaseIn(m_mnemonics, child); }
    // The rule of one menu level: a group or command child gets its "_Text"
    // from its current "_Text" and the level's table; other nodes nothing.
    static void assignIn(MenuMnemonics& table, Shared<Node> const& child);
    static void releaseIn(MenuMnemonics& table, Shared<Node> const& child);

public slots:
    // A top-level menu closed: the focused node's comment shows again.
    void aboutToHide();
    void highlighted(int id);
    void clicked(int id);
    void TopMenuCommandHovered();
    void TopMenuCommandActionPerformed();

private:
    OwnerRecord<QMenuBar*> m_menuBars;
    MenuMnemonics m_mnemonics;
};

// Gives a top-menu child (group or command) its shown text in the table of
// its parent (a group or the top menu).
void assignTopMenuMnemonic(Shared<Node> const& parent, Shared<Node> const& child);
// Frees the child's letter in its parent's table.
void releaseTopMenuMnemonic(Shared<Node> const& parent, Shared<Node> const& child);

#endif
