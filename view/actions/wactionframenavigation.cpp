// The current action of a panel, its focusable neighbours, and the scroll
// position that brings a button or the next group of buttons into view.

#include "view/actions/actionnode.h"
#include "view/actions/wactionframe.h"
#include "view/widget/wtoolbutton.h"

#include <QLayout>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

// The shared test of the focus searches: the action must exist, not be hidden, have a button and
// be active. One failed condition is enough to skip it.
bool WActionFrameWidget::isFocusable(Shared<ActionNode> const& action) const
{
    return action && !action->isHidden() && buttonOf(action) && action->getAUIActive();
}

// The reference points into m_actions, so use it before the list changes. An index of -1 or past
// the end gives NULL_ACTION.
Shared<ActionNode> const& WActionFrameWidget::getCurrentAction() const
{
    return m_current >= 0 && m_current < m_actions.size() ? m_actions.at(m_current) : NULL_ACTION;
}

// An action that is not in the panel clears the current one, while one that is in it but cannot
// take the focus leaves the current one as it was.
void WActionFrameWidget::setCurrentAction(Shared<ActionNode> const& action)
{
    int const index = m_actions.indexOf(action);
    if (index < 0) {
        m_current = -1;
        return;
    }
    if (index != m_current && isFocusable(action))
        m_current = index;
}

Shared<ActionNode> const& WActionFrameWidget::getFirstFocusableAction() const
{
    int const index = getNextFocusableIndex(0);
    return index >= 0 ? m_actions.at(index) : NULL_ACTION;
}

// Searches from start inclusive. With m_scroll on it wraps once, so the result can lie before
// start: if only action 1 of four is focusable, start 2 gives 1, or -1 without m_scroll. The
// repeat begins at 0, which fails the start >= 1 test and so ends the recursion.
int WActionFrameWidget::getNextFocusableIndex(int start) const
{
    for (int i = qMax(start, 0); i < m_actions.size(); ++i) {
        if (isFocusable(m_actions.at(i)))
            return i;
    }
    return m_scroll && start >= 1 ? getNextFocusableIndex(0) : -1;
}

// Mirrors the forward search. A start of -1, which comes from stepping back from action 0, skips
// the loop and wraps to the last action if m_scroll is on. An empty panel gives -1.
int WActionFrameWidget::getPreviousFocusableIndex(int start) const
{
    int const last = m_actions.size() - 1;
    for (int i = qMin(start, last); i >= 0; --i) {
        if (isFocusable(m_actions.at(i)))
            return i;
    }
    return m_scroll && last > start ? getPreviousFocusableIndex(last) : -1;
}

int WActionFrameWidget::getFocusableActionCount() const
{
    int count = 0;
    for (Shared<ActionNode> const& action : m_actions)
        count += isFocusable(action);
    return count;
}

// Asks the button for isVisible, which in Qt is false while a parent is hidden, so a panel that is
// not shown answers false even if its actions are active.
bool WActionFrameWidget::hasAtLeastOneActionVisibleAndActive() const
{
    for (Shared<ActionNode> const& action : m_actions) {
        WButton* button = buttonOf(action);
        if (button && button->isVisible() && action->getAUIActive())
            return true;
    }
    return false;
}

// With move, the current action advances and the view follows it; without, only the view scrolls,
// by the step getNavPos picks for -1. If no other action is focusable, the current one stays and
// is still brought into view.
void WActionFrameWidget::goNextAndFocus(bool move)
{
    if (move) {
        int const i = getNextFocusableIndex(m_current + 1);
        if (i >= 0 && i != m_current && isFocusable(m_actions.at(i)))
            m_current = i;
        animate(getNavPos(true, m_current));
    } else {
        animate(getNavPos(true, -1));
    }
}

void WActionFrameWidget::goPreviousAndFocus(bool move)
{
    if (move) {
        int const i = getPreviousFocusableIndex(m_current - 1);
        if (i >= 0 && i != m_current && isFocusable(m_actions.at(i)))
            m_current = i;
        animate(getNavPos(false, m_current));
    } else {
        animate(getNavPos(false, -1));
    }
}

void WActionFrameWidget::ensureCurrentVisible()
{
    // The false sets no direction here: for an index of 0 or more, getNavPos works out the
    // direction from where the button lies.
    if (m_current >= 0 && m_current < m_actions.size())
        animate(getNavPos(false, m_current));
}

// ---- Visibility ----------------------------------------------------------------------

QScrollArea* WActionFrameWidget::scrollArea() const
{
    return m_scrollArea;
}

QScrollBar* WActionFrameWidget::scrollBar() const
{
    if (!m_scrollArea)
        return nullptr;
    return isVertical() ? m_scrollArea->verticalScrollBar() : m_scrollArea->horizontalScrollBar();
}

int WActionFrameWidget::scrollValue() const
{
    QScrollBar* bar = scrollBar();
    return bar ? bar->value() : 0;
}

int WActionFrameWidget::scrollMaximum() const
{
    QScrollBar* bar = scrollBar();
    return bar ? bar->maximum() : 0;
}

QPoint WActionFrameWidget::realPos(WButton const* button) const
{
    QStyleOptionButton option;
    option.initFrom(button);
    return button->pos() + button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).topLeft();
}

bool WActionFrameWidget::isButtonVisible(QWidget const* widget, bool strict, QRect* buttonRect,
                                         QRect* visibleRect) const
{
    auto const* button = qobject_cast<WButton const*>(widget);
    if (!button || button->actionPanel() != static_cast<ButtonPanel const*>(this) || !m_container || !m_scrollArea)
        return false;
    QStyleOptionButton option;
    option.initFrom(button);
    QRect const contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    QRect const buttonArea = contents.translated(button->pos());
    // Scrolling moves the container to negative positions in the viewport, so its negated position
    // is the top left corner of the part in view.
    QRect const visible(-m_container->pos(), m_scrollArea->viewport()->size());
    if (buttonRect)
        *buttonRect = buttonArea;
    if (visibleRect)
        *visibleRect = visible;
    if (visible.contains(buttonArea))
        return true;
    if (strict)
        return false;
    QRect const inView = buttonArea.intersected(visible);
    if (inView.isEmpty())
        return false;
    // Integer division sets the limit: of a contents height of 25, fewer than 5 pixels may be cut
    // off, and of a width of 80, fewer than 10.
    if (isVertical())
        return buttonArea.height() - inView.height() < buttonArea.height() / 5;
    return buttonArea.width() - inView.width() < buttonArea.width() / 8;
}

int WActionFrameWidget::getButtonsForNavigation(QVector<WButton*>* buttons, int& first, int& last) const
{
    first = last = -1;
    if (!m_container)
        return 0;
    QLayout* layout = m_container->layout();
    int n = 0;
    for (int i = 0; i < layout->count(); ++i) {
        auto* button = qobject_cast<WButton*>(layout->itemAt(i)->widget());
        // Spacers and hidden buttons get no number, so first, last and the count refer to shown
        // buttons, not to layout positions.
        if (!button || !button->isVisible())
            continue;
        if (buttons)
            buttons->append(button);
        if (isButtonVisible(button, false)) {
            if (first < 0)
                first = n;
            last = n;
        }
        ++n;
    }
    return n;
}

// ---- Scroll target ----------------------------------------------------------------------

int WActionFrameWidget::getNavPos(bool forward, int index) const
{
    // Works out a scroll value and moves nothing itself. An index of -1 asks for a step in the
    // given direction; from 0 up, it asks for the value that brings that shown button into view.
    QVector<WButton*> buttons;
    int first = -1;
    int last = -1;
    int const n = getButtonsForNavigation(&buttons, first, last);
    int const v = scrollValue();
    int const max = scrollMaximum();
    if (first == -1)
        return v;

    int step = 1;
    if (index >= 0) {
        if (index < n && isButtonVisible(buttons.at(index), true))
            return v;
        if (index == 0)
            return 0;
        if (index == n - 1)
            return max;
        // The view moves by as many buttons as index lies outside it: with 2 to 5 in view, index 7
        // gives step 2, so button 4 becomes the target at the leading edge.
        if (index >= last) {
            step = index - last;
            forward = true;
        } else {
            step = first - index;
            forward = false;
        }
    }
    if (forward) {
        // With the last button in view, m_scroll wraps to the start. With one button left beyond
        // the view, the target is the very end.
        if (last == n - 1)
            return m_scroll ? 0 : max;
        if (last == n - 2)
            return max;
    } else {
        if (first == 1)
            return 0;
        if (first == 0)
            return m_scroll ? max : 0;
    }

    WButton* reference = buttons.at(first);
    bool const firstWhole = isButtonVisible(reference, true);
    if (forward && !firstWhole)
        reference = buttons.at(qMin(first + 1, n - 1));
    else if (!forward && firstWhole)
        reference = buttons.at(qMax(first - 1, 0));

    int margin = m_container->layout()->spacing() / 2;
    if (!isVertical()) {
        margin = -margin;
        int const firstX = realPos(buttons.first()).x();
        if (firstX > 0)
            margin += firstX;
    }
    // A page step brings the last button in view to the front: with 2 to 5 in view, step 3 targets
    // button 5 when going forward.
    if (index == -1)
        step = m_pageStep ? qMax(last - first, 1) : 1;
    WButton* target = forward ? buttons.at(qMin(first + step, n - 1)) : buttons.at(qMax(first - step, 0));

    // At rest the container sits at minus v, so the two cancel. In a vertical panel, a target at
    // 120 with a contents offset of 3 and a margin of 2 gives 121.
    int const c = mainAxis(m_container->pos()) + mainAxis(realPos(reference)) - margin
        + mainAxis(target->pos()) - mainAxis(reference->pos()) + v;
    if (forward) {
        int const result = qMin(c, max);
        // A result within the margin of the end snaps to it, because updateNavigationButtons
        // compares with max exactly: with margin 2 and max 122, 121 becomes 122.
        return result + margin >= max ? max : result;
    }
    int const result = qMax(c, 0);
    return result <= margin ? 0 : result;
}

// ---- Smooth scrolling ----------------------------------------------------------------------

void WActionFrameWidget::animate(int target)
{
    if (scrollValue() == target || !scrollBar())
        return;
    m_animationTarget = target < 0 ? 0 : qMin(target, scrollMaximum());
    // Each tick covers an eighth of the way, but at least 2: a distance of 160 takes eight moves
    // of 20.
    m_animationStep = qMax(qAbs(m_animationTarget - scrollValue()) / 8, 2);
    killTimer(m_animationTimer);
    checkAnimate();
}

void WActionFrameWidget::checkAnimate()
{
    QScrollBar* bar = scrollBar();
    if (!bar)
        return;
    int const v = bar->value();
    if (v == m_animationTarget || m_animationTarget < 0) {
        m_animationTarget = -1;
        // This has an effect only if m_animationTimer is 0 by now, so a caller that runs from that
        // timer must clear it first.
        updateNavigationButtons();
        return;
    }
    int const d = qAbs(m_animationTarget - v);
    int const s = m_animationStep;
    int move = s;
    // Steps above 5 drop to 5 when fewer than 20 pixels remain, and steps of 4 or 5 drop to 3
    // below 10. The minimum with d keeps the bar from passing the target.
    if (d < 20 && s > 5)
        move = 5;
    if (d < 10 && (s == 4 || s == 5))
        move = 3;
    move = qMin(move, d);
    bar->setValue(v < m_animationTarget ? v + move : v - move);
    startTimer(m_animationTimer, 20);
}

// ---- Arrows ------------------------------------------------------------------------------------

void WActionFrameWidget::scheduleUpdateNavigationButtons()
{
    startTimer(m_navigationTimer, 0);
}

void WActionFrameWidget::updateNavigationButtons()
{
    if (m_animationTimer || !m_next || !m_previous)
        return;
    int const next = getNavPos(true, -1);
    int const prev = getNavPos(false, -1);
    int const max = scrollMaximum();
    bool const vertical = isVertical();
    using A = WToolButtonArrow;
    A::ArrowTypeExt nextKind = vertical ? A::DownArrow : A::RightArrow;
    if (next == max)
        nextKind = vertical ? A::DownArrowEnd : A::RightArrowEnd;
    else if (next == 0)
        nextKind = vertical ? A::UpArrowEnd : A::LeftArrowEnd;
    A::ArrowTypeExt prevKind = vertical ? A::UpArrow : A::LeftArrow;
    if (prev == 0)
        prevKind = vertical ? A::UpArrowEnd : A::LeftArrowEnd;
    else if (prev == max)
        prevKind = vertical ? A::DownArrowEnd : A::RightArrowEnd;
    m_next->setArrowTypeExt(nextKind);
    m_previous->setArrowTypeExt(prevKind);
    // Equal shapes mean that both arrows lead to the same end, so one is enough: with m_scroll on
    // and the last four of five buttons in view, both targets are 0.
    m_previous->setVisible(prevKind != nextKind);
}

// ---- Layout of the scroll frame -----------------------------------------------------------------

void WActionFrameWidget::refresh(bool secondPass)
{
    if (!m_scrollFrame || !m_scrollFrame->isVisible())
        return;
    killTimer(m_animationTimer);
    killTimer(m_navigationTimer);
    int const fw = m_scrollFrame->width();
    int const fh = m_scrollFrame->height();
    int const cw = m_container->width();
    int const ch = m_container->height();
    QSize const nav = m_navigation->sizeHint();
    auto placeByAlignment = [this](int room, int used) {
        if (m_alignment == AlignCenter)
            return (room - used) / 2;
        return m_alignment == AlignEnd ? room - used : 0;
    };
    if (!isVertical()) {
        if (cw <= fw) {
            m_navigation->setGeometry(0, 0, 0, 0);
            m_navigation->hide();
            m_scrollArea->setGeometry(placeByAlignment(fw, cw), 0, fw, fh);
        } else {
            m_navigation->setGeometry(fw - nav.width(), 0, nav.width(), fh);
            m_navigation->show();
            m_scrollArea->setGeometry(0, 0, fw - nav.width(), fh);
        }
    } else {
        if (ch <= fh) {
            m_navigation->setGeometry(0, 0, 0, 0);
            m_navigation->hide();
            m_scrollArea->setGeometry(0, placeByAlignment(fh, ch), fw, fh);
        } else {
            m_navigation->setGeometry(0, fh - nav.height(), fw, nav.height());
            m_navigation->show();
            m_scrollArea->setGeometry(0, 0, fw, fh - nav.height());
        }
    }
    bool const previousShown = !m_previous->isHidden();
    updateNavigationButtons();
    // Showing or hiding the previous arrow can change the room the navigation needs, so the
    // geometry is worked out again. The secondPass flag stops this after one repeat, even if the
    // arrow changes again.
    if (previousShown != !m_previous->isHidden() && !secondPass)
        refresh(true);
}
