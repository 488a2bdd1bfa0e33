#ifndef ZEL_SHOWSCHEDULER_H
#define ZEL_SHOWSCHEDULER_H

#include "view/widget/sizefixable.h"

#include "view/tree/shared.h"

#include <QList>
#include <QObject>
#include <QTime>

class Node;
class NUserInterface;
class NWindow;
class View;

// Defers the showing of new top-level windows (and the work that has to wait
// until Qt laid out a render cycle's widgets) to a quiet moment of the GUI
// thread's event loop. One per View, held by value. In order of priority:
// queued nodes to show, widgets whose size hint is frozen once shown, one
// window whose activation is re-applied, one window whose focus is
// re-applied. When nothing is left it emits schedulingPerformed().
//
// A node stands at most once in the show list, its scheduledToBeShown flag
// mirroring its presence. A node is held back while a front-end call is
// pending and the node is younger than 800 ms, so a window built just before
// the call does not flash up behind the call's dialog.
class ShowScheduler : public QObject, public SizeFixRegistry {
    Q_OBJECT
public:
    explicit ShowScheduler(View* view);
    ~ShowScheduler() override;

    void addWindowToBeShown(Shared<NWindow> const& window);
    void addMDIContainerToBeShown(Shared<NUserInterface> const& root);
    // Queues the node at the end of the list (moving it when queued already).
    void addNodeToBeShown(Shared<Node> const& node);
    // Drops the node from every pending work; touches no timer.
    void unscheduleNode(Shared<Node> const& node);

    // Puts the widget (once) at the front of the fix list.
    void addWidgetToBeFixed(SizeFixable* widget);
    // Whether the widget was in the fix list.
    bool unscheduleWidget(SizeFixable* widget) override;

    // Replaces the pending window; a null window starts no timer.
    void scheduleResetCurrentWindow(Shared<NWindow> const& window);
    void scheduleResetCurrentFocus(Shared<NWindow> const& window);

    // Neither the idle nor the window timer runs.
    bool isReadyWithTimers() const { return !m_idleTimerId && !m_windowTimerId; }

    QList<Shared<Node>> const& nodesToBeShown() const { return m_nodesToBeShown; }
    int widgetsToBeFixedCount() const { return m_widgetsToBeFixed.size(); }
    Shared<NWindow> const& pendingResetCurrentWindow() const { return m_resetCurrentWindow; }
    Shared<NWindow> const& pendingResetCurrentFocus() const { return m_resetCurrentFocus; }

signals:
    void schedulingPerformed();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void restartIdleTimer();
    void restartWindowTimer();
    void stopTimer(int& id);
    void emitIfIdle();
    // The queue is quiet enough to show, or waited long enough for it.
    bool mayAct();
    void checkActions();
    void checkShowWindows(char const* reason);
    bool showWindows(char const* reason);
    bool isHeld(Node* node) const;
    void showNode(Node* node);
    void showWindowNode(Node* node);
    void fixWidgets();
    QTime creationTime(Node* node) const;
    void spreadMaximizedMDIChildren();
    void reportWrongFlag(Shared<Node> const& node, char const* file, int line);

    View* m_view;
    int m_idleTimerId = 0;
    int m_windowTimerId = 0;
    int m_rememberedPostedCount = 0;
    QTime m_waitStart;
    QList<SizeFixable*> m_widgetsToBeFixed;
    QList<Shared<Node>> m_nodesToBeShown;
    Shared<NWindow> m_resetCurrentWindow;
    Shared<NWindow> m_resetCurrentFocus;
};

#endif
