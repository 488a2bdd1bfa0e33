#ifndef ZEL_COMPATWGRID_H
#define ZEL_COMPATWGRID_H

#include "view/tree/node.h"
#include "view/widget/wbasegrid.h"

#include <QPoint>

class StatusLabel;

// The character-cell grid of the traditional mode: the whole user interface,
// each window and each form is one. It has no layout; every child is moved
// to the pixel position of its cell, computed from a monospace font and the
// height of a one-line field.
class CompatWGrid : public WBaseGrid {
    Q_OBJECT
    Q_PROPERTY(double dx READ getCellWidth)
    Q_PROPERTY(int dy READ getCellHeightInt)
    Q_PROPERTY(int compatRow READ getCompatRow WRITE setCompatRow)
    Q_PROPERTY(int compatCol READ getCompatCol WRITE setCompatCol)
    Q_PROPERTY(int compatBorder READ getCompatBorder WRITE setCompatBorder)
    Q_PROPERTY(int globalVisibleRegion READ globalVisibleRegion)

public:
    // The layout name is not used: the grid places by pixels.
    CompatWGrid(QWidget* parent, QString const& name, QString const& layoutName = QString());

    double getCellWidth() const { return m_cellWidth; }
    double getCellHeight() const { return m_cellHeight; }
    int getCellHeightInt() const { return int(m_cellHeight); }
    int getLineEditHeight() const { return m_lineEditHeight; }
    int getCompatRow() const { return m_compatRow; }
    void setCompatRow(int row) { m_compatRow = row; }
    int getCompatCol() const { return m_compatCol; }
    void setCompatCol(int col) { m_compatCol = col; }
    int getCompatBorder() const { return m_compatBorder; }
    void setCompatBorder(int border) { m_compatBorder = border; }
    // The text offset every grid construction sets, process-wide.
    static int getTextOffset() { return s_yOff; }

    // Pixel position of a widget placed at a character cell.
    QPoint calculatesRealCoordinates(QWidget* widget, int col, int row, Shared<Node> const& node) const;
    void addCompatWidget(QWidget* widget, int col, int row, Shared<Node> const& node);
    // Places a window's grid; a bordered one one cell left and half a line up.
    void addCompatWGrid(CompatWGrid* child, int col, int row, int border);
    // A message line of this grid, as wide as the grid inside its border.
    StatusLabel* createCompatStatusLabel(QString const& suffix);
    void addCompatStatusLabel(StatusLabel* label, int line);
    // The number of pixels of the grid that are visible.
    int globalVisibleRegion() const;

    // Widgets keep the position they have: the grid places by pixels only.
    void addMultiCellWidget(QWidget*, int, int, int, int, Qt::Alignment = Qt::Alignment()) override {}

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void childRemoved(QObject*) {}

private:
    double m_cellWidth = 0;
    double m_cellHeight = 0;
    int m_lineGap = 2;
    int m_lineEditHeight = 0;
    int m_compatRow = 0;
    int m_compatCol = 0;
    int m_compatBorder = 0;

    static int s_yOff;
};

#endif
