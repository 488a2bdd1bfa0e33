/*
 * Gives a table or screen array its visible side: sizes, scroll bar, header, context menu,
 * clipboard copies and the calls that reach the widget. The base class answers from the node, the
 * item-view layer adds header, bar and menu, and the table-view layer binds all of it to a
 * WTableView. Creation runs from the widget to the scroll bar to the header, and destruction takes
 * the model off the widget before deleting it. Rows of the view are turned into rows of the whole
 * list through the model, whose indexes cover the cells it can map.
 */
#include "view/tables/tableprivate.h"

#include "controller/session/pendinginput.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/utilities.h"
#include "view/actions/actionmanager.h"
#include "view/fields/decoration.h"
#include "view/fields/fwidget.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/rowsofdata.h"
#include "view/tables/wheaderview.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"
#include "view/widget/wscrollbar.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QItemSelectionModel>
#include <QScrollBar>

// ---- TablePrivate -----------------------------------------------------------------

TablePrivate::TablePrivate(Shared<NTable> const& table)
    : m_table(table)
    , m_owner(table)
{
}

// With an owner that is given as a plain node, m_table stays null. The getters here that read the
// table then return 0, an empty reference or a default, unless a subclass overrides them.
TablePrivate::TablePrivate(Shared<Node> const& owner)
    : m_owner(owner)
{
}

Shared<NValue> TablePrivate::getCellValue(int pageRow, int column) const
{
    return m_table ? m_table->getValue(pageRow, column) : Shared<NValue>();
}

Shared<Decoration> TablePrivate::getColumnDecoration(int column) const
{
    Shared<NTableColumn> const node = m_table ? m_table->getColumn(column) : Shared<NTableColumn>();
    if (!node)
        return Shared<Decoration>();
    // The cast yields null for a node that is not a Decoration, so the caller gets an empty
    // reference and has to test it.
    return Shared<Decoration>(dynamic_cast<Decoration*>(node->getDecoration().node()));
}

int TablePrivate::getOwnerRowCount() const
{
    return m_table ? m_table->getSize() : 0;
}

// Asks the owner rather than the table, so it works for a screen array too. With "size" 3 and
// "currentRow" 3, row 3 counts in an input array but not in a display array.
bool TablePrivate::isRowOfData(int row) const
{
    Node const* const owner = m_owner.node();
    return owner && rowHoldsData(owner->getDialogType(), row, owner->getAUISize(), owner->getAUICurrentRow());
}

TablePrivate::~TablePrivate()
{
    // Subclass destructors have run by now, so a view that used the model must already have let go
    // of it there.
    delete m_model;
}

QWidget* TablePrivate::createWidget(QWidget* parent)
{
    return deepCreateWidget(parent);
}

QWidget* TablePrivate::getViewport() const
{
    return getWidget();
}

QList<QWidget*> TablePrivate::getWidgetList() const
{
    QList<QWidget*> list;
    if (QWidget* widget = getWidget())
        list << widget;
    return list;
}

// Copies the column nodes' state into the widget, so the widget must exist before this is called.
// A column without an index still gets its two initializations, but there is no section to hide or
// size for it.
void TablePrivate::finalizeView()
{
    NTable* const table = m_table.data();
    if (!table)
        return;
    QList<Shared<Node>> const children = table->getChildren();
    for (int i = children.size() - 1; i >= 0; --i) {
        if (children.at(i)->getTag() != NName::NodeTableColumn)
            continue;
        Shared<NTableColumn> const column(children.at(i));
        column->initializeAUIUnsortable();
        column->initializeAUINoEntry();
        int const index = column->getColIndex();
        if (index < 0)
            continue;
        setColumnHidden(index, column->isHidden());
        setColumnWidth(index, column->getPreferredWidth());
    }
    // The hidden flags and widths just applied may change the total width, so the next size hint
    // has to work it out again. The cached height is left as it is.
    m_cachedPixelWidth = -1;
}

int TablePrivate::getVisibleHeight() const
{
    QWidget* const viewport = getViewport();
    return viewport ? viewport->height() : 0;
}

int TablePrivate::getCachedPixelWidth()
{
    // -1 means not computed yet. The result, including the folder margin, is kept until
    // invalidateCachedSize or finalizeView resets it, so a change of the widget's surroundings is
    // not noticed without one of them.
    if (m_cachedPixelWidth != -1)
        return m_cachedPixelWidth;
    int width = getOwnerPixelWidth();
    if (Utilities::isWidgetInFolder(getWidget()))
        width += 2;
    m_cachedPixelWidth = width;
    return width;
}

int TablePrivate::getCachedPixelHeight()
{
    if (m_cachedPixelHeight != -1)
        return m_cachedPixelHeight;
    int height = getOwnerPixelHeight();
    // A screen array takes less of a folder page's margin than a table.
    if (Utilities::isWidgetInFolder(getWidget()))
        height += isMatrix() ? 2 : 4;
    m_cachedPixelHeight = height;
    return height;
}

int TablePrivate::getOwnerPixelWidth() const
{
    return m_table ? m_table->getTablePixelWidth() : 0;
}

int TablePrivate::getOwnerPixelHeight() const
{
    return m_table ? m_table->getTablePixelHeight() : 0;
}

void TablePrivate::invalidateCachedSize()
{
    m_cachedPixelWidth = -1;
    m_cachedPixelHeight = -1;
}

QSize TablePrivate::sizeHint()
{
    return QSize(getCachedPixelWidth(), getCachedPixelHeight());
}

// A table with a fixed page size may not shrink below its full preferred height. Other tables need
// room for the frame, the header, one row and a visible horizontal bar: 27 pixels of frame and
// header with a 20 pixel row give 47.
QSize TablePrivate::minimumSizeHint()
{
    if (m_table && m_table->getAUIWantFixedPageSize()) {
        getCachedPixelWidth();
        return QSize(10, getCachedPixelHeight());
    }
    int const minimumRow = m_table ? m_table->getMinimumRowHeight() : 7;
    return QSize(10, getExtraHeight() + minimumRow + horizontalScrollBarHeight());
}

// All conditions must hold: a real table, the attribute set, and a display array. During input the
// attribute has no effect.
bool TablePrivate::isMultiRowSelection() const
{
    return !isMatrix() && m_table && m_table->getAUIMultiRowSelection()
        && m_table->getDialogType() == NEnum::DisplayArray;
}

void TablePrivate::changeColumnLabel(int column, QString const& text, bool notify)
{
    if (m_model)
        m_model->changeColumnLabel(column, text, notify);
}

// ---- TablePrivateItemView -----------------------------------------------------------

TablePrivateItemView::TablePrivateItemView(Shared<NTable> const& table)
    : TablePrivate(table)
{
    // The style is read once, at construction. The flag makes getExtraHeight leave out the
    // header's height.
    if (table) {
        QString const hidden = table->getStyleProperty(SA_headerHidden, nullptr);
        m_headerHidden = Utilities::isSAYesLike(hidden);
    }
}

TablePrivateItemView::TablePrivateItemView(Shared<Node> const& owner)
    : TablePrivate(owner)
{
}

TablePrivateItemView::~TablePrivateItemView() = default;

QWidget* TablePrivateItemView::createWidget(QWidget* parent)
{
    // The widget has to come first: setWidgetScrollBar and setWidgetHorizontalHeader attach the
    // bar and the header to it, and both take their object names from it.
    QWidget* const widget = deepCreateWidget(parent);
    QString const name = widget ? widget->objectName() : QStringLiteral("(object is NULL)");
    createScrollBar(name, widget);
    m_header = makeHorizontalHeader(widget);
    setWidgetHorizontalHeader();
    configureHorizontalHeader(m_header, name + QLatin1String("_HHEADER"));
    // The table node sees the widget's events before the widget does. A screen array has no table
    // here and gets no such filter.
    if (widget && getTable())
        widget->installEventFilter(getTable().data());
    return widget;
}

WHeaderView* TablePrivateItemView::makeHorizontalHeader(QWidget* widget)
{
    return new WHeaderView(widget, getTable());
}

void TablePrivateItemView::createScrollBar(QString const& name, QWidget* widget)
{
    // Created without a parent; setWidgetScrollBar hands it to the widget.
    m_scrollBar = new WScrollBar(Qt::Vertical, nullptr);
    m_scrollBar->setObjectName(name + QLatin1String("_ScrollBar"));
    m_scrollBar->setTracking(true);
    {
        // The guard is scoped to this block so that it covers the range changes and nothing after
        // them.
        WScrollBar::OwnerChange const change(m_scrollBar);
        m_scrollBar->setMinimum(0);
        m_scrollBar->setMaximum(0);
    }
    setWidgetScrollBar();
    if (widget) {
        // All receivers of valueChanged are dropped first, including one that setWidgetScrollBar
        // may have connected. The slot connected next then runs once per move, not twice.
        QObject::disconnect(m_scrollBar.data(), &QScrollBar::valueChanged, nullptr, nullptr);
        // The widget is known here only as a QWidget, so the slot is looked up by its text at run
        // time. Renaming verticalScrollbarValueChanged in the widget class would still compile,
        // but scrolling would stop working.
        QObject::connect(m_scrollBar.data(), SIGNAL(valueChanged(int)), widget,
                         SLOT(verticalScrollbarValueChanged(int)));
    }
}

void TablePrivateItemView::configureHorizontalHeader(WHeaderView* header, QString const& name)
{
    header->setObjectName(name);
    header->setSectionsClickable(true);
    header->setDefaultAlignment(Qt::AlignLeft);
    // Sorting by a click on the header and the report of a moved column go to the table node, so a
    // header without a table gets neither.
    if (getTable()) {
        header->installEventFilter(getTable().data());
        QObject::connect(header, &QHeaderView::sectionClicked, getTable().data(), &NTable::changeOrder);
        QObject::connect(header, &QHeaderView::sectionMoved, getTable().data(),
                         &NTable::on_HorizontalHeaderSectionMoved);
    }
}

QList<QWidget*> TablePrivateItemView::getWidgetList() const
{
    QList<QWidget*> list = TablePrivate::getWidgetList();
    if (m_scrollBar)
        list << m_scrollBar;
    if (m_header)
        list << m_header;
    return list;
}

bool TablePrivateItemView::isHeader(QObject const* object) const
{
    return object && object == m_header.data();
}

// Counts whole rows only: a viewport of 205 pixels with a summary line of 20 leaves 185, which
// holds 9 rows of 20. Without a widget or a row height the answer is 0, which also avoids a
// division by zero.
int TablePrivateItemView::visiblePageSize() const
{
    int const height = getVisibleHeight() - (getTable() ? getTable()->getSummaryLineHeight() : 0);
    int const rowHeight = getRowHeight();
    if (height <= 0 || rowHeight <= 0)
        return 0;
    return qMax(0, height / rowHeight);
}

int TablePrivateItemView::getScrollWidth() const
{
    if (!m_scrollBar)
        return 0;
    // A bar that was hidden on purpose takes no width. One that is merely not on screen yet falls
    // through to its size hint, so sizes computed before the window is shown already leave room
    // for it.
    if (m_scrollBar->isHidden() && m_scrollBar->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return 0;
    return m_scrollBar->isVisible() ? m_scrollBar->width() : m_scrollBar->sizeHint().width();
}

int TablePrivateItemView::getExtraWidth() const
{
    return getScrollWidth() + 2 * getFrameWidth();
}

// A frame of 1 and a header of 25 give 27 pixels; with a hidden header only the 2 of the frame
// remain.
int TablePrivateItemView::getExtraHeight() const
{
    int height = 2 * getFrameWidth();
    if (m_header && !m_headerHidden)
        height += m_header->getHeight();
    return height;
}

void TablePrivateItemView::setScrollMaxValue(int value)
{
    // A negative maximum counts as 0, and an unchanged one returns before the flags below are
    // touched.
    if (!m_scrollBar || m_scrollBar->maximum() == qMax(value, 0))
        return;
    // A lower maximum pulls the value down with it: that move is the
    // runtime's range, not the user's scrolling.
    WTableView* const view = qobject_cast<WTableView*>(getWidget());
    // setMaximum emits valueChanged before it returns, so the flag must be up around the call and
    // down again right after it. Left up, it would mark the user's own scrolling as the program's.
    // A widget that is no WTableView has only the OwnerChange guard.
    if (view)
        view->setProgrammaticScroll(true);
    {
        WScrollBar::OwnerChange const change(m_scrollBar);
        m_scrollBar->setMaximum(qMax(value, 0));
    }
    if (view)
        view->setProgrammaticScroll(false);
}

void TablePrivateItemView::setScrollPageStep(int step)
{
    if (!m_scrollBar || m_scrollBar->pageStep() == step)
        return;
    WScrollBar::OwnerChange const change(m_scrollBar);
    m_scrollBar->setPageStep(step);
}

void TablePrivateItemView::setScrollValue(int value)
{
    if (!m_scrollBar || m_scrollBar->value() == value)
        return;
    // The bar would cut a value above its maximum down to it. With a maximum of 40, going to 60
    // first raises the maximum to 60; it stays there until setScrollMaxValue is next called with
    // another value.
    if (value > m_scrollBar->maximum())
        setScrollMaxValue(value);
    WTableView* const view = qobject_cast<WTableView*>(getWidget());
    if (view)
        view->setProgrammaticScroll(true);
    {
        WScrollBar::OwnerChange const change(m_scrollBar);
        m_scrollBar->setValue(value);
    }
    if (view)
        view->setProgrammaticScroll(false);
}

QRect TablePrivateItemView::getVisualRect(QModelIndex const& index) const
{
    QAbstractItemView const* const view = getItemView();
    return view ? view->visualRect(index) : QRect();
}

QItemSelectionModel* TablePrivateItemView::getSelectionModel() const
{
    QAbstractItemView* const view = getItemView();
    return view ? view->selectionModel() : nullptr;
}

void TablePrivateItemView::createMousePressEvent(QMouseEvent const* event)
{
    // Qt's event is gone once its handler returns, so its fields are copied into an event of our
    // own. It lasts until the next press replaces it or destroyMousePressEvent drops it.
    m_mousePress.reset(new QMouseEvent(event->type(), event->localPos(), event->windowPos(), event->screenPos(),
                                       event->button(), event->buttons(), event->modifiers()));
}

void TablePrivateItemView::destroyMousePressEvent()
{
    m_mousePress.reset();
}

// The index is remembered even without a view or with apply off. When applied, NoUpdate moves the
// current cell and leaves the selection as it was.
void TablePrivateItemView::setCurrentIndex(QModelIndex const& index, bool apply)
{
    m_currentIndex = index;
    QAbstractItemView* const view = getItemView();
    if (apply && view && view->selectionModel())
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void TablePrivateItemView::setFWidgetEditor(FWidget* editor)
{
    m_editor = editor;
}

FWidget* TablePrivateItemView::getFWidgetEditor() const
{
    return m_editor.data();
}

QWidget* TablePrivateItemView::indexWidget(QModelIndex const& index) const
{
    // While m_editorView is set, the cell's editor is looked for there instead of in the main item
    // view.
    QAbstractItemView* const view = m_editorView ? m_editorView.data() : getItemView();
    return view && index.isValid() ? view->indexWidget(index) : nullptr;
}

// ---- Context menu and copying -----------------------------------------------------------

namespace {

// One table menu at a time in the whole program: a menu's own event loop
// must not open another.
bool s_contextMenuOpen = false;

} // namespace

// Prepares a menu for the current cell, placed at the cell's centre. The position is in screen
// coordinates, as doContextMenu needs it; without a valid cell or a viewport the earlier position
// stays.
void TablePrivateItemView::useCurrentIndexForContextMenu()
{
    m_contextMenuIndex = m_currentIndex;
    // Where the cell shows: a table with frozen columns draws it in one of
    // its parts, the centre scrolled sideways.
    QWidget* const viewport = getViewport();
    if (viewport && m_currentIndex.isValid())
        m_contextMenuPosition = viewport->mapToGlobal(getVisualRect(m_currentIndex).center());
}

void TablePrivateItemView::clearFocus()
{
    forgetContextMenu();
}

void TablePrivateItemView::forgetContextMenu()
{
    m_contextMenuIndex = QModelIndex();
    m_contextMenuPosition = QPoint();
}

// Decides between three cases. A cell the runtime has already made current gets the full menu at
// once. A point outside all cells gets the menu without copy entries. Any other cell has to become
// current first, so the request is left with the View's pending input.
void TablePrivateItemView::manageContextMenu(QModelIndex const& index, QPoint const& position)
{
    setContextMenuIndex(index);
    setContextMenuPosition(position);
    if (isContextMenuOk()) {
        doContextMenu(true);
        return;
    }
    if (!m_contextMenuIndex.isValid()) {
        doContextMenu(false);
        return;
    }
    Node* const table = getOwner().node();
    View* const view = table ? table->getView() : nullptr;
    // A replayed request whose cell is still not current is dropped here. Queuing it again could
    // repeat the round without end.
    if (!view || view->isReplayingContextMenu()) {
        forgetContextMenu();
        return;
    }
    // The View opens it once the runtime made the clicked row current.
    view->pendingInput().menuAsked(Shared<Node>(table));
}

void TablePrivateItemView::doContextMenu(bool withCopy)
{
    if (s_contextMenuOpen)
        return;
    // The runtime did not make the menu's cell current: the menu goes, and
    // its cell with it (an editor's menu would act on it).
    if (withCopy && !isContextMenuOk()) {
        forgetContextMenu();
        return;
    }
    Node* const table = getOwner().node();
    QWidget* const widget = getWidget();
    if (!table || !widget)
        return;
    // The cell editor shows its own menu, with the copy entries after its
    // own; an editor without one hands it back here once.
    QWidget* const editor =
        table->getDialogType() != NEnum::DisplayArray ? indexWidget(getCurrentIndex()) : nullptr;
    // Both the editor's menu and the one below run nested event loops in which the widget may be
    // deleted. After each of them the members are used only if this pointer is still set.
    QPointer<QWidget> const alive = widget;
    if (editor && menuTakenBy(editor)) {
        // The editor's menu ran its own event loop.
        if (alive)
            forgetContextMenu();
        return;
    }
    // Raised only after the editor has declined the menu, and lowered right after exec, ahead of
    // the early return. If it stayed up, no table menu could open again in the program.
    s_contextMenuOpen = true;
    // As a child of the widget the menu is deleted with it, so the return for a vanished widget
    // leaves nothing behind. The QPointer covers a menu that was deleted on its own.
    QPointer<QMenu> const menu = new QMenu(widget);
    menu->setObjectName(QStringLiteral("Table_ContextMenu"));
    table->applyLookAndFeelTo(menu, nullptr, widget->style());
    if (View* const view = table->getView())
        view->getActionManager()->appendMenuWithActions(menu);
    if (withCopy && m_contextMenuIndex.isValid())
        appendToContextMenu(menu);
    QAction* chosen = nullptr;
    // An empty menu is not shown. The null action still goes to doContextMenuAction, which then
    // copies nothing but resets the menu's state.
    if (!menu->isEmpty())
        chosen = menu->exec(m_contextMenuPosition);
    s_contextMenuOpen = false;
    // The menu's own event loop may have seen the table go.
    if (!alive)
        return;
    // Has to run before the menu is deleted, since it compares the chosen action with actions the
    // menu owns.
    doContextMenuAction(chosen);
    m_contextMenuPosition = QPoint();
    delete menu.data();
}

bool TablePrivateItemView::menuTakenBy(QWidget* editor) const
{
    // The widget of the editor under the point takes it, as from the window
    // system: a scroll area takes a menu asked with the mouse only through
    // its viewport.
    QPoint const local = editor->mapFromGlobal(m_contextMenuPosition);
    // Where no child lies under the point, or the point is outside the editor, the editor itself
    // receives the event. The position is converted again below because it must be relative to the
    // receiver.
    QWidget* const under = editor->rect().contains(local) ? editor->childAt(local) : nullptr;
    QWidget* const receiver = under ? under : editor;
    QContextMenuEvent event(QContextMenuEvent::Mouse, receiver->mapFromGlobal(m_contextMenuPosition),
                            m_contextMenuPosition);
    return sendToEditorAlone(editor, receiver, &event);
}

void TablePrivateItemView::appendToContextMenu(QMenu* menu)
{
    // When the strategy wants no copy entries, the four action pointers stay null and no chosen
    // action can match them.
    if (!addCopyContextMenu())
        return;
    if (!menu->isEmpty())
        menu->addSeparator();
    m_copyCell = menu->addAction(QObject::tr("Copy Cell"));
    m_copyColumn = menu->addAction(QObject::tr("Copy Visible Column"));
    m_copyRow = menu->addAction(QObject::tr("Copy Row"));
    m_copyTable = menu->addAction(QObject::tr("Copy Visible Table"));
    int const column = m_contextMenuIndex.isValid() ? m_contextMenuIndex.column() : m_currentIndex.column();
    // The text of a password column must not reach the clipboard by itself, so copying its cell or
    // its column is greyed out.
    if (isColumnPassword(column)) {
        m_copyCell->setEnabled(false);
        m_copyColumn->setEnabled(false);
    }
}

void TablePrivateItemView::doContextMenuAction(QAction const* action)
{
    // The menu's own cell comes first; the current cell stands in when the menu was opened without
    // one.
    QModelIndex const cell = m_contextMenuIndex.isValid() ? QModelIndex(m_contextMenuIndex)
                                                          : QModelIndex(m_currentIndex);
    int const row = getModel() ? getModel()->getVMRow(cell) : -1;
    if (action && cell.isValid()) {
        if (action == m_copyCell)
            copyCell(row, cell.column());
        else if (action == m_copyColumn)
            copyColumn(cell.column());
        else if (action == m_copyRow)
            copyRow(row);
        else if (action == m_copyTable)
            copyTable();
    }
    // Reset whatever was chosen, because the actions die with the menu. A pointer kept here could
    // match a later action that was created at the same address.
    m_copyCell = m_copyColumn = m_copyRow = m_copyTable = nullptr;
    m_contextMenuIndex = QModelIndex();
}

// With a table, an unknown column such as -1 counts as a password column, so that copying is
// refused in doubt. Without a table, a column that has no decoration counts as an ordinary one.
bool TablePrivateItemView::isColumnPassword(int column) const
{
    if (!getTable()) {
        Shared<Decoration> const decoration = getColumnDecoration(column);
        return decoration && decoration->getAUIIsPassword();
    }
    Shared<NTableColumn> const node = getTable()->getColumn(column);
    if (!node)
        return true;
    Node* const decoration = node->getDecoration().node();
    return decoration && decoration->getAUIIsPassword();
}

namespace {

QString cellText(WTableModel const* model, int row, int column)
{
    // The row is one of the whole list. Where the model has no index for it, the invalid index
    // gives no data and the text is empty.
    return model ? model->indexForVMRow(row, column).data(Qt::DisplayRole).toString() : QString();
}

} // namespace

QString TablePrivateItemView::getCopyRowText(int row) const
{
    // Without a header (a screen array) the columns are in model order.
    int const count = m_header ? m_header->getSectionCount() : (getModel() ? getModel()->columnCount() : 0);
    QStringList cells;
    for (int visual = 0; visual < count; ++visual) {
        // The header translates the place on screen to the model's column, so the copy follows the
        // order the user dragged the columns into. With columns shown as 2, 0, 1 and column 0
        // hidden, the text holds column 2, a tab and column 1.
        int const column = m_header ? m_header->logicalIndex(visual) : visual;
        if (!isColumnHidden(column))
            cells << cellText(getModel(), row, column);
    }
    return cells.join(QLatin1Char('\t'));
}

void TablePrivateItemView::copyCell(int row, int column) const
{
    QApplication::clipboard()->setText(cellText(getModel(), row, column));
}

namespace {

// The rows "Copy Visible Table" and "Copy Visible Column" take: the page
// from the runtime's offset, with a partly shown last row.
QPair<int, int> visibleRows(TablePrivateItemView const* strategy)
{
    Node* const table = strategy->getOwner().node();
    WTableModel* const model = strategy->getModel();
    if (!table || !model)
        return qMakePair(0, 0);
    int const height = strategy->getVisibleHeight();
    int const rowHeight = strategy->getRowHeight();
    int const page = strategy->visiblePageSize();
    // Without a summary line, a height of 205 and rows of 20 give 10 whole rows and a cut one, so
    // 11. From offset 40 the range is 40 up to but not including 51, or up to 45 if the list has
    // only 45 rows.
    int const count = rowHeight != 0 && height % rowHeight != 0 ? page + 1 : page;
    int const first = table->getAUIOffset();
    return qMakePair(first, qMin(first + count, model->getVMRowCount()));
}

} // namespace

void TablePrivateItemView::copyColumn(int column) const
{
    QPair<int, int> const rows = visibleRows(this);
    QString text;
    // Each row ends with a line feed, the last one too, whereas copyCell and copyRow add none.
    for (int row = rows.first; row < rows.second; ++row)
        text += cellText(getModel(), row, column) + QLatin1Char('\n');
    QApplication::clipboard()->setText(text);
}

void TablePrivateItemView::copyRow(int row) const
{
    QApplication::clipboard()->setText(getCopyRowText(row));
}

void TablePrivateItemView::copyTable() const
{
    QPair<int, int> const rows = visibleRows(this);
    QString text;
    for (int row = rows.first; row < rows.second; ++row)
        text += getCopyRowText(row) + QLatin1Char('\n');
    QApplication::clipboard()->setText(text);
}

// ---- TablePrivateTableView ------------------------------------------------------------

TablePrivateTableView::TablePrivateTableView(Shared<NTable> const& table)
    : TablePrivateItemView(table)
{
}

TablePrivateTableView::TablePrivateTableView(Shared<Node> const& owner)
    : TablePrivateItemView(owner)
{
}

TablePrivateTableView::~TablePrivateTableView()
{
    if (!m_view)
        return;
    // The widget outlives the strategy until the node's widgets go: it must
    // hold no editor, no model and no delegate that reach back here.
    m_view->setNoEditMode();
    m_view->destroy();
    // The column delegates belong to the widget and live on with it, so they are detached here,
    // not deleted. The search goes through nested children as well and so reaches delegates of
    // views inside this one.
    for (QAbstractItemDelegate* delegate : m_view->findChildren<QAbstractItemDelegate*>()) {
        if (auto* cell = qobject_cast<WItemDelegate*>(delegate))
            cell->detach();
    }
    // The base destructor deletes the model after this body, so the view must drop it now or be
    // left with a dangling pointer.
    m_view->setModel(nullptr);
}

QWidget* TablePrivateTableView::deepCreateWidget(QWidget* parent)
{
    QString const name = getTable() ? getTable()->getExplicitName() : QString();
    // The model is set before the view is built, so a view that asks its strategy for the model
    // finds one.
    setModel(new WTableModel(nullptr, this, name + QLatin1String("_model")));
    m_view = makeTableView(parent, name);
    // The fallback for columns that get no delegate of their own, such as those without a
    // decoration. Column -1 ties it to no particular column.
    m_view->setItemDelegate(new WLineEditDelegate(this, -1));
    return m_view;
}

WTableView* TablePrivateTableView::makeTableView(QWidget* parent, QString const& name)
{
    return new WTableView(parent, this, name);
}

void TablePrivateTableView::setTableView(WTableView* view)
{
    m_view = view;
}

WTableView* TablePrivateTableView::getTableView() const
{
    return m_view.data();
}

QWidget* TablePrivateTableView::getWidget() const
{
    return m_view.data();
}

QAbstractItemView* TablePrivateTableView::getItemView() const
{
    return m_view.data();
}

QWidget* TablePrivateTableView::getViewport() const
{
    // The area of the cells alone, without the header and the scroll bars, so the visible height
    // and the page size count only space that rows can use.
    return m_view ? m_view->viewport() : nullptr;
}

void TablePrivateTableView::setWidgetScrollBar()
{
    if (m_view)
        m_view->setVirtualScrollBar(getWScrollBar());
}

void TablePrivateTableView::setWidgetHorizontalHeader()
{
    if (m_view && getHorizontalHeader())
        m_view->setHorizontalHeader(getHorizontalHeader());
}

void TablePrivateTableView::configureHorizontalHeader(WHeaderView* header, QString const& name)
{
    header->setHighlightSections(false);
    // Lets the user drag columns. The base method called next connects the resulting sectionMoved
    // signal to the table node.
    header->setSectionsMovable(true);
    TablePrivateItemView::configureHorizontalHeader(header, name);
}

int TablePrivateTableView::getRowHeight() const
{
    // All rows are taken to have the default height, which is what lets visiblePageSize and
    // visibleRows compute with a plain division.
    return m_view ? m_view->verticalHeader()->defaultSectionSize() : 0;
}

void TablePrivateTableView::setRowsHeight(int h)
{
    // Rows only grow: with a height of 20, a request for 18 is ignored and one for 24 is applied.
    // The tallest request so far therefore wins, whatever the order of the calls.
    if (m_view && h > m_view->verticalHeader()->defaultSectionSize())
        m_view->verticalHeader()->setDefaultSectionSize(h);
}

int TablePrivateTableView::getColumnWidth(int column) const
{
    return m_view ? m_view->columnWidth(column) : 0;
}

void TablePrivateTableView::setColumnWidth(int column, int width)
{
    if (m_view)
        m_view->setColumnWidth(column, width);
}

void TablePrivateTableView::resizeColumnToContents(int column)
{
    if (m_view)
        m_view->resizeColumnToContents(column);
}

void TablePrivateTableView::setColumnHidden(int column, bool hidden)
{
    if (m_view)
        m_view->setColumnHidden(column, hidden);
}

bool TablePrivateTableView::isColumnHidden(int column) const
{
    return m_view && m_view->isColumnHidden(column);
}

void TablePrivateTableView::setCurrentRow(int row)
{
    if (m_view)
        m_view->setCurrentRow(row);
}

// Without a view the answer is -1, meaning no current row; getCurrentRowO and getCurrentCol do the
// same.
int TablePrivateTableView::getCurrentRow() const
{
    return m_view ? m_view->getCurrentRow() : -1;
}

int TablePrivateTableView::getCurrentRowO() const
{
    return m_view ? m_view->getCurrentRowO() : -1;
}

int TablePrivateTableView::getCurrentCol() const
{
    return m_view ? m_view->currentIndex().column() : -1;
}

void TablePrivateTableView::setCurrentCell(int row, int column)
{
    if (m_view)
        m_view->setCurrentCell(row, column);
}

void TablePrivateTableView::editCurrentCell()
{
    if (m_view)
        m_view->editCurrentCell();
}

void TablePrivateTableView::setNoEditMode()
{
    if (m_view)
        m_view->setNoEditMode();
}

void TablePrivateTableView::clearSelection()
{
    if (m_view)
        m_view->clearSelection();
}

void TablePrivateTableView::clearFocus()
{
    if (m_view)
        m_view->clearFocus();
    // The base part forgets the cell and position of the context menu, and does so even when the
    // widget is already gone.
    TablePrivateItemView::clearFocus();
}

void TablePrivateTableView::updateRow(int row)
{
    if (m_view)
        m_view->updateRow(row);
}

void TablePrivateTableView::setSelectionMode(QAbstractItemView::SelectionMode mode)
{
    if (m_view)
        m_view->setSelectionMode(mode);
}

void TablePrivateTableView::setSelection(int row, bool selected)
{
    if (!m_view || !getModel() || !m_view->selectionModel())
        return;
    // The row is one of the whole list. If the model has no index for it, the call does nothing,
    // so a row outside the model's reach is not selected later on.
    QModelIndex const index = getModel()->indexForVMRow(row, 0);
    if (!index.isValid())
        return;
    // The Rows flag widens the index in column 0 to the full row. No Clear flag is given, so other
    // selected rows stay selected.
    m_view->selectionModel()->select(index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                                | QItemSelectionModel::Rows);
}

void TablePrivateTableView::setShowGrid(bool on)
{
    if (m_view)
        m_view->setShowGrid(on);
}

bool TablePrivateTableView::showGrid() const
{
    return m_view && m_view->showGrid();
}

void TablePrivateTableView::scrollToVMOffset(int offset)
{
    // The bar moves first, under the guards of setScrollValue, so that it does not pass for the
    // user's scrolling. The view is moved even when the bar already stood at the offset.
    setScrollValue(offset);
    if (m_view)
        m_view->scrollToVMOffset(offset);
}

void TablePrivateTableView::updatePending()
{
    if (m_view)
        m_view->updatePending();
}

// Tells whether the runtime already agrees with the cell the menu was asked for: the focus must be
// on this table and its current row must be the menu's row. In a display array that is enough,
// since the column does not matter there.
bool TablePrivateTableView::isContextMenuOk() const
{
    NTable* const table = getTable().data();
    View* const view = table ? table->getView() : nullptr;
    QModelIndex const index = getContextMenuIndex();
    if (!view || !index.isValid() || view->getCurrentNode().node() != table)
        return false;
    if (table->getAUICurrentRow() != getModel()->getVMRow(index))
        return false;
    QString const type = table->getDialogType();
    if (type == NEnum::DisplayArray)
        return true;
    // A Construct accepts the current column only. Other dialogs accept it too, but also go on to
    // the test below: with current column 2, a menu on column 3 passes only if column 3 takes no
    // entry.
    if (type == NEnum::Construct || index.column() == table->getAUICurrentColumn())
        return index.column() == table->getAUICurrentColumn();
    Shared<NTableColumn> const column = table->getColumn(index.column());
    return column && column->getAUINoEntry();
}

int TablePrivateTableView::getFrameWidth() const
{
    return m_view ? m_view->frameWidth() : 0;
}

int TablePrivateTableView::horizontalScrollBarHeight() const
{
    // Only a bar that is on screen counts, so the minimum height grows when the bar appears. The
    // vertical bar's width, by contrast, is reserved even before it is shown.
    if (!m_view || !m_view->horizontalScrollBar()->isVisible())
        return 0;
    return m_view->horizontalScrollBar()->height();
}
