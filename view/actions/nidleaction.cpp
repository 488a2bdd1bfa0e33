/*
 * Performs an action after a stretch without input, with one timer and an event filter on the
 * application object. createWidget() registers the action and installs the filter. A new timeout,
 * mouse or key input and a fired timer lead to restartTimer(), which stops the running timer
 * before it starts another. When the timer fires, the action is skipped if keys are pending or a
 * dialog is open, and restartTimer() follows either way. destroy() ends the timer and the filter
 * before it unregisters the action.
 */
#include "view/actions/nidleaction.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/wmainwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QTimerEvent>
#include <QWidget>

#include <limits>

NIdleAction::NIdleAction(View* view, Shared<Node> const& parent, int id)
    : AuiIdleAction(view, parent, id)
{
}

NIdleAction::~NIdleAction()
{
    // A node released without destroy() must not leave its filter behind.
    removeFilter();
}

Node* NIdleAction::buildNode(View* view, Shared<Node> const& parent, int id)
{
    return new NIdleAction(view, parent, id);
}

int NIdleAction::timeoutToMs(QString const& seconds)
{
    qint64 const limit = std::numeric_limits<int>::max();
    QString const text = seconds.trimmed();
    bool ok = false;
    qint64 const value = text.toLongLong(&ok);
    if (!ok) {
        // More digits than a 64-bit number holds is still a long wait.
        static QRegularExpression const digits(QStringLiteral("^\\+?[0-9]+$"));
        // Text that toLongLong() refused gets here: a row of twenty nines gives the cap, while
        // "abc", "1.5" and an empty text give 0.
        return digits.match(text).hasMatch() ? int(limit) : 0;
    }
    if (value <= 0)
        return 0;
    // The test comes before the product so that the result fits an int: 2147483 seconds give
    // 2147483000 ms, and 2147484 seconds give the cap of 2147483647.
    return value > limit / 1000 ? int(limit) : int(value * 1000);
}

void NIdleAction::createWidget()
{
    View* view = getView();
    if (!view)
        return;
    view->getActionManager()->addAction(Shared<ActionNode>(this));
    if (Shared<NUserInterface> const root = view->getMainNode())
        root->addIdleAction(Shared<Node>(this));
    if (!m_filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filterInstalled = true;
    }
    initializeAUITimeout();
}

void NIdleAction::updateAttribute(char const* name, QString const& value)
{
    if (name != NAttr::Timeout)
        return;
    m_timeoutMs = timeoutToMs(value);
    restartTimer();
}

void NIdleAction::stopTimer()
{
    if (!m_timerId)
        return;
    if (TimerManager* timers = getView() ? getView()->getTimerManager() : nullptr) {
        timers->killTimer(m_timerId, __FILE__, __LINE__);
    } else {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void NIdleAction::restartTimer()
{
    View* view = getView();
    Shared<NUserInterface> const root = view ? view->getMainNode() : Shared<NUserInterface>();
    // The initial -1 and the 0 of an unusable timeout both fail this test, and a missing root node
    // counts as not busy.
    bool const mayRun = view && m_timeoutMs > 0 && (!root || !root->isBusy());
    stopTimer();
    if (!mayRun)
        return;
    TimerManager* timers = view->getTimerManager();
    m_timerId = timers ? timers->startTimer(this, m_timeoutMs, __FILE__, __LINE__, false) : startTimer(m_timeoutMs);
}

bool NIdleAction::belongsToThisProgram(QWidget* receiver) const
{
    // The view is used without a test here, as eventFilter() has already made sure there is one.
    View* view = getView();
    auto* top = qobject_cast<WMainWindow*>(receiver->window());
    if (top && top->getView() == view)
        return true;
    // A child program's windows sit inside its container's main window:
    // the nearest main window up the chain tells whose input it is.
    if (view->getProgramType() != View::ChildProgram)
        return false;
    // The walk stops at the first main window, so input in the container outside the child's own
    // main window does not count.
    for (QWidget* widget = receiver; widget; widget = widget->parentWidget()) {
        if (auto* main = qobject_cast<WMainWindow*>(widget))
            return main->getView() == view;
    }
    return false;
}

bool NIdleAction::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;
    default:
        return false;
    }
    // With no timer running, input starts none. The widget test must come before the static_cast
    // below.
    if (!m_timerId || !getView() || !watched->isWidgetType())
        return false;
    if (belongsToThisProgram(static_cast<QWidget*>(watched)))
        restartTimer();
    // False lets the event go on to its receiver; the filter just watches.
    return false;
}

void NIdleAction::timerEvent(QTimerEvent* event)
{
    View* view = getView();
    if (view && m_timerId && event->timerId() == m_timerId) {
        // Once per quiet period.
        stopTimer();
        Shared<NUserInterface> const root = view->getMainNode();
        bool const dialogUp = root && root->testFlag(NUserInterface::DialogOpen);
        if (!view->getControllerUI()->keysPending() && !dialogUp)
            perform();
        // The next count starts after the action, and none starts if performing it left the root
        // node busy.
        restartTimer();
    }
    QObject::timerEvent(event);
}

void NIdleAction::perform()
{
    View* view = getView();
    Shared<Node> const& parent = getParent();
    // The action itself always reports active, so the parent's state decides.
    if (view && parent && parent->getAUIActive())
        view->getControllerUI()->actionPerformed(Shared<Node>(this));
}

void NIdleAction::removeFilter()
{
    if (m_filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_filterInstalled = false;
}

void NIdleAction::destroy()
{
    stopTimer();
    removeFilter();
    if (View* view = getView()) {
        view->getActionManager()->removeAction(Shared<ActionNode>(this));
        if (Shared<NUserInterface> const root = view->getMainNode())
            root->removeIdleAction(Shared<Node>(this));
    }
    AuiIdleAction::destroy();
}
