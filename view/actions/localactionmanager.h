#ifndef ZEL_LOCALACTIONMANAGER_H
#define ZEL_LOCALACTIONMANAGER_H

#include "view/tree/node.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class NLocalAction;

// The local actions of one View: creates the standard set of every Dialog
// (and the interrupt of the interface root), finds the current one of a
// name (the newest: a second dialog's actions hide the first's until it
// goes), keeps the views that name a local action, and recomputes the
// actions' states from the focus context. Bursts of focus and selection
// changes are folded into one refresh by a 0 ms timer.
class LocalActionManager : public QObject {
    Q_OBJECT
public:
    explicit LocalActionManager(View* view);
    ~LocalActionManager() override;

    // The 27 actions of a Dialog, in their fixed order.
    void createLocalActions(Shared<Node> const& dialog);
    void createRichTextLocalActions(Shared<Node> const& dialog);
    // The seven row actions; with a prefix (a table's tab name) named
    // "<prefix>.<name>" and without accelerators.
    void createNavigationLocalActions(Shared<Node> const& dialog, QString const& prefix);
    Shared<NLocalAction> createInterruptLocalAction(Shared<Node> const& root);
    Shared<NLocalAction> createLocalAction(QString const& name, Shared<Node> const& parent,
                                           QString const& accel1, QString const& accel2);

    // The newest local action of exactly that name; null when none.
    Shared<NLocalAction> getAction(QString const& name) const;
    void removeAction(Shared<NLocalAction> const& action);
    void updateAction(QString const& name, bool selectedText);
    // Re-evaluates the newest action of every name.
    void updateLocalActions() const;

    void setSelectedTextFlag(bool selected) { m_selectedText = selected; }
    bool hasSelectedText() const { return m_selectedText; }
    // Schedules one refresh of the selection-dependent actions and of the
    // views, for the node that got the focus or changed.
    // `holdsIdle` false: a refresh that no idle work need wait for (the one
    // after each batch and pass); one already pending stays as it is.
    void updateActionViews(Shared<Node> const& node, bool holdsIdle = true);
    bool isRefreshPending() const { return m_timerId != 0; }

    void addActionView(Shared<Node> const& view);
    void removeActionView(Shared<Node> const& view);
    QList<Shared<Node>> const& getActionViews() const { return m_views; }
    // Whether the view names a local action (its name after the last ".").
    static bool isLocalActionView(Shared<Node> const& view);
    static QStringList const& localActionNames();

public slots:
    void removeNode(NodePointer const& node);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void refresh();
    void refreshView(Shared<Node> const& view);
    void killRefreshTimer();

    View* m_view;
    int m_nextId = -1000;
    QHash<QString, QList<Shared<NLocalAction>>> m_actions;
    bool m_selectedText = false;
    QList<Shared<Node>> m_views;
    Shared<Node> m_pendingNode;
    int m_timerId = 0;
};

#endif
