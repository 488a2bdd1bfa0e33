#include "view/fields/keptclick.h"

#include "controller/session/replay.h"
#include "view/tree/node.h"
#include "view/widget/wbuttongroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace {

// QAbstractButton::hitButton, which a live button asks of a press and of a
// release: a check box takes only its box and its label, a push button its
// whole face.
struct ButtonHit : QAbstractButton {
    static bool at(QAbstractButton const* button, QPoint const& local)
    {
        return (button->*(&ButtonHit::hitButton))(local);
    }
};

// Whether the point (global) lies where the button takes a press.
bool hits(QAbstractButton const* button, QPoint const& global)
{
    return button && ButtonHit::at(button, button->mapFromGlobal(global));
}

} // namespace

// An application-wide filter while the kept press waits for its release:
// presses and the blocking of a window reach every other widget too.
class KeptClick::ReleaseWatch : public QObject {
public:
    explicit ReleaseWatch(KeptClick& owner)
        : m_owner(owner)
    {
    }
    void start(QWidget* pressed)
    {
        m_window = pressed ? pressed->window() : nullptr;
        qApp->installEventFilter(this);
    }
    void stop()
    {
        if (qApp)
            qApp->removeEventFilter(this);
        m_window = nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto const* const mouse = static_cast<QMouseEvent const*>(event);
            // A press of another mouse button while the kept one is held is
            // no sign of a lost release.
            if (mouse->button() == m_owner.m_mouseButton || !(mouse->buttons() & m_owner.m_mouseButton))
                m_owner.clear();
            break;
        }
        case QEvent::WindowBlocked:
            // Qt sends it to the window's QWindow and then to its widget.
            if (m_window && (watched == m_window || watched == m_window->windowHandle()))
                m_owner.clear();
            break;
        default:
            break;
        }
        return false;
    }

private:
    KeptClick& m_owner;
    QPointer<QWidget> m_window;
};

KeptClick::KeptClick(Replay* replay)
    : m_replay(replay)
    , m_watch(new ReleaseWatch(*this))
{
}

KeptClick::~KeptClick() = default;

void KeptClick::press(QPoint const& global, Qt::MouseButton mouseButton, QWidget* pressed)
{
    clear();
    m_press = global;
    m_moved = QPoint();
    m_pressedWidget = pressed;
    m_pressedAt = pressed ? pressed->mapToGlobal(QPoint()) : QPoint();
    m_mouseButton = mouseButton;
    m_pressed = true;
    m_opensPopup = false;
    m_watch->start(pressed);
}

bool KeptClick::release(QPoint const& global, Qt::MouseButton mouseButton)
{
    if (!m_pressed || m_released || mouseButton != m_mouseButton)
        return false;
    m_release = global + m_moved;
    m_released = true;
    m_watch->stop();
    if (QAbstractButton* const button = m_waiting.data())
        clickIfHit(button);
    return true;
}

void KeptClick::replay(QAbstractButton* button)
{
    if (m_mouseButton != Qt::LeftButton) {
        clear();
        return;
    }
    replay(button, [](QAbstractButton* clicked) { clicked->click(); });
}

void KeptClick::replay(QAbstractButton* button, Click click)
{
    if (!button || !m_pressed)
        return;
    m_click = std::move(click);
    if (!m_released) {
        m_waiting = button;
        return;
    }
    clickIfHit(button);
}

void KeptClick::clear()
{
    m_watch->stop();
    m_pressed = false;
    m_released = false;
    m_waiting = nullptr;
    m_click = nullptr;
}

void KeptClick::moveBy(QPoint const& shift)
{
    m_press += shift;
    m_moved += shift;
    if (m_released)
        m_release += shift;
}

QPoint KeptClick::widgetMoved() const
{
    return m_pressedWidget ? m_pressedWidget->mapToGlobal(QPoint()) - m_pressedAt : QPoint();
}

bool KeptClick::keptPress(QPoint& global, Qt::MouseButton& mouseButton) const
{
    if (!m_pressed)
        return false;
    global = pressAt();
    mouseButton = m_mouseButton;
    return true;
}

WRadioButton* KeptClick::keptButton(WButtonGroup const* group) const
{
    return m_pressed && group ? group->buttonAt(pressAt()) : nullptr;
}

bool KeptClick::isButtonClick() const
{
    return isReleased() && qobject_cast<QAbstractButton const*>(m_pressedWidget.data());
}

bool KeptClick::keptOn(QWidget const* widget) const
{
    auto const on = [widget](QPoint const& global) { return widget->rect().contains(widget->mapFromGlobal(global)); };
    return m_pressed && widget && on(pressAt()) && (!m_released || on(releaseAt()));
}

bool KeptClick::opensPopupOn(QWidget const* widget) const
{
    return keptOn(widget) && !Node::isBlockedByModal(widget);
}

void KeptClick::clickIfHit(QAbstractButton* button)
{
    bool const hit = hits(button, pressAt()) && hits(button, releaseAt());
    Click const click = std::move(m_click);
    clear();
    if (!hit || !click)
        return;
    std::optional<Replay::Playing> playing;
    if (m_replay)
        playing.emplace(*m_replay);
    click(button);
}
