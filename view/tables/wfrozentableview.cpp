/*
 * Keeps columns at the left and right edge in place while the others scroll sideways, by laying
 * further table views, the parts, over one whole table. The parts share its strategy and selection
 * model, and each hides the columns of the others. The whole table stays the reference: its header
 * holds order, widths and hidden state, its vertical bar the rows shown. Mouse and drag input on a
 * part is mapped to the whole table and handled there. Header changes travel both ways, with
 * m_syncFlags stopping echoes, while two timers gather the visibility and geometry updates.
 */
#include "view/tables/wfrozentableview.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/tables/ntable.h"
#include "view/tables/tableprivatefrozen.h"
#include "view/tables/wdropindicator.h"
#include "view/tables/wsummaryline.h"
#include "view/tables/wtablemodel.h"
#include "view/widget/wcolor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Bits of m_syncFlags, which tell whose change is being passed on. The bits of a part name the
// source of a change, so that the master's slot leaves that part out when it informs the others;
// the Master bits make the parts' slots ignore what the master causes in them.
enum SyncFlag {
    // A bulk operation or a part visibility update runs: the header slots
    // ignore what it causes.
    Bulk = 0x01,
    MasterResize = 0x02,
    LeftResize = 0x04,
    CenterResize = 0x08,
    RightResize = 0x10,
    // Set while a quiet swap runs in all headers; the move slots of the master and of the parts
    // return at once then.
    ProgramMove = 0x20,
    MasterMove = 0x40,
    LeftMove = 0x80,
    CenterMove = 0x100,
    RightMove = 0x200,
};

// Sets flags for the life of a scope and restores what was there before.
class FlagScope {
public:
    // The whole old value is kept, not only the added bits, so nested scopes must end in reverse
    // order, as blocks do. With LeftResize (0x04) set, a MasterResize scope makes 0x06, and its
    // end brings back 0x04.
    FlagScope(int& flags, int set)
        : m_flags(flags)
        , m_saved(flags)
    {
        m_flags |= set;
    }
    ~FlagScope() { m_flags = m_saved; }
    FlagScope(FlagScope const&) = delete;
    FlagScope& operator=(FlagScope const&) = delete;

private:
    int& m_flags;
    int m_saved;
};

// Where a centre part without room goes.
QPoint const kCenterAway(-10000, -10000);

QString partName(WFrozenTableView::Part part)
{
    switch (part) {
    case WFrozenTableView::Left:
        return QStringLiteral("LEFT");
    case WFrozenTableView::Right:
        return QStringLiteral("RIGHT");
    case WFrozenTableView::Center:
        break;
    }
    return QStringLiteral("CENTER");
}

// Brings the widgets, children of one parent, over all their siblings but
// those left alone, lowest first. A change of order repaints the area of
// each widget moved (a part with its header and bars), and the geometry
// update runs after every page change: widgets already in that order stay
// where they are, and siblings that came over them go back under the
// lowest one, which repaints only their own area.
void stackOnTop(QWidget* parent, QVector<QWidget*> const& widgets, QVector<QWidget*> const& leftAlone)
{
    if (widgets.isEmpty())
        return;
    QVector<QWidget*> order;
    QVector<QWidget*> intruders;
    // Qt keeps the child list in stacking order, lowest first, and raise() moves a widget to its
    // end; comparing the two lists is therefore enough to know whether anything must move.
    for (QObject* const child : parent->children()) {
        auto* const widget = child->isWidgetType() ? static_cast<QWidget*>(child) : nullptr;
        if (!widget || leftAlone.contains(widget))
            continue;
        // A sibling met before the first of the widgets already lies under them all and needs
        // nothing. With widgets A and B and the children X, A, Y, B, only Y is an intruder, and it
        // alone is put under A.
        if (widgets.contains(widget))
            order << widget;
        else if (!order.isEmpty())
            intruders << widget;
    }
    // Raising them one after the other leaves the last on top. The intruders end up below all of
    // them by this, so the other branch is not needed.
    if (order != widgets) {
        for (QWidget* const widget : widgets)
            widget->raise();
        return;
    }
    for (QWidget* const widget : intruders)
        widget->stackUnder(widgets.first());
}

} // namespace

// ---- WFrozenSubTableView ---------------------------------------------------------------

WFrozenSubTableView::WFrozenSubTableView(TablePrivateFrozenTableView* strategy, WFrozenTableView* owner,
                                         QString const& name, WFrozenHeaderView* master)
    : WTableView(owner, strategy, name)
    , m_frozenView(owner)
    , m_header(new WHeaderView(this, strategy->getTable()))
{
    // The part gets a header of its own, which holds the same columns as the master; the columns
    // of other parts are hidden in it and not missing, so logical and visual indexes mean the same
    // in both.
    setHorizontalHeader(m_header);
    m_header->setSectionsMovable(master->sectionsMovable());
    verticalHeader()->hide();
    // The keyboard focus stays with the whole table; setSubPalettes makes the selection in a part
    // look focused all the same.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // Both bars start switched off. updateFrozenGeometry turns on the horizontal bar of the centre
    // part when the whole table shows its own.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // These settings are copied once, when the part is made. Later changes of the grid and the
    // selection mode must go through setShowGrids and setSelectionModes of the owner to arrive
    // here.
    setVerticalScrollMode(owner->verticalScrollMode());
    setShowGrid(owner->showGrid());
    setSelectionMode(owner->selectionMode());
    setItemDelegate(owner->itemDelegate());
    // The delegates are shared with the whole table, since a view does not own its delegates.
    // Without this loop a column with a delegate of its own would be drawn by the general one in
    // the part.
    for (int column = 0; column < model()->columnCount(); ++column) {
        if (QAbstractItemDelegate* const delegate = owner->itemDelegateForColumn(column))
            setItemDelegateForColumn(column, delegate);
    }
}

// Keeps the offset of the point inside its cell and adds it to the place of that cell in the whole
// table. With a cell at x 20 here and at x 320 there, x 25 becomes 325. The result may lie beyond
// the visible width of the whole table, whose columns are laid out as if there were no parts.
QPoint WFrozenSubTableView::mapToOwnerViewport(QPoint const& pos) const
{
    if (!m_frozenView)
        return pos;
    QModelIndex const index = indexAt(pos);
    if (index.isValid()) {
        QRect const own = visualRect(index);
        return m_frozenView->visualRect(index).topLeft() + (pos - own.topLeft());
    }
    // Beside this part's cells: beside the whole table's cells, on the same
    // row (the parts and the whole table show the same rows at the same y).
    QHeaderView const* const header = m_frozenView->horizontalHeader();
    // The length less the offset is the first x behind the last column, and one more keeps clear
    // of it: a length of 500 and an offset of 120 give 381, where the last column ends at 379.
    return QPoint(header->length() - header->offset() + 1, pos.y());
}

bool WFrozenSubTableView::columnVisibleInViewport(int column) const
{
    QHeaderView const* const header = horizontalHeader();
    if (column < 0 || column >= header->count() || header->isSectionHidden(column))
        return false;
    int const left = header->sectionViewportPosition(column);
    int const right = left + header->sectionSize(column);
    int const width = viewport()->width();
    // A column counts when one of its edges lies in the viewport. The right value is the first x
    // behind the column: 0 means that nothing of it shows, 1 that one pixel does, and a value
    // equal to the width that it ends exactly at the edge.
    return (left >= 0 && left < width) || (right >= 1 && right <= width);
}

void WFrozenSubTableView::forwardMouse(QMouseEvent* event)
{
    if (!m_frozenView) {
        event->ignore();
        return;
    }
    // The whole table finds the cell by its own place of it; the editor or
    // box of the cell lies in this part, and the table hands it the press
    // at the point the person touched.
    QMouseEvent forwarded(event->type(), mapToOwnerViewport(event->pos()), event->windowPos(), event->screenPos(),
                          event->button(), event->buttons(), event->modifiers());
    // An event built by hand has the timestamp 0; the real one is copied for receivers that
    // measure the time between events.
    forwarded.setTimestamp(event->timestamp());
    m_frozenView->forwardToViewport(&forwarded);
    // The answer of the whole table becomes the answer to the original event, so Qt goes on with
    // it as if the whole table had been hit.
    event->setAccepted(forwarded.isAccepted());
}

void WFrozenSubTableView::mousePressEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void WFrozenSubTableView::mouseReleaseEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void WFrozenSubTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void WFrozenSubTableView::mouseMoveEvent(QMouseEvent* event)
{
    forwardMouse(event);
}

void WFrozenSubTableView::wheelEvent(QWheelEvent* event)
{
    // The original event is passed on and not a copy, so its accepted state needs no copying back;
    // its position stays in the coordinates of the part.
    if (m_frozenView)
        m_frozenView->forwardToViewport(event);
}

void WFrozenSubTableView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_frozenView)
        return;
    QPoint const local = mapToOwnerViewport(event->pos());
    // Only the local position is mapped. The global one stays, so a menu placed by it opens where
    // the person clicked.
    QContextMenuEvent forwarded(event->reason(), local, event->globalPos(), event->modifiers());
    m_frozenView->forwardToViewport(&forwarded);
    event->setAccepted(forwarded.isAccepted());
}

// A drag over the parts is a drag over the one table: its leave and enter
// between two parts fall within the table's own grace period for a drag
// that comes back, so the runtime hears of one entry.
void WFrozenSubTableView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_frozenView) {
        event->ignore();
        return;
    }
    QDragEnterEvent forwarded(mapToOwnerViewport(event->pos()), event->possibleActions(), event->mimeData(),
                              event->mouseButtons(), event->keyboardModifiers());
    // A new event starts with the default action of the drag. The current action is carried in and
    // the chosen one carried back; otherwise the table would judge another action than the one in
    // force, and the drag source would not learn its choice. Moves and drops are treated alike.
    forwarded.setDropAction(event->dropAction());
    m_frozenView->partDragEvent(&forwarded);
    event->setDropAction(forwarded.dropAction());
    event->setAccepted(forwarded.isAccepted());
}

void WFrozenSubTableView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!m_frozenView) {
        event->ignore();
        return;
    }
    QDragMoveEvent forwarded(mapToOwnerViewport(event->pos()), event->possibleActions(), event->mimeData(),
                             event->mouseButtons(), event->keyboardModifiers());
    forwarded.setDropAction(event->dropAction());
    m_frozenView->partDragEvent(&forwarded);
    event->setDropAction(forwarded.dropAction());
    event->setAccepted(forwarded.isAccepted());
}

void WFrozenSubTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (m_frozenView) {
        // A leave event carries no position and no answer, so a fresh one does.
        QDragLeaveEvent forwarded;
        m_frozenView->partDragEvent(&forwarded);
    }
    event->accept();
}

void WFrozenSubTableView::dropEvent(QDropEvent* event)
{
    if (!m_frozenView) {
        event->ignore();
        return;
    }
    QDropEvent forwarded(mapToOwnerViewport(event->pos()), event->possibleActions(), event->mimeData(),
                         event->mouseButtons(), event->keyboardModifiers());
    forwarded.setDropAction(event->dropAction());
    m_frozenView->partDragEvent(&forwarded);
    event->setDropAction(forwarded.dropAction());
    event->setAccepted(forwarded.isAccepted());
}

// ---- WFrozenHeaderView -------------------------------------------------------------------

WFrozenHeaderView::WFrozenHeaderView(WFrozenTableView* owner, Shared<NTable> const& table)
    : WHeaderView(owner, table)
    , m_frozenView(owner)
{
    connect(this, &QHeaderView::sortIndicatorChanged, this, [this] { synchronizeSortIndicator(); });
}

// Headers that do not exist are left out, so callers need no null checks; the list is empty while
// nothing is frozen.
QList<WHeaderView*> WFrozenHeaderView::subHeaders() const
{
    QList<WHeaderView*> list;
    for (WHeaderView* const header : {m_leftHeader.data(), m_rightHeader.data(), m_centerHeader.data()}) {
        if (header)
            list << header;
    }
    return list;
}

// The table view swaps the sections in all headers and comes back to this one by a call qualified
// with WHeaderView. Without that qualification the two methods would call each other without end.
void WFrozenHeaderView::swapHeaderSectionsQuietly(int first, int second)
{
    if (m_frozenView)
        m_frozenView->swapHeaderSectionsQuietly(first, second);
    else
        WHeaderView::swapHeaderSectionsQuietly(first, second);
}

void WFrozenHeaderView::setWColor(WColor const& foreground, WColor const& background)
{
    WHeaderView::setWColor(foreground, background);
    for (WHeaderView* const sub : subHeaders())
        sub->setWColor(foreground, background);
}

void WFrozenHeaderView::setVisible(bool visible)
{
    WHeaderView::setVisible(visible);
    for (WHeaderView* const sub : subHeaders())
        sub->setVisible(visible);
}

// updateFrozenGeometry gives the height of this header to the parts' headers, so it must have room
// for the tallest of them: 20 here and 34 in the centre make 34.
QSize WFrozenHeaderView::sizeHint() const
{
    QSize size = WHeaderView::sizeHint();
    for (WHeaderView* const sub : subHeaders())
        size.setHeight(qMax(size.height(), sub->WHeaderView::sizeHint().height()));
    return size;
}

void WFrozenHeaderView::paintEvent(QPaintEvent* event)
{
    // The parts' headers lie over it.
    if (m_centerHeader)
        return;
    WHeaderView::paintEvent(event);
}

WHeaderView* WFrozenHeaderView::subHeaderAt(QPoint const& pos) const
{
    // The parts' headers have other origins than this one, so the point is compared in global
    // coordinates. A null result means that the point is this header's own.
    QPoint const global = viewport()->mapToGlobal(pos);
    for (WHeaderView* const sub : subHeaders()) {
        QWidget* const part = sub->parentWidget();
        if (!sub->isVisible() || !part || !part->isVisible())
            continue;
        // The part's own rectangle clips its header.
        QWidget const* const area = sub->viewport();
        if (part->rect().contains(part->mapFromGlobal(global)) && area->rect().contains(area->mapFromGlobal(global)))
            return sub;
    }
    return nullptr;
}

// Returns false only when there is no sub header, which tells the caller to handle the event
// itself. Whether the sub header took the event shows in its accepted state.
bool WFrozenHeaderView::forwardToSubHeader(QMouseEvent* event, WHeaderView* sub)
{
    if (!sub)
        return false;
    QWidget* const target = sub->viewport();
    QPoint const global = viewport()->mapToGlobal(event->pos());
    QPoint const local = target->mapFromGlobal(global);
    QMouseEvent forwarded(event->type(), local, target->mapTo(target->window(), local), global, event->button(),
                          event->buttons(), event->modifiers());
    QApplication::sendEvent(target, &forwarded);
    event->setAccepted(forwarded.isAccepted());
    return true;
}

void WFrozenHeaderView::mousePressEvent(QMouseEvent* event)
{
    // The header under the press also gets the moves and the release that follow, wherever the
    // pointer goes; otherwise dragging a column or its edge would break off at the border of a
    // part.
    m_pressedHeader = subHeaderAt(event->pos());
    m_pressedSelf = !m_pressedHeader;
    if (!forwardToSubHeader(event, m_pressedHeader))
        WHeaderView::mousePressEvent(event);
}

// m_pressedSelf tells a press on this header from no press at all, as m_pressedHeader is null in
// both cases. Without a press, or when the pressed header has been deleted meanwhile, the position
// decides.
WHeaderView* WFrozenHeaderView::pressTarget(QPoint const& pos) const
{
    if (m_pressedSelf)
        return nullptr;
    return m_pressedHeader ? m_pressedHeader.data() : subHeaderAt(pos);
}

void WFrozenHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    if (!forwardToSubHeader(event, pressTarget(event->pos())))
        WHeaderView::mouseMoveEvent(event);
}

void WFrozenHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    // The target is taken before the press is forgotten below, so the release still reaches the
    // header that was pressed. While another button is down the press lasts.
    WHeaderView* const sub = pressTarget(event->pos());
    if (event->buttons() == Qt::NoButton) {
        m_pressedHeader = nullptr;
        m_pressedSelf = false;
    }
    if (!forwardToSubHeader(event, sub))
        WHeaderView::mouseReleaseEvent(event);
}

void WFrozenHeaderView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!forwardToSubHeader(event, subHeaderAt(event->pos())))
        WHeaderView::mouseDoubleClickEvent(event);
}

// Null stands for a part that does not exist. With three nulls this header is on its own again,
// and paintEvent draws it, as it checks the centre header.
void WFrozenHeaderView::synchronizeSubHeaders(WHeaderView* left, WHeaderView* right, WHeaderView* center)
{
    m_leftHeader = left;
    m_rightHeader = right;
    m_centerHeader = center;
    for (WHeaderView* const sub : subHeaders())
        syncHeader(sub);
}

void WFrozenHeaderView::syncHeader(WHeaderView* sub) const
{
    // With signals on, each step would come back to the master through onPartResized and
    // onPartMoved. The part's view hears nothing either, which is why it is laid out by hand at
    // the end.
    bool const blocked = sub->blockSignals(true);
    // Goes from left to right and swaps the right column into each position, so the positions
    // already passed stay correct. For the master order 2, 0, 1 and a part in order 0, 1, 2, the
    // first swap gives 2, 1, 0 and the second 2, 0, 1.
    for (int visual = 0; visual < count(); ++visual) {
        int const logical = logicalIndex(visual);
        if (sub->logicalIndex(visual) != logical)
            sub->swapSections(visual, sub->visualIndex(logical));
        sub->setSectionResizeMode(logical, sectionResizeMode(logical));
        // A hidden section reports the size 0, which must not become its width in the part;
        // updatePartVisibility copies the real width once the column shows.
        if (!isSectionHidden(logical))
            sub->resizeSection(logical, sectionSize(logical));
    }
    sub->blockSignals(blocked);
    // isHidden() tells whether the header was hidden on purpose, while isVisible() would also be
    // false as long as the window is not shown.
    sub->setVisible(!isHidden());
    sub->setSortIndicator(sortIndicatorSection(), sortIndicatorOrder());
    sub->setSortIndicatorShown(isSortIndicatorShown());
    sub->setPalette(palette());
    // The parts lay out the columns the quiet changes moved.
    if (auto* const view = qobject_cast<QAbstractItemView*>(sub->parentWidget())) {
        view->doItemsLayout();
        view->viewport()->update();
    }
}

void WFrozenHeaderView::synchronizeSortIndicator()
{
    // Only differences are written, so headers that already agree are not made to repaint or to
    // signal again.
    for (WHeaderView* const sub : subHeaders()) {
        if (sub->sortIndicatorSection() != sortIndicatorSection() || sub->sortIndicatorOrder() != sortIndicatorOrder())
            sub->setSortIndicator(sortIndicatorSection(), sortIndicatorOrder());
        if (sub->isSortIndicatorShown() != isSortIndicatorShown())
            sub->setSortIndicatorShown(isSortIndicatorShown());
    }
}

// ---- WFrozenTableView ----------------------------------------------------------------------

WFrozenTableView::WFrozenTableView(TablePrivateFrozenTableView* strategy, QWidget* parent, QString const& name)
    : WTableView(parent, strategy, name)
    , m_frozenStrategy(strategy)
{
    // Starting a waiting timer again only restarts it, so a burst of changes ends in one update
    // when control is back in the event loop.
    m_visibilityTimer.setSingleShot(true);
    m_visibilityTimer.setInterval(0);
    m_geometryTimer.setSingleShot(true);
    m_geometryTimer.setInterval(0);
    // The visibility must be settled first, as the geometry is computed from the sections the
    // parts show; the editor comes last, when it is clear which part shows its column.
    connect(&m_visibilityTimer, &QTimer::timeout, this, [this] {
        updatePartsVisibility();
        updateFrozenGeometry();
        // A column moved across a boundary takes its editor along.
        moveEditorToItsView();
    });
    connect(&m_geometryTimer, &QTimer::timeout, this, &WFrozenTableView::updateFrozenGeometry);
    horizontalScrollBar()->installEventFilter(this);
    // The parts show the rows the whole table shows.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &WFrozenTableView::followVerticalScroll);
    // A new range can leave the value as it is, and then valueChanged stays silent; the bars of
    // the parts may still need a higher maximum to hold that value.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { followVerticalScroll(verticalScrollBar()->value()); });
}

WFrozenTableView::~WFrozenTableView() = default;

// The timers stop first, so that no waiting update meets parts that are being taken down.
void WFrozenTableView::destroy()
{
    m_visibilityTimer.stop();
    m_geometryTimer.stop();
    for (WFrozenSubTableView* const part : getParts())
        part->destroy();
    WTableView::destroy();
}

WFrozenSubTableView* WFrozenTableView::getPart(Part part) const
{
    switch (part) {
    case Left:
        return m_left.data();
    case Right:
        return m_right.data();
    case Center:
        break;
    }
    return m_center.data();
}

// The parts that exist, the frozen ones before the centre. Parts that are not made are left out,
// so the list is empty while nothing is frozen.
QList<WFrozenSubTableView*> WFrozenTableView::getParts() const
{
    QList<WFrozenSubTableView*> parts;
    for (WFrozenSubTableView* const part : {m_left.data(), m_right.data(), m_center.data()}) {
        if (part)
            parts << part;
    }
    return parts;
}

QList<QTableView*> WFrozenTableView::rowSharingViews()
{
    QList<QTableView*> views{this};
    for (WFrozenSubTableView* const part : getParts())
        views << part;
    return views;
}

// Picks one of three flags, given in the order left, centre, right: for Right, the arguments
// LeftMove, CenterMove and RightMove give RightMove.
int WFrozenTableView::partFlag(Part part, int left, int center, int right)
{
    return part == Left ? left : part == Right ? right : center;
}

void WFrozenTableView::destroyParts()
{
    // The header is cut off first, so that what the teardown changes in it is not taken for a
    // resize or move by the user. deleteLater keeps the object until the event loop runs, because
    // the call may come from an event that the part is still handling; hidden and without model,
    // it does nothing visible until then.
    for (WFrozenSubTableView* const part : getParts()) {
        disconnect(part->subHeader(), nullptr, this, nullptr);
        part->destroy();
        part->hide();
        part->setModel(nullptr);
        part->deleteLater();
    }
    m_left = nullptr;
    m_right = nullptr;
    m_center = nullptr;
}

// Makes the parts anew for the given numbers of columns, counted in visual positions. With 10
// columns, freeze(2, 3) gives last 9, m_leftCount 2 and m_rightBoundary 6: positions 0 and 1 go to
// the left part, 2 to 6 to the centre, 7 to 9 to the right.
void WFrozenTableView::freeze(int left, int right)
{
    WTableModel* const tableModel = m_frozenStrategy ? m_frozenStrategy->getModel() : nullptr;
    if (!tableModel)
        return;
    int const last = tableModel->columnCount() - 1;
    m_leftCount = left;
    m_rightBoundary = right > 0 ? last - right : -1;
    m_visibilityTimer.stop();
    m_geometryTimer.stop();
    // The editor goes with its part; it opens again on the part that shows
    // its column once the parts are made.
    bool editorFocused = false;
    TypedText typed;
    QModelIndex const editing = closeEditorOnParts(editorFocused, typed);
    destroyParts();

    // The header is looked up until it is found and then kept, so the slots are connected once,
    // however often the parts are made again.
    if (!m_frozenHeader) {
        m_frozenHeader = qobject_cast<WFrozenHeaderView*>(horizontalHeader());
        if (!m_frozenHeader)
            return;
        connect(m_frozenHeader, &QHeaderView::sectionResized, this, &WFrozenTableView::onMasterResized);
        connect(m_frozenHeader, &QHeaderView::sectionMoved, this, &WFrozenTableView::onMasterMoved);
    }
    bool const headerVisible = !m_frozenHeader->isHidden();

    bool const wantLeft = left > 0 && left <= last;
    // The boundary is the last position of the centre, so it must not lie before the first
    // position behind the left columns. With 10 columns and 4 at the left, 5 at the right give
    // boundary 4 and a centre of one column; 6 give boundary 3, and no right part is made.
    bool const wantRight = m_rightBoundary >= 0 && m_rightBoundary >= qMax(left, 0) && m_rightBoundary < last;
    // Back to a plain table: this branch undoes what the other one sets, namely the bars that
    // ignore the mouse, the quiet containers and the viewport without updates. Left out, the table
    // would stay blank or not react to its bars.
    if (!wantLeft && !wantRight) {
        if (m_leftCorner)
            m_leftCorner->hide();
        if (m_rightCorner)
            m_rightCorner->hide();
        m_frozenHeader->synchronizeSubHeaders(nullptr, nullptr, nullptr);
        horizontalScrollBar()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setOwnBarsQuiet(false);
        viewport()->setUpdatesEnabled(true);
        viewport()->update();
        m_frozenHeader->update();
        if (m_frozenStrategy)
            m_frozenStrategy->setupTables();
        reopenEditor(editing, editorFocused, typed);
        return;
    }
    if (wantLeft)
        m_left = createSubTable(Left);
    if (wantRight)
        m_right = createSubTable(Right);
    m_center = createSubTable(Center);
    // The corners are made together and kept over later calls, so one check serves for both.
    if (!m_leftCorner) {
        m_leftCorner = new FakeCornerButton(this);
        m_rightCorner = new FakeCornerButton(this);
    }
    // The centre part's own bar is the one the user sees and drags.
    horizontalScrollBar()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setOwnBarsQuiet(true);
    m_frozenHeader->synchronizeSubHeaders(m_left ? m_left->subHeader() : nullptr,
                                          m_right ? m_right->subHeader() : nullptr, m_center->subHeader());
    for (WFrozenSubTableView* const part : getParts())
        part->subHeader()->setVisible(headerVisible);
    // The order matters: the columns of each part must be settled before its width is computed,
    // and the viewport must lie under the parts before they are placed.
    updatePartsVisibility();
    viewport()->lower();
    setSubPalettes();
    updateFrozenGeometry();
    if (m_frozenStrategy)
        m_frozenStrategy->setupTables();
    followVerticalScroll(verticalScrollBar()->value());
    // The parts cover the whole table's cells, which it no longer paints:
    // a repaint it asks for (every change of rows, the current cell or the
    // selection reaches it as it reaches each part) would repaint the parts
    // over it a second time.
    viewport()->setUpdatesEnabled(false);
    for (WFrozenSubTableView* const part : getParts())
        part->viewport()->update();
    reopenEditor(editing, editorFocused, typed);
}

// Closes the editor of the current cell if a part holds it and returns its index; the index is
// invalid if there is no editor or the whole table holds it. Focus and typed text are read before
// closing, because they go with the widget.
QModelIndex WFrozenTableView::closeEditorOnParts(bool& focused, TypedText& typed)
{
    focused = false;
    QModelIndex const index = m_frozenStrategy ? m_frozenStrategy->getCurrentIndex() : QModelIndex();
    QWidget* const widget = index.isValid() ? m_frozenStrategy->indexWidget(index) : nullptr;
    if (!widget)
        return QModelIndex();
    for (WFrozenSubTableView* const part : getParts()) {
        // A view makes its editors children of its viewport, so the parent tells which part holds
        // this one.
        if (widget->parentWidget() != part->viewport())
            continue;
        focused = widget->hasFocus() || widget->isAncestorOf(QApplication::focusWidget());
        typed = typedText();
        part->closePersistentEditor(index);
        m_frozenStrategy->setEditorQAIV(nullptr);
        return index;
    }
    return QModelIndex();
}

void WFrozenTableView::reopenEditor(QModelIndex const& index, bool focused, TypedText const& typed)
{
    if (!index.isValid() || !m_frozenStrategy || index != m_frozenStrategy->getCurrentIndex()) {
        // An editor the whole table held before the first parts moves to
        // its part.
        moveEditorToItsView();
        return;
    }
    // Asked only now, since the column may belong to another part than before, or to the whole
    // table if nothing is frozen any more.
    QAbstractItemView* const holder = getQAIVForIndex(index);
    m_frozenStrategy->setEditorQAIV(holder);
    holder->openPersistentEditor(index);
    restoreTypedText(typed);
    QWidget* const editor = m_frozenStrategy->indexWidget(index);
    // The focus is given only to an editor that had it, so that freezing columns does not take it
    // from another widget.
    if (editor && focused)
        editor->setFocus(Qt::OtherFocusReason);
}

WFrozenSubTableView* WFrozenTableView::createSubTable(Part position)
{
    // For a table named T the centre part becomes T_CENTER_FROZEN, and its bars and header add
    // their own endings to that.
    QString const name = objectName() + QLatin1Char('_') + partName(position) + QStringLiteral("_FROZEN");
    auto* const part = new WFrozenSubTableView(m_frozenStrategy, this, name, m_frozenHeader);
    part->horizontalScrollBar()->setObjectName(name + QStringLiteral("_HSCROLL"));
    part->verticalScrollBar()->setObjectName(name + QStringLiteral("_VSCROLL"));
    // With one selection model for all views, a selection or current cell set in the whole table
    // shows in the parts without any copying.
    part->setSelectionModel(selectionModel());
    part->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    WHeaderView* const header = part->subHeader();
    if (m_frozenStrategy)
        m_frozenStrategy->configurePartHeader(header, name + QStringLiteral("_HHEADER"));
    // The master header stores widths and tells the table of moves; the
    // part's header passes its changes to the master only.
    disconnect(header, &QHeaderView::sectionResized, header, nullptr);
    if (m_frozenStrategy && m_frozenStrategy->getTable())
        disconnect(header, &QHeaderView::sectionMoved, m_frozenStrategy->getTable().data(), nullptr);
    connect(header, &QHeaderView::sectionResized, this,
            [this, position](int logical, int oldSize, int newSize) { onPartResized(position, logical, oldSize, newSize); });
    connect(header, &QHeaderView::sectionMoved, this,
            [this, position](int logical, int oldVisual, int newVisual) {
                onPartMoved(position, logical, oldVisual, newVisual);
            });
    // A part can scroll by itself, for instance when a drag nears its edge;
    // onSubScrollValueChanged brings it back in line with the others.
    connect(part->verticalScrollBar(), &QScrollBar::valueChanged, this, &WFrozenTableView::onSubScrollValueChanged);
    if (position == Center)
        connect(part->horizontalScrollBar(), &QScrollBar::valueChanged, this, &WFrozenTableView::noteHorizontalScroll);
    // A child widget added to a parent that is already visible stays hidden until it is shown
    // explicitly.
    part->show();
    part->raise();
    return part;
}

// Splits the visual positions among the parts: the left takes those below leftEnd, the right those
// above m_rightBoundary, the centre the rest. The positions of a frozen part that does not exist
// fall to the centre. A left count above the number of columns is cut to that number.
bool WFrozenTableView::positionInPart(Part part, int visual) const
{
    int const count = horizontalHeader()->count();
    int const leftEnd = m_left ? qMin(m_leftCount, count) : 0;
    switch (part) {
    case Left:
        return visual < leftEnd;
    case Right:
        return m_right && visual > m_rightBoundary;
    case Center:
        break;
    }
    return visual >= leftEnd && (!m_right || visual <= m_rightBoundary);
}

void WFrozenTableView::updatePartVisibility(Part position)
{
    WFrozenSubTableView* const part = getPart(position);
    if (!part)
        return;
    // Hiding or showing a section is reported as a resize to or from 0; the flag keeps
    // onPartResized from taking that for a new column width.
    FlagScope const scope(m_syncFlags, Bulk);
    QHeaderView* const master = horizontalHeader();
    QHeaderView* const sub = part->subHeader();
    for (int visual = 0; visual < master->count(); ++visual) {
        int const logical = master->logicalIndex(visual);
        bool const hidden = !positionInPart(position, visual) || master->isSectionHidden(logical);
        if (sub->isSectionHidden(logical) != hidden)
            sub->setSectionHidden(logical, hidden);
        // A section shown again returns with the width stored in the part, and the master's may
        // have changed since; hence the comparison after the hidden state is set.
        if (!hidden && sub->sectionSize(logical) != master->sectionSize(logical))
            sub->resizeSection(logical, master->sectionSize(logical));
    }
}

void WFrozenTableView::updatePartsVisibility()
{
    updatePartVisibility(Left);
    updatePartVisibility(Right);
    updatePartVisibility(Center);
}

// Only asks for the updates, so it can be called in the middle of a header change. Without parts
// the geometry update returns at once.
void WFrozenTableView::checkUpdateVisibility()
{
    if (m_center)
        m_visibilityTimer.start();
    m_geometryTimer.start();
}

void WFrozenTableView::followVerticalScroll(int value)
{
    // The old value is restored and not simply cleared, so that a nested call cannot end the
    // protection of the outer one.
    bool const was = m_following;
    m_following = true;
    for (WFrozenSubTableView* const part : getParts()) {
        QScrollBar* const bar = part->verticalScrollBar();
        // A bar cuts a value to its maximum. With the whole table at 40 and a part whose range
        // ends at 38, the part would show other rows than its neighbours, so its range is widened
        // first.
        if (bar->maximum() < value)
            bar->setMaximum(value);
        bar->setValue(value);
    }
    m_following = was;
}

void WFrozenTableView::onSubScrollValueChanged(int value)
{
    if (m_following || !m_frozenStrategy || value == verticalScrollBar()->value())
        return;
    // Only the runtime's offset scrolls the rows: during a drag of rows the
    // part's move asks for the rows it went to; either way it shows the
    // whole table's rows until the runtime answers.
    int const rows = value - verticalScrollBar()->value();
    NTable* const table = m_frozenStrategy->getTable().data();
    followVerticalScroll(verticalScrollBar()->value());
    // With the whole table at 5, a part scrolled to 7 and the runtime's offset at 100, the request
    // is for 102. Going up never asks for less than 0.
    if (m_frozenStrategy->isDragActive() && table && !table->flags().destroying)
        table->scrollChanged(qMax(0, table->getAUIOffset() + rows));
}

// ---- Header changes ---------------------------------------------------------------------------

void WFrozenTableView::onMasterResized(int logical, int, int newSize)
{
    // The bulk operations set the parts themselves or leave them to the visibility update.
    if (m_syncFlags & Bulk)
        return;
    // Hiding a column in the master is no resize; the visibility update
    // hides it in the parts.
    if (newSize == 0 && horizontalHeader()->isSectionHidden(logical))
        return;
    {
        FlagScope const scope(m_syncFlags, MasterResize);
        for (Part const position : {Left, Center, Right}) {
            WFrozenSubTableView* const part = getPart(position);
            // The part that reported the change is left out. When a column is dragged wider in the
            // left part, onPartResized sets LeftResize and resizes the master; this slot then runs
            // inside that call and informs the centre and right parts alone.
            if (!part || (m_syncFlags & partFlag(position, LeftResize, CenterResize, RightResize)))
                continue;
            // A hidden section reports 0 and would nearly always differ, so it is named
            // separately: resizing it only stores the width for the time it is shown, without
            // showing it.
            if (part->subHeader()->sectionSize(logical) != newSize || part->subHeader()->isSectionHidden(logical))
                part->subHeader()->resizeSection(logical, newSize);
        }
    }
    if (m_center)
        m_geometryTimer.start();
}

void WFrozenTableView::onPartResized(Part position, int logical, int, int newSize)
{
    if (m_syncFlags & (Bulk | MasterResize))
        return;
    // A section hidden in a part is no width for the column.
    WFrozenSubTableView* const part = getPart(position);
    if (!part || part->subHeader()->isSectionHidden(logical))
        return;
    // The flag must be set before the master is resized, because the master's slot runs within
    // that call and reads it.
    FlagScope const scope(m_syncFlags, partFlag(position, LeftResize, CenterResize, RightResize));
    horizontalHeader()->resizeSection(logical, newSize);
}

void WFrozenTableView::onMasterMoved(int, int oldVisual, int newVisual)
{
    if (m_syncFlags & ProgramMove)
        return;
    {
        FlagScope const scope(m_syncFlags, MasterMove);
        for (Part const position : {Left, Center, Right}) {
            WFrozenSubTableView* const part = getPart(position);
            if (!part || (m_syncFlags & partFlag(position, LeftMove, CenterMove, RightMove)))
                continue;
            // Each header holds the full order with the columns of other parts hidden in it, so
            // the same two visual positions are right in all of them. A part left out here would
            // show wrong columns from then on.
            part->subHeader()->moveSection(oldVisual, newVisual);
        }
    }
    // A column moved across a boundary changes part.
    checkUpdateVisibility();
}

void WFrozenTableView::onPartMoved(Part position, int, int oldVisual, int newVisual)
{
    // Ignores moves that the master or a quiet swap caused in the part; only a move begun in the
    // part goes on to the master, which informs the other parts.
    if (m_syncFlags & (ProgramMove | MasterMove))
        return;
    FlagScope const scope(m_syncFlags, partFlag(position, LeftMove, CenterMove, RightMove));
    horizontalHeader()->moveSection(oldVisual, newVisual);
}

// ---- Operations on every view ---------------------------------------------------------------

void WFrozenTableView::setColumnsWidth(int column, int width)
{
    {
        // The loop sets the width in each view itself, so the slots must stay out. They do not
        // start the geometry update then, which is why it is started below.
        FlagScope const scope(m_syncFlags, Bulk);
        setColumnWidth(column, width);
        for (WFrozenSubTableView* const part : getParts()) {
            if (!part->isColumnHidden(column))
                part->setColumnWidth(column, width);
            else
                part->subHeader()->resizeSection(column, width);
        }
    }
    m_geometryTimer.start();
}

void WFrozenTableView::setColumnsHidden(int column, bool hidden)
{
    {
        // Only the master is changed here; updatePartVisibility reads the hidden state from it
        // later.
        FlagScope const scope(m_syncFlags, Bulk);
        setColumnHidden(column, hidden);
    }
    checkUpdateVisibility();
}

void WFrozenTableView::resizeColumnsToContents(int column)
{
    // Runs without the Bulk flag on purpose: the new width reaches the parts through
    // onMasterResized.
    resizeColumnToContents(column);
    m_geometryTimer.start();
}

void WFrozenTableView::setDefaultSectionSizes(int height)
{
    {
        FlagScope const scope(m_syncFlags, Bulk);
        // The row heights must be the same in all views, or the rows of the parts would no longer
        // line up.
        verticalHeader()->setDefaultSectionSize(height);
        for (WFrozenSubTableView* const part : getParts())
            part->verticalHeader()->setDefaultSectionSize(height);
    }
    m_geometryTimer.start();
}

void WFrozenTableView::setShowGrids(bool on)
{
    setShowGrid(on);
    for (WFrozenSubTableView* const part : getParts())
        part->setShowGrid(on);
}

void WFrozenTableView::setSelectionModes(SelectionMode mode)
{
    setSelectionMode(mode);
    for (WFrozenSubTableView* const part : getParts())
        part->setSelectionMode(mode);
}

void WFrozenTableView::swapHeaderSectionsQuietly(int first, int second)
{
    {
        FlagScope const scope(m_syncFlags, ProgramMove | LeftMove | CenterMove);
        if (m_frozenHeader)
            m_frozenHeader->WHeaderView::swapHeaderSectionsQuietly(first, second);
        for (WFrozenSubTableView* const part : getParts())
            part->subHeader()->swapHeaderSectionsQuietly(first, second);
    }
    // A swap can carry a column across a boundary, and then another part has to show it.
    checkUpdateVisibility();
}

// ---- Geometry --------------------------------------------------------------------------------

int WFrozenTableView::getLeftFrozenWidth() const
{
    // Hidden columns still use up positions of m_leftCount: with a count of 3 and columns of width
    // 50, hidden and 70, the result is 120, and no fourth column is added.
    if (!m_left)
        return 0;
    QHeaderView const* const header = m_left->subHeader();
    int width = 0;
    for (int visual = 0; visual < qMin(m_leftCount, header->count()); ++visual) {
        int const logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            width += header->sectionSize(logical);
    }
    return width;
}

int WFrozenTableView::getRightFrozenWidth() const
{
    if (!m_right)
        return 0;
    QHeaderView const* const header = m_right->subHeader();
    int width = 0;
    // Starts at the first position behind the boundary: with boundary 6 and 10 columns it adds up
    // positions 7 to 9.
    for (int visual = qMax(m_rightBoundary + 1, 0); visual < header->count(); ++visual) {
        int const logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            width += header->sectionSize(logical);
    }
    return width;
}

int WFrozenTableView::getCenterWidth() const
{
    // The length of a header leaves out hidden sections, so this is the width of the centre's own
    // columns, whether or not they fit.
    return m_center ? m_center->subHeader()->length() : 0;
}

int WFrozenTableView::getRightX() const
{
    // The first x right of the area the parts may use. A width of 800, a frame of 1 and a visible
    // bar of 16 give 783.
    int x = width() - frameWidth();
    if (verticalScrollBar()->isVisible())
        x -= verticalScrollBar()->width();
    return x;
}

void WFrozenTableView::updateFrozenGeometry()
{
    if (!m_center || !isVisible())
        return;
    int const f = frameWidth();
    QHeaderView const* const header = horizontalHeader();
    // A part brings its own header, so its height is that of the whole table's rows and header
    // together.
    int h = viewport()->height() + (header->isHidden() ? 0 : header->height());
    int const x0 = f + (verticalHeader()->isHidden() ? 0 : verticalHeader()->width());
    int c = getCenterWidth();
    int const rx = getRightX();
    int x = x0;
    int lw = 0;
    for (WFrozenSubTableView* const part : getParts()) {
        // Every part shows its rows from the same y as the whole table.
        if (!header->isHidden())
            part->subHeader()->setFixedHeight(header->height());
    }
    if (m_left) {
        lw = getLeftFrozenWidth();
        m_left->setGeometry(x0, f, lw, h);
        x = x0 + lw;
    }
    int rightStart = 0;
    int rightWidth = 0;
    if (!m_right) {
        c = rx - x;
    } else {
        // A right part wider than the whole viewport is cut to half of it, so that it does not
        // take all the room.
        int r = getRightFrozenWidth();
        if (r > viewport()->width())
            r = viewport()->width() / 2;
        // If the columns do not fit, the centre gives way. With x 200, c 500, r 150 and rx 700, c
        // becomes 350 and the right part starts at 550. With c 300 everything fits: the right part
        // starts at 500, directly behind the centre, and is 200 wide.
        if (x + c + r > rx) {
            c = rx - x - r;
            if (c < 0)
                r = rx - x;
        }
        rightStart = qMin(x + c, rx - r);
        // A narrow centre leaves the right part wider, up to the edge.
        rightWidth = rx - r <= x + c ? r : rx - (x + c);
        m_right->setGeometry(rightStart, f, rightWidth, h);
    }
    if (c < 1) {
        // Out of sight rather than hidden, so that it keeps its layout; its
        // bar's strip shows nothing, so neither do the corners that frame it.
        m_center->move(kCenterAway);
        m_leftCorner->hide();
        m_rightCorner->hide();
    } else {
        QScrollBar* const bar = horizontalScrollBar();
        // The whole table's own bar still decides whether a bar is needed; the centre part shows
        // one in its place.
        if (!bar->isVisible()) {
            m_leftCorner->hide();
            m_rightCorner->hide();
            m_center->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        } else {
            m_center->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // With a bar the centre part reaches down over the strip of the whole table's bar,
            // while the frozen parts end above it. The corners fill the strip below those parts.
            // In a table 400 high with frame 1 and a bar of 16, the centre is 398 high and the
            // strip starts at y 383.
            h = height() - 2 * f;
            int const y = height() - f - bar->height();
            m_leftCorner->setGeometry(x0, y, lw, bar->height());
            m_leftCorner->setVisible(!m_left.isNull());
            m_rightCorner->setGeometry(rightStart, y, rightWidth, bar->height());
            m_rightCorner->setVisible(!m_right.isNull());
        }
        m_center->setGeometry(x, f, c, h);
        m_center->show();
    }
    restack();
}

void WFrozenTableView::restack()
{
    if (!m_center)
        return;
    // Collected from the lowest to the highest, as stackOnTop expects; what is added later lies
    // over what came before.
    QVector<QWidget*> stack;
    if (m_left)
        stack << m_left;
    if (m_right)
        stack << m_right;
    // A centre without room lies out of sight, and so do its corners.
    bool const centerShown = m_center->pos() != kCenterAway;
    if (centerShown && m_leftCorner && horizontalScrollBar()->isVisible())
        stack << m_leftCorner << m_rightCorner;
    if (centerShown)
        stack << m_center;
    if (auto* const line = findChild<WSummaryLine*>(QString(), Qt::FindDirectChildrenOnly))
        stack << line;
    if (WScrollBar* const bar = getVirtualScrollBar())
        stack << bar;
    // The bars of a drop position lie over the parts.
    for (WDropIndicator* const bar : findChildren<WDropIndicator*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible())
            stack << bar;
    }
    // The containers of the table's own bars keep their place in the stack: setOwnBarsQuiet stops
    // them from painting and from taking the mouse, so it does not matter if they lie on top.
    stackOnTop(this, stack, ownBarContainers());
}

// Qt's scroll area puts each bar into a container widget, and this container is what lies among
// the parts as a sibling. A bar placed directly in the table has none and is skipped.
QVector<QWidget*> WFrozenTableView::ownBarContainers() const
{
    QVector<QWidget*> containers;
    for (QScrollBar* const bar : {horizontalScrollBar(), verticalScrollBar()}) {
        QWidget* const container = bar ? bar->parentWidget() : nullptr;
        if (container && container != this)
            containers << container;
    }
    return containers;
}

void WFrozenTableView::setOwnBarsQuiet(bool quiet)
{
    // Both settings also hold for the bar inside the container: nothing of it is painted, and
    // mouse events go to the widget below. freeze switches this on with the parts and off without
    // them.
    for (QWidget* const container : ownBarContainers()) {
        container->setUpdatesEnabled(!quiet);
        container->setAttribute(Qt::WA_TransparentForMouseEvents, quiet);
    }
}

bool WFrozenTableView::eventFilter(QObject* watched, QEvent* event)
{
    // The centre part's bar is the one shown; this one may lie over it.
    if (event->type() == QEvent::Paint && m_center && watched == horizontalScrollBar())
        return true;
    return WTableView::eventFilter(watched, event);
}

void WFrozenTableView::setSubPalettes()
{
    // Begins with the table's own palette each time, so that the usual inactive colours return to
    // the parts when the focus is lost.
    QPalette palette = this->palette();
    if (hasFocus()) {
        // The parts never have the focus; they show the selection as the
        // whole table does.
        palette.setBrush(QPalette::Inactive, QPalette::Highlight, palette.brush(QPalette::Active, QPalette::Highlight));
        palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                         palette.brush(QPalette::Active, QPalette::HighlightedText));
    }
    for (WFrozenSubTableView* const part : getParts())
        part->setPalette(palette);
}

WFrozenSubTableView* WFrozenTableView::partOfColumn(int column) const
{
    if (!m_center)
        return nullptr;
    // Freezing goes by position and not by column number, so the column is first turned into its
    // visual index; a moved column may thus belong to another part than before.
    int const visual = horizontalHeader()->visualIndex(column);
    if (m_left && visual < m_leftCount)
        return m_left;
    if (m_right && visual > m_rightBoundary)
        return m_right;
    return m_center;
}

// Gives the place where the cell is really seen, in the whole table's viewport coordinates, while
// visualRect gives the place it would have without parts.
QRect WFrozenTableView::getVisualRect(QModelIndex const& index) const
{
    WFrozenSubTableView* const part = index.isValid() ? partOfColumn(index.column()) : nullptr;
    if (!part)
        return visualRect(index);
    QRect rect = part->visualRect(index);
    // The left part begins where the whole table's cells do and needs no shift. With the centre at
    // x 201 and a frame of 1, a cell at x 30 in it is at 230.
    if (part != m_left)
        rect.translate(part->x() - frameWidth(), 0);
    // Cells of the centre can slide under the frozen parts and are cut there. With 200 frozen
    // pixels at the left, a cell from 150 to 249 becomes 200 to 249; one from 50 to 149 ends with
    // its left behind its right, which Qt treats as an empty rectangle.
    if (part == m_center) {
        int const left = getLeftFrozenWidth();
        if (rect.left() < left)
            rect.setLeft(left);
        if (m_right && rect.right() > m_right->x() - frameWidth())
            rect.setRight(m_right->x() - frameWidth());
    }
    return rect;
}

QAbstractItemView* WFrozenTableView::getQAIVForIndex(QModelIndex const& index)
{
    WFrozenSubTableView* const part = index.isValid() ? partOfColumn(index.column()) : nullptr;
    return part ? static_cast<QAbstractItemView*>(part) : this;
}

int WFrozenTableView::getColumnViewportPosition(int column) const
{
    if (!m_center || !model())
        return columnViewportPosition(column);
    // Row 0 stands for all rows, as a column has the same x in each. For a centre column partly
    // under the left part, the answer is the edge where it is cut.
    return getVisualRect(model()->index(0, column)).x();
}

int WFrozenTableView::getRowViewportPosition(int row) const
{
    // Every part shows the rows at the same y; without a left part the
    // centre answers.
    WFrozenSubTableView* const part = m_left ? m_left.data() : m_center.data();
    return rowViewportPositionIn(part ? static_cast<QTableView const*>(part) : this, row);
}

bool WFrozenTableView::columnVisibleInViewport(int column) const
{
    WFrozenSubTableView* const part = partOfColumn(column);
    return part ? part->columnVisibleInViewport(column) : WTableView::columnVisibleInViewport(column);
}

bool WFrozenTableView::centerInSight() const
{
    // A centre without room is moved out of sight, not hidden.
    return m_center && m_center->width() > 0 && m_center->x() > -10000;
}

int WFrozenTableView::getFirstVisibleColumn(bool inViewport) const
{
    if (!m_center)
        return WTableView::getFirstVisibleColumn(inViewport);
    // The parts are asked in their order on the screen. Each header hides the columns of the other
    // parts, so a search in it finds none of those; -1 means that no part has a column to offer.
    int column = m_left ? getFirstVisibleColumnInHdr(m_left->subHeader(), inViewport) : -1;
    if (column < 0 && centerInSight())
        column = getFirstVisibleColumnInHdr(m_center->subHeader(), inViewport);
    if (column < 0 && m_right)
        column = getFirstVisibleColumnInHdr(m_right->subHeader(), inViewport);
    return column;
}

int WFrozenTableView::getNextVisibleColumn(int column, bool inViewport) const
{
    if (!m_center)
        return WTableView::getNextVisibleColumn(column, inViewport);
    if (column < 0 || column >= horizontalHeader()->count())
        return -1;
    // The part that does not hide the column is the one it belongs to. A column hidden in the
    // whole table is hidden in all parts, and the answer for it is -1.
    auto shows = [column](WFrozenSubTableView const* part) {
        return part && !part->subHeader()->isSectionHidden(column);
    };
    int next = -1;
    if (shows(m_left)) {
        // Searches the column's own part first and then the following ones from their first
        // column. From the last left column the way leads to the centre, or straight to the right
        // part if the centre is out of sight or has nothing to show.
        next = getNextVisibleColumnInHdr(m_left->subHeader(), column, inViewport);
        if (next < 0 && centerInSight())
            next = getFirstVisibleColumnInHdr(m_center->subHeader(), inViewport);
    } else if (shows(m_center)) {
        if (centerInSight())
            next = getNextVisibleColumnInHdr(m_center->subHeader(), column, inViewport);
    } else if (shows(m_right)) {
        // The right part is always whole in sight.
        return getNextVisibleColumnInHdr(m_right->subHeader(), column, false);
    } else {
        return -1;
    }
    if (next < 0 && m_right)
        next = getFirstVisibleColumnInHdr(m_right->subHeader(), inViewport);
    return next;
}

int WFrozenTableView::getLastVisibleColumn() const
{
    if (!m_center)
        return WTableView::getLastVisibleColumn();
    // The mirror image of getFirstVisibleColumn: right, centre, left. The centre is asked even
    // when it is out of sight.
    int column = m_right ? getLastVisibleColumnInHdr(m_right->subHeader()) : -1;
    if (column < 0)
        column = getLastVisibleColumnInHdr(m_center->subHeader());
    if (column < 0 && m_left)
        column = getLastVisibleColumnInHdr(m_left->subHeader());
    return column;
}

QRect WFrozenTableView::getRectAroundRow(int row)
{
    WTableModel* const model = m_frozenStrategy ? m_frozenStrategy->getModel() : nullptr;
    if (!m_center || !model)
        return WTableView::getRectAroundRow(row);
    int const first = getFirstVisibleColumn(false);
    if (first < 0)
        return QRect();
    QRect const a = getVisualRect(model->indexForVMRow(row, first));
    QRect const b = getVisualRect(model->indexForVMRow(row, getLastVisibleColumn()));
    // A stretched last section ends at the table's edge anyway; otherwise the rectangle is drawn
    // out to that edge. A getRightX of 783 and a frame of 1 give 781, the last x inside, counted
    // in viewport coordinates.
    int const right = horizontalHeader()->stretchLastSection() ? b.right() : getRightX() - frameWidth() - 1;
    // The right side is kept from falling left of the start, so the rectangle is at least one
    // pixel wide.
    QRect rect(QPoint(a.left(), a.top()), QPoint(qMax(right, a.left()), b.bottom()));
    if (showGrid())
        rect.adjust(-1, -1, 1, 1);
    return rect;
}

QScrollBar* WFrozenTableView::shownHorizontalScrollBar() const
{
    return m_center ? m_center->horizontalScrollBar() : horizontalScrollBar();
}

void WFrozenTableView::privateScrollTo(QModelIndex const& index, ScrollHint hint)
{
    // The base method scrolls the whole table, whose rows the parts follow. The sideways position
    // of the centre is separate and set afterwards; frozen columns need no such step.
    WTableView::privateScrollTo(index, hint);
    if (index.isValid() && partOfColumn(index.column()) == m_center)
        showInCenter(index.column());
}

void WFrozenTableView::showInCenter(int column)
{
    if (!m_center)
        return;
    QHeaderView const* const header = m_center->subHeader();
    if (header->isSectionHidden(column))
        return;
    QScrollBar* const bar = m_center->horizontalScrollBar();
    int const position = header->sectionPosition(column);
    int const size = header->sectionSize(column);
    int const width = m_center->viewport()->width();
    // Where the column begins in the centre's viewport; negative when it begins left of it. A
    // column that is fully in view leaves the bar untouched.
    int const shown = position - header->offset();
    // A column wider than the viewport is shown from its left edge. Otherwise the bar moves just
    // far enough: with width 300, offset 100 and a column of 120 at 350, the column would end at
    // 370, so the bar goes to 170.
    if (shown < 0 || size > width)
        bar->setValue(position);
    else if (shown + size > width)
        bar->setValue(position + size - width);
}

// ---- Events ---------------------------------------------------------------------------------

void WFrozenTableView::forwardToViewport(QEvent* event)
{
    // Sent to the viewport and not to a handler, so the event takes the same way through filters
    // and handlers as one that hit the whole table itself.
    QApplication::sendEvent(viewport(), event);
}

void WFrozenTableView::partDragEvent(QEvent* event)
{
    // Drag events go straight to the handlers of WTableView, which write the action and the answer
    // into the event; the calling part copies them back from there.
    switch (event->type()) {
    case QEvent::DragEnter:
        WTableView::dragEnterEvent(static_cast<QDragEnterEvent*>(event));
        break;
    case QEvent::DragMove:
        WTableView::dragMoveEvent(static_cast<QDragMoveEvent*>(event));
        break;
    case QEvent::DragLeave:
        WTableView::dragLeaveEvent(static_cast<QDragLeaveEvent*>(event));
        break;
    case QEvent::Drop:
        WTableView::dropEvent(static_cast<QDropEvent*>(event));
        break;
    default:
        break;
    }
}

void WFrozenTableView::paintEvent(QPaintEvent* event)
{
    // The parts show the cells.
    if (m_center)
        return;
    WTableView::paintEvent(event);
}

void WFrozenTableView::resizeEvent(QResizeEvent* event)
{
    WTableView::resizeEvent(event);
    // Done at once so that the parts follow the resize without delay, and again from the event
    // loop for what changes after this event, such as a bar that appears.
    updateFrozenGeometry();
    m_geometryTimer.start();
}

void WFrozenTableView::updateGeometries()
{
    WTableView::updateGeometries();
    // The base method may change the size of the header and the range of the bars, on which the
    // places of the parts depend. The viewport is lowered at once, so that it does not cover the
    // parts until the timer runs.
    if (m_center) {
        viewport()->lower();
        m_geometryTimer.start();
    }
}

void WFrozenTableView::focusInEvent(QFocusEvent* event)
{
    WTableView::focusInEvent(event);
    if (m_center)
        setSubPalettes();
}

void WFrozenTableView::focusOutEvent(QFocusEvent* event)
{
    WTableView::focusOutEvent(event);
    if (m_center)
        setSubPalettes();
}

void WFrozenTableView::changeEvent(QEvent* event)
{
    WTableView::changeEvent(event);
    // Without this the parts would keep the colours of the old palette, since setSubPalettes has
    // given them one of their own.
    if (event->type() == QEvent::PaletteChange && m_center)
        setSubPalettes();
}

#include "moc_wfrozentableview.cpp"
