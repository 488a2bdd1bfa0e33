#include "view/fields/keptclick.h"

#include <QAbstractButton>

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

void KeptClick::press(QPoint const& global, Qt::MouseButton mouseButton)
{
    clear();
    m_press = global;
    m_mouseButton = mouseButton;
    m_pressed = true;
}

bool KeptClick::release(QPoint const& global, Qt::MouseButton mouseButton)
{
    if (!m_pressed || m_released || mouseButton != m_mouseButton)
        return false;
    m_release = global;
    m_released = true;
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
    replay(button, [](QAbstractButton* clicked) { clicked->animateClick(0); });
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
    m_pressed = false;
    m_released = false;
    m_waiting = nullptr;
    m_click = nullptr;
}

bool KeptClick::keptPress(QPoint& global, Qt::MouseButton& mouseButton) const
{
    if (!m_pressed)
        return false;
    global = m_press;
    mouseButton = m_mouseButton;
    return true;
}

void KeptClick::clickIfHit(QAbstractButton* button)
{
    bool const hit = hits(button, m_press) && hits(button, m_release);
    Click const click = std::move(m_click);
    clear();
    if (hit && click)
        click(button);
}
