/*
 * Keeps a style-drawn frame around a followed widget, as a child of whatever clips that widget.
 * doUpdateLater arms a timer, and its event runs myUpdateInt, which moves the frame to the current
 * clipping parent, has updateSize compute the geometry there, then settles stacking and
 * visibility. setHidden records its choice in m_hidden, so later updates still place the frame but
 * don't show it. Once the followed widget is destroyed, the updates do nothing.
 */
#include "view/widget/wfocusframe.h"

#include <QAbstractItemView>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QTabWidget>
#include <QTimerEvent>

namespace {

// The nearest scroll area above w, below w's window.
QAbstractScrollArea* scrollAreaAbove(QWidget* w)
{
    QWidget* const window = w->window();
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
            return area;
    }
    return nullptr;
}

bool isTableView(QWidget* widget)
{
    // Matches by class name through the meta-object, so subclasses count too and the view's header
    // isn't needed; null gives false.
    return widget && widget->inherits("WTableView");
}

} // namespace

QWidget* clippingParent(QWidget* w)
{
    QAbstractScrollArea* const area = scrollAreaAbove(w);
    if (!area)
        return w->window();
    if (isTableView(area))
        return w->parentWidget();
    auto* scrollArea = qobject_cast<QScrollArea*>(area);
    QWidget* const content = scrollArea ? scrollArea->widget() : nullptr;
    // Falls back to the area itself when w is not inside the scrolled content, or when the area is
    // not a QScrollArea.
    return content && content->isAncestorOf(w) ? content : area;
}

WFocusFrame::WFocusFrame(QWidget* widget, bool checkTabs) : m_widget(widget), m_checkTabs(checkTabs)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Attaching the frame to a new parent then sends that parent no child events.
    setAttribute(Qt::WA_NoChildEventsForParent);
    setFocusPolicy(Qt::NoFocus);
}

QMargins WFocusFrame::focusMargins() const
{
    int const h = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this);
    int const v = style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, this);
    return QMargins(h, v, h, v);
}

bool WFocusFrame::isOnCurrentTabs() const
{
    QWidget* const window = m_widget->window();
    for (QWidget* p = m_widget->parentWidget(); p && p != window; p = p->parentWidget()) {
        // Tab widgets outside an MDI subwindow don't count.
        if (qobject_cast<QMdiSubWindow*>(p))
            break;
        auto* tabs = qobject_cast<QTabWidget*>(p);
        if (!tabs)
            continue;
        QWidget* const page = tabs->currentWidget();
        // Being a descendant of the tab widget is not enough: a widget outside the current page,
        // or above it an empty tab widget, gives false.
        if (!page || !page->isAncestorOf(m_widget))
            return false;
    }
    return true;
}

bool WFocusFrame::updateSize()
{
    if (!m_widget)
        return false;
    if (m_checkTabs && !m_widget->isWindow() && !isOnCurrentTabs()) {
        QWidget::setVisible(false);
        checkInvalidateWTableView();
        return false;
    }
    // For margins of 2, a 100x24 widget at (20, 30) in its clipping parent gives (-2, -2, 104x28),
    // moved to (18, 28). A widget that clips itself, being a window, needs no move.
    QRect r = m_widget->rect().marginsAdded(focusMargins());
    QWidget* const clip = clippingParent(m_widget);
    if (clip != m_widget)
        r.translate(m_widget->mapTo(clip, QPoint(0, 0)));
    if (r != geometry()) {
        setGeometry(r);
        if (!m_hidden) {
            QWidget::setVisible(true);
            update();
        }
    }
    return true;
}

void WFocusFrame::myUpdateInt()
{
    if (!m_widget)
        return;
    // Reparenting comes before updateSize, whose coordinates are relative to the clipping parent;
    // setParent also hides the frame, so it has to be shown again below.
    QWidget* const clip = clippingParent(m_widget);
    if (parentWidget() != clip)
        setParent(clip);
    if (updateSize() && geometry().intersects(parentWidget()->rect())) {
        if (style()->styleHint(QStyle::SH_FocusFrame_AboveWidget, nullptr, this))
            raise();
        else if (m_widget->parentWidget() == parentWidget())
            stackUnder(m_widget);
        else
            lower();
        if (!m_hidden) {
            QWidget::setVisible(true);
            update();
        }
    } else {
        QWidget::setVisible(false);
        checkInvalidateWTableView();
    }
}

void WFocusFrame::checkInvalidateWTableView()
{
    if (!m_widget)
        return;
    auto* view = qobject_cast<QAbstractItemView*>(scrollAreaAbove(m_widget));
    if (!isTableView(view))
        return;
    QWidget* const viewport = view->viewport();
    if (!viewport->isAncestorOf(m_widget))
        return;
    QRect const r(m_widget->mapTo(viewport, QPoint(0, 0)), m_widget->size());
    // Clipped to the viewport first and widened afterwards, so the strip that the frame's margins
    // covered is repainted too.
    viewport->update(r.intersected(viewport->rect()).marginsAdded(focusMargins()));
}

void WFocusFrame::setHidden(bool hidden)
{
    m_hidden = hidden;
    if (!hidden) {
        myUpdateInt();
    } else {
        QWidget::setVisible(false);
        checkInvalidateWTableView();
    }
}

void WFocusFrame::doUpdateLater()
{
    // Restarting the timer makes the delay count from the latest request.
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = startTimer(10);
}

void WFocusFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // Qt timers repeat, so this one is stopped, and its id cleared, before the update runs.
    killTimer(m_timerId);
    m_timerId = -1;
    myUpdateInt();
}

void WFocusFrame::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    painter.drawControl(QStyle::CE_FocusFrame, option);
}

#include "moc_wfocusframe.cpp"
