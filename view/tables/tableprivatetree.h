#ifndef ZEL_TABLEPRIVATETREE_H
#define ZEL_TABLEPRIVATETREE_H

#include "view/tables/ntreeinfo.h"
#include "view/tables/tableprivate.h"

class NTreeInfo;
class WTreeModel;
class WTreeView;

// The view strategy of a tree table: a WTreeView over a WTreeModel. One row
// height for all rows, kept by the model; the view shows one current row.
class TablePrivateTreeView : public TablePrivateItemView {
public:
    TablePrivateTreeView(Shared<NTable> const& table, Shared<NTreeInfo> const& treeInfo);
    ~TablePrivateTreeView() override;

    int getType() const override { return TreeType; }
    QWidget* getWidget() const override;
    WTreeView* getTreeView() const;
    WTreeModel* getTreeModel() const;
    Shared<NTreeInfo> const& getTreeInfo() const { return m_treeInfo; }
    void setTreeInfo(Shared<NTreeInfo> const& info) { m_treeInfo = info; }
    QAbstractItemView* getItemView() const override;
    QWidget* getViewport() const override;

    int getRowHeight() const override;
    void setRowsHeight(int h) override;
    int getColumnWidth(int column) const override;
    void setColumnWidth(int column, int width) override;
    void resizeColumnToContents(int column) override;
    void setColumnHidden(int column, bool hidden) override;
    bool isColumnHidden(int column) const override;
    int columnViewportPosition(int column) const;

    void setCurrentRow(int row) override;
    int getCurrentRow() const override;
    int getCurrentRowO() const override;
    int getCurrentCol() const override { return 0; }
    void setCurrentCell(int row, int column) override;
    void editCurrentCell() override;
    void setNoEditMode() override;
    void clearSelection() override;
    void clearFocus() override;
    void updateRow(int row) override;
    void setSelectionMode(QAbstractItemView::SelectionMode mode) override;
    void setSelection(int row, bool selected) override;
    // Selects or deselects the row of an index; outside multi-row selection
    // the row also becomes the only selected and the current one.
    void setActualSelection(QModelIndex const& index, bool select);
    // A tree paints no grid lines; the table's choice is kept for whoever
    // asks.
    void setShowGrid(bool on) override { m_showGrid = on; }
    bool showGrid() const override { return m_showGrid; }

    void setScrollValue(int value) override;
    void scrollToVMOffset(int offset) override;
    void updatePending() override;

    int getFrameWidth() const override;
    int horizontalScrollBarHeight() const override;
    bool isContextMenuOk() const override;
    // A tree row's menu offers no copy entries.
    bool addCopyContextMenu() const override { return false; }

protected:
    QWidget* deepCreateWidget(QWidget* parent) override;
    void setWidgetScrollBar() override;
    void setWidgetHorizontalHeader() override;
    void configureHorizontalHeader(WHeaderView* header, QString const& name) override;

private:
    Shared<NTreeInfo> m_treeInfo;
    QPointer<WTreeView> m_view;
    bool m_showGrid = false;
};

#endif
