#ifndef ZEL_PENDINGINPUT_H
#define ZEL_PENDINGINPUT_H

#include "controller/session/replay.h"
#include "view/tree/node.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ControllerUI;
class KeptClick;
class QEvent;
class QMouseEvent;
class QWidget;

// What a person did to a field, cell or row that was not current, waiting
// for the runtime to answer the request it made: the focus requests, the
// presses to replay as clicks (a box, a radio item, a combo box, a button,
// a bitmap, a cell's editor), the context menus and the keys typed. Each
// is entered with the event batch that carries its request (the one the
// queue sends next) and is settled only by the render pass that answers
// that batch: granted (the runtime made its node current), a press acts
// once; refused, it is dropped. A later press by the person ends the
// gestures it replaces (those of its own node, and any menu still
// waiting), never the ones of other fields still on their way. One record
// per View (`View::pendingInput`).
//
// A field kind enters its press with `pressed` before it asks for the focus
// and hands the release to `released`; once current (its setFocus, or the
// cell editor its table opens) it asks `grantedClick` for the click to
// replay. Nothing else is kept by the kinds themselves.
class PendingInput : public QObject {
    Q_OBJECT
public:
    explicit PendingInput(ControllerUI* queue, QObject* parent = nullptr);
    ~PendingInput() override;

    // ---- Entering what waits --------------------------------------------------
    // The focus request of the node (a field, a table cell, or a table or
    // screen array for a row) is being queued.
    void requested(Shared<Node> const& node);
    // A press on the node, which is not current; its request is queued
    // next. The press (its mouse button, where it lay, the widget pressed,
    // whose window's blocking means its release will never come) is kept to
    // be replayed once the node is current. A kept press of the node asked
    // for last ends: the new one takes its place and waits for the same
    // answer. One kept before another node was asked for stays, and the new
    // one waits for the request made now.
    KeptClick& pressed(Shared<Node> const& node, QMouseEvent const* press, QWidget* widget);
    // A click on a button of the node, which is not current, done already:
    // it acts once the node is current.
    void clicked(Shared<Node> const& node);
    // A mouse button came up: true when it ends a kept press, which then
    // spends it (the widget never saw the press).
    bool released(QMouseEvent const* release);
    // A context menu of the node (the node the runtime must make current: a
    // field, or a table or screen array for a row) that opens once the
    // request queued last is granted, and is dropped when it is refused or
    // when the person presses a mouse button first.
    void menuAsked(Shared<Node> const& target);

    // A key (a key press or release, or an input method's composed text)
    // that has to wait (the queue's key filter decides): one the person
    // typed while a batch that may move the focus was on its way, or while
    // the queue could not send, or the key being replayed (or a copy a
    // widget sends on for it: `Replay::isReplayedKey`), which has to wait
    // again as a key typed now would (an action key whose runtime is busy).
    // A key typed belongs to the request queued last when it came. It
    // waits for the batch that carries that request: the next one while a
    // focus move is queued (`behindQueued`: while anything is), which then
    // ends with that request, so that what the person does next goes with
    // the batch after; else the one sent last. It is replayed, in order,
    // once the pass that answers that batch ended. The replayed key comes
    // first again, and the keys behind it wait at least as long.
    void keyHeld(QEvent const* key, bool behindQueued);
    // An action the person made with the mouse (a button, a tool bar or
    // menu item) while keys wait, or a local one while a key typed now
    // would wait: it goes after them, as an action key typed then does,
    // and after the answer a key typed now would wait for. The queue's own
    // event, handed back in the order made, with the keys.
    void actionHeld(std::unique_ptr<QEvent> action);
    // A mouse gesture the person made while keys wait (a press, its
    // release, a wheel turn), a press while a key typed now would wait, or
    // one behind a press that opens a pop-up once granted, aimed at
    // `receiver`: it goes after them, and is played again there once they
    // were replayed (a double click's second press as the press it was).
    // The moves and the release of a selection held (below) go with it.
    void gestureHeld(QEvent const* gesture, QWidget* receiver);

    // ---- A selection made before the answer ------------------------------------
    // A left press of the person on the widget, and its release: a press
    // that asks for a field, row or cell that takes text puts the caret
    // there once granted, and the person may go on to select from it.
    void leftPressed(QMouseEvent const* press, QWidget* widget);
    void leftReleased(QMouseEvent const* release);
    // The person goes on from that press on the same widget: a move with
    // the button held (a drag) or a double click. When the press asked for
    // a field, row or cell that takes text and its answer has not come,
    // the selection waits for that answer with what the press asked, and
    // true is returned: the drag's moves, or the double click's two clicks
    // (the first one again, so that the platform makes the double click
    // again), are entered behind what waits, and the moves and release
    // that follow go with them (gestureHeld). Once the runtime granted the
    // request they are played again on it, before the keys typed after
    // them; refused, they are dropped with it.
    bool selectionGoesOn(QMouseEvent const* event, QWidget* widget);
    // A left press on the cell or row `node` asked for last, while a whole
    // click (its kept press and release) waits there for the answer:
    // answered at once, it lands on that node once current. It waits as a
    // selection does, with its release, moves and double click, and is
    // made again once the runtime granted the node (where the node's record
    // shows then), after the first click acted; refused, it is dropped with
    // it. True when it waits.
    bool pressFollowsClick(QMouseEvent const* press, Shared<Node> const& node);

    // ---- Asking ---------------------------------------------------------------
    // The node whose request was queued last and waits for its answer;
    // null when none waits.
    Shared<Node> lastRequest() const;
    // Whether a request of the node waits for its answer.
    bool isRequested(Node const* node) const;
    // Whether a request of the table or screen array `rows`, or of a cell
    // or row field of it other than `besides`, waits for its answer: the
    // runtime will hold another row than the one shown.
    bool asksForRowOf(Node const* rows, Node const* besides = nullptr) const;
    // Whether a press of the node (of that mouse button, when one is named)
    // waits for the runtime's answer.
    bool isPressed(Node const* node, Qt::MouseButton mouseButton = Qt::NoButton) const;
    // Whether a click of a button of the field (a box, a radio item) waits
    // whole for its grant: a new press there is a click of its own, made
    // once that one acted, not one that takes its place.
    bool clickWaitsOn(Node const* node) const;
    // The runtime made the node current (the adapter's setFocus or
    // setSelected, the cell editor its table opens): its kept press, handed
    // over to be replayed (KeptClick::replay, or where the press lay); null
    // when none. The record keeps it until its release came, or until a
    // pass makes another node current.
    KeptClick* grantedClick(Node const* node);
    // Whether keys (or an action held behind them) wait.
    bool hasKeys() const { return !m_keys.empty(); }
    // Whether a kept press waits for its grant that opens a pop-up then (a
    // combo box's list, a calendar): the person's next presses would meet
    // that pop-up, and wait behind it.
    bool popupPressWaits() const;
    // Whether a press the person made waits among them (a middle press, a
    // tool bar item's) or a wheel turn (which asks for a field that is not
    // current), to be made again once the keys before it went.
    bool holdsPress() const;
    // Whether the widget is the text of the field asked for last, which
    // the keys held wait for: a left press there acts, as on the current
    // field it will be, after them, where they leave the text.
    bool pressFollowsKeysInto(QWidget const* widget) const;
    // Whether the first key waiting was answered: it is replayed next.
    bool hasAnsweredKey() const { return !m_keys.empty() && m_keys.front().batch <= m_lastAnswered; }
    // Whether the key's press waits (its release then waits behind it).
    bool isKeyPressWaiting(int key) const;

    // ---- Keys handed back ----------------------------------------------------
    // The first key (or held action) waiting, once answered; null before.
    QEvent const* answeredKey() const;
    // The widget the first answered key, a gesture, was aimed at; null for
    // a key or action, or when the widget went.
    QWidget* answeredKeyReceiver() const { return hasAnsweredKey() ? m_keys.front().receiver.data() : nullptr; }
    // The first key waiting, once answered, handed over to be replayed;
    // a held gesture names the widget it was aimed at (null when that
    // widget went), a key or action none; `mark` gets the queue's next
    // number when it came (0 when not known). What a key or action queues
    // goes before the requests the person made after it that are still to
    // be sent (a click made while it waited for a dialog to close), as it
    // did then.
    std::unique_ptr<QEvent> takeAnsweredKey(QPointer<QWidget>* receiver = nullptr, quint64* mark = nullptr);
    // Where the replay of the keys answered stands.
    Replay& replay() { return m_replay; }
    Replay const& replay() const { return m_replay; }
    // What the one replayed last queued, with `awaitedQueued` focus moves
    // and actions queued now (ControllerUI::queuedAwaitedEvents): when it
    // asks for the focus again (a Tab, auto-next) or performed an action,
    // the keys behind it wait for the batch that carries it, as a live key
    // typed after it would find that batch on its way; that batch ends with
    // it, so that a request the person made after those keys (a click on
    // another field) goes with the next one, once they were replayed where
    // it left them.
    void replayQueued(int awaitedQueued);
    // The key replayed last into the window `keyWindow` opened a pop-up (a
    // combo box's list on Space): a click the person made in that window
    // after that key, whose request is the first still to be sent, was
    // made while the pop-up shows now, and answered at once it met the
    // pop-up (it closed it, and went no further where the platform eats
    // such a press). The request leaves the queue, and the click is played
    // again first, through the platform's path, before the keys typed
    // after it. A pop-up of another window (a file dialog's completion)
    // was not there for it: answered at once, that window was gone.
    void popupOpenedByKey(QWidget const* keyWindow);
    // A change the runtime answers before what the person does next (a
    // field's OnChange) was queued as event `sequence`, by a granted click
    // or a key or gesture replayed: what still waits goes after that
    // answer, as the person made it after the answer at once, so that the
    // field the next request leaves hands its value in anew, not into the
    // change still queued. The batch that carries the change ends with it.
    void changeQueued(quint64 sequence);
    // The keys waiting in another View's record come after the ones here,
    // waiting for what a key typed now would wait for (a window that takes
    // over its parent program's keys).
    void takeKeysOf(PendingInput& other);
    // The replay found nothing to replay now: when keys went since it
    // began and none answered is left, and requests the person made later
    // still wait to be sent, the current field hands in what they typed
    // before them, as it would have on leaving it. A field asked for later
    // that took the keyboard focus at the click gets it back first, once
    // the keys typed before that click went.
    void replayPauses(Shared<Node> const& current);

    // ---- Where batches end --------------------------------------------------------
    // An event of the queue as the record sees it: its number and its place
    // (ControllerUI::nextSequence), and whether the runtime's answer to it
    // may make another field or row current (a focus request, which
    // carries a forced cursor, is one such).
    struct QueuedEvent {
        quint64 sequence;
        quint64 place;
        bool focusRequest;
        bool movesFocus;
        // A Tab or a change reported with OnChange: what its answer sets
        // off comes before a focus request behind it.
        bool answeredBeforeARequest;
    };
    // The queue sends the next batch, of the events `queued` (in queue
    // order; `withFrontCallAnswer`: a front call's answer goes last):
    // returns how many of them it carries, and notes what the batch
    // carries. A batch ends with the focus move that keys typed after it
    // wait for, with the first of two focus requests or a Tab or change
    // reported (OnChange) before a focus request, and before the first
    // request the person made while a front call's order was awaited or
    // the call ran. The requests left, their presses and menus, and the
    // keys that came after an event left, go with the next batch.
    int batchGoes(std::vector<QueuedEvent> const& queued, bool withFrontCallAnswer);
    // Whether a key typed now waits (the queue can send now: `canSend`):
    // keys wait already, or a batch that may make another field or row
    // current is queued, or was sent and not answered yet.
    bool keyWaits(bool canSend) const;
    // Whether the runtime's answer may still make another field or row
    // current: a batch that may move the focus is queued, or was sent and
    // not answered yet.
    bool focusOnItsWay(bool canSend) const;
    // Whether the keys held here came from another View's record.
    bool tookKeysOfAnother() const { return m_tookKeysOfAnother; }

    // ---- Dialogs ----------------------------------------------------------------
    // The answer being applied (else the one answered last) asks for a
    // modal dialog of the View (a message box, a front call's file dialog),
    // which may show a few turns later: it belongs to that answer's batch
    // from now on, whenever it shows. Until it was answered (`dialogAnswered`
    // with the number returned) or `until` goes (the window it opens over),
    // the keys of that batch wait for it to show.
    int dialogAsked(QObject* until);
    void dialogAnswered(int asked);
    // A modal dialog of the View showed: the first one asked and not shown
    // yet, else one the answer to the batch answered last opened.
    void dialogShown(QWidget* dialog);
    // Whether the first key answered goes into the dialog: it belongs to the
    // batch whose answer opened it. A dialog of no View, or one whose keys
    // belong to a later request, never takes it.
    bool dialogTakesAnsweredKey(QWidget const* dialog) const;
    // Whether the first key answered waits for a dialog its batch's answer
    // asked for that has not shown yet.
    bool answeredKeyAwaitsDialog() const;
    // Whether an answer asked for a modal dialog of the View that has not
    // shown yet (a message box shows a few turns after its answer).
    bool dialogToShow() const;

    // ---- Answers --------------------------------------------------------------
    // A render pass begins; it answers every batch sent so far (a batch
    // that a replayed click sends during the pass waits for the next),
    // unless `answers` is false: the runtime sent it while it still
    // processes, and what waits for an answer goes on waiting.
    // From then until the queue sends or the person makes a new request,
    // what is queued (a granted click's value, a list dropped from a timer)
    // goes before the requests still waiting to be sent: the person made
    // them later.
    void answerBegins(bool answers);
    // The pass ends with `current` the runtime's current node: what its
    // answered batches carried is settled. When requests the person made
    // later wait to be sent and `current` became current since (its click
    // granted, a Tab answered), it hands in its value and caret before
    // them, as it would on being left. Returns the node whose waiting
    // menu must open now (null when none), which the caller opens last.
    Shared<Node> answerEnds(Shared<Node> const& current);
    // The granted click of the node acted after the pass that granted it
    // (a radio cell's pick waits for its editor to settle): when requests
    // the person made later still wait to be sent, the node's field, table
    // or array hands in its value before them, as it does at the end of the
    // pass for a click that acted in it.
    void grantedClickActedLate(Shared<Node> const& node);
    // The node leaves the tree, or its press turned out to ask for nothing
    // (a screen array's row that takes no click): what it entered goes.
    void forget(Node const* node);
    // Where a page row of a table or screen array shows (its top left in a
    // frame that stays put while the rows move), for a column of a table.
    using RowPlace = std::function<QPoint(int pageRow, int column)>;
    // The rows of the table or screen array `rows` now show other records:
    // the record on page row r shows on page row r + `by` (an answer's
    // offset, the runtime's own scroll). What waits for a row (its request,
    // its press) belongs to the record clicked, not to the page row: it
    // moves to the cell or row field that shows the record now, a kept
    // press by as many pixels as the row moved (`place`). A record that
    // leaves the page keeps its entries, answering for no cell, until it
    // shows again or the answer they wait for comes. A cell's change that
    // waits in the event queue follows its record too (NValue::recordMoved);
    // it goes when its record leaves the page, since no node sends it then.
    void rowsMoved(Node const* rows, int by, RowPlace const& place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Kind { Request, Press, Menu };
    struct Entry;
    // Where the record that a row's entry waits for shows, once its rows
    // moved: the page row it shows on now, which lies off the page while
    // the rows moved it away (the node then stays the last cell that showed
    // it, which answers for the entry no more), and the page row where it
    // showed last, where a press made on it lies.
    struct RecordShown {
        int pageRow = -1;
        int shownRow = -1;
        bool offPage = false;
    };
    // The rows `rows` moved by `by` page rows: a cell or row field of them
    // (`node`) goes to the one that shows its record now, and true is
    // returned with `moved` the pixels its place moved (none while off the
    // page). False when `node` is none of theirs.
    static bool followRecord(Shared<Node>& node, RecordShown& shown, Node const* rows, int by, RowPlace const& place,
                             QPoint* moved);

    int nextBatch() const;
    void keyTyped(QEvent const* key, bool behindQueued);
    void keyHeldAgain(QEvent const* key, bool behindQueued);
    void keysWaitFor(int batch);
    // The batch a key typed now waits for (keyTyped).
    int batchForKey(bool behindQueued) const;
    // Keys wait for the next batch: it ends with the focus move queued last.
    void endBatchForKeys(int batch);
    // The batch that carries the focus move numbered `focusMove` ends with
    // it (none when 0).
    void endBatchWith(quint64 focusMove);
    // The batch about to be sent ends with the event placed at `lastSent`
    // and leaves the events from the one placed at `firstLeft` on for the
    // next.
    void batchEndsAt(quint64 lastSent, quint64 firstLeft);
    // The mark where the events of the first request still to be sent
    // begin in the queue; 0 when none waits.
    quint64 firstUnsentRequest() const;
    // The batch a held action or gesture waits for: the one a key typed
    // now waits for, and no earlier one than the keys and the pop-up's
    // press before it.
    int batchForHeld();
    // What is queued from now on goes before the requests of the batches
    // after `answered`, which are still to be sent.
    void insertBeforeLaterRequests(int answered);
    // The pass that answers the batches up to `answered` made `current`
    // current: a request of it still to be sent, the first one, asks for
    // nothing any more (unless a press the record keeps waits for it).
    void dropRequestAnswered(Shared<Node> const& current, int answered);
    // What is queued from now on goes before the requests still to be sent
    // that were entered after the first `requestsBefore` ones.
    void queueBeforeRequestsAfter(int requestsBefore);
    void dropMenus();
    void watchPresses();
    void dropSpentPresses();
    // When requests the person made later wait to be sent, the field,
    // table or array of the node hands in its value before them.
    void handInBeforeLaterRequests(Shared<Node> const& node);
    // Whether keys typed before the request marked `mark` wait to be
    // replayed.
    bool keysTypedBefore(quint64 mark) const;
    // The keyboard focus back to a field that took it at the person's click.
    static void giveFocusBack(QWidget* widget);
    // The first of the requests still to be sent; null when none waits.
    Entry const* firstLaterRequest() const;
    // Whether the node's hand-in before the later request carries its
    // caret, as its hand-in at that request does answered at once.
    static bool handsInCaretBefore(Node const* node, Entry const& later);

    ControllerUI* m_queue;
    std::vector<std::unique_ptr<Entry>> m_entries;
    // The last batch the runtime answered while a pass runs; -1 outside.
    int m_answered = -1;
    // The node whose kept click was granted since the last pass ended (a
    // cell's editor may open while the answer is applied, before the pass).
    Shared<Node> m_granted;
    bool m_watching = false;
    // While a pass runs: the keyboard focus a field asked for after the
    // batches it answers took at the person's click (a SpinEdit's).
    QPointer<QWidget> m_focusTakenAtClick;
    // Its request's mark.
    quint64 m_focusTakenAtClickMark = 0;
    // Such a field whose focus waits for the keys typed before its click
    // to be replayed (into the field current then), and its request's
    // mark: it gets the focus back when the replay pauses before that
    // request.
    QPointer<QWidget> m_focusBackAfterKeys;
    quint64 m_focusBackMark = 0;
    struct HeldKey {
        std::unique_ptr<QEvent> event;
        int batch;
        // The queue's next number when it came: the events numbered below
        // were queued before it (ControllerUI::nextSequence).
        quint64 mark;
        // A gesture's widget.
        QPointer<QWidget> receiver = {};
        // A selection's gesture: the field, row or cell its press asked
        // for, which must be current when it is played (where its record
        // shows once the rows moved: `grantedShown`).
        Shared<Node> grantedTo = {};
        // A key's or action's: the requests entered before it came (-1 for
        // a gesture, whose own press may ask for a field when played
        // again): the ones entered later were made after it.
        int requestsBefore = -1;
        RecordShown grantedShown = {};
        // A left press held on a row of a table or screen array (and what
        // follows it): the cell or row field it lies on, whose record it
        // goes with when the rows move before it is played again.
        Shared<Node> onRow = {};
        RecordShown onRowShown = {};
    };
    std::deque<HeldKey> m_keys;
    // The last batch whose answer's pass ended.
    int m_lastAnswered = 0;
    // Requests entered so far (the serial of the last one).
    int m_requestsEntered = 0;
    // The person's last left press, its release once it came, the
    // requests entered before it and whether keys or gestures waited
    // then; `selection` is what it asked for once a selection goes on
    // from it, while its button is held.
    struct LeftPress {
        std::unique_ptr<QMouseEvent> press;
        std::unique_ptr<QMouseEvent> release;
        QPointer<QWidget> widget;
        int requestsBefore;
        bool behindHeld;
        Shared<Node> selection = {};
        int batch = 0;
        // Where the record of `selection` shows once the rows moved, and
        // the pixels the rest of the gesture moves with it.
        RecordShown selectionShown = {};
        QPoint moved = {};
        // A press held on a row: the cell or row field under it, which the
        // rest of the gesture goes with too.
        Shared<Node> heldOnRow = {};
        RecordShown heldOnRowShown = {};
    };
    std::shared_ptr<LeftPress> m_leftPress;
    // The View's modal dialogs asked for or shown, each with the batch whose
    // answer opened it; one asked for waits to be answered while `until`
    // stays.
    struct OpenedDialog {
        QPointer<QWidget> dialog;
        int batch;
        int asked = 0;
        QPointer<QObject> until = {};
        bool shown = false;
        bool awaited() const { return asked > 0 && until && (!shown || dialog); }
    };
    std::vector<OpenedDialog> m_dialogs;
    Replay m_replay;
    // The numbers of the focus moves that keys typed after them wait for:
    // each ends its batch.
    std::vector<quint64> m_batchEnds;
    // The batch sent last may make another field or row current.
    bool m_sentBatchMovesFocus = false;
    bool m_tookKeysOfAnother = false;
    // The requests entered before the key, action or gesture handed over
    // last came (HeldKey::requestsBefore).
    int m_requestsBeforeTaken = -1;
    int m_dialogsAsked = 0;
};

#endif
