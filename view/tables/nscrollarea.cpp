/*
 * Pages a screen record through one vertical bar. Size, offset, page size and current row arriving
 * from the runtime are only marked, and afterUpdateDone() hands them to the ScrollDelegate in one
 * go and asks for the bar to be shown; a move of the bar goes to the same delegate through
 * scrollChanged(). In a modern window showing runs on two timers, a zero-delay one that places the
 * bar and one that fades it out again. The event filter restarts the placement on moves and
 * resizes and passes the wheel over the cells to the bar.
 */
#include "view/tables/nscrollarea.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/forms/nfolder.h"
#include "view/forms/ngrid.h"
#include "view/forms/ngroup.h"
#include "view/tables/scrolldelegate.h"
#include "view/widget/wscrollbar.h"
#include "view/windows/nwindow.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QTimerEvent>
#include <QWheelEvent>

namespace {

// Sizes in em follow the bar's font. The two line buttons get height 0, which leaves only the
// handle to grab.
char const* const BarStyle =
    "QScrollBar:vertical {    border: 0px solid #999999;    border-top-width: 1px;    border-bottom-width: 1px;"
    "    border-left-width: 0px;    border-right-width: 0px;    background-color: none;    width:0.45em;"
    "        margin: 0px 0px 0px 0px;}QScrollBar::handle:vertical {    border-radius: 0.2em;"
    "    background-color: gray;    min-height: 1em;}QScrollBar::add-line:vertical {    height: 0px;"
    "    subcontrol-position: bottom;    subcontrol-origin: margin;}QScrollBar::sub-line:vertical {"
    "    height: 0px;    subcontrol-position: top;    subcontrol-origin: margin;}";

// The grid or the group that lays out the node's cells; neither for any
// other parent.
void getGridOrGroup(Shared<Node> const& node, NGrid*& grid, NGroup*& group)
{
    if (!node)
        return;
    // The callers pass both pointers as null and at most one is set, so a parent of another kind
    // leaves them with nothing to place the bar by.
    char const* const tag = node->getTag();
    if (tag == NName::NodeGrid || tag == NName::NodeScreen)
        grid = dynamic_cast<NGrid*>(node.node());
    else if (tag == NName::NodeGroup)
        group = dynamic_cast<NGroup*>(node.node());
}

} // namespace

NScrollArea::NScrollArea(View* view, Shared<Node> const& parent, int id)
    : QObject(nullptr)
    , AuiScrollArea(view, parent, id)
{
    // Only the nearest folder above counts: its page decides whether the bar may show, and folders
    // further out are not connected.
    for (Shared<Node> ancestor = parent; ancestor; ancestor = ancestor->getParent()) {
        if (ancestor->getTag() != NName::NodeFolder)
            continue;
        if (auto* const folder = dynamic_cast<NFolder*>(ancestor.node()))
            connect(folder, &NFolder::checkVisibility, this, &NScrollArea::applyPageVisibility);
        break;
    }
}

NScrollArea::~NScrollArea() = default;

void NScrollArea::setAttributeIntern(char const* name, QString const& value)
{
    AuiScrollArea::setAttributeIntern(name, m_bounds.clamp(name, value, "ScrollArea", getId(), getView()));
}

// Builds the bar and, in a modern window, the placeholder that goes with it. The delegate must
// exist before the last call, since afterUpdateDone() skips the synchronisation without one.
void NScrollArea::createWidget()
{
    Node* const parent = getParent().node();
    QWidget* const parentWidget = parent ? parent->getMainWidget() : nullptr;
    QString const name = getExplicitName();
    m_scrollBar = new WScrollBar(Qt::Vertical, parentWidget);
    Shared<NWindow> const window = getOwnWindow();
    // Without a window node the bar is treated as a modern one.
    if (!window || !window->testFlag(NWindow::Traditional)) {
        m_overlay = new QWidget(parentWidget);
        m_overlay->setObjectName(name + QStringLiteral("_OVERLAY"));
        m_mainWidget = m_overlay;
        m_overlay->installEventFilter(this);
        // The bar floats in the top-level window, so that window's moves and resizes must restart
        // the placement too.
        m_overlay->window()->installEventFilter(this);
    } else {
        m_mainWidget = m_scrollBar;
    }
    styleScrollBar();
    // Measured after the style sheet is set, since the style gives the width.
    m_scrollBar->setFixedWidth(m_scrollBar->sizeHint().width());
    m_scrollBar->setObjectName(name);
    if (View* const view = getView())
        view->addQWidget(m_scrollBar, Shared<Node>(this));
    // A wheel turn over the cells is caught at the parent widget, which holds them.
    if (parentWidget)
        parentWidget->installEventFilter(this);
    {
        WScrollBar::OwnerChange change(m_scrollBar);
        m_scrollBar->setMinimum(0);
        m_scrollBar->setTracking(true);
        m_scrollBar->setMaximum(0);
    }
    // A modern bar shows only on demand.
    if (m_overlay)
        m_scrollBar->hide();
    // Connected after the range is reset to 0, so setting up the bar asks for no offset.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &NScrollArea::scrollChanged);
    m_delegate.reset(new ScrollDelegate(Shared<Node>(this)));
    initializeAUIActive();
    initializeAUISize();
    initializeAUIPageSize();
    initializeAUIOffset();
    afterUpdateDone();
}

void NScrollArea::styleScrollBar()
{
    if (m_scrollBar)
        m_scrollBar->setStyleSheet(QLatin1String(BarStyle));
}

void NScrollArea::killTimers()
{
    View* const view = getView();
    TimerManager* const timers = view ? view->getTimerManager() : nullptr;
    if (!timers)
        return;
    timers->killTimer(m_fadeTimer, __FILE__, __LINE__);
    timers->killTimer(m_placementTimer, __FILE__, __LINE__);
}

void NScrollArea::destroy()
{
    // Timers and signals stop first, so nothing calls back while the delegate and the bar go away.
    killTimers();
    disconnect();
    m_delegate.reset();
    // The node's own widget goes with the node; a floating bar does not.
    if (m_scrollBar && m_scrollBar != m_mainWidget)
        delete m_scrollBar;
    m_scrollBar = nullptr;
    m_overlay = nullptr;
    AuiScrollArea::destroy();
}

void NScrollArea::updateAttribute(char const* name, QString const& received)
{
    QString const value = m_bounds.clamp(name, received, "ScrollArea", getId(), getView());
    if (name == NAttr::Active) {
        if (m_scrollBar)
            m_scrollBar->setEnabled(value == QLatin1String("1"));
    } else if (name == NAttr::Size || name == NAttr::Offset || name == NAttr::PageSize || name == NAttr::CurrentRow) {
        // Only marked here: the range of the bar depends on several of these values together, so
        // it is set once, after the batch.
        m_valuesChanged = true;
    } else {
        Node::updateAttribute(name, value);
    }
}

void NScrollArea::afterUpdateDone()
{
    if (!m_valuesChanged)
        return;
    if (m_delegate)
        m_delegate->checkScrollChangedAfterUpdate(true);
    forceShow();
    m_valuesChanged = false;
}

void NScrollArea::askForValueValidation(bool withCursor) const
{
    View* const view = getView();
    Shared<Node> const current = view ? view->getCurrentNode() : Shared<Node>();
    // The area itself is excluded, as the call would come straight back here. A current node of
    // another record is not asked.
    if (current && current.node() != this && current->getAUIScreenRecord() == getAUIName())
        current->askForValueValidation(withCursor);
}

void NScrollArea::setScrollValue(int value)
{
    if (!m_scrollBar)
        return;
    // The blocker keeps valueChanged from reaching scrollChanged(), which would treat the
    // runtime's own offset as a move of the user's.
    QSignalBlocker const blocker(m_scrollBar);
    WScrollBar::OwnerChange const change(m_scrollBar);
    // The maximum is normally size minus page size: 100 rows with a page of 10 give 90. An offset
    // beyond that, such as 4 when size and page are both 10, becomes the maximum itself, since
    // QScrollBar would otherwise cut the value down. The value is set last for the same reason.
    m_scrollBar->setMaximum(qMax(getAUISize() - getAUIPageSize(), getAUIOffset()));
    m_scrollBar->setPageStep(getAUIPageSize());
    m_scrollBar->setValue(value);
}

void NScrollArea::scrollChanged(int value)
{
    if (m_delegate)
        m_delegate->scrollChanged(value);
}

// ---- Showing and fading ---------------------------------------------------------------

void NScrollArea::forceShow()
{
    View* const view = getView();
    if (!m_scrollBar || !m_pageVisible || !view || !view->getTimerManager())
        return;
    m_showRequested = true;
    // The first show of a floating bar waits for a zero-delay timer: the bar has no place yet, and
    // timerEvent() places it before doShow() runs. Later calls show it at once unless
    // m_placementTimer is still set.
    if (m_overlay && !m_placementScheduled) {
        view->getTimerManager()->killTimer(m_placementTimer, __FILE__, __LINE__);
        m_placementTimer = view->getTimerManager()->startTimer(this, 0, __FILE__, __LINE__);
        m_placementScheduled = true;
        return;
    }
    if (m_placementTimer != 0)
        return;
    doShow();
}

void NScrollArea::doShow()
{
    View* const view = getView();
    if (!m_scrollBar || !view)
        return;
    m_scrollBar->show();
    m_scrollBar->raise();
    m_scrollBar->fadeIn();
    int seconds = 1;
    // The display time comes from the current window's style. An unreadable one keeps 1 second, -5
    // becomes 0, and 100000 is cut to 86400.
    if (Shared<NWindow> const window = view->getCurrentWindowNode()) {
        bool ok = false;
        int const configured = window->getStyleProperty(SA_thinScrollbarDisplayTime, nullptr).toInt(&ok);
        // Negative or absurd times would keep a timer of no meaning.
        if (ok)
            seconds = qBound(0, configured, 24 * 3600);
    }
    // With 0 no new fade timer is started.
    if (seconds == 0)
        return;
    // Each show restarts the countdown, so a bar in steady use does not fade halfway.
    view->getTimerManager()->killTimer(m_fadeTimer, __FILE__, __LINE__);
    m_fadeTimer = view->getTimerManager()->startTimer(this, seconds * 1000, __FILE__, __LINE__);
}

void NScrollArea::timerEvent(QTimerEvent* event)
{
    View* const view = getView();
    TimerManager* const timers = view ? view->getTimerManager() : nullptr;
    int const id = event->timerId();
    // Ids are compared only when they are not 0, so a timer that was not started is not taken for
    // a match.
    if (timers && id != 0 && id == m_fadeTimer) {
        timers->killTimer(m_fadeTimer, __FILE__, __LINE__);
        // With the request withdrawn, a later placement moves the bar without bringing it back.
        m_showRequested = false;
        if (m_scrollBar)
            m_scrollBar->fadeOut();
    } else if (timers && id != 0 && id == m_placementTimer) {
        timers->killTimer(m_placementTimer, __FILE__, __LINE__);
        placeScrollBar();
        if (m_showRequested)
            doShow();
    }
    QObject::timerEvent(event);
}

void NScrollArea::placeScrollBar()
{
    if (!m_overlay || !m_scrollBar)
        return;
    NGrid* grid = nullptr;
    NGroup* group = nullptr;
    getGridOrGroup(getParent(), grid, group);
    if (grid)
        grid->placeScrollBar(m_overlay, m_scrollBar);
    else if (group)
        group->placeScrollBar(m_overlay, m_scrollBar);
}

// The bar's page is showing when `page` is the parent widget or one of its ancestors. Turning back
// to that page only allows showing again; the bar itself returns with the next forceShow().
void NScrollArea::applyPageVisibility(QWidget* page)
{
    Node* const parent = getParent().node();
    QWidget* const parentWidget = parent ? parent->getMainWidget() : nullptr;
    for (QObject* object = parentWidget; object; object = object->parent()) {
        if (object == page) {
            m_pageVisible = true;
            return;
        }
    }
    m_pageVisible = false;
    if (m_showRequested) {
        m_showRequested = false;
        if (m_scrollBar)
            m_scrollBar->fadeOut();
    }
}

// ---- The wheel --------------------------------------------------------------------------

bool NScrollArea::eventFilter(QObject* object, QEvent* event)
{
    QEvent::Type const type = event->type();
    if (type == QEvent::Move || type == QEvent::Resize) {
        // A window being dragged sends many such events; restarting one zero-delay timer joins
        // them into one placement. The event is still passed on.
        if (m_overlay && (object == m_overlay || object == m_overlay->window())) {
            if (View* const view = getView()) {
                view->getTimerManager()->killTimer(m_placementTimer, __FILE__, __LINE__);
                m_placementTimer = view->getTimerManager()->startTimer(this, 0, __FILE__, __LINE__);
            }
        }
        return false;
    }
    if (type != QEvent::Wheel || !m_scrollBar)
        return false;
    // The event sent to the bar comes back here when the bar leaves it to
    // its parents (at either end): it is the same turn, not a new one. A
    // plain flag kept after the turn would swallow the user's next turn.
    if (m_wheelGuard)
        return true;
    auto* const wheel = static_cast<QWheelEvent*>(event);
    // A purely sideways turn is passed on, as this bar is vertical.
    if (wheel->angleDelta().x() != 0 && wheel->angleDelta().y() == 0)
        return false;
    NGrid* grid = nullptr;
    NGroup* group = nullptr;
    getGridOrGroup(getParent(), grid, group);
    bool inArea = false;
    if (grid)
        inArea = grid->isPointInArea(Shared<Node>(this), wheel->position().toPoint());
    else if (group)
        return true;
    // A point outside the cells counts only when a field of the record forwarded the turn through
    // eventFilterFromEx().
    if (!inArea && !m_forwardingForField)
        return false;
    Node* const parent = getParent().node();
    QWidget* const parentWidget = parent ? parent->getMainWidget() : nullptr;
    // The filter is lifted while the event is sent, because an event the bar ignores can travel up
    // to this same widget.
    if (parentWidget)
        parentWidget->removeEventFilter(this);
    m_wheelGuard = true;
    // Sent, not posted: the bar sees it as the program's, not the user's.
    QCoreApplication::sendEvent(m_scrollBar, event);
    m_wheelGuard = false;
    if (parentWidget)
        parentWidget->installEventFilter(this);
    return true;
}

// The flag holds for this one call, so the next turn seen directly is judged by its place again.
bool NScrollArea::eventFilterFromEx(QObject* object, QEvent* event)
{
    m_forwardingForField = true;
    bool const result = eventFilter(object, event);
    m_forwardingForField = false;
    return result;
}

Shared<NScrollArea> NScrollArea::findScrollArea(Shared<Node> const& node)
{
    Node* const parent = node ? node->getParent().node() : nullptr;
    if (!parent)
        return Shared<NScrollArea>();
    QString const& record = node->getAUIScreenRecord();
    for (Shared<Node> const& child : parent->getChildren()) {
        if (child->getTag() == NName::NodeScrollArea && child->getAUIName() == record)
            return Shared<NScrollArea>(dynamic_cast<NScrollArea*>(child.node()));
    }
    return Shared<NScrollArea>();
}

#include "moc_nscrollarea.cpp"
