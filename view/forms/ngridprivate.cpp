/*
 * Carries out what a grid node leaves to its strategy: making the grid widget, placing children,
 * hit tests and colours. The modern strategy passes each call on to the node's base classes. The
 * traditional one computes pixels from character cells, using the cell measures of the CompatWGrid
 * that createGrid() made and the node stored.
 */
#include "view/forms/ngridprivate.h"

#include "exe-monitor/foundation/utilities.h"
#include "view/tables/nmatrix.h"
#include "view/forms/ngrid.h"
#include "view/widget/wcolor.h"
#include "view/windows/compatwgrid.h"

#include <QFrame>

NGridPrivate::NGridPrivate(Shared<Node> const& grid) : CompatNodePrivate(grid) {}

NGrid* NGridPrivate::gridNode() const
{
    return dynamic_cast<NGrid*>(m_node.node());
}

// ---- Modern ---------------------------------------------------------------------

WBaseGrid* NGridPrivateModern::createGrid(QWidget* parent, QString const& name, QString const& layoutName)
{
    // The qualified call is needed here and in the methods below: the node's own override would
    // call this strategy again and never end.
    return gridNode()->GriddedNode::createGrid(parent, name, layoutName);
}

void NGridPrivateModern::grid(Shared<Node> const& child, QWidget* widget, bool add)
{
    gridNode()->GriddedNode::grid(child, widget, add);
}

bool NGridPrivateModern::isPointInArea(Shared<Node> const& child, QPoint const& point) const
{
    return gridNode()->GriddedNode::isPointInArea(child, point);
}

void NGridPrivateModern::applyColor(WColor const& foreground, WColor const& background)
{
    gridNode()->Node::applyColor(foreground, background);
}

// ---- Traditional ---------------------------------------------------------------

WBaseGrid* NGridPrivateCompat::createGrid(QWidget* parent, QString const& name, QString const& layoutName)
{
    auto* grid = new CompatWGrid(parent, name, layoutName);
    grid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The grid starts with the parent's minimum size, which for a traditional form was computed
    // from the window's cells, so the parent has to be sized first.
    if (parent) {
        grid->setMinimumSize(parent->minimumSize());
        grid->resize(parent->minimumSize());
    }
    return grid;
}

// Line height is cut to whole pixels first, columns only after multiplying, so fractions of a cell
// width don't add up over many columns. With cells of 7.5 x 15.8, x 3, y 2, w 5, h 1 gives left
// 22, top 30, width 37, height 15.
QRect NGridPrivateCompat::cellRect(int x, int y, int w, int h, double cellWidth, double cellHeight)
{
    int const lineHeight = int(cellHeight);
    return QRect(int(x * cellWidth), y * lineHeight, int(w * cellWidth), h * lineHeight);
}

// The height is three quarters of a whole-pixel line, rounded down: a cell height of 15.8 gives 3
// * 15 / 4 = 11.
QSize NGridPrivateCompat::lineSize(int width, double cellWidth, double cellHeight)
{
    return QSize(int(width * cellWidth), 3 * int(cellHeight) / 4);
}

void NGridPrivateCompat::grid(Shared<Node> const& child, QWidget* widget, bool add)
{
    auto* const cells = qobject_cast<CompatWGrid*>(gridNode()->getGrid());
    if (!cells || !widget)
        return;
    if (!add) {
        cells->remove(widget);
        return;
    }
    double const cellWidth = cells->getCellWidth();
    double const cellHeight = cells->getCellHeight();
    char const* const tag = child->getTag();
    auto const* const matrix = dynamic_cast<NMatrix const*>(child.node());
    // Tags are compared by address, not by text, so only the NName constants themselves match.
    if (tag == NName::NodeHLine) {
        widget->setFixedSize(lineSize(child->getAdjustedWidth(), cellWidth, cellHeight));
        if (auto* frame = qobject_cast<QFrame*>(widget))
            frame->setFrameStyle(QFrame::HLine | QFrame::Plain);
    } else if (tag == NName::NodeScrollArea
               || (tag == NName::NodeMatrix && !(matrix && matrix->isEx()))) {
        // An extended matrix's cells are fields of their own.
        widget->setFixedHeight(int(cellHeight) * child->getAUIGridHeight() - 2);
    }
    cells->addCompatWidget(widget, child->getAUIPosX(), child->getAUIPosY(), child);
}

bool NGridPrivateCompat::isPointInArea(Shared<Node> const& child, QPoint const& point) const
{
    auto* const cells = qobject_cast<CompatWGrid*>(gridNode()->getGrid());
    if (!cells)
        return false;
    // The point has to be in the grid widget's own pixels, since the rectangle is measured from
    // the grid's top left corner.
    return cellRect(child->getAUIPosX(), child->getAUIPosY(), child->getAdjustedWidth(), child->getAdjustedHeight(),
                    cells->getCellWidth(), cells->getCellHeight())
        .contains(point);
}

void NGridPrivateCompat::applyColor(WColor const& foreground, WColor const& /*background*/)
{
    QWidget* const grid = gridNode()->getGrid();
    if (!grid)
        return;
    // Only the foreground is taken over; the background argument is ignored and the grid fills
    // itself from its palette.
    Utilities::setWidgetForeground(grid, foreground);
    grid->setAutoFillBackground(true);
}
