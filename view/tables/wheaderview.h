#ifndef ZEL_WHEADERVIEW_H
#define ZEL_WHEADERVIEW_H

#include "view/tree/shared.h"

#include <QAbstractButton>
#include <QHeaderView>

class NTable;
class NTableColumn;
class WColor;

// The empty header section right of the last column, so that the header
// reads as one bar over the whole width.
class FakeCornerButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FakeCornerButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The horizontal header of a table view: reports the width the user gives a
// column to its column node, refuses moves of unmovable columns, is at least
// as high as a list header, and fills the room after the last section. It
// shows the sort indicator it is given; sorting is the runtime's.
class WHeaderView : public QHeaderView {
    Q_OBJECT
public:
    WHeaderView(QWidget* parent, Shared<NTable> const& table);
    ~WHeaderView() override;

    int getSectionCount() const { return count(); }
    int getVisualIndex(int logical) const { return visualIndex(logical); }
    int getSectionPosition(int logical) const { return sectionPosition(logical); }
    int getSortIndicatorSection() const { return sortIndicatorSection(); }
    // The height shown, or the size hint's before the header is laid out.
    int getHeight() const;
    // Swaps two sections without a word to the table.
    virtual void swapHeaderSectionsQuietly(int first, int second);
    virtual void setWColor(WColor const& foreground, WColor const& background);
    void setStretchLastSection(bool on);
    // The table's "resizeFillsEmptySpace" style stretches the last section.
    void applyResizeFillsEmptySpaceStyle();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    // A change of the cells' data changes no section of a horizontal header:
    // its texts are the header data, which has its own signal, and a
    // column's width is the runtime's or the user's, never its cells'
    // (no section is sized to its contents). Qt's handling would forget the
    // header's size hint, and every page of rows would measure every
    // section's title again.
    void dataChanged(QModelIndex const& topLeft, QModelIndex const& bottomRight,
                     QVector<int> const& roles = QVector<int>()) override;
    // Without highlighted sections a horizontal header shows nothing of
    // the selection or the current cell (the runtime's): Qt would repaint
    // every section a selected row crosses and the current cell's, so each
    // page of rows (whose current row moves) would repaint the header.
    void selectionChanged(QItemSelection const& selected, QItemSelection const& deselected) override;
    void currentChanged(QModelIndex const& current, QModelIndex const& previous) override;

private slots:
    void on_HorizontalHeaderSectionResized(int section, int oldSize, int newSize);

private:
    Shared<NTable> m_table;
    Shared<NTableColumn> m_pressedColumn;
    bool m_movable = true;
    FakeCornerButton* m_cornerButton;
};

#endif
