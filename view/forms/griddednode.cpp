/*
 * Turns the cell positions of child nodes into rows and columns of a grid widget and keeps the
 * fixed-width spacers between them. addGraphicalChild() and removeGraphicalChild() both go through
 * grid(), which computes the columns the same way for both, so that the gap columns used on adding
 * are the ones released on removal. A grid has to be supplied by createGrid() or setGrid()
 * beforehand; without one these calls do nothing. The cell range stored on a scroll area when it
 * is placed later serves hit testing and the placing of its scroll bar.
 */
#include "view/forms/griddednode.h"

#include "view/tree/schema/auifields.h"
#include "view/widget/wgrid2.h"
#include "view/widget/wgroupbox.h"
#include "view/widget/wlifteditem.h"

#include <QScrollBar>
#include <QSet>
#include <QSpacerItem>

GriddedNode::GriddedNode(View* view, Shared<Node> const& parent, int id, char const* tag)
    : Node(view, parent, id, tag)
{
    // Read once, here: the column factor must not change while children are placed, since removal
    // recomputes the columns used on adding. Without a window the factor is 1.
    if (Shared<NWindow> const window = getOwnWindow())
        m_enhancedGridding = window.node()->getStyleProperty(SA_enhanceGridding, nullptr) == QLatin1String("1");
    m_columnMultiply = m_enhancedGridding ? 3 : 1;
}

GriddedNode::~GriddedNode()
{
    // The grid's layout holds the gap spacers; it deletes them itself when
    // the grid went first.
    for (QSpacerItem* spacer : qAsConst(m_gapSpacers)) {
        // m_grid is a QPointer and reads null once the grid widget is destroyed, which tells the
        // two cases apart.
        if (m_grid) {
            m_grid->removeItem(spacer);
            delete spacer;
        }
    }
}

void GriddedNode::setGridChildrenInParentBounds(int, int, int, int, int) {}

WBaseGrid* GriddedNode::createGrid(QWidget* parent, QString const& name, QString const& layoutName)
{
    m_grid = new WGrid2(parent, name, layoutName);
    QGridLayout* layout = m_grid->getGridLayout();
    int const spacing = getFormSpacing();
    layout->setSpacing(spacing);
    if (m_enhancedGridding) {
        // Horizontal gaps come from the gap-column spacers alone.
        m_spacerWidth = spacing;
        // setSpacing() sets both directions, so the vertical value has to follow it.
        layout->setSpacing(0);
        layout->setVerticalSpacing(m_spacerWidth);
    }
    return m_grid;
}

void GriddedNode::setGrid(WBaseGrid* grid)
{
    m_grid = grid;
}

WBaseGrid* GriddedNode::getGrid() const
{
    return m_grid;
}

char const* GriddedNode::getRealClassName() const
{
    return NName::NodeGrid;
}

// Counts the users of a gap column, so that one spacer serves them together: three adds for column
// 4 create one spacer and raise the count to 3, and the spacer goes with the third release. The
// row matters just for the add that creates the spacer.
void GriddedNode::checkSpacerItem(int row, int col, bool add, bool widthOne)
{
    if (!m_grid)
        return;
    if (add) {
        int& uses = m_gapUses[col];
        if (uses > 0) {
            ++uses;
            return;
        }
        uses = 1;
        int width = 1;
        if (!widthOne) {
            // A node whose children lie in its parent's grid takes the parent's width, so that the
            // gaps there match.
            auto const* parentGrid = dynamic_cast<GriddedNode const*>(getParent().node());
            width = gridChildrenInParent() && parentGrid ? parentGrid->m_spacerWidth : m_spacerWidth;
        }
        auto* spacer = new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_grid->addItem(spacer, row, col);
        m_gapSpacers.insert(col, spacer);
        return;
    }
    auto uses = m_gapUses.find(col);
    // Releasing a column without users is ignored.
    if (uses == m_gapUses.end())
        return;
    if (--uses.value() > 0)
        return;
    m_gapUses.erase(uses);
    if (QSpacerItem* spacer = m_gapSpacers.take(col)) {
        m_grid->removeItem(spacer);
        delete spacer;
    }
}

namespace {
Qt::Alignment ripLabelAlignment(Node const* child)
{
    auto const* label = dynamic_cast<AuiRipLABEL const*>(child);
    // An empty alignment lets the label fill its cells. A justify value other than "right" or
    // "center" counts as left.
    if (!label || !label->isAUIJustifyUsed())
        return Qt::Alignment();
    if (label->getAUIJustify() == QLatin1String("right"))
        return Qt::AlignRight;
    if (label->getAUIJustify() == QLatin1String("center"))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}
} // namespace

// On a plain grid a child at posX 2 with gridWidth 3 takes columns 2 to 4. With enhanced gridding
// a label of width 1 at posX 0 takes 0 to 2, a field of width 1 at posX 0 takes 0 to 3, and one at
// posX 2 takes 5 to 9; both fields then use column 4 as a gap.
void GriddedNode::grid(Shared<Node> const& child, QWidget* widget, bool add)
{
    if (!m_grid || !widget)
        return;
    int const m = m_columnMultiply;
    int row = child->getAUIPosY();
    int col = m * child->getAUIPosX();
    // Positions are relative to this node, so its own position is added when the children lie in
    // the parent's grid.
    if (gridChildrenInParent()) {
        row += getAUIPosY();
        col += m * getAUIPosX();
    }
    // A height or width below 1 counts as one cell.
    int const rowEnd = row + qMax(child->getAUIGridHeight(), 1) - 1;
    int const span = m * qMax(child->getAUIGridWidth(), 1);
    int colEnd = col + span - 1;
    char const* const tag = child->getTag();
    if (m_enhancedGridding && tag != NName::NodeLabel && tag != NName::NodeRipLABEL) {
        colEnd = col + span;
        // Groups and tables are drawn in by one column on both sides: at posX 1 with width 2 the
        // cells are columns 3 to 8 and the widget takes 4 to 7.
        if (tag == NName::NodeGroup || tag == NName::NodeTable) {
            colEnd -= 2;
            col += 1;
        } else if (col > 2) {
            col -= 1;
        }
        // A child starting within the first three columns gets no gap on its left.
        if (col > m - 1)
            checkSpacerItem(row, col - 1, add, false);
        if (tag != NName::NodeTable)
            checkSpacerItem(row, colEnd + 1, add, false);
    }
    if (tag == NName::NodeGroup) {
        if (auto* group = dynamic_cast<GriddedNode*>(child.node())) {
            if (group->gridChildrenInParent())
                group->setGridChildrenInParentBounds(row, rowEnd, col, colEnd, m_spacerWidth);
        }
    }
    // Removal ends here, after the gap columns were released. The child must still have the
    // position, width and tag it was added with, or other columns lose a use.
    if (!add) {
        m_grid->remove(widget);
        return;
    }
    // The widget itself stands in the last column, beneath its siblings, while the full cell range
    // is kept in properties for scrollAreaCells().
    if (tag == NName::NodeScrollArea) {
        m_grid->addMultiCellWidget(widget, row, rowEnd, colEnd, colEnd, Qt::AlignRight);
        widget->lower();
        widget->setProperty("_fromRow", row);
        widget->setProperty("_toRow", rowEnd);
        widget->setProperty("_fromCol", col);
        widget->setProperty("_toCol", colEnd);
        return;
    }
    Qt::Alignment const alignment = tag == NName::NodeRipLABEL ? ripLabelAlignment(child.node()) : Qt::Alignment();
    auto* const frame = qobject_cast<WGroupFrame*>(widget);
    if (frame && frame->isLifted())
        m_grid->addMultiCellItem(new WLiftedItem(frame, m_grid), row, rowEnd, col, colEnd, alignment);
    else if (row == rowEnd && col == colEnd)
        m_grid->addWidget(widget, row, col, alignment);
    else
        m_grid->addMultiCellWidget(widget, row, rowEnd, col, colEnd, alignment);
}

void GriddedNode::addGraphicalChild(Shared<Node> const& child)
{
    QWidget* widget = child->getMainWidget();
    // The flag keeps a child from being placed twice, which would also count its gap columns
    // twice.
    if (child->flags().inGraphicalParent || !m_grid || !widget || widget == m_grid)
        return;
    grid(child, widget, true);
    child->flags().inGraphicalParent = true;
}

void GriddedNode::removeGraphicalChild(Shared<Node> const& child)
{
    QWidget* widget = child->getMainWidget();
    if (!child->flags().inGraphicalParent || !m_grid || !widget)
        return;
    grid(child, widget, false);
    child->flags().inGraphicalParent = false;
}

// The right edge comes from the visible child with the greatest posX, the bottom edge from the one
// with the greatest posY; on a tie the later child decides.
QSize GriddedNode::getAdjustedSize()
{
    int right = 0;
    int bottom = 0;
    int rightPos = -1;
    int bottomPos = -1;
    bool someHidden = false;
    QSet<int> columns;
    QSet<int> rows;
    for (Shared<Node> const& child : getChildren()) {
        if (child->isHidden()) {
            someHidden = true;
            continue;
        }
        int const w = child->getAdjustedWidth();
        int const h = child->getAdjustedHeight();
        int const x = child->getAUIPosX();
        int const y = child->getAUIPosY();
        if (x >= rightPos) {
            rightPos = x;
            right = x + w;
        }
        if (y >= bottomPos) {
            bottomPos = y;
            bottom = y + h;
        }
        // Covered cells are numbered from 1: posX 2 with width 3 covers 3, 4 and 5.
        for (int c = x + 1; c <= x + w; ++c)
            columns.insert(c);
        for (int r = y + 1; r <= y + h; ++r)
            rows.insert(r);
    }
    if (someHidden) {
        // Cells that only hidden children covered take no room.
        int const fullRight = right;
        // With columns 1, 2 and 6 to 8 covered, the three missing ones bring 8 down to 5. The
        // bound is a copy because right shrinks inside the loop.
        for (int c = 1; c <= fullRight; ++c) {
            if (!columns.contains(c))
                --right;
        }
        int const fullBottom = bottom;
        for (int r = 1; r <= fullBottom; ++r) {
            if (!rows.contains(r))
                --bottom;
        }
    }
    // The height is not multiplied, as enhanced gridding splits columns but not rows: 5 by 2 cells
    // become 15 by 2.
    return QSize(qMax(m_columnMultiply * right, 1), qMax(bottom, 1));
}

// Needs a grid, which both callers check. The result is the rectangle around the first and last
// cell of the stored range.
QRect GriddedNode::scrollAreaCells(QWidget* scrollArea) const
{
    int const fromRow = scrollArea->property("_fromRow").toInt();
    int const toRow = scrollArea->property("_toRow").toInt();
    int const fromCol = scrollArea->property("_fromCol").toInt();
    int const toCol = scrollArea->property("_toCol").toInt();
    return m_grid->cellRect(fromRow, fromCol).united(m_grid->cellRect(toRow, toCol));
}

bool GriddedNode::isPointInArea(Shared<Node> const& child, QPoint const& point) const
{
    QWidget* widget = child->getMainWidget();
    if (!m_grid || !widget || child->getTag() != NName::NodeScrollArea)
        return false;
    return scrollAreaCells(widget).contains(point);
}

void GriddedNode::placeScrollBar(QWidget* scrollArea, QScrollBar* scrollBar) const
{
    if (!m_grid || !scrollArea || !scrollBar)
        return;
    QWidget* window = m_grid->window();
    QRect const cells = scrollAreaCells(scrollArea);
    // A child widget is clipped to its parent, so the bar belongs to the window to be able to
    // stand outside the grid. Changing the parent hides a Qt widget, which then has to be shown
    // again.
    scrollBar->setParent(window);
    QPoint const topLeft = m_grid->mapTo(window, QPoint(cells.right() + 4, cells.top()));
    QPoint const bottomRight = m_grid->mapTo(
        window, QPoint(cells.right() + 4 + scrollBar->sizeHint().width(), cells.bottom() + 1));
    scrollBar->setGeometry(QRect(topLeft, bottomRight));
}
