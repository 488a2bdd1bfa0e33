/*
 * Declares a grid widget that answers the WBaseGrid interface from a QGridLayout held by value.
 * Most calls pass straight through, while the spacer has its own add and remove calls because the
 * grid owns it. Placement, spacer handling and the used-cell queries are virtual, so a derived
 * grid can track what is placed.
 */
#ifndef ZEL_WGRID_H
#define ZEL_WGRID_H

#include "view/widget/wbasegrid.h"

#include <QGridLayout>

// The grid layout of a WGrid; a type of its own so the widget inspector
// can tell it from other layouts.
class WGridLayout : public QGridLayout {
    Q_OBJECT
public:
    explicit WGridLayout(QWidget* parent = nullptr) : QGridLayout(parent) {}
};

// A grid over a layout of its own, with at most one spacer item.
class WGrid : public WBaseGrid {
    Q_OBJECT
public:
    WGrid(QWidget* parent, QString const& name, QString const& layoutName);
    ~WGrid() override;

    QGridLayout* getGridLayout() override { return &m_layout; }
    QGridLayout const* getGridLayout() const override { return &m_layout; }
    int getNumCols() const override { return m_layout.columnCount(); }
    int getNumRows() const override { return m_layout.rowCount(); }
    int getHorizontalSpacing() const override { return m_layout.horizontalSpacing(); }
    int getVerticalSpacing() const override { return m_layout.verticalSpacing(); }
    bool hasSpacer() const override { return m_spacer != nullptr; }
    int spacing() const override { return m_layout.spacing(); }
    void setRowStretch(int row, int stretch) override { m_layout.setRowStretch(row, stretch); }
    void setColumnStretch(int col, int stretch) override { m_layout.setColumnStretch(col, stretch); }
    // Gives -1 for a row outside the layout, as colStretch does for a column.
    int rowStretch(int row) const override;
    int colStretch(int col) const override;
    void setRowMinimumHeight(int row, int height) override { m_layout.setRowMinimumHeight(row, height); }
    void setColumnMinimumWidth(int col, int width) override { m_layout.setColumnMinimumWidth(col, width); }
    int rowMinimumHeight(int row) const override { return m_layout.rowMinimumHeight(row); }
    int columnMinimumWidth(int col) const override { return m_layout.columnMinimumWidth(col); }
    void addItem(QLayoutItem* item, int row, int col) override;
    void addWidget(QWidget* widget, int row, int col, Qt::Alignment alignment = Qt::Alignment()) override;
    void addMultiCellWidget(QWidget* widget, int fromRow, int toRow, int fromCol, int toCol,
                            Qt::Alignment alignment = Qt::Alignment()) override;
    void addMultiCellItem(QLayoutItem* item, int fromRow, int toRow, int fromCol, int toCol,
                          Qt::Alignment alignment = Qt::Alignment()) override;
    // The widget only leaves the layout: it is neither deleted nor hidden and keeps its parent.
    void remove(QWidget* widget) override { m_layout.removeWidget(widget); }
    // The caller owns the item afterwards. The spacer goes through removeSpacerItem instead, which
    // also clears m_spacer.
    void removeItem(QLayoutItem* item) override { m_layout.removeItem(item); }
    void addSpacerItem(QSpacerItem* spacer, int row, int col) override;
    void removeSpacerItem() override;
    // The pointer is lent: the grid keeps ownership, and removeSpacerItem makes it invalid.
    QSpacerItem* getSpacerItem() override { return m_spacer; }
    QSpacerItem const* getSpacerItem() const override { return m_spacer; }
    void activate() override { m_layout.activate(); }
    QRect cellRect(int row, int col) const override { return m_layout.cellRect(row, col); }
    // Sets row and col only when it returns true.
    bool findWidget(QWidget* widget, int& row, int& col) const override;
    // The last row the layout has, whether or not anything sits in it: a rowCount() of 4 gives 3.
    int maxUsedRow() const override { return m_layout.rowCount() - 1; }
    int maxUsedCol() const override { return m_layout.columnCount() - 1; }
    void drawCellMarkers() override;
    void checkDebug() override;

protected:
    void paintEvent(QPaintEvent* event) override;

    // As a member it is destroyed before the QWidget base, so the widget doesn't try to delete it
    // as its layout.
    WGridLayout m_layout;
    // Owned by the grid from addSpacerItem until removeSpacerItem; null when there is none.
    QSpacerItem* m_spacer = nullptr;
};

#endif
