/*
 * Plays the inputs of test runs one at a time from a queue shared by the Views of the process. A
 * producer appends an event, checkPlaying asks a View's TimerManager for a tick, and timerEvent
 * lets timerfunc play the head of the queue and schedule the next tick. While a tick is pending,
 * m_TimerId names it and m_View is the View whose TimerManager holds it, so the tick must be
 * killed before m_View changes. m_Events owns the queued events; one that leaves the queue while
 * its handler still runs moves to m_PendingActiveEvents and is deleted later. Errors are
 * collected, reported to the View and shown in a box that does not stop the player.
 */
#include "controller/qa/qaeventplayer.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/qaeventpairs.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QRegExp>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>

void qaTrace(QString const& text)
{
    // The text goes in as an argument of "%s", so a percent sign in a token or a widget name is
    // not read as a format. Callers build the text even when tracing is off.
    if (g_QADebug)
        qDebug("%s", qPrintable(text));
}

namespace {

QAEventPlayer* qaEventPlayer = nullptr;

// Lines for whoever debugs a test run; never seen by the test program.
QString describe(QObject const* object)
{
    // A button named okButton gives "okButton(QPushButton)"; null gives "0", so callers need not
    // test first.
    return object ? QStringLiteral("%1(%2)").arg(object->objectName(), QLatin1String(object->metaObject()->className()))
                  : QStringLiteral("0");
}

// Searches at all depths but does not match the root itself. It asks for QObject, so actions and
// other objects that are no widgets are hits too; a null root gives an empty list, which sends
// lookup on to its next place.
QList<QObject*> named(QWidget* root, QString const& name)
{
    return root ? root->findChildren<QObject*>(name) : QList<QObject*>();
}

} // namespace

// ---- Events ----------------------------------------------------------------------

QAEvent::QAEvent(int type, View* view, int delay, QString const& name)
    : type(type)
    , view(view)
    , delay(delay)
    , name(name)
{
}

// The queue deletes the derived events through QAEvent pointers, which needs the virtual
// destructor.
QAEvent::~QAEvent() = default;

// startInfo stays null here. As long as it does, timerfunc waits `interval` rather than `delay`
// before this token.
QAKeyOrMouseEvent::QAKeyOrMouseEvent(View* view, int delay, QString const& name, QWidget* rootWidget, int interval)
    : QAEvent(KeyOrMouse, view, delay, name)
    , rootWidget(rootWidget)
    , interval(interval)
{
}

// The text travels in `name`; handleSpecialEvent passes it on from there.
QAPlayerVMEvent::QAPlayerVMEvent(View* view, int delay, QString const& text)
    : QAEvent(PlayerVM, view, delay, text)
{
}

// ---- The player ------------------------------------------------------------------

QAEventPlayer* QAEventPlayer::instance()
{
    if (!qaEventPlayer)
        qaEventPlayer = new QAEventPlayer;
    return qaEventPlayer;
}

QAEventPlayer* QAEventPlayer::existing()
{
    return qaEventPlayer;
}

QAEventPlayer::~QAEventPlayer()
{
    // Deletes the leading events that are no longer in use, with a trace; the two calls below then
    // delete the rest whatever their `active` flag says.
    removePendingActiveEvents();
    qDeleteAll(m_PendingActiveEvents);
    qDeleteAll(m_Events);
    if (qaEventPlayer == this)
        qaEventPlayer = nullptr;
}

bool QAEventPlayer::acceptsInput(View const* view)
{
    // Asked when an event is queued and again at each tick, because a View can end or raise an
    // error while its events wait.
    if (!view || view->isEnded() || view->isApplicationEnded() || view->isQAErrorRaised())
        return false;
    Shared<NUserInterface> const& root = view->getMainNode();
    return root && !root->flags().tearDown && !root->flags().destroying;
}

// A refused View may hold the pending tick: it is released, so that the
// events of other Views do not wait for a tick that never comes.
bool QAEventPlayer::checkView(View* view)
{
    if (!acceptsInput(view)) {
        if (view && m_View == view) {
            killPendingTick();
            m_View = nullptr;
            // `playing` is cleared first so that it stays false if checkPlaying finds no
            // TimerManager. The new head may belong to the refused View as well; timerfunc drops
            // such events before it plays one.
            if (playing && !m_Events.isEmpty()) {
                playing = false;
                checkPlaying(m_Events.first()->view, m_Events.first()->delay);
            }
        }
        return false;
    }
    // Disconnecting first keeps a single connection per View. Without it each queued event would
    // add one, and removeView would run that many times when the View goes.
    disconnect(view, &View::viewDeleted, this, &QAEventPlayer::removeView);
    connect(view, &View::viewDeleted, this, &QAEventPlayer::removeView);
    return true;
}

void QAEventPlayer::addVMEvent(View* view, int delay, QString const& text)
{
    if (checkView(view))
        appendAndCheckPlaying(new QAPlayerVMEvent(view, delay, text));
}

bool QAEventPlayer::appendAndCheckPlaying(QAEvent* event)
{
    // The queue owns the event from here on. The result tells whether this call started a tick,
    // not whether the event was queued.
    m_Events.append(event);
    return checkPlaying(event->view, event->delay);
}

bool QAEventPlayer::checkPlaying(View* view, int delay)
{
    // A pending tick will reach the new event in its turn. When `playing` is set but no tick is
    // due, as while a step is being played, the call goes on and starts one, which timerfunc then
    // respects.
    if (playing && m_TimerId != 0)
        return false;
    // A tick left over from a play that has ended is killed while m_View still names its holder;
    // the lines below overwrite both.
    if (!playing && m_TimerId != 0 && m_View)
        killPendingTick();
    m_TimerId = 0;
    m_View = view;
    TimerManager* timers = view ? view->getTimerManager() : nullptr;
    // Without a TimerManager no tick can start. The event stays queued and `playing` keeps its
    // value.
    if (!timers)
        return false;
    // A delay of 499 becomes an idle callback and 500 a real timer. timerEvent recognizes either
    // by the id stored here.
    if (delay < 500) {
        m_TimerId = timers->doWhenIdle(this, __FILE__, __LINE__);
        qaTrace(QStringLiteral("started playing of QAEventPlayer with idle timerId:%1").arg(m_TimerId));
    } else {
        m_TimerId = timers->startTimer(this, delay, __FILE__, __LINE__);
        qaTrace(QStringLiteral("started playing of QAEventPlayer with timerId:%1 delay:%2").arg(m_TimerId).arg(delay));
    }
    playing = true;
    m_NoFocusRetries = 0;
    return true;
}

void QAEventPlayer::killPendingTick()
{
    // Works through m_View, so callers clear or change m_View only afterwards. With no View or no
    // TimerManager the id is just forgotten.
    if (m_TimerId != 0 && m_View && m_View->getTimerManager())
        m_View->getTimerManager()->killTimer(m_TimerId, __FILE__, __LINE__);
    m_TimerId = 0;
}

// `idleBelow`: the pause from which a real timer is worth it.
void QAEventPlayer::scheduleTick(View* view, int pause, int idleBelow)
{
    m_View = view;
    TimerManager* timers = view ? view->getTimerManager() : nullptr;
    if (!timers)
        return;
    // With idleBelow 300, a pause of 299 waits for the next idle callback and a pause of 300
    // starts a timer. The old id is overwritten without being killed, so no tick may be pending on
    // entry.
    m_TimerId = pause < idleBelow ? timers->doWhenIdle(this, __FILE__, __LINE__)
                                  : timers->startTimer(this, pause, __FILE__, __LINE__);
}

void QAEventPlayer::finishPlaying()
{
    qaTrace(QStringLiteral("all QAEventPlayer Events finished"));
    killPendingTick();
    playing = false;
    m_View = nullptr;
}

// Drops the head whoever it belongs to. An event still in use is parked instead of deleted,
// because a handler further up the call stack holds a pointer to it.
void QAEventPlayer::removeFirstEvent()
{
    removePendingActiveEvents();
    if (m_Events.isEmpty())
        return;
    QAEvent* head = m_Events.takeFirst();
    if (head->active) {
        qaTrace(QStringLiteral("QAEventPlayer::removeFirstEvent still active:%1").arg(head->name));
        m_PendingActiveEvents.append(head);
    } else {
        delete head;
    }
}

void QAEventPlayer::removePendingActiveEvents()
{
    // Goes from the oldest on and stops at the first event still in use, so finished ones behind
    // it wait for a later call.
    while (!m_PendingActiveEvents.isEmpty()) {
        QAEvent* event = m_PendingActiveEvents.first();
        if (event->active) {
            qaTrace(QStringLiteral("QAEventPlayer::removePendingActiveEvents still active:%1").arg(event->name));
            return;
        }
        qaTrace(QStringLiteral("QAEventPlayer::removePendingActiveEvents remove %1").arg(event->name));
        delete m_PendingActiveEvents.takeFirst();
    }
}

// The View still lives while it announces its end, so a tick its
// TimerManager holds is killed here; events of other Views then get a tick
// of their own.
void QAEventPlayer::removeView(View const* view)
{
    bool const heldTick = m_View == view;
    if (heldTick) {
        killPendingTick();
        m_View = nullptr;
    }
    // The index moves on only past events that stay; after a removal the next event has slid into
    // place i.
    for (int i = 0; i < m_Events.size();) {
        QAEvent* event = m_Events.at(i);
        if (event->view != view) {
            // Takes the View of the first event that stays when no View is set. No tick is held
            // for it yet.
            if (!m_View)
                m_View = event->view;
            ++i;
            continue;
        }
        qaTrace(QStringLiteral("QAEeventPlayer::removeView:remove %1 for view %2 from m_Events").arg(event->name, view->getProcId()));
        // Cleared before the event is parked, so that a handler still running on it can see that
        // its View is gone.
        event->view = nullptr;
        m_Events.removeAt(i);
        if (event->active) {
            qaTrace(QStringLiteral("event %1 was still in use").arg(event->name));
            m_PendingActiveEvents.append(event);
        } else {
            delete event;
        }
    }
    if (m_Events.isEmpty()) {
        // When the tick belonged to another View and events remain, neither branch runs and that
        // tick goes on undisturbed.
        finishPlaying();
    } else if (heldTick && playing) {
        playing = false;
        checkPlaying(m_Events.first()->view, m_Events.first()->delay);
    }
}

// ---- Errors ------------------------------------------------------------------------

void QAEventPlayer::playerError(View* view, QString const& text, View::QAErrorEffect effect)
{
    m_Errors.append(text);
    if (view) {
        // From here on acceptsInput refuses the View: new events are not queued, and timerEvent
        // removes the waiting ones if the next tick was scheduled for this View.
        if (effect == View::QAErrorEffect::EndsInput)
            view->setQAErrorRaised();
        view->raiseError(text, effect);
    }
    // The box opens from the event loop, not within the step that failed. Two errors in one step
    // post showError twice; the first call shows both texts and the second finds the box open.
    if (!errorBoxShown())
        QTimer::singleShot(0, this, &QAEventPlayer::showError);
}

QString QAEventPlayer::getErrors() const
{
    return m_Errors.join(QLatin1Char(' '));
}

void QAEventPlayer::clearErrors()
{
    // Emptying the list also stops a showError that is already posted but has not run: it finds no
    // text and returns.
    m_Errors.clear();
    closeErrorBox();
}

// The person watching a run sees what went wrong without it waiting for
// them: the box closes itself. It takes neither the keyboard nor the
// program's input, and the player goes on while it shows: the next token,
// and a key the person types, go where they would have gone without the
// box (a box that took the focus got the tokens, and an <Enter> pressed
// its button).
void QAEventPlayer::showError()
{
    // An error that arrives while the box is visible does not change its text. It stays in
    // m_Errors and appears in the next box, along with all others since the last clearErrors.
    if (errorBoxShown() || m_Errors.isEmpty())
        return;
    auto* const box = new QMessageBox(QMessageBox::Warning, QStringLiteral("QAEventPlayer Error"), getErrors());
    box->setObjectName(QStringLiteral("_QAEventPlayerError"));
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The timer goes with its box: one closed early must not cut the time
    // of the next.
    QTimer::singleShot(4000, box, &QWidget::close);
    m_ErrorBox = box;
    box->show();
}

bool QAEventPlayer::errorBoxShown() const
{
    // Both tests are needed: a closed box is deleted a little later, so for a while the pointer is
    // still set though nothing is on the screen.
    return m_ErrorBox && m_ErrorBox->isVisible();
}

void QAEventPlayer::closeErrorBox()
{
    if (m_ErrorBox)
        m_ErrorBox->close();
}

// ---- Ticks -------------------------------------------------------------------------

void QAEventPlayer::timerEvent(QTimerEvent* event)
{
    // Skips timers other than the pending tick, such as one that was replaced before it fired.
    if (event->timerId() != m_TimerId)
        return;
    // With the id back at 0, an event queued while the step runs can start a tick through
    // checkPlaying.
    killPendingTick();
    m_View = nullptr;
    // A tick that fires in a nested event loop of a running step is used up here without playing
    // anything, so steps do not overlap.
    if (inTimerFunc)
        return;
    inTimerFunc = true;
    timerfunc();
    inTimerFunc = false;
    // m_View now names the View of the tick just scheduled, if there is one. If the step ended its
    // input, its events go and the tick passes to the next View.
    if (m_View && m_View->isQAErrorRaised())
        removeView(m_View);
}

QWidget* QAEventPlayer::findFocus(QAEvent* head) const
{
    // The order of choice is an open popup menu, the application's focus widget, the focus child
    // at the runtime's current node, then the nearest parent node with a widget.
    QWidget* focus = QApplication::focusWidget();
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        qaTrace(QStringLiteral("event focus set to  activate popup :%1").arg(describe(popup)));
        return popup;
    }
    // The player's own error box takes no token, also where the window
    // system made it the active window: the keys go where the runtime holds
    // the focus.
    if (focus && m_ErrorBox && focus->window() == m_ErrorBox)
        focus = nullptr;
    if (focus)
        return focus;
    // Where the runtime holds the focus, not where the client last asked
    // for it: a window that is not active still keeps its focus child.
    Shared<Node> node = head->view->getCurrentNode();
    if (!node)
        node = head->view->getMainNode();
    if (!node)
        return nullptr;
    // A node without a widget of its own (a table cell's Value, which the
    // table paints) hands the keys to the first parent that has one.
    if (QWidget* widget = node->getMainWidget())
        focus = widget->focusWidget();
    // Also reached when the node has a widget without a focus child. A parent gives its own
    // widget, not the child that has the focus in it.
    for (node = node->getParent(); !focus && node; node = node->getParent())
        focus = node->getMainWidget();
    return focus;
}

void QAEventPlayer::timerfunc()
{
    killPendingTick();
    m_View = nullptr;
    // What the last step posted has been delivered by now.
    QAEventPairs::dropUndelivered();
    // Several events in a row may belong to Views that ended since queueing. Dropping them here
    // means that the code below has a head whose View still takes input.
    while (!m_Events.isEmpty() && !acceptsInput(m_Events.first()->view))
        removeFirstEvent();
    if (m_Events.isEmpty()) {
        qaTrace(QStringLiteral("all QAEventPlayer Events finished"));
        playing = false;
        return;
    }
    QAEvent* head = m_Events.first();
    QWidget* focus = findFocus(head);
    qaTrace(QStringLiteral("QAEventPlayer::timerfunc activeWindow:%1").arg(describe(QApplication::activeWindow())));
    qaTrace(focus ? QStringLiteral("QAEventPlayer::timerfunc focus name: %1, classname: %2")
                      .arg(focus->objectName(), QLatin1String(focus->metaObject()->className()))
                : QStringLiteral("no focus in QAEventPlayer::timerfunc"));
    qaTrace(QStringLiteral("QAEventPlayer::timerfunc; qae->type = %1").arg(head->type));
    if (head->type == QAEvent::KeyOrMouse) {
        bool keep = false;
        // On false nothing more is scheduled here, and the queue is not looked at again in this
        // tick.
        if (!handleKeyOrMouseEvent(focus, keep))
            return;
    } else {
        handleSpecialEvent(head);
    }
    if (m_Events.isEmpty()) {
        finishPlaying();
        return;
    }
    // Read again, because the handler may have deleted the event played and another may now be
    // first.
    head = m_Events.first();
    // A token inside a list with delay 1000 and interval 50 waits 50, which means the next idle
    // callback. With startInfo set it waits the full 1000 on a real timer, as do the other kinds
    // of event.
    int pause = head->delay;
    if (head->type == QAEvent::KeyOrMouse && static_cast<QAKeyOrMouseEvent*>(head)->startInfo.isNull())
        pause = static_cast<QAKeyOrMouseEvent*>(head)->interval;
    // The step may have queued an event and so started a tick already. A second one would
    // overwrite its id, and the first could no longer be killed.
    if (m_TimerId != 0)
        return;
    scheduleTick(head->view, pause, 300);
    qaTrace(QStringLiteral("QAEventPlayer::after end of event check ,startTimer %1, interval:%2")
              .arg(m_TimerId)
              .arg(pause <= 300 ? -1 : pause));
}

// A handler that clears `done` keeps its event at the head of the queue
// for the next tick.
void QAEventPlayer::handleSpecialEvent(QAEvent* event)
{
    // Handlers without a say in `done` are finished after one call, whether or not they achieved
    // anything. An unknown type is dropped the same way, so it cannot block the queue.
    bool done = true;
    switch (event->type) {
    case QAEvent::SendFolder:
        handleSendFolderEvent(static_cast<QASendFolderEvent*>(event));
        break;
    case QAEvent::ActivateContextMenuItem:
        handleActivateContextMenuItemEvent(static_cast<QAActivateContextMenuItem*>(event), done);
        break;
    case QAEvent::PopupGroup:
        handlePopupGroupEvent(static_cast<QAPopupGroupEvent*>(event));
        break;
    case QAEvent::ResizeSplitter:
        handleResizeSplitterEvent(static_cast<QAResizeSplitterEvent*>(event));
        break;
    case QAEvent::WidgetMethod:
        handleWidgetMethod(static_cast<QAWidgetMethod*>(event));
        break;
    case QAEvent::SelectItemViewRow:
        handleSelectItemViewRow(static_cast<QASelectItemViewRow*>(event));
        break;
    case QAEvent::TabWidget:
        handleTabWidgetEvent(static_cast<QATabWidgetEvent*>(event));
        break;
    case QAEvent::PlayerVM:
        qaTrace(QStringLiteral("feed event to VM:%1,procId:%2").arg(event->name, event->view->getProcId()));
        if (ControllerUI* queue = event->view->getControllerUI())
            queue->performQAEvent(event->name);
        break;
    case QAEvent::DragDrop:
    case QAEvent::DragResizeColumn:
    case QAEvent::DragMoveColumn:
        done = handleDragDropEvent(static_cast<QADragDropEvent*>(event));
        break;
    case QAEvent::External:
        done = handleExternalEvent(static_cast<QAExternalEvent*>(event));
        break;
    default:
        break;
    }
    // Removes whatever is first at this moment, so a handler that queues follow-up work must put
    // it behind its own event.
    if (done)
        removeFirstEvent();
}

QString QAEventPlayer::ev2String(int type)
{
    // The texts are not all Qt's own names: MouseMove gives "MouseButtonMove" and Close gives
    // "CloseEvent". Types not listed give "None".
    switch (type) {
    case QEvent::MouseButtonPress: return QStringLiteral("MouseButtonPress");
    case QEvent::MouseButtonRelease: return QStringLiteral("MouseButtonRelease");
    case QEvent::MouseButtonDblClick: return QStringLiteral("MouseButtonDblClick");
    case QEvent::MouseMove: return QStringLiteral("MouseButtonMove");
    case QEvent::KeyPress: return QStringLiteral("KeyPress");
    case QEvent::KeyRelease: return QStringLiteral("KeyRelease");
    case QEvent::Close: return QStringLiteral("CloseEvent");
    case QEvent::Wheel: return QStringLiteral("WheelEvent");
    case QEvent::ContextMenu: return QStringLiteral("ContextMenuEvent");
    default: return QStringLiteral("None");
    }
}

// ---- Widgets of names ----------------------------------------------------------

QWidget* QAEventPlayer::lookup(QWidget* root, View* view, QString const& name, int& row, int& column)
{
    // Reset before the first return, so the caller gets -1 for both also when the lookup fails.
    row = -1;
    column = -1;
    if (!view || view->isClosing())
        return nullptr;
    Shared<NUserInterface> const& uiNode = view->getMainNode();
    if (!uiNode || uiNode->flags().tearDown || uiNode->flags().destroying)
        return nullptr;
    // Each wider place is searched only if the one before had no hit, so a name found below the
    // root hides the same name elsewhere.
    QList<QObject*> found = named(root, name);
    if (found.isEmpty())
        if (QWidget* focus = view->getFocusWidget())
            found = named(focus->window(), name);
    if (found.isEmpty()) {
        if (QWidget* focus = QApplication::focusWidget()) {
            QWidget* outermost = focus;
            // parentWidget also leads from a dialog to the window that owns it, so this search
            // covers the owner and its other dialogs.
            while (outermost->parentWidget())
                outermost = outermost->parentWidget();
            found = named(outermost->window(), name);
        }
    }
    // A single hit is taken without comparing its View. If it is no widget the cast gives null,
    // and no error is raised.
    if (found.size() == 1)
        return qobject_cast<QWidget*>(found.first());
    if (found.isEmpty())
        return nullptr;

    // The same name in several programs or windows: only this View's own,
    // and for a plain program only those in its current window, count.
    Shared<NWindow> const current = view->getCurrentWindowNode();
    bool const byWindow = view->getProgramType() == View::ChildProgram || view->getProgramType() == View::NormalProgram;
    QList<QWidget*> candidates;
    // Hits that are no widgets fall out here: a button and an action both named "save" are two
    // hits but one candidate.
    for (QObject* object : qAsConst(found)) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || View::getViewFromQWidget(widget) != view)
            continue;
        if (byWindow) {
            QWidget* mainWindow = widget;
            // The climb starts at the widget itself. One without a WMainWindow above it is left
            // out for these two program types; for others the View alone decides.
            while (mainWindow && !mainWindow->inherits("WMainWindow"))
                mainWindow = mainWindow->parentWidget();
            if (!mainWindow || !current || current->getMainWidget() != mainWindow)
                continue;
        }
        candidates.append(widget);
    }
    if (candidates.size() == 1)
        return candidates.first();
    // Two or more candidates raise an error that ends the View's input. None at all returns null
    // without an error, which leaves the report to the caller.
    if (candidates.size() > 1)
        playerError(view, QStringLiteral("found more than 1 object for %1:%2 class:%3")
                              .arg(name)
                              .arg(found.size())
                              .arg(QLatin1String(found.last()->metaObject()->className())));
    return nullptr;
}

QWidget* QAEventPlayer::lookupRootWidget(QString const& name, QString& errorText)
{
    QWidget* match = nullptr;
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        QWidget* candidate = nullptr;
        // A top-level widget that bears the name is taken at once, and its children are not
        // searched for a second one.
        if (topLevel->objectName() == name) {
            candidate = topLevel;
        } else {
            QList<QWidget*> const inside = topLevel->findChildren<QWidget*>(name);
            if (inside.size() >= 2) {
                errorText = QStringLiteral("found %1 instances of <ROOT:%2>").arg(inside.size()).arg(name);
                return nullptr;
            }
            if (inside.size() == 1)
                candidate = inside.first();
        }
        if (!candidate)
            continue;
        // The same widget can turn up twice: a dialog is a top-level widget and also a child of
        // the window that owns it. Only a different widget makes the name ambiguous.
        if (match && match != candidate) {
            errorText = QStringLiteral("found at least 2 instances of <ROOT:%1>").arg(name);
            return nullptr;
        }
        match = candidate;
    }
    // errorText is written on failure only; on success it keeps what the caller had in it.
    if (!match)
        errorText = QStringLiteral("did not find widget for <ROOT:%1>").arg(name);
    return match;
}

void QAEventPlayer::addProcIdContext(QObject* object, View* view)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // The property sits on the window, so widgets of one window share it and the last View to send
    // input there wins.
    if (widget && view)
        widget->window()->setProperty("qaProcIdContext", view->getProcId());
}

bool QAEventPlayer::hasEventsOf(View const* view) const
{
    // Looks at the queue alone: an event parked in m_PendingActiveEvents does not count, even
    // while its handler runs.
    for (QAEvent const* event : m_Events) {
        if (event->view == view)
            return true;
    }
    return false;
}

#include "moc_qaeventplayer.cpp"
