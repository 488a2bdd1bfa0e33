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

void KeptClick::press(QPoint const& global)
{
    clear();
    m_press = global;
    m_pressed = true;
}

void KeptClick::release(QPoint const& global)
{
    if (!m_pressed || m_released)
        return;
    m_release = global;
    m_released = true;
    if (QAbstractButton* const button = m_waiting.data())
        clickIfHit(button);
}

void KeptClick::replay(QAbstractButton* button)
{
    if (!button || !m_pressed)
        return;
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
}

void KeptClick::clickIfHit(QAbstractButton* button)
{
    bool const click = hits(button, m_press) && hits(button, m_release);
    clear();
    if (click)
        button->animateClick(0);
}
