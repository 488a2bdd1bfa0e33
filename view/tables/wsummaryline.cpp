/*
 * Paints a strip of aggregate values and labels over a table view and keeps it placed under the
 * last row or at the bottom edge. showAndMove settles the geometry, and paintEvent hands over to
 * paintLine, which walks the visible columns and lends each one a temporary item that the model
 * answers for while the delegate paints it. Measuring a column's width borrows the model in the
 * same way, so the cached item has to be cleared before it goes out of scope. Two methods of the
 * table view do their part: one widens columns to fit the values, the other hides rows that would
 * show beneath the strip.
 */
#include "view/tables/wsummaryline.h"

#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/tables/abstractitemview.h"
#include "view/tables/ntable.h"
#include "view/tables/ntablecolumn.h"
#include "view/tables/tableprivate.h"
#include "view/tables/witemdelegate.h"
#include "view/tables/wtablemodel.h"
#include "view/tables/wtableview.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace {

// The summary line's own styles are looked up in this pseudo-state.
int const SummaryLineState = 0x800;

// The cell of a painted value or label: far from any row or column the
// model holds.
int const SummaryRow = 10000;
int const SummaryColumn = 10000;

char const* const SumItemCount = "sumItemCount";

// What the view's own cells are painted with, less the mouse and the focus.
QStyleOptionViewItem summaryOptions(QAbstractItemView const* view)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    // The flags come from the view as a whole; left in, they would make each summary cell look
    // hovered or focused whenever the view is.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    option.font = view->font();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.textElideMode = view->textElideMode();
    option.showDecorationSelected = view->style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, view);
    // The style's small icon size stands in when the view has no icon size of its own.
    int const icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.locale = view->locale();
    option.widget = view;
    return option;
}

// For test scripts: each painted value, label and separator with its
// rectangle, numbered in painting order, as dynamic properties of the strip.
void recordSumQA(View const* session, QWidget* widget, QString const& text, QRect const& rect)
{
    // Empty texts take no number, so the numbering has no gaps.
    if (!session || !session->isQAActive() || text.isEmpty())
        return;
    // Numbers start at 1, because paintLine sets the count to 0 before each pass. Properties of an
    // earlier, longer pass stay on the widget, so only those up to sumItemCount describe the
    // current one.
    int const n = widget->property(SumItemCount).toInt() + 1;
    widget->setProperty(SumItemCount, n);
    QByteArray const number = QByteArray::number(n);
    widget->setProperty("sumX" + number, rect.x());
    widget->setProperty("sumY" + number, rect.y());
    widget->setProperty("sumWidth" + number, rect.width());
    widget->setProperty("sumText" + number, text);
}

// The line between the strip and the rows: over the strip's top, and with
// the grid also at its bottom.
void paintSummarySeparator(View const* session, QWidget* widget, QAbstractItemView* view, QPainter& painter,
                           QRect const& rect, bool top)
{
    painter.save();
    painter.setPen(AbstractItemView::getGridColor(widget, view).darker(115));
    // The bottom line uses the rectangle's height as its y. With a line height of 16 that is y =
    // 16, the last pixel row of a strip made 17 high for the grid.
    int const y = top ? 0 : rect.height();
    painter.drawLine(rect.left(), y, rect.right() - rect.left() - 1, y);
    recordSumQA(session, widget, top ? QStringLiteral("SEPARATOR_TOP") : QStringLiteral("SEPARATOR_BOTTOM"), rect);
    painter.restore();
}

} // namespace

WSummaryLine::WSummaryLine(QAbstractItemView* view, Shared<NTable> const& table)
    : QWidget(view)
    , m_view(view)
    , m_table(table)
{
    // Both are watched, since the viewport can change its size without the view, for instance when
    // a scroll bar appears.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    setObjectName(view->objectName() + QStringLiteral("_summaryLine"));
    int state = SummaryLineState;
    QString const background = table->getStyleProperty(SA_backgroundColor, &state);
    m_background = background.isEmpty() ? WTableItem::ms_WindowColor : WColor(background);
    // Set again because the lookup above received its address and may have changed it.
    state = SummaryLineState;
    QString const text = table->getStyleProperty(SA_textColor, &state);
    m_text = text.isEmpty() ? WTableItem::ms_TextColor : WColor(text);
    // Last resort after the table's style and the item defaults: a colour that is still invalid
    // comes from the application's palette.
    if (!m_background.isValid())
        m_background = QApplication::palette().color(QPalette::Base);
    if (!m_text.isValid())
        m_text = QApplication::palette().color(QPalette::Text);
    // The font has to be in place before the next line measures it; the height is taken once here
    // and used for all later layout and painting.
    table->updateFont(this, SummaryLineState);
    m_lineHeight = fontMetrics().height();
    // The values stand in their columns' places: a moved, resized or
    // scrolled column moves them.
    if (auto* const tableView = qobject_cast<QTableView*>(view)) {
        QHeaderView* const header = tableView->horizontalHeader();
        // The empty overload picks the update() without arguments, and the signals' own arguments
        // are dropped.
        connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
        connect(header, &QHeaderView::sectionCountChanged, this, qOverload<>(&QWidget::update));
        connect(tableView->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
}

AbstractItemView* WSummaryLine::itemView() const
{
    // A dynamic_cast crosses from the Qt view to the table's own view interface. It gives null for
    // a view that lacks the interface, and the callers stop then.
    return dynamic_cast<AbstractItemView*>(m_view);
}

void WSummaryLine::showAndMove()
{
    AbstractItemView* const items = itemView();
    TablePrivate* const strategy = m_table ? m_table->getPrivate() : nullptr;
    if (!items || !strategy)
        return;
    QWidget* const viewport = m_view->viewport();
    bool const grid = strategy->showGrid();
    // The number of rows on the page that hold data: the last of them is offset + rows - 1, and
    // the strip counts as the row after it.
    int const rows = m_table->computeSummaryLine();
    int const offset = m_table->getAUIOffset();
    // The rectangle around the page's last row, one pixel larger on each
    // side with the grid: the strip starts where that row's grid line ends.
    QRect const last = items->getRectAroundRow(offset + rows - 1);
    // Kept so that the view can repaint both the place the strip leaves and the one it takes.
    QRect const old = geometry();
    // Resized before placing, because the test for room below uses the new height(). The extra
    // pixel is for the grid line at the bottom.
    resize(viewport->width(), m_lineHeight + (grid ? 1 : 0));
    bool placed = false;
    // Only the table's last page can have the strip right below its rows. With offset 20, a page
    // of 10 and 27 rows, 27 <= 30 holds and the strip follows row 26; with 35 rows it goes to the
    // bottom edge.
    if (!m_alwaysAtBottom && m_table->getAUISize() <= offset + m_table->getAUIPageSize()) {
        // With a last row ending at pixel 139 the strip starts at 140, or at 139 with the grid.
        int const y = last.bottom() + 1 - (grid ? 1 : 0);
        // When the strip does not fit whole, placed stays false and it falls back to the bottom
        // edge. The y is relative to the viewport, while the strip is a child of the view, hence
        // the viewport's position added in the move.
        if (y + height() < viewport->height()) {
            move(viewport->x(), viewport->y() + y);
            placed = true;
            // One row of data and no row on the page: nothing to sum up.
            if (m_table->getAUISize() == 1 && rows == 0) {
                hide();
                if (geometry() != old)
                    m_view->update(old.united(geometry()));
                return;
            }
        }
    }
    if (!placed)
        move(viewport->x(), viewport->y() + viewport->height() - height());
    show();
    // The strip and the viewport are siblings, so the strip has to be on top to be seen.
    raise();
    if (geometry() != old)
        m_view->update(old.united(geometry()));
    update();
}

bool WSummaryLine::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show)
        && (watched == m_view || watched == m_view->viewport()))
        showAndMove();
    // The events are only observed; the view and its viewport still handle them.
    return false;
}

void WSummaryLine::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_table)
        return;
    QPainter painter(this);
    paintLine(painter);
}

void WSummaryLine::paintLine(QPainter& painter)
{
    AbstractItemView* const items = itemView();
    TablePrivate* const strategy = m_table->getPrivate();
    WTableModel* const model = strategy ? strategy->getModel() : nullptr;
    if (!items || !model)
        return;
    View const* const session = m_table->getView();
    bool const grid = strategy->showGrid();
    int const offset = m_table->getAUIOffset();
    QRect first = items->getRectAroundRow(offset);
    // Restarts the numbering of recordSumQA for this pass.
    if (session && session->isQAActive())
        setProperty(SumItemCount, 0);

    painter.save();
    QStyleOptionViewItem option = summaryOptions(m_view);
    int const rows = m_table->computeSummaryLine();
    // The row just after the page's data. An item the model may hold there supplies the alignment
    // of the value.
    int const sumRow = offset + rows;
    QString const tableText = m_table->getAUIAggregateText();
    // Null when the view uses another kind of delegate: values and labels are then not painted,
    // but the grid lines and the background still are.
    auto* const delegate = qobject_cast<WItemDelegate*>(m_view->itemDelegate());
    int labelStart = 0;
    int fillX = 0;
    bool tableTextShown = false;
    int column = items->getFirstVisibleColumn(false);
    int const firstColumn = column;
    // A column index that outlived its column ends the walk; the bound keeps
    // a header that names its columns in a circle from walking for ever.
    int passes = m_table->getChildren().size() - (m_table->getAUIMultiRowSelection() ? 1 : 0);
    for (; column != -1 && passes > 0; --passes, column = items->getNextVisibleColumn(column, false)) {
        Shared<NTableColumn> const node = m_table->getColumn(column);
        if (!node)
            continue;
        QRect cell = m_view->visualRect(model->indexForVMRow(offset, column));
        // An inverted rectangle is how an invalid visualRect shows itself.
        if (cell.left() > cell.right() || cell.top() > cell.bottom()) {
            // No row on the page: the header still places the column.
            cell = QRect(items->getColumnViewportPosition(column), 0, strategy->getColumnWidth(column),
                         strategy->getRowHeight());
        }
        WTableItem const* const below = model->findItem(sumRow, column);
        Qt::Alignment const align = below ? below->getAlignment() : Qt::Alignment(Qt::AlignRight);
        QString const value = node->getAUIAggregateValue();

        // A cell of no row: the model answers it only while it is cached.
        WTableItem item(strategy, SummaryRow, SummaryColumn);
        // The item lives on the stack for one turn of the loop. The model has to know it before
        // the index is made and must forget it at the end of the turn, or it would keep a dangling
        // pointer.
        model->setCachedItem(&item);
        QModelIndex const index = model->createSummaryIndex(&item);
        item.setSummaryItem(true);
        item.setFont(font());
        item.setPalette(m_text, m_background);

        // Set for each column, since fitting a label may have switched the shared option to no
        // eliding in the one before.
        option.textElideMode = Qt::ElideRight;
        option.rect = QRect(QPoint(cell.left(), 0), QPoint(cell.right(), m_lineHeight - 1));
        // The first column's label starts at its own cell. Later ones start at labelStart, so a
        // label may reach back over columns to the left that have no value.
        int labelLeft = column == firstColumn ? cell.left() : labelStart;
        item.setText(value);
        item.setAlignment(align);
        if (delegate)
            delegate->paintSummaryItem(&painter, option, index, &item);
        recordSumQA(session, this, value, option.rect);

        // QRect::right() is the last pixel inside the cell, so the grid line goes one further: a
        // cell ending at 199 has its line at 200.
        int const x = cell.right() + 1;
        if (grid) {
            painter.save();
            painter.setPen(AbstractItemView::getGridColor(this, m_view));
            painter.drawLine(x, 0, x, m_lineHeight);
            painter.restore();
        }
        bool const valueUsed = node->isAUIAggregateValueUsed();
        fillX = grid ? x : x - 1;
        QString const columnText = node->getAUIAggregateText();
        // The table's label is shown once, in the first column that has a
        // value or text of its own but no label.
        if ((valueUsed || node->isAUIAggregateTextUsed()) && !(columnText.isEmpty() && tableTextShown)) {
            bool const useTable = columnText.isEmpty();
            QString const label = useTable ? tableText : columnText;
            tableTextShown = tableTextShown || useTable;
            // The label uses the item's font, so its width is measured with the same one.
            QFontMetrics const metrics(item.getFont());
            // For a left-aligned value the label has to end where the cell begins. Otherwise it
            // may enter the cell: with a cell from 100 to 199 and a padded value 50 wide, the
            // label ends at 200 - 50 = 150.
            int labelEnd = cell.left();
            // The label ends where a right-aligned value begins, measured
            // with room for two more digits.
            if ((align & Qt::AlignRight) || value.isEmpty())
                labelEnd = qMax(cell.left(), cell.right() + 1 - metrics.horizontalAdvance(value + QStringLiteral("00")));
            if (!useTable) {
                // The delegate's text margins: 3 pixels on each side.
                int const start = labelEnd - 6 - metrics.horizontalAdvance(label);
                // A column's label is put right against its value when it fits whole. With an end
                // at 150 and a text 30 wide it starts at 150 - 6 - 30 = 114. If that lies left of
                // the room available, the label keeps all the room and is elided.
                if (start >= labelLeft) {
                    option.textElideMode = Qt::ElideNone;
                    labelLeft = start;
                }
            }
            option.rect = QRect(QPoint(labelLeft, 0), QPoint(labelEnd - 1, m_lineHeight - 1));
            item.setText(label);
            item.setAlignment((useTable ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            if (delegate)
                delegate->paintSummaryItem(&painter, option, index, &item);
            recordSumQA(session, this, label, option.rect);
        }
        // A column whose value never came leaves its room to the next label.
        labelStart = valueUsed ? x + (grid ? 1 : 0) : labelLeft;
        // Has to come before the item's destructor runs at the end of this turn.
        model->setCachedItem(nullptr);
    }
    // Covers what lies right of the last column. With no column painted, fillX is still 0 and the
    // whole strip is filled.
    painter.fillRect(QRect(QPoint(fillX, 0), QPoint(width() - 1, m_lineHeight - 1)), QColor(m_background));
    painter.restore();

    // Drawn after the cells, whose backgrounds would otherwise cover it.
    paintSummarySeparator(session, this, m_view, painter, first, true);
    if (grid) {
        // Gives the rectangle the height of a line, which the bottom separator takes as its y.
        first.setBottom(first.top() + m_lineHeight - 1);
        paintSummarySeparator(session, this, m_view, painter, first, false);
    }
}

int WSummaryLine::getSummaryWidthForColumn(int column) const
{
    TablePrivate* const strategy = m_table ? m_table->getPrivate() : nullptr;
    WTableModel* const model = strategy ? strategy->getModel() : nullptr;
    Shared<NTableColumn> const node = m_table ? m_table->getColumn(column) : Shared<NTableColumn>();
    auto* const delegate = m_view->itemDelegate();
    // Zero means the summary asks for no room, and the caller's maximum then leaves the column to
    // its cells.
    if (!model || !node || !delegate || node->getAUIAggregateValue().isEmpty())
        return 0;
    WTableItem item(strategy, SummaryRow, SummaryColumn);
    model->setCachedItem(&item);
    item.setSummaryItem(true);
    item.setFont(font());
    item.setText(node->getAUIAggregateValue());
    item.setAlignment(Qt::AlignRight);
    // Measured by the delegate that paints the value, so that its margins are included. The labels
    // are not counted, as they may run into neighbouring columns or be elided.
    int const width = delegate->sizeHint(summaryOptions(m_view), model->createSummaryIndex(&item)).width();
    model->setCachedItem(nullptr);
    return width;
}

// Strip and viewport share their left edge, so an x within the strip can be compared with column
// positions directly. Gives -1 beside all columns.
int WSummaryLine::columnAt(int x) const
{
    AbstractItemView* const items = itemView();
    TablePrivate* const strategy = m_table ? m_table->getPrivate() : nullptr;
    if (!items || !strategy)
        return -1;
    // Both ends belong to a column: on the boundary the left column wins.
    int passes = m_table->getChildren().size();
    for (int column = items->getFirstVisibleColumn(false); column != -1 && passes-- > 0;
         column = items->getNextVisibleColumn(column, false)) {
        int const left = items->getColumnViewportPosition(column);
        if (left <= x && x <= left + strategy->getColumnWidth(column))
            return column;
    }
    return -1;
}

void WSummaryLine::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_table)
        return;
    QPointer<QMenu> const menu(new QMenu(this));
    menu->setObjectName(QStringLiteral("Aggregate_ContextMenu"));
    m_table->applyLookAndFeelTo(menu, nullptr, style());
    if (View* const view = m_table->getView())
        view->getActionManager()->appendMenuWithActions(menu);
    // The separator is only needed when the view's own actions came before it.
    if (!menu->isEmpty())
        menu->addSeparator();
    QAction* const copy = menu->addAction(tr("Copy Aggregate"));
    // exec() runs an event loop in which the strip may be deleted, and its child menu with it. No
    // member may be touched afterwards until this pointer has been checked.
    QPointer<WSummaryLine> const alive(this);
    // Null when the menu is dismissed, which matches no action, so nothing is copied.
    QAction* const chosen = menu->exec(event->globalPos());
    if (alive && chosen == copy && m_table) {
        int const column = columnAt(event->pos().x());
        Shared<NTableColumn> const node = m_table->getColumn(column);
        // An x beside the columns gives column -1 and is expected to yield no node; an empty value
        // leaves the clipboard as it was.
        if (node && !node->getAUIAggregateValue().isEmpty())
            QApplication::clipboard()->setText(node->getAUIAggregateValue(), QClipboard::Clipboard);
    }
    // When the menu went together with the strip, the pointer is null and the delete does nothing.
    delete menu.data();
}

// Takes the wider of the cells and the summary value, so that fitting a column to its contents
// does not cut off its sum.
int WTableView::sizeHintForColumn(int column) const
{
    int const cells = QTableView::sizeHintForColumn(column);
    auto const* const table = dynamic_cast<NTable const*>(m_table.data());
    WSummaryLine const* const line = table ? table->getSummaryLine() : nullptr;
    return line ? qMax(cells, line->getSummaryWidthForColumn(column)) : cells;
}

void WTableView::checkHiddenSections()
{
    NTable* const t = table();
    // Without a summary line, or in a matrix, the sections are left as they are.
    if (m_destroyed || !t || !m_strategy || !t->hasSummaryLine() || m_strategy->isMatrix())
        return;
    int const offset = t->getAUIOffset();
    int const pageSize = t->getAUIPageSize();
    int const size = t->getSize();
    // The height comes from this view and is applied to all views that share its rows, so that the
    // rows stay level across them.
    int const height = verticalHeader()->defaultSectionSize();
    int const count = model()->rowCount();
    for (QTableView* const view : rowSharingViews()) {
        QHeaderView* const rows = view->verticalHeader();
        // Goes one row past the page, because a further row may show in part below it.
        for (int row = offset; row < size && row <= offset + pageSize; ++row) {
            int const r = windowRow(row);
            // The model holds only a window of the table's rows; a row outside it has no section
            // to change.
            if (r < 0 || r >= count)
                continue;
            // Undoes an earlier call, which may have hidden this section while it lay past the
            // table's end.
            rows->showSection(r);
            // Resized only when needed, as each change makes the header emit sectionResized and
            // lay out again.
            if (rows->sectionSize(r) != height)
                rows->resizeSection(r, height);
        }
        // The rows past the table's end would show under the summary line.
        if (size <= offset + pageSize) {
            for (int r = qMax(0, windowRow(size)); r < count; ++r)
                rows->hideSection(r);
        }
    }
}

#include "moc_wsummaryline.cpp"
