#ifndef ZEL_WGRID2_H
#define ZEL_WGRID2_H

#include "view/widget/wgrid.h"

// The grid of a form: keeps the bounding box of what was placed and one
// filler spacer in the corner beyond it, which it moves whenever an item
// reaches the spacer's row or column. Accepts dropped plain text (the node
// layer handles the drop).
class WGrid2 : public WGrid {
    Q_OBJECT
    Q_PROPERTY(int numRows READ getNumRows)
    Q_PROPERTY(int minRow READ minRow)
    Q_PROPERTY(int maxRow READ maxRow)
    Q_PROPERTY(int minCol READ minCol)
    Q_PROPERTY(int maxCol READ maxCol)
    Q_PROPERTY(int spacerRow READ spacerRow)
    Q_PROPERTY(int spacerCol READ spacerCol)
    Q_PROPERTY(int spacerItemControlTypes READ spacerItemControlTypes)
    Q_PROPERTY(QString rowStrech READ rowStretchText)
    Q_PROPERTY(QString colStretch READ colStretchText)

public:
    WGrid2(QWidget* parent, QString const& name, QString const& layoutName);

    void addItem(QLayoutItem* item, int row, int col) override;
    void addWidget(QWidget* widget, int row, int col, Qt::Alignment alignment = Qt::Alignment()) override;
    void addMultiCellWidget(QWidget* widget, int fromRow, int toRow, int fromCol, int toCol,
                            Qt::Alignment alignment = Qt::Alignment()) override;
    void addMultiCellItem(QLayoutItem* item, int fromRow, int toRow, int fromCol, int toCol,
                          Qt::Alignment alignment = Qt::Alignment()) override;
    // Puts the spacer in the corner after the bounding box, at (row, col)
    // or beyond; a spacer held before is replaced (or, the same one, moved).
    void addSpacerItem(QSpacerItem* spacer, int row, int col) override;
    void removeSpacerItem() override;
    int maxUsedRow() const override { return m_maxRow; }
    int maxUsedCol() const override { return m_maxCol; }

    int minRow() const { return m_minRow; }
    int maxRow() const { return m_maxRow; }
    int minCol() const { return m_minCol; }
    int maxCol() const { return m_maxCol; }
    int spacerRow() const { return m_spacerRow; }
    int spacerCol() const { return m_spacerCol; }
    int spacerItemControlTypes() const;
    // Each row's (column's) stretch factor followed by ":".
    QString rowStretchText() const;
    QString colStretchText() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Widens the bounding box and moves the spacer out of an item's way.
    void include(int fromRow, int toRow, int fromCol, int toCol);
    // Takes the spacer out of the layout and the stretch it gave back.
    void detachSpacer();

    int m_minRow = 16777215;
    int m_maxRow = 0;
    int m_minCol = 16777215;
    int m_maxCol = 0;
    int m_spacerRow = -1;
    int m_spacerCol = -1;
};

#endif
