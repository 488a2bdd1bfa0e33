#ifndef ZEL_REPLAY_H
#define ZEL_REPLAY_H

#include <QEvent>
#include <QtGlobal>

class QMouseEvent;

// Where the replay of what waited for an answer stands (the keys, the held
// gestures and actions of the record of pending input): whether it may go
// on, the key being delivered now and when the person typed it, whether a
// held gesture or local action is being played again, the mouse buttons
// whose presses were held or played again, and what the queue held of
// focus moves and actions when the last one went. The record owns it
// (`PendingInput::replay`) and decides with it; the queue (ControllerUI)
// runs the turns and delivers.
class Replay {
public:
    // ---- Whether it may go on ----------------------------------------------------
    // A page's script that waits for the focus in a loop of its own takes
    // keys only once its call has returned: nothing goes until `resume`.
    void defer() { m_deferred = true; }
    // True when it was deferred.
    bool resume();
    bool isDeferred() const { return m_deferred; }
    // A turn found `others` short timers of the View running besides the
    // queue's (what the answer or the key before set off at 0 ms: a list
    // that opens, auto-next): true when it gives way to them, to come again
    // next turn. A timer that keeps firing holds the replay back a few turns
    // only.
    bool givesWayTo(int others);

    // ---- A key being delivered --------------------------------------------------
    // While it lives, the key (with its mark: the queue's next number when
    // the person typed it, 0 when not known) is being delivered. A key
    // replayed in an event loop the one before opened (a menu, a dialog)
    // ends within that key's delivery, which goes on after it.
    class Delivery {
    public:
        Delivery(Replay& replay, QEvent const* key, quint64 mark);
        ~Delivery();
        Delivery(Delivery const&) = delete;
        Delivery& operator=(Delivery const&) = delete;

    private:
        Replay& m_replay;
        QEvent const* m_outerKey;
        quint64 m_outerMark;
    };
    // Whether the key is the one being delivered, or a copy a widget sends
    // on while it is (a frame passing a key on to its editor, a field
    // converting a letter's case): the person's keys come from the window
    // system, also into an event loop that the replayed key opened. Such a
    // key stands for the replayed one and is never entered as the person's.
    bool isReplayedKey(QEvent const* key) const;
    // The mark of the key being delivered: the events placed at or behind
    // it were queued after the person typed it; 0 when not known or when
    // none is delivered.
    quint64 deliveredKeyMark() const { return m_key ? m_keyMark : 0; }

    // ---- Gestures and local actions played again ----------------------------------
    // While it lives, a held gesture is played again, a held local action
    // performed or a kept press clicked once granted (KeptClick): their
    // events pass, and what they do acts at once, never behind keys typed
    // after the gesture.
    class Playing {
    public:
        explicit Playing(Replay& replay);
        ~Playing();
        Playing(Playing const&) = delete;
        Playing& operator=(Playing const&) = delete;

    private:
        Replay& m_replay;
        // One played inside another (a kept click granted while a held
        // gesture is played again) leaves it playing.
        bool m_playingBefore;
    };
    bool isPlaying() const { return m_playing; }
    // Whether the replay is at work (a key delivered, a gesture or local
    // action played): what it makes goes where it stands, never behind the
    // keys that wait.
    bool isActing() const { return m_key || m_playing; }

    // The mouse buttons whose press was held: their releases and moves
    // wait with them.
    bool holdsButtons(Qt::MouseButtons buttons) const { return m_heldButtons & buttons; }
    void holdButtons(Qt::MouseButtons buttons) { m_heldButtons |= buttons; }
    void letGoOf(Qt::MouseButtons buttons) { m_heldButtons &= ~buttons; }
    // A press of the button was held (`held`) or went on live: a double
    // click made of a held press waits too, also once its release went,
    // since the platform makes it again only of the two presses played again.
    void pressMade(Qt::MouseButton button, bool held)
    {
        m_heldPresses = held ? m_heldPresses | button : m_heldPresses & ~Qt::MouseButtons(button);
    }
    bool lastPressHeld(Qt::MouseButton button) const { return m_heldPresses & button; }
    // A held press, move or release is played again: whether the press it
    // follows (for a press, itself) is played again too. The moves and the
    // release of a press that went to its widget live (a selection's drag)
    // are not: they go to the widget pressed, as the platform gives them to
    // the widget that took the press.
    bool followsPressPlayed(QMouseEvent const* gesture);

    // ---- What the replay queued ---------------------------------------------------
    // A key, gesture or action was handed over to be replayed while
    // `awaitedQueued` focus moves and actions were queued
    // (ControllerUI::queuedAwaitedEvents) and the queue's next number was
    // `nextSequence` (ControllerUI::nextSequence): the events numbered from
    // it on are the ones it queued.
    void went(int awaitedQueued, quint64 nextSequence = 0)
    {
        m_awaitedBefore = awaitedQueued;
        m_wentAt = nextSequence;
    }
    quint64 wentAt() const { return m_wentAt; }
    // Whether the one that went last queued a focus move or an action (the
    // queue holds `awaitedQueued` of them now): the keys behind wait for the
    // batch that carries it.
    bool queuedAwaited(int awaitedQueued) const { return m_awaitedBefore >= 0 && awaitedQueued > m_awaitedBefore; }
    // A new turn: what went before it was looked at.
    void turnBegins() { m_awaitedBefore = -1; }
    // A key of the person's went since the replay began.
    void keyWent() { m_keysWent = true; }
    bool keysWent() const { return m_keysWent; }
    // Whether a key went since the replay began; the replay begins anew.
    bool takeKeysWent();

private:
    static constexpr int MaxTurnsGivenWay = 50;

    bool m_deferred = false;
    int m_turnsGivenWay = 0;
    QEvent const* m_key = nullptr;
    quint64 m_keyMark = 0;
    bool m_playing = false;
    Qt::MouseButtons m_heldButtons;
    // The mouse buttons whose last press was held.
    Qt::MouseButtons m_heldPresses;
    // The mouse buttons whose held press was played again and whose
    // release was not yet.
    Qt::MouseButtons m_playedButtons;
    // -1 between turns.
    int m_awaitedBefore = -1;
    quint64 m_wentAt = 0;
    bool m_keysWent = false;
};

#endif
