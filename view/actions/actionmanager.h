#ifndef ZEL_ACTIONMANAGER_H
#define ZEL_ACTIONMANAGER_H

#include "view/tree/shared.h"

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

class ActionNode;
class Node;
class NWindow;
class QMenu;
class View;

// The registry of one View through which keys, clicks and names find the
// action that the runtime offers at this moment, and the views (buttons,
// pages, tool bar items ...) named after actions. Lists grow by appending and
// every lookup walks them from their end, so the newest entry wins. GUI
// thread only.
class ActionManager {
public:
    explicit ActionManager(View* view);
    ~ActionManager();
    ActionManager(ActionManager const&) = delete;
    ActionManager& operator=(ActionManager const&) = delete;

    // ---- Actions -------------------------------------------------------------
    // Files the action under its accelerators and, once it has a name, under
    // its name. Registering it twice changes nothing.
    void addAction(Shared<ActionNode> const& action);
    void removeAction(Shared<ActionNode> const& action);
    // The newest action of the name in the window or without window; with a
    // null window the newest of the name. No test of `active`.
    Shared<ActionNode> getActionNodeByNameAndWindow(QString const& name, Shared<NWindow> const& window) const;
    // The action bound to the canonical key name in the window: the first
    // accelerator outranks the second and so on; inactive actions, those
    // under an inactive parent and those of other windows are skipped.
    Shared<ActionNode> getActionNodeByAcceleratorAndWindow(QString const& key, Shared<NWindow> const& window) const;
    // The action is the one of the window's Enter or Return key: its
    // buttons are default buttons of the form.
    bool isDefaultButtonAction(Shared<ActionNode> const& action, Shared<NWindow> const& window) const;
    // The tool tip of a view or default view of the action named after the
    // node: with the style "showAcceleratorInToolTip", the text and the
    // action's first accelerator, "Save (control-s)".
    QString toolTipWithAccelerator(Node* node, QString const& text) const;
    // The action is active under a parent that is active or has no
    // `active` at all.
    static bool canTrigger(ActionNode const* action);
    // Performs the named action of the current window with a row index.
    void performAction(QString const& name, int index) const;

    // ---- Accelerator names ---------------------------------------------------
    // The canonical key name of an accelerator text (CONTROL-F1 -> CONTROL-F1-),
    // which is what ControllerUI::qt2solmarKey makes of a key press.
    static QString transformAccel(QString const& text);
    // The key sequence of an accelerator text, for QAction shortcuts.
    static QKeySequence solmar2qt(QString const& text);
    // Moves the action from its current key of accelerator `which` (1 to 4)
    // to the key of `newText`. Call it before the attribute takes the value.
    void changeAccelerator(Shared<ActionNode> const& action, QString const& newText, int which);
    // Texts each cache holds at most; a full cache is emptied.
    static const int CacheLimit = 4096;

    // ---- Action views and the update cycle ------------------------------------
    void addActionView(Shared<Node> const& view);
    void removeActionView(Shared<Node> const& view);
    // The views under windowId + "." + name.
    QList<Shared<Node>> getActionViewsByWindowAndName(QString const& windowId, QString const& name) const;
    // Enables or disables every view through its "_Active".
    void updateActionViews();
    // Decides every action's default view and passes a parent's inactivity on.
    void updateActions();
    // A click on a view: the view's own event when its "actionActive" is "1",
    // else the action of `name` (the view's action name when null).
    void clickOnActionView(Shared<Node> const& view, QString const& name);
    // A click on a menu entry that names its action (a top menu's command):
    // the action of that name in `window` (in every window when null), else
    // the client's own action of the name.
    void clickOnNamedAction(QString const& name, Shared<NWindow> const& window);
    // The view through which the last action was clicked; null otherwise.
    Shared<Node> const& getClickedView() const { return m_clickedView; }
    void clearClickedView();
    // The key "<window id>.<action name>" of a view ("0." outside windows).
    static QString viewKey(Node const* view);

    // The local action of the name; null when none.
    Shared<ActionNode> localAction(QString const& name) const;
    // Recomputes the local actions' states, and their views' on the next
    // turn.
    void updateLocalActions();

    // ---- Context menu --------------------------------------------------------
    // Adds the View's active actions to a context menu.
    void appendMenuWithActions(QMenu* menu) const;

private:
    // Performs the action clicked through the view; the client's own
    // action, made while keys wait, is held behind them.
    void performClicked(Shared<Node> const& view, Shared<ActionNode> const& action);
    // The local action manager's side (view/actions/actionmanagerlocal.cpp): views
    // of local actions, the local action of a name, the local states.
    void addLocalActionView(Shared<Node> const& view);
    void removeLocalActionView(Shared<Node> const& view);
    static bool isBoxLikeMenu(Shared<Node> const& node);

    typedef QHash<QString, QList<Shared<ActionNode>>> Table;
    Table& acceleratorTable(int which);
    static Shared<ActionNode> checkActionInListForWindow(QList<Shared<ActionNode>> const& list,
                                                         Shared<NWindow> const& window);

    View* m_view;
    QList<Shared<Node>> m_actionViews;
    QHash<QString, QList<Shared<Node>>> m_actionViewsByKey;
    QHash<QString, QList<Shared<ActionNode>>> m_actionsByName;
    QList<Shared<ActionNode>> m_actions;
    Table m_acceleratorTable;
    Table m_acceleratorTable2;
    Table m_acceleratorTable3;
    Table m_acceleratorTable4;
    Shared<Node> m_clickedView;
};

#endif
