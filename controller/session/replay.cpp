/*
 * Keeps the state that decides when waiting input may be replayed and tells replayed events from
 * live ones. Delivery and Playing save the values they overwrite and put them back when destroyed,
 * so they nest only if they end in reverse order. resume and takeKeysWent clear the flag they
 * return.
 */
#include "controller/session/replay.h"

#include <QMouseEvent>

bool Replay::resume()
{
    bool const deferred = m_deferred;
    m_deferred = false;
    return deferred;
}

bool Replay::givesWayTo(int others)
{
    // With timers always running, 50 calls return true; the 51st returns false and restarts the
    // count.
    if (others > 0 && m_turnsGivenWay < MaxTurnsGivenWay) {
        ++m_turnsGivenWay;
        return true;
    }
    m_turnsGivenWay = 0;
    return false;
}

Replay::Delivery::Delivery(Replay& replay, QEvent const* key, quint64 mark)
    : m_replay(replay)
    , m_outerKey(replay.m_key)
    , m_outerMark(replay.m_keyMark)
{
    replay.m_key = key;
    replay.m_keyMark = mark;
}

Replay::Delivery::~Delivery()
{
    m_replay.m_key = m_outerKey;
    m_replay.m_keyMark = m_outerMark;
}

bool Replay::isReplayedKey(QEvent const* key) const
{
    return m_key && (key == m_key || !key->spontaneous());
}

Replay::Playing::Playing(Replay& replay)
    : m_replay(replay)
    , m_playingBefore(replay.m_playing)
{
    replay.m_playing = true;
}

Replay::Playing::~Playing()
{
    m_replay.m_playing = m_playingBefore;
}

bool Replay::followsPressPlayed(QMouseEvent const* gesture)
{
    // A move has no button of its own, so the buttons held down are tested.
    Qt::MouseButtons const buttons =
        gesture->type() == QEvent::MouseMove ? gesture->buttons() : Qt::MouseButtons(gesture->button());
    bool const played = m_playedButtons & buttons;
    if (gesture->type() == QEvent::MouseButtonPress)
        m_playedButtons |= gesture->button();
    else if (gesture->type() == QEvent::MouseButtonRelease)
        m_playedButtons &= ~gesture->button();
    return played;
}

bool Replay::takeKeysWent()
{
    bool const went = m_keysWent;
    m_keysWent = false;
    return went;
}
