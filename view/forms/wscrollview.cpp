/*
 * Scrolls a form inside the main window and works out how small it may get. Range changes of the
 * scroll bars reach relayout through a zero timer that each change restarts, while a resize gets
 * there directly. Two minimum sizes exist side by side: the hint with its floors, and the widget's
 * own minimum, which the first show may raise and a second timer sets back to 0 after a dialog
 * came. Both timers belong to the view's timer manager, and timerEvent tells them apart by id.
 */
#include "view/forms/wscrollview.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"
#include "view/windows/wmainwindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

WScrollView::WScrollView(View* view, Shared<Node> const& form, WMainWindow* mainWindow, QWidget* parent,
                         QString const& name, bool adaptMinSize)
    : QScrollArea(parent)
    , m_view(view)
    , m_form(form)
    , m_mainWindow(mainWindow)
    , m_adaptMinSize(adaptMinSize)
{
    setObjectName(name);
    setFrameShape(QFrame::NoFrame);
    setFrameStyle(0);
    setFocusPolicy(Qt::NoFocus);
    horizontalScrollBar()->setObjectName(name + QStringLiteral("_qt_hbar"));
    verticalScrollBar()->setObjectName(name + QStringLiteral("_qt_vbar"));
    // A range change never shows or hides a bar by itself: updateScroll
    // lays the bars out again once the burst of changes is over.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        // The null receiver drops every connection of this signal, the scroll area's internal one
        // included, so it has to come before the connect.
        disconnect(bar, SIGNAL(rangeChanged(int, int)), nullptr, nullptr);
        connect(bar, &QScrollBar::rangeChanged, this, &WScrollView::updateScroll);
    }
    QScrollArea::resizeEvent(nullptr);
    if (m_mainWindow)
        m_mainWindow->installEventFilter(this);
}

WScrollView::~WScrollView()
{
    if (TimerManager* timers = m_view ? m_view->getTimerManager() : nullptr) {
        timers->killTimer(m_updateTimer, __FILE__, __LINE__);
        timers->killTimer(m_dialogTimer, __FILE__, __LINE__);
    }
}

void WScrollView::setChild(QWidget* child)
{
    // QScrollArea::setWidget turns background filling on for its child, so the flag is read before
    // that call and put back after it.
    bool const fill = child && child->autoFillBackground();
    setWidget(child);
    if (child)
        child->setAutoFillBackground(fill);
    m_child = child;
}

QString WScrollView::paletteForegroundColor() const
{
    return palette().brush(palette().currentColorGroup(), foregroundRole()).color().name();
}

QString WScrollView::paletteBackgroundColor() const
{
    return palette().brush(palette().currentColorGroup(), backgroundRole()).color().name();
}

void WScrollView::updateGeometry(char const* /*file*/, int /*line*/)
{
    QWidget::updateGeometry();
    Utilities::updateFocusWidget(this);
}

QSize WScrollView::sizeHint() const
{
    if (!m_child)
        return QSize(0, 0);
    QSize hint = m_child->sizeHint();
    if (m_mainWindow) {
        // A child hint of 2000 by 900 under a maximum of 1600 by 1000 gives 1600 by 900.
        hint.setWidth(std::min(hint.width(), m_mainWindow->getMaxWidth()));
        hint.setHeight(std::min(hint.height(), m_mainWindow->getMaxHeight()));
    }
    return hint;
}

void WScrollView::updateScroll()
{
    if (TimerManager* timers = m_view ? m_view->getTimerManager() : nullptr) {
        // A timer still waiting is replaced, so a burst of calls ends in one relayout when the
        // event loop runs again.
        timers->killTimer(m_updateTimer, __FILE__, __LINE__);
        m_updateTimer = timers->startTimer(this, 0, __FILE__, __LINE__);
    } else {
        relayout();
    }
}

void WScrollView::relayout()
{
    // The policy keeps its value; the call is made because Qt lays out the bars of a visible area
    // in it, even when nothing changed. This stands in for the connection cut in the constructor.
    setVerticalScrollBarPolicy(verticalScrollBarPolicy());
    if (QWidget* focus = QApplication::focusWidget()) {
        ensureChildVisible(focus);
        Utilities::updateFocusWidget(this);
    }
}

void WScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void WScrollView::ensureChildVisible(QWidget* widget)
{
    if (!widget)
        return;
    ensureWidgetVisible(widget, 50, 50);
    // A widget larger than the viewport can't be shown whole, so that axis goes back to its start:
    // a 400 wide field in a 300 wide viewport sets the horizontal bar to 0.
    if (widget->width() > viewport()->width())
        horizontalScrollBar()->setValue(0);
    if (widget->height() > viewport()->height())
        verticalScrollBar()->setValue(0);
}

void WScrollView::dialogAttached()
{
    // These read the widget's own minimum, not the floors that this class's setMinimumWidth and
    // setMinimumHeight store. If none was raised, there is nothing to take back and no timer
    // starts.
    if (minimumWidth() <= 0 && minimumHeight() <= 0)
        return;
    if (TimerManager* timers = m_view ? m_view->getTimerManager() : nullptr) {
        timers->killTimer(m_dialogTimer, __FILE__, __LINE__);
        m_dialogTimer = timers->startTimer(this, 400, __FILE__, __LINE__);
    }
}

// The first show of a window with action panels, before any dialog came to
// it: the view asks for the room its form wants, as far as the screen has it,
// so the panels do not squeeze the form.
bool WScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && m_form && m_mainWindow && m_adaptMinSize)
        raiseMinimumSizeOnFirstShow(watched);
    return QScrollArea::eventFilter(watched, event);
}

void WScrollView::raiseMinimumSizeOnFirstShow(QObject* watched)
{
    auto* const window = dynamic_cast<NWindow*>(m_form->getParent().node());
    if (!window || watched != window->getMainWidget() || window->testFlag(NWindow::DialogAttached))
        return;
    if (!m_view || m_view->getCurrentWindowNode().node() != window)
        return;
    if (!window->getDialogActionFrame() && !window->getMenuActionFrame())
        return;
    QSize const hint = sizeHint();
    // An axis is raised only while both the window and the hint are below the maximum; a form too
    // large for the screen has its hint capped to the maximum and so leaves the axis alone. The
    // qualified call is needed, because the setter of this class would move only the floor.
    if (m_mainWindow->width() < m_mainWindow->getMaxWidth() && hint.width() < m_mainWindow->getMaxWidth())
        QScrollArea::setMinimumWidth(hint.width());
    if (m_mainWindow->height() < m_mainWindow->getMaxHeight() && hint.height() < m_mainWindow->getMaxHeight())
        QScrollArea::setMinimumHeight(hint.height());
}

void WScrollView::timerEvent(QTimerEvent* event)
{
    TimerManager* timers = m_view ? m_view->getTimerManager() : nullptr;
    if (m_updateTimer && event->timerId() == m_updateTimer) {
        if (timers)
            timers->killTimer(m_updateTimer, __FILE__, __LINE__);
        relayout();
    } else if (m_dialogTimer && event->timerId() == m_dialogTimer) {
        if (timers)
            timers->killTimer(m_dialogTimer, __FILE__, __LINE__);
        QScrollArea::setMinimumWidth(0);
        QScrollArea::setMinimumHeight(0);
    } else {
        QScrollArea::timerEvent(event);
    }
}

QSize WScrollView::minimumSizeHint() const
{
    // A call that comes back here during the computation gets the stored first hint, which ends
    // the recursion.
    if (m_inMinimumSizeHint)
        return m_firstHint;
    m_inMinimumSizeHint = true;
    QSize const result = computeMinimumSizeHint();
    m_inMinimumSizeHint = false;
    return QSize(std::max(result.width(), m_minWidthFloor), std::max(result.height(), m_minHeightFloor));
}

QSize WScrollView::computeMinimumSizeHint() const
{
    QSize const m = m_child ? m_child->minimumSizeHint() : QSize(0, 0);
    if (!m_mainWindow)
        return m;
    auto const* window = m_form ? dynamic_cast<NWindow const*>(m_form->getParent().node()) : nullptr;
    int const aw = m_mainWindow->getMaxWidth();
    int const ah = m_mainWindow->getMaxHeight();
    QSize frame = m_mainWindow->getFrameSize();
    bool firstFit = false;
    if ((frame.width() == 0 || frame.height() == 0) && !m_firstComputationDone) {
        // Both members are set before the main window is asked, so a nested call finds the child's
        // plain minimum and the question is put only once.
        m_firstComputationDone = true;
        m_firstHint = m;
        QSize const first = m_mainWindow->firstMinimumSizeHint();
        if (first != QSize(-1, -1)) {
            frame = first;
            firstFit = first.width() <= aw && first.height() <= ah;
        }
    }
    if (!m_adaptMinSize && !m_mainWindow->isMaximized())
        return m;
    if ((window && window->isMDIChild()) || firstFit)
        return m;

    int fw = frame.width() > 0 ? frame.width() : m_mainWindow->frameGeometry().width();
    int fh = frame.height() > 0 ? frame.height() : m_mainWindow->frameGeometry().height();
    // rw and rh are the room the window can still grow, ow and oh what the child needs beyond the
    // view's present size. With aw 1000, fw 800, vw 700 and a child 1000 wide, ow 300 exceeds rw
    // 200, so the width becomes 900 and the height gains the horizontal bar if it is needed.
    int const rw = aw - fw;
    int const rh = ah - fh;
    int const vw = width();
    int const vh = height();
    int const ow = m.width() - vw;
    int const oh = m.height() - vh;
    int nh = oh > rh ? vh + rh : m.height();
    int nw = m.width();
    if (ow > rw) {
        nw = vw + rw;
        if (oh <= rh + horizontalScrollBar()->sizeHint().height())
            nh += horizontalScrollBar()->sizeHint().height();
    } else if (oh > rh) {
        nw = m.width() + verticalScrollBar()->sizeHint().width();
    }
    // cw and ch are what the window takes up around the view. The last limit catches a bar added
    // above: with ah 800 and ch 100, a height of 711 is cut to 700.
    int const cw = fw - vw;
    int const ch = fh - vh;
    if (cw + nw > aw)
        nw = aw - cw;
    if (ch + nh > ah)
        nh = ah - ch;
    return QSize(nw, nh);
}

void WScrollView::mousePressEvent(QMouseEvent* event)
{
    if (m_view && m_view->getMainNode() && m_view->getMainNode()->checkCtrlRightClick(this, event))
        return;
    QScrollArea::mousePressEvent(event);
}

#include "moc_wscrollview.cpp"
