#ifndef ZEL_GRIDDEDNODE_H
#define ZEL_GRIDDEDNODE_H

#include "view/tree/node.h"

#include <QHash>
#include <QPointer>
#include <QSize>

class QPoint;
class QScrollBar;
class QSpacerItem;

// Base of the Grid, Group and ScrollGrid nodes, which lay their children out
// on cells: a child's posX, posY, gridWidth and gridHeight become columns and
// rows of the node's grid widget. With enhanced gridding (the window's style)
// each cell column is three grid columns, so that fields reach one column
// beyond their labels, and fixed-width spacers in the gap columns between
// them stand in for the horizontal spacing.
class GriddedNode : public Node {
public:
    GriddedNode(View* view, Shared<Node> const& parent, int id, char const* tag);
    ~GriddedNode() override;

    // Size in cells of what the visible children cover.
    virtual QSize getAdjustedSize();
    // 3 with enhanced gridding, else 1.
    virtual int getColumnMultiply() const { return m_columnMultiply; }
    // Whether the node lays its children out in its parent's grid.
    virtual bool gridChildrenInParent() const { return false; }
    // Where in the parent's grid a node that lays its children there lies.
    virtual void setGridChildrenInParentBounds(int fromRow, int toRow, int fromCol, int toCol, int spacerWidth);
    virtual WBaseGrid* createGrid(QWidget* parent, QString const& name, QString const& layoutName);
    // Uses (add) or releases one gap column of the grid.
    virtual void checkSpacerItem(int row, int col, bool add, bool widthOne);
    // Places a child's widget on its cells (add) or takes it out.
    virtual void grid(Shared<Node> const& child, QWidget* widget, bool add);
    // The element class a Grid node acts as; Grid and Screen nodes share
    // the tag.
    virtual char const* getRealClassName() const;

    void addGraphicalChild(Shared<Node> const& child) override;
    void removeGraphicalChild(Shared<Node> const& child) override;
    WBaseGrid* getGrid() const override;

    bool isEnhancedGridding() const { return m_enhancedGridding; }
    // Whether the point (grid coordinates) lies on a screen array's scroll
    // bar cells.
    bool isPointInArea(Shared<Node> const& child, QPoint const& point) const;
    // Stands the scroll bar of a screen array right of its cells.
    void placeScrollBar(QWidget* scrollArea, QScrollBar* scrollBar) const;

protected:
    // A node whose grid widget another class made, or that lays its
    // children into its parent's grid, works on that one.
    void setGrid(WBaseGrid* grid);

private:
    QRect scrollAreaCells(QWidget* scrollArea) const;

    QPointer<WBaseGrid> m_grid;
    int m_spacerWidth = 0;
    bool m_enhancedGridding = false;
    qint16 m_columnMultiply = 1;
    QHash<int, int> m_gapUses;
    QHash<int, QSpacerItem*> m_gapSpacers;
};

#endif
