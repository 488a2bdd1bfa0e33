/*
 * Carries out deferred GUI work from two timers. Adding work restarts the idle timer; on its tick
 * mayAct() judges whether the event queue is quiet enough, and checkActions() then shows the
 * queued nodes and takes up at most one further kind of work, leaving the rest to a later tick.
 * Nodes held back during a front-end call stay queued and are retried from the window timer. A
 * timer id of zero means stopped, and schedulingPerformed() goes out only when both ids are zero.
 * The scheduledToBeShown flag of a node has to change together with the list, because the flag
 * decides whether the list is searched at all.
 */
#include "view/windows/showscheduler.h"

#include "view/widget/sizefixable.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/nstartmenu.h"
#include "view/tree/node.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimerEvent>
#include <QWidget>

// QtCore exports the number of events posted to every thread; Qt 5 has no
// public header for it.
Q_CORE_EXPORT uint qGlobalPostedEventsCount();

namespace {

// Milliseconds between two attempts to show held nodes. A node held at an age of 300 ms is tried
// about ten more times before it reaches 800 ms, unless the call ends sooner.
int const windowTimerDelay = 50;
// A node younger than this waits for a pending front-end call to go.
int const functionCallHoldMs = 800;
// A busy queue delays the showing by about this much.
int const busyQueueWaitMs = 99;

bool hasPendingEvents()
{
    // A thread without an event dispatcher counts as having an empty queue, so mayAct() lets the
    // pass run.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->hasPendingEvents();
}

} // namespace

ShowScheduler::ShowScheduler(View* view)
    : m_view(view)
{
}

ShowScheduler::~ShowScheduler()
{
    stopTimer(m_idleTimerId);
    stopTimer(m_windowTimerId);
    // The nodes are shared and may outlive the scheduler, so the flag that mirrors this list is
    // taken back before the list goes.
    for (Shared<Node> const& node : qAsConst(m_nodesToBeShown))
        node->flags().scheduledToBeShown = false;
}

// ---- Timers ------------------------------------------------------------------

// Timers go through the View's TimerManager, so that its idle callbacks wait
// while the scheduler works; a View without one (tools) uses plain timers.
void ShowScheduler::stopTimer(int& id)
{
    if (!id)
        return;
    // The manager is looked up at each call. The id comes in by reference because
    // isReadyWithTimers() and timerEvent() read zero as "not running".
    TimerManager* manager = m_view ? m_view->getTimerManager() : nullptr;
    if (manager) {
        manager->killTimer(id, __FILE__, __LINE__);
    } else {
        killTimer(id);
        id = 0;
    }
}

void ShowScheduler::restartIdleTimer()
{
    // Stopping first makes the delay count from the latest request, so a burst of additions ends
    // in one pass after the last of them.
    stopTimer(m_idleTimerId);
    TimerManager* manager = m_view ? m_view->getTimerManager() : nullptr;
    m_idleTimerId = manager ? manager->startTimer(this, TimerManager::getIdleDelay(), __FILE__, __LINE__, false)
                            : startTimer(TimerManager::getIdleDelay());
}

void ShowScheduler::restartWindowTimer()
{
    stopTimer(m_windowTimerId);
    TimerManager* manager = m_view ? m_view->getTimerManager() : nullptr;
    m_windowTimerId = manager ? manager->startTimer(this, windowTimerDelay, __FILE__, __LINE__, false)
                              : startTimer(windowTimerDelay);
}

void ShowScheduler::emitIfIdle()
{
    // A held node restarts the window timer, so the signal does not go out while such a node is
    // still waiting for its retry.
    if (isReadyWithTimers())
        emit schedulingPerformed();
}

// ---- Queueing -----------------------------------------------------------------

void ShowScheduler::addWindowToBeShown(Shared<NWindow> const& window)
{
    addNodeToBeShown(Shared<Node>(window));
}

void ShowScheduler::addMDIContainerToBeShown(Shared<NUserInterface> const& root)
{
    addNodeToBeShown(Shared<Node>(root));
}

void ShowScheduler::addNodeToBeShown(Shared<Node> const& node)
{
    if (!node)
        return;
    // The flag saves a search of the list for a node that is not queued. With QA active the list
    // is searched even when the flag is clear, and a node found there is reported as a mismatch.
    // Either way the old entry goes before the append, so the node moves to the end and stands
    // there once.
    if (node->flags().scheduledToBeShown) {
        m_nodesToBeShown.removeOne(node);
    } else if (m_view && m_view->isQAActive() && m_nodesToBeShown.removeOne(node)) {
        reportWrongFlag(node, __FILE__, __LINE__);
    }
    m_nodesToBeShown.append(node);
    node->flags().scheduledToBeShown = true;
    restartIdleTimer();
}

void ShowScheduler::unscheduleNode(Shared<Node> const& node)
{
    if (!node)
        return;
    bool const qaActive = m_view && m_view->isQAActive();
    // With QA active the search also runs for an unflagged node, to find one that is in the list
    // without its flag.
    if (node->flags().scheduledToBeShown || qaActive) {
        char const* tag = node->getTag();
        if (tag == NName::NodeWindow || tag == NName::NodeUserInterface) {
            bool const found = m_nodesToBeShown.removeOne(node);
            if (qaActive && found && !node->flags().scheduledToBeShown)
                reportWrongFlag(node, __FILE__, __LINE__);
        }
        node->flags().scheduledToBeShown = false;
    }
    // The pending activation and focus are dropped whatever the flag says, as a window can be
    // waiting for them without being queued to be shown.
    if (m_resetCurrentWindow == node)
        m_resetCurrentWindow.reset();
    if (m_resetCurrentFocus == node)
        m_resetCurrentFocus.reset();
}

void ShowScheduler::reportWrongFlag(Shared<Node> const& node, char const* file, int line)
{
    // Needs a View: the callers get here only after m_view->isQAActive() returned true.
    m_view->raiseError(QStringLiteral("Wrong node flag(%1) of node %2(%3) in %4:%5")
                           .arg(QLatin1String("getToBeShown"))
                           .arg(node->getId())
                           .arg(QLatin1String(node->getTag()), QLatin1String(file))
                           .arg(line));
}

void ShowScheduler::scheduleResetCurrentWindow(Shared<NWindow> const& window)
{
    // Only one window is remembered, so a later request replaces an earlier one and null cancels
    // it.
    m_resetCurrentWindow = window;
    if (window)
        restartIdleTimer();
}

void ShowScheduler::scheduleResetCurrentFocus(Shared<NWindow> const& window)
{
    // Unlike the activation request, a null window restarts the idle timer here too; with no other
    // work that tick just ends in schedulingPerformed().
    m_resetCurrentFocus = window;
    restartIdleTimer();
}

// ---- Ticks ----------------------------------------------------------------------

void ShowScheduler::timerEvent(QTimerEvent* event)
{
    int const id = event->timerId();
    // Zero marks a stopped timer and must not match an event's id.
    if (id && id == m_idleTimerId) {
        if (mayAct())
            checkActions();
        else
            restartIdleTimer();
    } else if (id && id == m_windowTimerId) {
        // Stopped before the work, since showWindows() starts the timer again when a node is still
        // held. emitIfIdle() afterwards sees which of the two cases it was.
        stopTimer(m_windowTimerId);
        checkShowWindows("wintimer");
        emitIfIdle();
    } else {
        QObject::timerEvent(event);
    }
}

// An empty queue lets the pass run at once. A busy one is waited for until
// its posted-event count stops changing (a queue that does not drain) or
// 100 ms have passed.
bool ShowScheduler::mayAct()
{
    if (!hasPendingEvents()) {
        m_waitStart = QTime();
        return true;
    }
    // Events can be pending while the posted count is zero, for instance those from the window
    // system. Then the count says nothing and only the clock below decides.
    int const posted = int(qGlobalPostedEventsCount());
    if (posted != 0) {
        // With 7 posted events at one tick and 7 at the next, the queue counts as one that does
        // not drain and the pass runs. With 7 and then 5, the 5 is remembered and the wait goes
        // on.
        if (posted == m_rememberedPostedCount) {
            m_rememberedPostedCount = 0;
            m_waitStart = QTime();
            return true;
        }
        m_rememberedPostedCount = posted;
    }
    // The first busy tick only notes the time; later ones compare with it. The test is "more than
    // 99", so 100 ms is the first value that ends the wait.
    if (m_waitStart.isValid()) {
        if (m_waitStart.msecsTo(QTime::currentTime()) > busyQueueWaitMs) {
            m_rememberedPostedCount = 0;
            m_waitStart = QTime();
            return true;
        }
    } else {
        m_waitStart = QTime::currentTime();
    }
    return false;
}

void ShowScheduler::checkActions()
{
    // A remote QA controller shows, fixes and activates nothing: its tick goes straight to
    // stopping the timer.
    if (!m_view || m_view->getProgramType() != View::QARemoteController) {
        // Showing does not end the pass, so an activation that checkShowWindows() schedules can be
        // applied in this same tick. The branches below return without stopping the idle timer,
        // which leaves the remaining work to a later tick.
        if (!m_nodesToBeShown.isEmpty())
            checkShowWindows("idle");
        if (!m_widgetsToBeFixed.isEmpty()) {
            fixWidgets();
            return;
        }
        if (m_resetCurrentWindow) {
            // The member is cleared before the call, so a request made during the call is kept,
            // and the local copy holds on to the window meanwhile.
            Shared<NWindow> const window = m_resetCurrentWindow;
            m_resetCurrentWindow.reset();
            window->resetCurrentWindow();
            return;
        }
        if (m_resetCurrentFocus) {
            Shared<NWindow> const window = m_resetCurrentFocus;
            m_resetCurrentFocus.reset();
            window->resetCurrentFocus();
            return;
        }
    }
    // Reached when no fix, activation or focus is left. Held nodes may still be queued; the window
    // timer looks after those.
    stopTimer(m_idleTimerId);
    emitIfIdle();
}

// ---- Showing --------------------------------------------------------------------

void ShowScheduler::checkShowWindows(char const* reason)
{
    if (!showWindows(reason) || !m_view)
        return;
    // Showing other windows can change which one is active, so the current window, if visible,
    // gets its activation applied again.
    Shared<Node> const current(m_view->getCurrentWindowNode());
    if (current && current->getMainWidget() && current->getMainWidget()->isVisible())
        scheduleResetCurrentWindow(Shared<NWindow>(current));
}

bool ShowScheduler::isHeld(Node* node) const
{
    if (!m_view || !m_view->getFunctionCallNode())
        return false;
    // An invalid creation time means the node is not held. While a call is pending, a node 300 ms
    // old waits and one of 800 ms is shown.
    QTime const created = creationTime(node);
    return created.isValid() && created.msecsTo(QTime::currentTime()) < functionCallHoldMs;
}

bool ShowScheduler::showWindows(char const* /*reason: a label of the caller*/)
{
    int const before = m_nodesToBeShown.size();
    if (before == 0)
        return false;
    // Done for the whole queue before any node is shown or held back, so a held MDI child comes up
    // maximized as well when its turn comes.
    spreadMaximizedMDIChildren();
    // The loop walks a copy because entries are removed from the member on the way.
    QList<Shared<Node>> const queued = m_nodesToBeShown;
    for (Shared<Node> const& node : queued) {
        char const* tag = node->getTag();
        if ((tag == NName::NodeUserInterface || tag == NName::NodeWindow) && isHeld(node.node())) {
            restartWindowTimer();
            continue;
        }
        if (tag == NName::NodeUserInterface)
            showNode(node.node());
        else if (tag == NName::NodeWindow)
            showWindowNode(node.node());
        // Reached also by nodes for which nothing could be shown, for example without a main
        // widget; they leave the queue instead of being tried forever. Held nodes skip this and
        // keep both flag and entry.
        node->flags().scheduledToBeShown = false;
        m_nodesToBeShown.removeOne(node);
    }
    // An unchanged length is taken as "nothing shown". With three nodes queued and one held, two
    // leave and the result is true.
    if (m_nodesToBeShown.size() == before)
        return false;
    // Shown at their saved size, the start menu's docks may now shrink.
    if (m_view && m_view->getStartMenu())
        m_view->getStartMenu()->freeDockSize();
    // No held node is left to retry. In a pass of the idle timer that timer still runs, so the
    // signal waits until checkActions() stops it.
    if (m_nodesToBeShown.isEmpty() && m_windowTimerId) {
        stopTimer(m_windowTimerId);
        emitIfIdle();
    }
    return true;
}

void ShowScheduler::showNode(Node* node)
{
    QWidget* widget = node->getMainWidget();
    if (!widget)
        return;
    Utilities::sendResizeEvents(widget, true);
    node->showWidget();
    node->raiseAndSetActive(widget, widget);
}

// Maximized MDI children come up maximized together: once one of the
// queued children is, all of them are.
void ShowScheduler::spreadMaximizedMDIChildren()
{
    // The cast gives null for a missing main widget or one of another class, so the loops below
    // pass over such nodes.
    auto mdiChild = [](Shared<Node> const& node) {
        auto* main = qobject_cast<WMainWindow*>(node->getMainWidget());
        return main && main->isMDIChild() ? main : nullptr;
    };
    bool any = false;
    for (Shared<Node> const& node : qAsConst(m_nodesToBeShown)) {
        WMainWindow* main = mdiChild(node);
        any = any || (main && main->isMaximizedPending());
    }
    if (!any)
        return;
    for (Shared<Node> const& node : qAsConst(m_nodesToBeShown)) {
        if (WMainWindow* main = mdiChild(node))
            main->setMaximized(true);
    }
}

void ShowScheduler::showWindowNode(Node* node)
{
    auto* window = dynamic_cast<NWindow*>(node);
    QWidget* widget = node->getMainWidget();
    if (!window)
        return;
    // An MDI child shows its frame: the sub-window, or the tab area's page.
    QWidget* target = widget && window->isMDIChild() ? widget->parentWidget() : widget;
    if (!target)
        return;
    Utilities::sendResizeEvents(target, true);
    // A stored size with a side below 1 counts as not stored, and the size hint takes its place.
    QSize size = window->getStoredFormSize();
    if (size.width() < 1 || size.height() < 1)
        size = target->sizeHint();
    auto* main = qobject_cast<WMainWindow*>(widget);
    if (main) {
        // Each side is limited by itself: 3000x700 under a maximum of 1920x1080 becomes 1920x700.
        size = size.boundedTo(QSize(main->getMaxWidth(), main->getMaxHeight()));
    }
    if (main && (main->isMaximizedPending() || main->isMinimizedPending())) {
        // A top-level window gets its normal size even when it comes up maximized or minimized;
        // the frame of an MDI child is left as it is.
        if (!window->isMDIChild())
            target->resize(size);
        if (main->isMaximizedPending()) {
            // A top-level window restores its maximized state itself when it
            // is shown; an MDI child shows maximized when it is current.
            if (window->isMDIChild() && m_view && m_view->getCurrentWindowNode() == Shared<Node>(node))
                target->showMaximized();
            else
                target->setVisible(true);
        } else {
            target->showMinimized();
        }
    } else {
        if (size.width() >= 1 && size.height() >= 1)
            target->resize(size);
        target->setVisible(true);
    }
    // Puts the frame above its siblings, so the MDI child shown last lies on top.
    if (window->isMDIChild())
        target->raise();
    // Set only once a target was shown; the early returns above leave the flag alone.
    node->flags().showStateApplied = true;
}

void ShowScheduler::fixWidgets()
{
    // Oldest first; a visible push button or image view keeps the size it
    // took, every other widget its size hint.
    for (int i = m_widgetsToBeFixed.size() - 1; i >= 0; --i) {
        // New entries are put at the front, so counting down from the end handles them in the
        // order they were added.
        SizeFixable* fixable = m_widgetsToBeFixed.at(i);
        QWidget* widget = fixable->getWidget();
        bool const measured = fixable->isMeasuredSize() && widget->isVisible();
        if (measured)
            widget->adjustSize();
        QSize const size = widget->size();
        // A measured widget that came out at 80x24 is recorded with that size. If either side is
        // zero, the size hint is recorded instead.
        fixable->recordFixedSize(measured && size.width() > 0 && size.height() > 0 ? size : widget->sizeHint());
        if (measured)
            widget->updateGeometry();
    }
    m_widgetsToBeFixed.clear();
}

void ShowScheduler::addWidgetToBeFixed(SizeFixable* widget)
{
    // The list holds plain pointers, so a widget that dies while queued has to be taken out first
    // with unscheduleWidget(). The registry set here gives it the object to call.
    widget->setRegistry(this);
    m_widgetsToBeFixed.removeOne(widget);
    m_widgetsToBeFixed.prepend(widget);
    restartIdleTimer();
}

bool ShowScheduler::unscheduleWidget(SizeFixable* widget)
{
    return m_widgetsToBeFixed.removeOne(widget);
}

QTime ShowScheduler::creationTime(Node* node) const
{
    // Only windows and user interface roots have a creation time. Any other node gets an invalid
    // one, which isHeld() takes as "do not hold".
    if (auto const* window = dynamic_cast<NWindow const*>(node))
        return window->getCreationTime();
    if (auto const* root = dynamic_cast<NUserInterface const*>(node))
        return root->getCreationTime();
    return QTime();
}

#include "moc_showscheduler.cpp"
