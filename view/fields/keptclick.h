#ifndef ZEL_KEPTCLICK_H
#define ZEL_KEPTCLICK_H

#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>

class QAbstractButton;
class QWidget;
class Replay;
class WButtonGroup;
class WRadioButton;

// A press on a box or button that is not current: the press only asks the
// runtime for the field, and the click is replayed on the button once the
// runtime made the field current. A click is a press and a release of the
// same mouse button on the button, as a live button takes it: a press
// dragged off the button before its release is a cancelled click, and one
// still held when the field comes current waits for its release. The
// release of a kept press belongs to the kept click alone: the button never
// saw its press, and one that a replay set down would click on it a second
// time. Positions are global: the button that takes the replay may not
// exist yet at the press (a table cell's).
//
// A release that never comes ends the kept press: Qt drops it when a modal
// window opens while the mouse button is down, and a later release must not
// be taken for it. So the kept press ends when a new press arrives anywhere
// (one of another mouse button while the kept one is still held is part of
// the same gesture) and when the window of the pressed widget is blocked.
class KeptClick {
public:
    // What a replayed click does to the button, where a plain click of the
    // button is not the gesture's meaning (a radio group's pick).
    using Click = std::function<void(QAbstractButton*)>;

    // A click replayed acts at once, as part of the replay of what waited
    // (`replay`: the record's), never behind keys typed after the press.
    explicit KeptClick(Replay* replay = nullptr);
    ~KeptClick();
    KeptClick(KeptClick const&) = delete;
    KeptClick& operator=(KeptClick const&) = delete;

    // A new press of that mouse button; forgets the one before. The widget
    // pressed, when given, names the window whose blocking ends the press.
    void press(QPoint const& global, Qt::MouseButton mouseButton, QWidget* pressed = nullptr);
    // A mouse button came up. True when it ends the kept press: the
    // release is then spent here and must reach no button. A button
    // waiting for it is clicked when both the press and the release lay on
    // it.
    bool release(QPoint const& global, Qt::MouseButton mouseButton);
    // The field is current now: the button is clicked when the press and
    // the release lay on it, or waits while the mouse button is still
    // down. The press is spent either way. As a live button, a plain click
    // takes the left mouse button only; the caller's own click takes the
    // mouse button it kept. Either acts at once, inside the runtime's answer
    // that granted it: what it sends comes before what the person asked for
    // later.
    void replay(QAbstractButton* button);
    void replay(QAbstractButton* button, Click click);
    void clear();
    // The pressed cell now shows at `shift` (pixels) from where it showed
    // (its rows moved under the pointer): the press and its release, the
    // one that came and the one still to come, move with it, so that the
    // replay finds them on the button the cell opens. The program moved the
    // cell, not the person: the release lies where it would have on the
    // cell had the cell stayed. The widget pressed moving on the screen (a
    // form scrolled to show it) carries the press and release along too.
    void moveBy(QPoint const& shift);
    // Where the kept press lay (global) and its mouse button; false when
    // none is kept. A widget whose button is the one under the press (a
    // radio group's) or that acts on a press alone (a combo box drops its
    // list) looks here, then replays or clears.
    bool keptPress(QPoint& global, Qt::MouseButton& mouseButton) const;
    // The group's button under the kept press; null when none is kept or
    // it lay between the buttons. A radio group clicks that one: the
    // widget pressed is another row's when a scroll moved the press.
    WRadioButton* keptButton(WButtonGroup const* group) const;
    // Whether a press is kept (its click not replayed, cleared or ended).
    bool isKept() const { return m_pressed; }
    // Whether a whole click is kept: its release came too.
    bool isReleased() const { return m_pressed && m_released; }
    // Whether a whole click of a button waits: released, and the press lay
    // on a button (a box, a radio item), which it clicks once the field is
    // current.
    bool isButtonClick() const;
    // The press opens a pop-up once the field is current (a combo box's
    // list, a calendar), which a later press of the person would close:
    // the field kind that kept it says so.
    void setOpensPopup(bool opens) { m_opensPopup = opens; }
    bool opensPopup() const { return m_pressed && m_opensPopup; }
    // Whether the kept press lay on the widget, and its release too once
    // it came: a widget that acts on a press alone (a combo box drops its
    // list) takes the press only so.
    bool keptOn(QWidget const* widget) const;
    // Whether the kept press opens the widget's pop-up (a combo box's
    // list, a calendar) now that the field is current: it lay on the
    // widget (keptOn), and no modal dialog blocks the widget's window. A
    // dialog the person opened while the press waited came after it:
    // answered at once, the press that opened the dialog closed the pop-up.
    bool opensPopupOn(QWidget const* widget) const;

private:
    class ReleaseWatch;

    void clickIfHit(QAbstractButton* button);
    // How far the program moved what was pressed since the press: the
    // widget pressed on the screen, beside the cell's own moves (moveBy).
    QPoint widgetMoved() const;
    QPoint pressAt() const { return m_press + widgetMoved(); }
    QPoint releaseAt() const { return m_release + widgetMoved(); }

    QPoint m_press;
    QPoint m_release;
    // The cell's moves since the press.
    QPoint m_moved;
    QPointer<QWidget> m_pressedWidget;
    // Where the widget pressed lay (global) at the press.
    QPoint m_pressedAt;
    Qt::MouseButton m_mouseButton = Qt::NoButton;
    bool m_pressed = false;
    bool m_released = false;
    bool m_opensPopup = false;
    QPointer<QAbstractButton> m_waiting;
    Click m_click;
    Replay* m_replay;
    // Watches, from the press to its release, for what shows that the
    // release will never come.
    std::unique_ptr<ReleaseWatch> m_watch;
};

#endif
