/*
 * Paints a strip over an item view that shows the aggregate values of a table beneath their
 * columns, with labels beside them. The strip watches the view and its viewport, and showAndMove
 * sizes and places it on their resize or show. Painting, hit testing and the context menu all take
 * column positions from the table view's viewport, which works because the strip starts at the
 * viewport's left edge. Header changes and horizontal scrolling just repaint it. For a view that
 * isn't a QTableView, nothing is placed or painted.
 */
#include "view/wsummaryline.h"

#include "controller/view.h"
#include "view/actionmanager.h"
#include "view/ntable.h"
#include "view/ntablecolumn.h"
#include "view/tableprivate.h"
#include "view/wheaderview.h"
#include "view/wtablemodel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

namespace {

// The summary line's own styles are looked up in this pseudo-state.
int const SummaryLineState = 0x800;

} // namespace

WSummaryLine::WSummaryLine(QAbstractItemView* view, Shared<NTable> const& table)
    : QWidget(view)
    , m_view(view)
    , m_table(table)
{
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    setObjectName(view->objectName() + QStringLiteral("_summaryLine"));
    int state = SummaryLineState;
    QString const background = table->getStyleProperty(SA_backgroundColor, &state);
    m_background = background.isEmpty() ? WTableItem::ms_WindowColor : WColor(background);
    // The lookup receives a pointer to the state and could change it, so it is set afresh for the
    // second property.
    state = SummaryLineState;
    QString const text = table->getStyleProperty(SA_textColor, &state);
    m_text = text.isEmpty() ? WTableItem::ms_TextColor : WColor(text);
    // Covers colours that can't be used, whether they came from the style or from the defaults.
    if (!m_background.isValid())
        m_background = QApplication::palette().color(QPalette::Base);
    if (!m_text.isValid())
        m_text = QApplication::palette().color(QPalette::Text);
    // The font must be set before its height is measured, since showAndMove and paintEvent build
    // on m_lineHeight.
    table->updateFont(this, SummaryLineState);
    m_lineHeight = fontMetrics().height();
    // The values stand in their columns' places: a moved, resized or
    // scrolled column moves them.
    if (auto* const tableView = qobject_cast<QTableView*>(view)) {
        QHeaderView* const header = tableView->horizontalHeader();
        connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
        connect(header, &QHeaderView::sectionCountChanged, this, qOverload<>(&QWidget::update));
        connect(tableView->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
}

// Returns logical indexes in the order seen on screen. With columns shown as 2, 0, 1 and column 0
// hidden, the result is 2, 1.
QList<int> WSummaryLine::visibleColumns() const
{
    QList<int> columns;
    auto const* table = qobject_cast<QTableView const*>(m_view);
    QHeaderView const* header = table ? table->horizontalHeader() : nullptr;
    if (!header)
        return columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        int const logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

void WSummaryLine::showAndMove()
{
    auto* const table = qobject_cast<QTableView*>(m_view);
    if (!table || !m_table)
        return;
    QWidget* const viewport = m_view->viewport();
    bool const grid = table->showGrid();
    QRect const old = geometry();
    // The extra pixel makes room for the grid line.
    resize(viewport->width(), m_lineHeight + (grid ? 1 : 0));
    int const rows = m_table->computeSummaryLine();
    bool placed = false;
    // At the end of the data the strip sits right under the last row.
    if (!m_alwaysAtBottom && m_table->getAUISize() <= m_table->getAUIOffset() + m_table->getAUIPageSize()) {
        int const rowHeight = table->verticalHeader()->defaultSectionSize();
        // Five rows of 20 pixels put the strip at y = 100, provided it ends above the viewport's
        // bottom edge; otherwise it goes to the bottom. The strip is a child of the view, so the
        // viewport's own position is added when moving.
        int const y = rows * rowHeight;
        if (y + height() < viewport->height()) {
            move(viewport->x(), viewport->y() + y);
            placed = true;
        }
    }
    if (!placed)
        move(viewport->x(), viewport->y() + viewport->height() - height());
    show();
    // The viewport is a sibling and would otherwise be able to cover the strip.
    raise();
    // Repaints both the place left behind and the new one.
    if (geometry() != old)
        m_view->update(old.united(geometry()));
    update();
}

bool WSummaryLine::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show)
        && (watched == m_view || watched == m_view->viewport()))
        showAndMove();
    // The events are only observed; the view still has to handle them.
    return false;
}

// Each column's value stands at its right edge; a label may reach back over preceding columns that
// use no value. The table's own text appears once at most, left-aligned, at the first column that
// uses an aggregate but has no text of its own. A column's own text is right-aligned, next to its
// value.
void WSummaryLine::paintEvent(QPaintEvent*)
{
    auto* const table = qobject_cast<QTableView*>(m_view);
    if (!table || !m_table)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setPen(m_text);
    QString const tableText = m_table->getAUIAggregateText();
    bool tableTextShown = false;
    int labelStart = 0;
    for (int column : visibleColumns()) {
        Shared<NTableColumn> const node = m_table->getColumn(column);
        if (!node)
            continue;
        int const left = table->columnViewportPosition(column);
        int const width = table->columnWidth(column);
        QRect const cell(left, 0, width, m_lineHeight);
        QString const value = node->getAUIAggregateValue();
        // Text is inset by 2 pixels on each side, hence width - 4 for eliding; qMax keeps very
        // narrow columns from giving a negative width.
        painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                         fontMetrics().elidedText(value, Qt::ElideRight, qMax(0, width - 4)));
        if (table->showGrid()) {
            // The pen is restored because the labels and later values need the text colour.
            painter.save();
            painter.setPen(QColor(table->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, table)));
            painter.drawLine(cell.right(), 0, cell.right(), m_lineHeight);
            painter.restore();
        }
        bool const valueUsed = node->isAUIAggregateValueUsed();
        if (valueUsed || node->isAUIAggregateTextUsed()) {
            QString const own = node->getAUIAggregateText();
            if (!own.isEmpty() || !tableTextShown) {
                bool const useTable = own.isEmpty();
                tableTextShown = tableTextShown || useTable;
                int const labelLeft = labelStart == 0 || column == visibleColumns().first() ? left : labelStart;
                int const valueWidth = fontMetrics().horizontalAdvance(value + QStringLiteral("00"));
                // The label stops before the value, with a gap two zeros wide. Take 100-pixel
                // columns where the first and third use values: labelStart is 100 after the first.
                // The third starts at 200, and if its value and gap need 48 pixels, the label runs
                // from 100 to 251.
                int const labelEnd = value.isEmpty() ? left : qMax(left, cell.right() + 1 - valueWidth);
                QRect const labelRect(QPoint(labelLeft, 0), QPoint(labelEnd - 1, m_lineHeight - 1));
                QString const label = useTable ? tableText : own;
                painter.drawText(labelRect.adjusted(2, 0, 0, 0),
                                 (useTable ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                                 fontMetrics().elidedText(label, Qt::ElideRight, qMax(0, labelRect.width() - 2)));
            }
        }
        // A column without a used value leaves the start where it was, so the next label can
        // extend across it.
        labelStart = valueUsed ? cell.right() + 1 : labelStart;
    }
    // Drawn last, so that the fill and the grid lines don't cover the strip's top edge.
    QColor const separator = QColor(table->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, table)).darker(115);
    painter.setPen(separator);
    painter.drawLine(0, 0, width() - 1, 0);
}

// Takes x in the strip's own coordinates and gives a logical index, or -1 where no visible column
// lies.
int WSummaryLine::columnAt(int x) const
{
    auto const* table = qobject_cast<QTableView const*>(m_view);
    if (!table)
        return -1;
    for (int column : visibleColumns()) {
        int const left = table->columnViewportPosition(column);
        if (left <= x && x <= left + table->columnWidth(column))
            return column;
    }
    return -1;
}

void WSummaryLine::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_table)
        return;
    // exec runs its own event loop, in which the strip can be destroyed, and the menu with it as
    // its child. The guarded pointers notice this: alive is tested before any member is read, and
    // deleting a null menu does nothing.
    QPointer<QMenu> const menu(new QMenu(this));
    menu->setObjectName(QStringLiteral("Aggregate_ContextMenu"));
    m_table->applyLookAndFeelTo(menu, nullptr, style());
    if (View* const view = m_table->getView())
        view->getActionManager()->appendMenuWithActions(menu);
    if (!menu->isEmpty())
        menu->addSeparator();
    QAction* const copy = menu->addAction(tr("Copy Aggregate"));
    QPointer<WSummaryLine> const alive(this);
    QAction* const chosen = menu->exec(event->globalPos());
    if (alive && chosen == copy && m_table) {
        // The column is the one under the original click, not under the menu entry. An empty value
        // leaves the clipboard as it was.
        int const column = columnAt(event->pos().x());
        Shared<NTableColumn> const node = m_table->getColumn(column);
        if (node && !node->getAUIAggregateValue().isEmpty())
            QApplication::clipboard()->setText(node->getAUIAggregateValue(), QClipboard::Clipboard);
    }
    delete menu.data();
}
