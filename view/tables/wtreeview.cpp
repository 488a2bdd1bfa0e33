/*
 * Shows the runtime's tree in a Qt tree view while leaving row, selection, expansion and scroll
 * position to the runtime. Key and mouse handlers first record what the user wants as indexes, and
 * checkTreeEvents then sends them as requests. In the other direction, a change of offset or
 * current row invalidates the model, and the "Later" methods place the view on what the table then
 * reports. Two vertical bars lie on top of each other: an unpainted one that Qt scrolls with, and
 * a virtual one whose value is sent to the table. After destroy() the strategy is gone, so methods
 * reach the table through table(), which then answers null.
 */
#include "view/tables/wtreeview.h"

#include "controller/session/controllerui.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/tables/ntable.h"
#include "view/tables/ntreeinfo.h"
#include "view/tables/ntreeitem.h"
#include "view/tables/tableprivatetree.h"
#include "view/tables/wheaderview.h"
#include "view/tables/wtreemodel.h"
#include "view/tree/viewlogging.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

namespace {

// A paint of one tree view can make Qt paint another (a style that polls the
// model); one paint at a time in the process.
int s_painting = 0;

} // namespace

// ---- TreeViewNoPaintScrollBar --------------------------------------------------------------

TreeViewNoPaintScrollBar::TreeViewNoPaintScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
{
}

// Still the view's real vertical bar: Qt keeps its range and value here and scrolls the rows by
// them. Only its look is suppressed, because the virtual bar is laid over the same rectangle.
void TreeViewNoPaintScrollBar::paintEvent(QPaintEvent*)
{
    // The virtual bar over it shows the runtime's rows.
}

// The valueChanged signal does not depend on this hook, so the view still scrolls and
// checkNoPaintScrollBar still gets called.
void TreeViewNoPaintScrollBar::sliderChange(SliderChange)
{
    // Qt's own handling only repaints the bar.
}

// ---- WTreeView: construction ------------------------------------------------------------------

WTreeView::WTreeView(QWidget* parent, TablePrivateTreeView* strategy)
    : QTreeView(parent)
    , AbstractItemView(strategy)
    , m_treeStrategy(strategy)
{
    // QAbstractItemView::setModel installs a new default selection model, so the view's own one
    // has to be set after it or it would be replaced.
    setModel(strategy->getModel());
    setBlockedSelectionModel(this);
    QString const name = strategy->getTable() ? strategy->getTable()->getExplicitName() : QString();
    setObjectName(name);
    // The viewport is replaced before anything is set on it: a name, a background role or the
    // acceptance of drops given to the earlier viewport would be lost with it.
    auto* const port = new WViewport(this);
    setViewport(port);
    port->setBackgroundRole(QPalette::Base);
    port->setObjectName(name + QLatin1String("_VIEWPORT"));
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFocusPolicy(Qt::NoFocus);
    // A drag of rows starts only when the runtime allows it, and where a
    // drop goes the runtime decides; the bars over the view show its answer,
    // not Qt's own indicator.
    setDragEnabled(true);
    setDragDropMode(DragDrop);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setMouseTracking(true);
    // Qt measures one row and uses its height for the others, which spares it asking the model for
    // the size of each.
    setUniformRowHeights(true);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    // Only the runtime's answer expands or collapses a row.
    setExpandsOnDoubleClick(false);
    setItemsExpandable(false);
    horizontalScrollBar()->setObjectName(name + QLatin1String("_HSCROLL"));
    horizontalScrollBar()->installEventFilter(this);
    // The bar lets mouse events through and stays on permanently, so its rectangle exists at all
    // times for the virtual bar to copy.
    auto* const bar = new TreeViewNoPaintScrollBar(this);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    setVerticalScrollBar(bar);
    bar->installEventFilter(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(bar, &QScrollBar::valueChanged, this, &WTreeView::checkNoPaintScrollBar);
    if (View* const view = strategy->getTable() ? strategy->getTable()->getView() : nullptr)
        connect(view, &View::nodeDeleted, this, [this](NodePointer node) { forgetDropNode(node); });
    installEventFilter(this);
    // Qt emits this from inside its own press handler, while mousePressEvent holds m_handlingInput
    // set. A press signalled at another time leaves no request behind.
    connect(this, &QAbstractItemView::pressed, this, [this](QModelIndex const& index) {
        if (m_handlingInput)
            m_Clicked = index;
    });
}

WTreeView::~WTreeView()
{
    // The base class destructors still run after this body; with signals blocked, nothing
    // connected to the view hears from a half-destroyed object.
    blockSignals(true);
}

// Null before the strategy has a table and from destroy() on, so callers have to test the result
// each time.
NTable* WTreeView::table() const
{
    return m_treeStrategy && !m_destroyed ? m_treeStrategy->getTable().data() : nullptr;
}

// The cast yields null when no model is set or it is of another class, hence the tests at the
// callers.
WTreeModel* WTreeView::getTreeModel() const
{
    return qobject_cast<WTreeModel*>(model());
}

// Detaches the view from its strategy while the widget may live on for a while. The table, its
// timer and a drag are dealt with first, since table() answers null as soon as m_destroyed is set.
void WTreeView::destroy()
{
    NTable* const t = table();
    if (TimerManager* const timers = t && t->getView() ? t->getView()->getTimerManager() : nullptr)
        timers->killTimer(m_ignoreReleaseTimer, __FILE__, __LINE__);
    m_ignoreReleaseTimer = 0;
    // A drag asked for or running ends with the widget.
    checkDragEnd(Qt::IgnoreAction);
    // From here on the event handlers return early or do without the strategy. Moving this above
    // the drag's end would take the table away from the code that ends it.
    m_destroyed = true;
    m_treeStrategy = nullptr;
    // The item-view base keeps the strategy too: the hide that follows
    // sends the viewport under the mouse a leave.
    AbstractTableView::m_strategy = nullptr;
}

// ---- Virtual scroll bar -------------------------------------------------------------------------

void WTreeView::setVirtualScrollBar(WScrollBar* bar)
{
    m_virtualBar = bar;
    if (!bar)
        return;
    // With the same parent as Qt's bar, both use one coordinate system, and the geometry can be
    // copied without mapping it.
    bar->setParent(verticalScrollBar()->parentWidget());
    updateVirtualScrollBarGeometry();
}

void WTreeView::updateVirtualScrollBarGeometry()
{
    if (!m_virtualBar)
        return;
    // Copies the rectangle of Qt's bar and then fixes the stacking order: the virtual bar must be
    // on top to be seen and to take the mouse. A layout of the view can move or show Qt's bar
    // again, so this runs after each one.
    m_virtualBar->setGeometry(verticalScrollBar()->geometry());
    m_virtualBar->show();
    m_virtualBar->raise();
    verticalScrollBar()->lower();
}

void WTreeView::verticalScrollbarValueChanged(int value)
{
    // The slot serves both bars, and the sender tells them apart. A value of Qt's bar is a scroll
    // position of the view and goes to Qt; a value of the virtual bar goes to the table instead.
    // In a direct call without a virtual bar both pointers are null and compare equal, so the
    // second test is what sends that case to Qt.
    if (sender() != m_virtualBar.data() || !m_virtualBar) {
        QTreeView::verticalScrollbarValueChanged(value);
        return;
    }
    NTable* const t = table();
    // While the view is being placed on the runtime's offset, a change of the bar is an effect of
    // that placing. Sending it on would return the runtime's own answer to it as a new scroll
    // request.
    if (!t || t->flags().destroying || isPositioning() || m_programmaticScroll)
        return;
    t->scrollChanged(value);
}

void WTreeView::wheelEvent(QWheelEvent* event)
{
    // Down and up the wheel moves the virtual bar, which asks the runtime
    // for the page; sideways it moves the columns, as over a table.
    if (!m_virtualBar) {
        // An ignored wheel event goes on to the parent widget, which may scroll in its place.
        event->ignore();
        return;
    }
    wheelEvent_generic(event, horizontalScrollBar(), m_virtualBar);
}

void WTreeView::updateGeometries()
{
    // Qt has to lay out its bars first, as the virtual bar takes over the resulting rectangle.
    QTreeView::updateGeometries();
    updateVirtualScrollBarGeometry();
}

bool WTreeView::eventFilter(QObject* watched, QEvent* event)
{
    // The horizontal bar takes height from the viewport when it appears and gives it back when it
    // goes, so the whole geometry is computed again. A resize of the vertical bar needs no more
    // than the virtual bar following it. The event itself is passed on in both cases.
    if (watched == horizontalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        updateGeometries();
    else if (watched == verticalScrollBar() && event->type() == QEvent::Resize)
        updateVirtualScrollBarGeometry();
    return QTreeView::eventFilter(watched, event);
}

// ---- Position on the offset -----------------------------------------------------------------------

void WTreeView::scrollToVMOffset(int)
{
    // The offset passed in is not kept: scrollLater reads the table's offset when it runs. Several
    // changes before that therefore end in one move, to the latest offset.
    m_offsetChanged = true;
    if (WTreeModel* const model = getTreeModel())
        model->invalidate();
}

// Puts the row at the table's offset at the top of the viewport without disturbing the horizontal
// position of a scrolled display array. If that row has no index yet, the view stays where it is.
void WTreeView::scrollLater()
{
    m_offsetChanged = false;
    NTable* const t = table();
    WTreeModel* const model = getTreeModel();
    if (!t || !model)
        return;
    // The larger of the two columns is wanted, so a hidden column before the first visible one is
    // not chosen. Once a display array is scrolled sideways, its first fully visible column is
    // taken instead and the bar's value is remembered; -1 means there is nothing to restore.
    int column = qMax(getFirstColumnNotHidden(header()), t->getAUICurrentColumn());
    int horizontal = -1;
    if (header()->offset() > 0 && t->getDialogType() == NEnum::DisplayArray) {
        column = getFirstColumnFullVisible(header());
        horizontal = horizontalScrollBar()->value();
    }
    // The column is clamped to the model: with 3 columns, 5 becomes 2 and -1 becomes 0. With no
    // columns the upper bound is qMax(0, -1) = 0, so qBound still gets a valid range.
    QModelIndex const index = model->getIndexForRowInTable(t->getAUIOffset(), qBound(0, column, qMax(0, model->columnCount() - 1)));
    if (!index.isValid()) {
        if (g_TreeDebug)
            qCDebug(lcView, "WTreeView::scrollLater:no index found for offset:%d", t->getAUIOffset());
        return;
    }
    // This flag opens scrollTo, which otherwise ignores the call, and keeps
    // verticalScrollbarValueChanged from reporting the move to the table. It must be cleared
    // straight after, or Qt's own scroll requests would get through and the user's scrolling would
    // be dropped.
    setPositioning(true);
    scrollTo(index, PositionAtTop);
    setPositioning(false);
    // Qt's scrollTo may also move sideways to bring the column into view; this undoes it.
    if (horizontal != -1 && horizontalScrollBar()->value() != horizontal)
        horizontalScrollBar()->setValue(horizontal);
    handleScrollWhileDrag();
    // Placed on the offset asked for: the auto-scroll of a drag may ask for
    // the next one.
    m_virtualBarMoved = false;
}

void WTreeView::scrollTo(QModelIndex const& index, ScrollHint hint)
{
    // The runtime's offset alone decides what is shown: Qt's own requests
    // to make an index visible (a new current index, an expansion) are
    // ignored.
    if (hint != PositionAtTop || !isPositioning())
        return;
    QTreeView::scrollTo(index, PositionAtTop);
}

// ---- Current row --------------------------------------------------------------------------------------

void WTreeView::setCurrentRow(int row)
{
    // A row that differs is not applied here but left to the model's refresh. If the view already
    // stands on the row, no refresh is asked for, and in single-row mode the selection is set
    // again in case it had moved away.
    if (getCurrentRow() != row) {
        if (WTreeModel* const model = getTreeModel())
            model->invalidate();
    } else if (m_treeStrategy && !m_treeStrategy->isMultiRowSelection()) {
        m_treeStrategy->setSelection(row, true);
    }
}

int WTreeView::getCurrentRow() const
{
    // The view's own current index comes first, and the table's current row stands in when there
    // is no index or its row is unknown (-1). The two can differ while a request or a refresh is
    // pending.
    WTreeModel* const model = getTreeModel();
    QModelIndex const index = currentIndex();
    if (model && index.isValid()) {
        int const row = model->getRowInTable(index);
        if (row != -1)
            return row;
    }
    NTable* const t = table();
    return t ? t->getAUICurrentRow() : -1;
}

int WTreeView::getCurrentRowO() const
{
    NTable* const t = table();
    // Turns a row of the table into a row of the page: current row 12 with offset 10 gives 2.
    // Without a table the result is -1.
    return getCurrentRow() - (t ? t->getAUIOffset() : 0);
}

void WTreeView::setCurrentRowLater()
{
    NTable* const t = table();
    WTreeModel* const model = getTreeModel();
    if (!t || !model || !selectionModel())
        return;
    int const row = t->getAUICurrentRow();
    // A row of -1, or one the model has no index for, gives an invalid index, which is passed on
    // to the strategy as its current cell too.
    QModelIndex const index = row >= 0 ? model->getIndexForRowInTable(row, 0) : QModelIndex();
    if (g_TreeDebug && row != -1 && !index.isValid())
        qCDebug(lcView, "WTreeView::setCurrentRowLater: invalid index for row:%d!!!", row);
    // The strategy keeps the runtime's current row as its current cell: a
    // menu asked for from the keyboard opens on it.
    m_treeStrategy->setCurrentIndex(index, true);
    if (row != -1 && !m_treeStrategy->isMultiRowSelection())
        m_treeStrategy->setActualSelection(index, true);
}

void WTreeView::currentChanged(QModelIndex const& current, QModelIndex const& previous)
{
    // The base handler is not called, so the whole viewport is repainted here. The index is
    // recorded as a request only during user input; otherwise placing the view on the runtime's
    // row would ask the runtime for that same row again.
    emit currentIndexChanged(current, previous);
    if (m_handlingInput)
        m_Current = current;
    viewport()->update();
}

void WTreeView::updateRow(int row)
{
    WTreeModel* const model = getTreeModel();
    if (!model || model->columnCount() == 0)
        return;
    // The user may have moved columns, so the ends of the row are looked up by visual position,
    // first and last. The union of their two rectangles covers the cells in between.
    QModelIndex const first = model->getIndexForRowInTable(row, header()->logicalIndex(0));
    QModelIndex const last =
        model->getIndexForRowInTable(row, header()->logicalIndex(model->columnCount() - 1));
    if (!first.isValid() || !last.isValid())
        return;
    viewport()->update(visualRect(first).united(visualRect(last)));
}

int WTreeView::getRowViewportPosition(int row) const
{
    WTreeModel* const model = getTreeModel();
    QModelIndex const index = model ? model->getIndexForRowInTable(row, 0) : QModelIndex();
    // A row without an index also gives 0, which callers cannot tell from a row at the very top.
    return index.isValid() ? visualRect(index).top() : 0;
}

int WTreeView::visiblePageSize() const
{
    return m_treeStrategy ? m_treeStrategy->visiblePageSize() : 0;
}

// ---- Requests -------------------------------------------------------------------------------------------

void WTreeView::changeCellRequest(QModelIndex const& index)
{
    WTreeModel* const model = getTreeModel();
    // A row stored in m_requestedRow wins over the index and is used once: it names a row the
    // model may be unable to work out, such as a parent outside the page.
    int const row = m_requestedRow != -1 ? m_requestedRow : (model ? model->getRowInTable(index) : -1);
    m_requestedRow = -1;
    NTable* const t = table();
    if (row == -1 || !t)
        return;
    if (g_TreeDebug)
        qCDebug(lcView, "WTreeView::changeCellRequest: send current row :%d,id:%d", row, t->getId());
    // The table expects the row relative to its offset. With offset 20, row 25 is sent as 5 and
    // row 17, above the page, as -3.
    t->changeCellRequest(row - t->getAUIOffset(), 0, -1);
}

// Sends the wish and leaves the view as it is; the row opens or closes once the runtime has
// changed the item. An index without an item, or a view without a controller, sends nothing.
void WTreeView::sendExpanded(QModelIndex const& index, bool expand)
{
    WTreeModel* const model = getTreeModel();
    Shared<NTreeItem> const item = model ? model->getNTreeItem(index) : Shared<NTreeItem>();
    ControllerUI* const cui = getCUI();
    if (!item || !cui)
        return;
    if (g_TreeDebug)
        qCDebug(lcView, "QTreeView::sendExpanded: send %s id:%d", expand ? "expand" : "collapse", item->getId());
    cui->sendAttribute(Shared<Node>(item), NAttr::Expanded, expand ? QStringLiteral("1") : QStringLiteral("0"),
                       false);
}

void WTreeView::checkTreeEvents()
{
    if (g_TreeDebug)
        qCDebug(lcView, "WTreeView::checkTreeEvents  m_Collapsed:%d,m_Expanded:%d,m_Current:%d,m_Clicked:%d",
                int(m_Collapsed.isValid()), int(m_Expanded.isValid()), int(m_Current.isValid()),
                int(m_Clicked.isValid()));
    // At most one row request and one expansion request go out, the row first. A current index
    // beats a clicked one. The clicked one matters when the press hits the row that is already
    // current: Qt then reports no change, yet the row is still asked for.
    if (m_Current.isValid())
        changeCellRequest(m_Current);
    else if (m_Clicked.isValid())
        changeCellRequest(m_Clicked);
    if (m_Expanded.isValid())
        sendExpanded(m_Expanded, true);
    else if (m_Collapsed.isValid())
        sendExpanded(m_Collapsed, false);
}

// Called at the start of a key or press, not after sending, because a press inside a multi-row
// selection keeps its indexes until the release.
void WTreeView::clearRequests()
{
    m_Collapsed = QModelIndex();
    m_Expanded = QModelIndex();
    m_Current = QModelIndex();
    m_Clicked = QModelIndex();
}

// ---- Keys -------------------------------------------------------------------------------------------------

bool WTreeView::handleLocalAccelerators(QKeyEvent* event) const
{
    NTable* const t = table();
    if (!t)
        return false;
    // A style attribute can switch the tree keys off; otherwise these four count as the tree's
    // own.
    QString const style = t->getStyleProperty(SA_localAccelerators, nullptr);
    if (Utilities::isSANoLike(style))
        return false;
    int const key = event->key();
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Plus || key == Qt::Key_Minus;
}

void WTreeView::keyPressEvent(QKeyEvent* event)
{
    // handleKey mostly records indexes, and checkTreeEvents sends them once the key is dealt with.
    // The event does not reach QTreeView, whose own navigation would move the current row without
    // asking the runtime.
    clearRequests();
    m_handlingInput = true;
    handleKey(event);
    m_handlingInput = false;
    checkTreeEvents();
}

void WTreeView::keyboardSearch(QString const&)
{
    // No type-ahead: letters are the runtime's.
}

void WTreeView::scrollHorizontally(int steps)
{
    QScrollBar* const bar = horizontalScrollBar();
    // The sign of steps gives the direction, and the bar clamps the value to its range, so going
    // past either end does no harm.
    bar->setValue(bar->value() + steps * bar->singleStep());
    updateGeometries();
    viewport()->update();
}

bool WTreeView::handleKey(QKeyEvent* event)
{
    // The result says whether the key belongs to the tree, not whether it had an effect: an
    // expander key on a leaf also returns true.
    int const key = event->key();
    if (key != Qt::Key_Asterisk && key != Qt::Key_Plus && key != Qt::Key_Minus && key != Qt::Key_Left
        && key != Qt::Key_Right)
        return false;
    NTable* const t = table();
    WTreeModel* const model = getTreeModel();
    if (!t || !model)
        return true;
    Shared<NTreeItem> const item = model->getNTreeItemForVMRow(t->getAUICurrentRow());
    if (!item) {
        // The current row is outside the page: asking for it again lets the
        // runtime bring it in.
        t->changeCellRequest(t->getAUICurrentRow() - t->getAUIOffset(), 0, -1);
        return true;
    }
    QModelIndex const index = model->getIndexForNTreeItem(item, 0);
    // The runtime's state of the item decides, not what the view shows, as the view may still be
    // waiting for a refresh.
    bool const expanded = item->getAUIExpanded();
    bool const hasChildren = item->getAUIHasChildren();
    QScrollBar* const bar = horizontalScrollBar();
    switch (key) {
    case Qt::Key_Plus:
        if (!expanded && hasChildren)
            m_Expanded = index;
        break;
    case Qt::Key_Right:
        // Right opens a closed node, then steps to the first child of an open one, and scrolls
        // sideways when neither applies, as on a leaf.
        if (!expanded && hasChildren) {
            m_Expanded = index;
        } else if (expanded && hasChildren && item->treeItemChildCount() > 0) {
            m_Current = model->index(0, 0, index);
        } else {
            scrollHorizontally(1);
        }
        break;
    case Qt::Key_Minus:
        if (expanded)
            m_Collapsed = index;
        break;
    case Qt::Key_Left:
        // Left undoes sideways scrolling before it touches the tree. With the bar at 40 and a step
        // of 20, two presses scroll to 0, the third collapses an open node, and a press on the
        // collapsed node goes to its parent.
        if (bar->value() > bar->minimum()) {
            scrollHorizontally(-1);
        } else if (expanded) {
            m_Collapsed = index;
        } else if (Shared<NTreeItem> const parent = item->getTreeItemParent()) {
            // The parent's row may lie outside the page: the runtime says
            // which it is.
            m_Current = model->getIndexForNTreeItem(parent, 0);
            Shared<NTreeInfo> const info = m_treeStrategy ? m_treeStrategy->getTreeInfo() : Shared<NTreeInfo>();
            NTable* const t = table();
            m_requestedRow = info && t ? info->getParentRow(t->getSize()) : -1;
        }
        break;
    default:
        break;
    }
    return true;
}

// ---- Mouse --------------------------------------------------------------------------------------------------

int WTreeView::getLevel(QModelIndex const& index) const
{
    WTreeModel* const model = getTreeModel();
    Shared<NTreeItem> item = model ? model->getNTreeItem(index) : Shared<NTreeItem>();
    // The value for an index without an item is far below any real level, so the positions
    // computed from it fall outside the cell and no expander is hit. A top-level item has level 0.
    if (!item)
        return -200;
    int level = 0;
    for (item = item->getTreeItemParent(); item; item = item->getTreeItemParent())
        ++level;
    return level;
}

QRect WTreeView::getExpandCollapseRect(QModelIndex const& index) const
{
    if (!index.isValid())
        return QRect();
    // With an indentation of 20 and a decorated root, a level 1 item has depth 2: its expander
    // starts at 40 - 20 = 20 from the section's left edge and is 20 wide. Right to left, in a
    // section 200 wide, it starts at 200 - 40 = 160, the mirror image.
    int const depth = getLevel(index) + (rootIsDecorated() ? 1 : 0);
    int const w = QTreeView::indentation();
    // A top-level item without root decoration has no indentation and so no place for an expander.
    if (w * depth == 0 && !rootIsDecorated())
        return QRect();
    // In the tree column visualRect leaves out the indentation, where the expander lies. It
    // therefore supplies only top and height, and the horizontal position comes from the header
    // section.
    QRect const rect = visualRect(index);
    int const section = header()->sectionViewportPosition(index.column());
    int const x = isRightToLeft() ? section + header()->sectionSize(index.column()) - w * depth
                                  : section + w * depth - w;
    QStyleOption option;
    option.initFrom(this);
    option.rect = QRect(x, rect.top(), w, rect.height());
    return style()->subElementRect(QStyle::SE_TreeViewDisclosureItem, &option, this);
}

QModelIndex WTreeView::itemDecorationAt(QPoint const& point) const
{
    if (header()->logicalIndexAt(point.x()) != 0)
        return QModelIndex();
    QModelIndex const index = indexAt(point);
    if (!index.isValid())
        return QModelIndex();
    int const section = header()->sectionViewportPosition(0);
    // The distance is measured from the edge where the indentation starts, the right one in a
    // right-to-left layout, so one range test serves both. With indentation 20 and depth 2 it
    // accepts 20 to 40.
    int const cellX = isRightToLeft() ? section + header()->sectionSize(0) - point.x() : point.x() - section;
    int const w = QTreeView::indentation();
    int const right = w * (getLevel(index) + (rootIsDecorated() ? 1 : 0));
    if (cellX < right - w || cellX > right)
        return QModelIndex();
    QRect const expander = getExpandCollapseRect(index);
    // The style may place its indicator in a smaller part of the band, and then the point must lie
    // in it. If the style gives an empty rectangle, the whole band counts.
    return expander.isEmpty() || expander.contains(point) ? index : QModelIndex();
}

void WTreeView::mousePressEvent(QMouseEvent* event)
{
    clearRequests();
    m_multiRowPress = false;
    NTable* const t = table();
    WTreeModel* const model = getTreeModel();
    if (!t || !model || !m_treeStrategy)
        return;
    setDragEnabled(true);
    // Clears a state Qt may have kept from an earlier gesture; mouseMoveEvent tests for
    // DraggingState and would be misled by a stale one.
    setState(NoState);
    mousePressEvent_generic(this, event);
    // The node's debugging gesture took the press.
    if (!m_treeStrategy->getMousePressEvent())
        return;
    QModelIndex const decoration = itemDecorationAt(event->pos());
    if (decoration.isValid()) {
        // A click on an expander asks only for the expansion: the row and the
        // selection stay.
        Shared<NTreeItem> const item = model->getNTreeItem(decoration);
        if (!item) {
            qCWarning(lcView, "WTreeView::mousePressEvent: no AUI TreeItem for index:%d", decoration.row());
            return;
        }
        if (item->getAUIExpanded())
            m_Collapsed = decoration;
        else if (item->getAUIHasChildren())
            m_Expanded = decoration;
        checkTreeEvents();
        return;
    }
    QModelIndex const index = indexAt(event->pos());
    // Move and release compare their row with this one to tell a click from a movement across
    // rows; -1 stands for a press outside the rows.
    m_pressedRow = index.isValid() ? model->getRowInTable(index) : -1;
    updateRow(getCurrentRow());
    {
        // Inside this block Qt calls the pressed and currentChanged handlers synchronously, and
        // they fill m_Clicked and m_Current. The requests are sent after it, when the selection is
        // no longer blocked.
        SelectionBlocker const blocker(getBlockedSelectionModel());
        m_handlingInput = true;
        QTreeView::mousePressEvent(event);
        m_handlingInput = false;
    }
    // With two or more rows selected the press may be the start of a drag of them all, so its
    // requests wait for the release. Sending them now would change the current row before the drag
    // begins.
    if (m_treeStrategy->isMultiRowSelection() && getSelectedRowCount(header()) >= 2) {
        m_multiRowPress = true;
        return;
    }
    checkTreeEvents();
}

void WTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    WTreeModel* const model = getTreeModel();
    m_dragOver = false;
    if (m_destroyed || !m_treeStrategy)
        return;
    // A drag asked for and not answered yet ends with the button.
    checkDragEnd(Qt::IgnoreAction);
    if (m_ignoreNextRelease) {
        // The release that ends a drag started here is no click.
        m_ignoreNextRelease = false;
        // The held-back press is dropped together with the release; otherwise its row would be
        // requested at the end of the drag.
        m_multiRowPress = false;
        m_pressedRow = -1;
        mouseReleaseEvent_generic(event);
        return;
    }
    if (m_multiRowPress) {
        m_multiRowPress = false;
        QModelIndex const index = indexAt(event->pos());
        // A click inside a selection of several rows acts on release; a drag
        // across rows does not.
        if (model && index.isValid() && model->getRowInTable(index) == m_pressedRow)
            checkTreeEvents();
    }
    m_pressedRow = -1;
    // Qt's own release handler is not called in this method, so its state is put back by hand.
    setState(NoState);
    mouseReleaseEvent_generic(event);
}

void WTreeView::mouseMoveEvent(QMouseEvent* event)
{
    WTreeModel* const model = getTreeModel();
    if (m_destroyed || !m_treeStrategy || !model) {
        event->ignore();
        return;
    }
    QModelIndex const index = indexAt(event->pos());
    mouseMoveEvent_generic(event, index);
    if (m_treeStrategy->isDragActive())
        return;
    // Crossing rows with the button held selects nothing: the runtime owns
    // the selection.
    if ((event->buttons() & Qt::LeftButton) && state() != DraggingState
        && (index.isValid() ? model->getRowInTable(index) : -1) != m_pressedRow)
        model->setSelectionSuspended(true);
    {
        SelectionBlocker const blocker(getBlockedSelectionModel());
        // Qt's move starts a drag of rows (startDrag) once the mouse went
        // far enough from the press.
        QPointer<WTreeView> const self(this);
        // A drag started in here can run its own event loop, during which the view may be deleted
        // or destroyed. The pointer is tested first, since members must not be read once the view
        // is gone.
        QTreeView::mouseMoveEvent(event);
        if (!self || m_destroyed || !m_treeStrategy)
            return;
    }
    mouseMoveEvent_end();
}

void WTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    NTable* const t = table();
    QModelIndex const index = indexAt(event->pos());
    // visualRect excludes the indentation of the tree column, so a double click on an expander
    // does not trigger the action, although indexAt finds the row there.
    if (t && event->button() == Qt::LeftButton && index.isValid() && visualRect(index).contains(event->pos())
        && t->getDialogType() == NEnum::DisplayArray && t->getView()) {
        // A display array runs the action set for the double click, or "accept" if none is set.
        // Other double clicks go to Qt with the selection blocked.
        QString const name = t->isAUIDoubleClickUsed() ? t->getAUIDoubleClick() : QStringLiteral("accept");
        t->getView()->getActionManager()->clickOnActionView(Shared<Node>(t), name);
        return;
    }
    SelectionBlocker const blocker(getBlockedSelectionModel());
    QTreeView::mouseDoubleClickEvent(event);
}

void WTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_treeStrategy || m_destroyed)
        return;
    // The press before it asked for the row; the menu opens once the row is
    // the runtime's current one.
    m_treeStrategy->manageContextMenu(indexAt(event->pos()), event->globalPos());
}

QItemSelectionModel::SelectionFlags WTreeView::selectionCommand(QModelIndex const& index, QEvent const* event) const
{
    // In multi-row mode Qt's mouse and key handling must leave the selection alone, which NoUpdate
    // tells it; changes come through the strategy.
    if (m_treeStrategy && m_treeStrategy->isMultiRowSelection())
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

// ---- Model changes and painting --------------------------------------------------------------------------

void WTreeView::reset()
{
    // Qt forgets every index on a reset; the refresh that follows puts
    // expansion, position and current row back.
    QTreeView::reset();
    if (WTreeModel* const model = getTreeModel())
        model->invalidate();
}

void WTreeView::rowsInserted(QModelIndex const& parent, int start, int end)
{
    // Qt takes the new rows into its layout first; the refresh then restores the position, which
    // rows inserted above the page would shift.
    QTreeView::rowsInserted(parent, start, end);
    if (WTreeModel* const model = getTreeModel())
        model->invalidate();
}

void WTreeView::paintEvent(QPaintEvent* event)
{
    if (s_painting > 0)
        return;
    // The counter is shared by all tree views, and a nested paint is dropped, not postponed. It
    // must go down again on each path out: a return between the two steps would stop every tree
    // view from painting.
    ++s_painting;
    QTreeView::paintEvent(event);
    --s_painting;
}

QStyleOptionViewItem WTreeView::viewOptions() const
{
    QStyleOptionViewItem option = QTreeView::viewOptions();
    // Without the active state, styles draw selected rows in the inactive colours of the palette.
    if (!hasFocus())
        option.state &= ~QStyle::State_Active;
    return option;
}

bool WTreeView::viewportEvent(QEvent* event)
{
    // The signal is sent even after destroy(), while the generic handling needs the strategy and
    // is skipped then. Returning true ends the event here, so Qt's own handler does not see the
    // leave.
    if (event->type() == QEvent::Leave) {
        emit viewportLeave();
        if (!m_destroyed && m_treeStrategy)
            leaveEvent_generic(event);
        return true;
    }
    return QTreeView::viewportEvent(event);
}

#include "moc_wtreeview.cpp"
