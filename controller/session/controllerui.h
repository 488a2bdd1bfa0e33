#ifndef ZEL_CONTROLLERUI_H
#define ZEL_CONTROLLERUI_H

#include "view/tree/node.h"

#include <QHash>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>

class ActionNode;
class AUIConnection;
class NWindow;
class QKeyEvent;
class Replay;
class View;

// The queue of user events of one View. Events wait here until the runtime
// waits for input (no answer to an earlier batch pending); a 0 ms timer then
// sends all of them as one batch. Events name their nodes by id: the queue
// holds no node, so a node that goes leaves nothing behind.
class ControllerUI : public QObject {
    Q_OBJECT
public:
    // Statuses of the DestroyEvent that abandons an application.
    enum DestroyReason {
        InvalidTree = -3,
        TreeError = -4,
        LayoutError = -5,
        ContainerExists = -100,
        ContainerDestroyed = -101,
        ContainerMissing = -102,
        ContainerRenamed = -103
    };

    explicit ControllerUI(View* view, QObject* parent = nullptr);
    ~ControllerUI() override;

    // Queues the change of one attribute; unless forced, a value that equals
    // what the runtime will hold after the queue is sent (the queued value,
    // else the value of the batch still waiting for its answer, else the
    // node's) is not queued and false is answered. A queued change set back
    // to what the runtime holds without it leaves the queue, unless it was
    // forced. Another row asked for (currentRow) while the move to one
    // waits in the queue goes as an event of its own, after it.
    bool sendAttribute(Shared<Node> const& node, char const* name, QString const& value, bool force);
    // Whether a change of the node's attribute waits in the queue, not sent
    // yet: what the runtime answers meanwhile was decided without it.
    bool isQueued(Node const& node, char const* name) const;
    // What the runtime will hold of the node's attribute once what waits is
    // answered: the queued change, else the value of the batch still waiting
    // for its answer, else the node's (so the runtime's own orders count).
    // A request that goes on from the client's last one (the wheel's next
    // offset) counts from here, not from what it asked for before.
    QString requestedValue(Node const& node, char const* name) const;
    // Whether changes of the node's attributes wait in the queue.
    bool holdsChanges(Node const& node) const { return configureIndex(node.getAuiId()) != -1; }
    // The runtime gave the node's attribute a value of its own (an order),
    // or the node left the tree (a null `name`: all of its attributes): what
    // it got of them before no longer counts (answeredValue).
    void runtimeSet(Node const& node, char const* name);
    // The nodes whose attribute changes wait in the queue, in its order.
    QList<Shared<Node>> nodesWithChanges() const;
    // The changes queued for `from` (its value, its caret) now stand for
    // `to`: a cell whose record the runtime's scroll moved to another page
    // row, which `to` shows now. They keep their place in the queue. A null
    // `to` (the record left the page) drops them: no node shows the record
    // they belong to, and sent for `from` they would change another one.
    void moveChanges(Node& from, Node* to);
    void actionPerformed(Shared<Node> const& action);

    // ---- Actions ------------------------------------------------------------
    // The action of the name for the window, else the local action of the
    // name, is performed when it can be; true when something was performed.
    bool actionPerformed(QString const& name, Shared<NWindow> const& window);
    // Queues the "close" action of the window (of no window when the node
    // is no window).
    void closeWindow(Shared<Node> const& node);
    // Resolves a key press to an action and performs it; true when an
    // action took the key.
    bool checkForActionKey(QKeyEvent* event);
    // Local accelerators, the start-menu shortcut, then the accelerator
    // lookup, which fills `action`. True when the key was taken.
    bool checkForActionKeyInt(QKeyEvent* event, Shared<ActionNode>& action);
    void keyPress(QString const& keyName, int nodeId);
    void selectRows(Shared<Node> const& node, QString const& mode, int start, int end);
    bool sendDragDropEvent(Shared<Node> const& node, QString const& type, QString const& key1,
                           QString const& value1, QString const& key2, QString const& value2);
    void performQAEvent(QString const& text);
    void addFunctionCallEvent(QString const& answer);
    // Sends the DestroyEvent at once and stops the queue for good.
    void destroy(DestroyReason reason, QString const& message);
    void sendInterrupt() const;

    void removeEvents(Shared<Node> const& node, bool withAttributes);
    // The focus request of the node when it is the first event queued that
    // may move the focus (those behind it were asked for after it): it
    // leaves the queue (the runtime made the node current meanwhile).
    // Returns whether it did.
    bool dropFirstFocusRequest(Node const& node);
    void tryFlush();
    void flush();

    bool functionCallPending() const { return m_functionCallPending; }
    void setFunctionCallPending(bool pending);
    bool keysPending() const;
    bool hasEvents() const { return !m_events.isEmpty() || !m_functionCallAnswer.isNull(); }
    bool isDestroyed() const { return m_destroyed; }
    // How many batches went to the runtime: what is queued now goes with
    // the next one, and a message of the runtime answers every one sent.
    int sentBatches() const { return m_sentBatches; }
    // Whether a queued event may make another field or row current.
    bool queuesFocusMove() const { return queuedFocusMoves() > 0; }
    // The number (nextSequence) of the event queued last in the queue's
    // order that may make another field or row current (an action's too),
    // among those numbered from `since` on; 0 when none is. Keys typed
    // after it wait for its answer, and its batch ends with it (the record
    // of pending input decides: PendingInput::batchGoes).
    quint64 lastFocusMove(quint64 since = 0) const;
    // The same for any event: the number of the one queued last in the
    // queue's order among those numbered from `since` on; 0 when none is.
    quint64 lastQueued(quint64 since) const;
    // The node's change queued last is one the runtime answers before what
    // the person does next (a field's OnChange): a focus request queued
    // behind it goes with the next batch, as it goes after that answer when
    // the runtime answers at once. Keys and gestures waiting to be replayed
    // wait for that answer too (PendingInput::changeQueued).
    void changeReported(Node const& node);
    // Every event is numbered as it is queued; the number the next one
    // gets. The record of pending input marks with it where a request's
    // events begin and when a key came: the events placed at or behind a
    // mark were queued after it. An event appended is placed at its own
    // number, one put in before later requests where the event before it
    // lies, so a mark never moves, whatever leaves or joins the queue.
    quint64 nextSequence() const { return m_nextSequence; }
    // Events queued from now on go in before the first event placed at or
    // behind `mark` (at the end when none is), each after the one before;
    // 0, or the next batch sent, appends again. What a runtime's answer
    // sets off comes before the requests the person made while the answer
    // was awaited.
    void setInsertionMark(quint64 mark) { m_insertMark = mark; }

    // Type-ahead: keys typed while a batch that may make another field or
    // row current is queued or waits for its answer, or while the runtime
    // is busy, wait in the View's record of pending input, each with the
    // batch it waits for (docs/view.md, "Pending input"). Once the pass
    // that answers it ended they are replayed one per turn of the event
    // loop to what a live key reaches then in the View.
    bool checkKeyEvent(QKeyEvent* event);
    // Replays the keys answered, from the next turn of the event loop on.
    void replayTypeAhead();
    // A page's script that waited for the focus in a loop of its own takes
    // keys only once its call has returned: the keys wait until
    // `resumeTypeAhead`, which replays them on the next turn of the event
    // loop.
    void deferTypeAhead();
    void resumeTypeAhead();
    void transferKeyEventsFrom(ControllerUI& other);
    // A dialog an answer asked for (PendingInput::dialogAsked) was
    // answered: what waited for it goes on.
    void dialogAnswered(int asked);
    // A local action (Cut, Paste, the next field...) made while keys wait:
    // it is held behind them and performed once they were replayed, on the
    // field they went to. True when it was held; false when it acts now.
    bool holdBehindKeys(std::function<void()> perform);
    // Whether the runtime's answer may still make another field or row
    // current (PendingInput::focusOnItsWay): the field the client's own
    // actions would act on is not known before that answer.
    bool focusOnItsWay() const;
    // Whether this View took over another's keys (transferKeyEventsFrom):
    // a window takes over its parent program's keys once.
    bool hasTransferredKeyEvents() const;

    void setReplacementForKeypadDecimal(QString const& text) { m_keypadDecimal = text; }
    int MBStringLength(QString const& text) const;
    QString getCommunicationEncoding() const;
    bool isCommunicationCompressed() const;

    static QString prepareString(QString const& text);
    // A value typed into a password field: the field node or its widget node
    // says so.
    static bool holdsPassword(Node const* node);
    static QString qt2solmarKey(QKeyEvent* event);

protected:
    void timerEvent(QTimerEvent* event) override;
    // Holds the keys typed while the focus is on its way (application-wide,
    // before the widget being left or any filter of its window sees them).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The start-menu key opens the start menu's pop-up tree of a "poptree"
    // window.
    void checkStartMenuKey(Shared<NWindow> const& window);

    enum Kind { Configure = 1, Action = 2, Key = 3, RowSelection = 4, DragDrop = 5, QA = 6 };
    struct Attribute {
        QString name;
        QString value;
        bool secret;
        // Sent even when the runtime holds the value already.
        bool forced = false;
    };
    struct Event {
        Kind kind;
        int nodeId;
        QString text; // key name, QA text, the row text of an action
        QVector<Attribute> attributes;
        // A change the runtime answers before a request behind it.
        bool reportsChange = false;
        // Its number, given as it is queued, and where it lies among the
        // record's marks (nextSequence).
        quint64 sequence = 0;
        quint64 place = 0;
    };
    // The index of the first event placed at or behind the mark; the
    // queue's size when none is.
    static int firstPlacedAt(QList<Event> const& events, quint64 mark);

    // Whether the runtime's answer to the event may make another field or
    // row current: a focus request (its forced cursor), the root's focus, a
    // row move, the keys of the next and previous field, an action (its
    // program may go to another field or scroll the rows).
    static bool movesFocus(Event const& event);
    // A focus request carries a forced cursor of the node asked for.
    static bool isFocusRequest(Event const& event);
    // Whether a key typed now waits, while the runtime's program runs: the
    // record decides (PendingInput::keyWaits).
    bool keysWait() const;
    // How many queued events may move the focus.
    int queuedFocusMoves() const;
    // How many queued events the keys replayed after them wait for: the
    // focus moves, the actions and the page moves (a wheel turn's offset,
    // whose answer moves the current row with the page).
    int queuedAwaitedEvents() const;
    // The replay queued such an event since its key went: the keys behind
    // wait for the batch that carries it (PendingInput::replayQueued).
    void keysWaitForWhatReplayQueued();
    // The key waits in the record (`behindQueued`: behind anything queued,
    // not only a focus move; PendingInput::keyHeld).
    void holdKey(QEvent const* key, bool behindQueued);
    // Where the replay of the View's record stands.
    Replay& replay() const;
    // Whether the widget belongs to the form field asked for last, whose
    // focus request is queued or on its way: a field that took the keyboard
    // focus at the click (a spin box) takes its keys at once, while no
    // other field was asked for after it.
    bool isAskedForFocus(QWidget const* widget) const;
    // Whether a key or gesture of the person made now on the widget waits
    // behind what waits already: the queue's key rule, in this View, not
    // in a pop-up or dialog open over it that takes its input at once.
    bool holdsInputOf(QWidget* widget) const;
    // Whether the person's mouse gesture waits behind the keys held: a
    // press that opens a pop-up (a menu bar's, a right press), one that
    // acts at once on the field still current (a box, a list), a middle
    // press's paste, a wheel turn; what follows a held press (its release,
    // its moves, its double click and context menu) waits with it.
    bool holdsGesture(QWidget* widget, QEvent* event);
    // Whether the widget shows a form field (a press there asks for it).
    bool isFieldWidget(QWidget const* widget) const;
    // Whether the held press answered next, made on a field, waits for a
    // modal dialog of the View that its batch's answer opened or asked for
    // to be answered (heldActionWaits).
    bool pressAwaitsDialog() const;
    // Whether a press on the widget clicks again the box or radio item asked
    // for last, whose first click waits whole for the grant.
    bool clicksAgain(QWidget const* widget) const;
    // Whether the widget shows a Button of the View (the nearest node up
    // its parents): a push button placed on a form, not a field's.
    bool isButtonNode(QWidget const* widget) const;
    // Plays a held mouse gesture again through the platform's path, as
    // the person made it (a press gives the focus, opens a menu, a right
    // press its context menu).
    void replayGesture(QWidget* receiver, QEvent const* gesture);
    // Whether the widget lies in a dialog or pop-up open over the session
    // (a front call's dialog, a message box, a list, a menu): it takes
    // the keys typed into it at once, unless held keys that go there wait.
    static bool isOpenOver(QWidget const* widget);
    // What a live key reaches now in this View: the grabber, the pop-up's
    // focus, the focus widget when it lies in the View's current window or
    // in a dialog the answer to the key's batch opened, the View's own
    // (viewKeyTarget) while the person is in a window of no View; null when
    // the focus is elsewhere (another View's window, a window not active
    // yet, a dialog opened before that answer).
    QWidget* keyTarget() const;
    // What a key reaches in the View while the person is in a window of no
    // View: the focus widget of the View's current window.
    QWidget* viewKeyTarget() const;
    // Whether a modal dialog of no View (zel's About box, its shortcut
    // wizard) is open: it blocks every View's windows.
    static bool ownDialogBlocks();
    // Whether the next thing to replay is a gesture that zel's own modal
    // dialog keeps from its window: it waits until the dialog closed.
    static bool gestureAwaitsOwnDialog(QEvent const* next);
    // A modal dialog of this View showed: the record notes the answer that
    // opened it.
    void noteDialogShown(QWidget* widget);
    // Whether answered keys are being replayed: the queue sends nothing
    // meanwhile, so that what they type goes first.
    bool replaysKeys() const;
    // Replays the first key answered, if any, and asks for the next turn.
    void replayNextKey();
    void scheduleReplayTurn();
    void append(Event event);
    // Takes the attribute out of the queued ConfigureEvent at `index`, and
    // the event out of the queue once it carries nothing.
    void dropQueuedAttribute(int index, QString const& name);
    int configureIndex(int nodeId) const;
    // The node's queued ConfigureEvent that a change made now joins: its
    // last one (a row move, a field asked for again after another, makes
    // one of its own), before the insertion mark while one is set; for a
    // forced change (a request's caret) none before an event that may move
    // the focus (a request, a row move, a Tab, an action), which the request
    // goes after; -1 when none.
    int joinedIndex(int nodeId, bool forced) const;
    static QString record(Event const& event, bool masked);
    // Hands the event, as it goes (`event`) and as it was queued, to the
    // recording of the QA automation.
    void recordForQA(Event const& queued, Event const& event) const;
    void validateCurrentValue();
    // What the runtime holds of the attribute once it has answered the batch
    // on its way: while that answer is awaited, the value the batch carries;
    // otherwise the node's, which the answer brought up to date.
    QString answeredValue(Node const& node, char const* name) const;
    // The same, but a form field's value or caret that the runtime got and
    // set nothing of its own for since counts as held: what decides whether
    // a change is handed in (sendAttribute), not what the field shows.
    QString heldByRuntime(Node const& node, char const* name) const;
    // The node's last change of the attribute in the queue, else `otherwise`.
    QString lastQueuedValue(Node const& node, char const* name, QString const& otherwise) const;
    AUIConnection* connection() const;
    bool canSend() const;

    // An action made with the mouse while keys wait, held behind them.
    class HeldAction;
    static bool isHeldAction(QEvent const* event);
    // The held action or gesture waits: its runtime is not interactive.
    bool heldActionWaits(QEvent const* event) const;
    // The runtime waits for the person's input (its root's runtimeStatus).
    bool isInteractive() const;
    // The events the application filter looks at: a widget's shows, focus
    // and the person's input.
    static bool isWatchedEvent(QEvent::Type type);
    // A held mouse gesture: a press, release, move or wheel turn.
    static bool isGesture(QEvent const* event);
    // Queues the action (a held one once its keys were replayed): the field
    // that holds the focus hands in its value first.
    void appendAction(Event event);
    // An action event queued before an answer that made its action (or its
    // view's actionActive) inactive goes nowhere, as a click on it would
    // now: the queue sends only what `takesActionEvent` still lets through.
    void dropInactiveActions();

    // An action event: the action's idRef, the view it was clicked through.
    Event actionEvent(Shared<Node> const& action, Shared<Node> const& clickedView) const;
    // The key event as the event of the action bound to its key, when one
    // is; the key itself otherwise.
    Event resolveKey(Event const& key) const;

    View* m_view;
    QList<Event> m_events;
    // The attribute values of the last batch sent, by node id and name.
    QHash<QPair<int, QString>, QString> m_sentValues;
    // The values and carets of form fields that the runtime got and has not
    // set since, by node id and name. The runtime takes a field's input into
    // its own copy of the form and sends back only what it changes: an answer
    // that says nothing of them leaves them as the client sent them, so the
    // field does not hand them in again whether the person goes on before
    // the answer or after it.
    QHash<QPair<int, QString>, QString> m_heldByRuntime;
    // The key name of the key press that triggers the action being performed.
    QString m_pendingKeyName;
    QString m_functionCallAnswer;
    QString m_keypadDecimal;
    int m_flushTimer = 0;
    int m_sentBatches = 0;
    quint64 m_nextSequence = 1;
    quint64 m_insertMark = 0;
    bool m_functionCallPending = false;
    bool m_destroyed = false;
    // The timer of the replay's next turn.
    int m_replayTimer = 0;
};

#endif
