#ifndef ZEL_KEPTCLICK_H
#define ZEL_KEPTCLICK_H

#include <QPoint>
#include <QPointer>

class QAbstractButton;

// A press on a box or button that is not current: the press only asks the
// runtime for the field, and the click is replayed on the button once the
// runtime made the field current. A click is a press and a release on the
// button, as a live button takes it: a press dragged off the button before
// its release is a cancelled click, and one still held when the field comes
// current waits for its release. Positions are global: the button that
// takes the replay may not exist yet at the press (a table cell's).
class KeptClick {
public:
    // A new press; forgets the one before.
    void press(QPoint const& global);
    // The mouse button came up; a button waiting for it is clicked when
    // both the press and the release lay on it.
    void release(QPoint const& global);
    // The field is current now: the button is clicked when the press and
    // the release lay on it, or waits while the mouse button is still
    // down. The press is spent either way.
    void replay(QAbstractButton* button);
    void clear();

private:
    void clickIfHit(QAbstractButton* button);

    QPoint m_press;
    QPoint m_release;
    bool m_pressed = false;
    bool m_released = false;
    QPointer<QAbstractButton> m_waiting;
};

#endif
