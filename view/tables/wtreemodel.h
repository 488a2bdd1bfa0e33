#ifndef ZEL_WTREEMODEL_H
#define ZEL_WTREEMODEL_H

#include "view/tables/wtablemodel.h"

#include <QVector>

class NTreeInfo;
class NTreeItem;
class TablePrivateTreeView;
class WTreeView;

// The cell of one tree row in one column. It shows the Value of its item's
// page row; while the item's row changes it is blocked (no repaint) until
// the model's refresh binds it to the Value of the new row.
class WTreeItem : public WTableItem {
public:
    WTreeItem(TablePrivate* strategy, int pageRow, int column, NTreeItem* item);
    ~WTreeItem() override;

    bool emitDataChanged() override;
    void setTreeItemNode(Shared<NTreeItem> const& item);
    int getTreeItemId() const override;
    void setValueNode(Shared<NValue> const& value) override;
    Shared<NValue> const& getValueNode() const { return m_valueNode; }
    int getValueId() const;
    // Whether the view shows the item expanded; -1 when it cannot tell.
    int getTreeExpanded() const override;

    bool isBlocked() const { return m_blocked; }
    void setBlocked(bool blocked)
    {
        m_blocked = blocked;
        m_announced = m_announced && !blocked;
    }
    // Whether the views were told of the cell since it was made or its row
    // last changed; a change of its content tells them again.
    bool isAnnounced() const { return m_announced; }
    QString const& getShownValue() const { return m_shownValue; }
    QString const& getImageName() const { return m_imageName; }

private:
    TablePrivate* m_treeStrategy;
    Shared<NValue> m_valueNode;
    // Not counted: the item owns its cells and deletes them.
    NTreeItem* m_treeItem;
    QString m_shownValue;
    QString m_imageName;
    bool m_blocked = false;
    bool m_announced = false;
};

// The item model of a tree table. It holds no copy of the tree: an index
// names a TreeItem node by its id (a placeholder row carries its parent's
// id, negated, so that parent() answers), and the cells come from the items
// whose row lies in the buffered page (the page map). Every change (items
// added or removed, rows, offset, current row) schedules one refresh on a
// 0 ms timer, which brings expansion, cells, selection, position and
// current row of the view in line with the runtime.
class WTreeModel : public WTableModel {
    Q_OBJECT
public:
    WTreeModel(QObject* parent, TablePrivateTreeView* strategy, QString const& name);
    ~WTreeModel() override;

    // ---- Qt item model -----------------------------------------------------------
    QModelIndex index(int row, int column, QModelIndex const& parent = QModelIndex()) const override;
    QModelIndex parent(QModelIndex const& index) const override;
    int rowCount(QModelIndex const& parent = QModelIndex()) const override;
    int columnCount(QModelIndex const& parent = QModelIndex()) const override;
    bool hasChildren(QModelIndex const& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(QModelIndex const& index) const override;
    QVariant data(QModelIndex const& index, int role) const override;
    bool setData(QModelIndex const& index, QVariant const& value, int role) override;

    // ---- Columns and the table model's row operations -------------------------------
    // The rows are the items': the window operations do nothing.
    void checkNewRows(int) override {}
    void updateVisibility(int, int) override {}
    void resetSize() override;

    // ---- Rows of the runtime ----------------------------------------------------------
    QModelIndex indexForVMRow(int row, int column) const override;
    QModelIndex getIndexForRowInTable(int row, int column) const;
    QModelIndex indexForItem(int pageRow, int column) const;
    QModelIndex getIndexForNTreeItem(Shared<NTreeItem> const& item, int column) const;
    QModelIndex getParentIndex(Shared<NTreeItem> const& item) const;
    Shared<NTreeItem> getNTreeItem(QModelIndex const& index) const;
    Shared<NTreeItem> getNTreeItemForVMRow(int row) const;
    int getRowInTable(QModelIndex const& index) const;
    int getVMRow(QModelIndex const& index) const override;
    WTableItem* getItem(int row, int column) const override;
    WTableItem* getItem(QModelIndex const& index) const override;
    Shared<NTreeItem> getNextItem(Shared<NTreeItem> const& item) const;
    bool isPlaceholder(QModelIndex const& index) const { return index.isValid() && qintptr(index.internalId()) <= -2; }

    // ---- Structure, announced by the items ---------------------------------------------
    bool appendNode(Shared<NTreeItem> const& item, bool signal, int position);
    bool removeNode(Shared<NTreeItem> const& item, bool signal);
    void finishInsert(Shared<NTreeItem> const& item);
    void finishRemove();
    // A node whose removal was announced left its parent's children.
    void nodeLeft(Node* node);
    void updateTreeRow(Shared<NTreeItem> const& item, int oldRow, int newRow);
    void insertFakeRow(Shared<NTreeItem> const& item, QModelIndex const& index);
    void removeFakeRow(Shared<NTreeItem> const& item, QModelIndex const& index);
    // An item whose children were sent gained or lost its "hasChildren":
    // its rows and indexes stay, what the views show of them changes, so
    // they lay the tree out again.
    void childrenShownChanged();
    // The TreeInfo completed: every view rebuilds.
    void resetTree();
    // The TreeInfo goes: the model shows nothing any more.
    void treeInfoGone();
    // Whether the model shows the tree of that TreeInfo; a table shows one
    // tree, whatever other TreeInfos a runtime hangs under it.
    bool showsTreeOf(Node const* info) const { return m_treeInfo && m_treeInfo.node() == info; }
    bool showsTree() const { return bool(m_treeInfo); }
    // A TreeInfo that comes after the shown one went becomes the tree shown.
    void adoptTreeInfo(Shared<NTreeInfo> const& info);

    // ---- Deferred refresh -----------------------------------------------------------------
    void invalidate();
    void updatePending();
    // The table's refill of the buffered cells serves the refresh that
    // follows it in the same batch: the refresh binds and repaints the
    // cells without refilling them a second time.
    void bufferedCellsRefilled() override { m_cellsRefilled = true; }
    bool isRefreshPending() const { return m_refreshTimer != 0; }
    int getRealExpandedForQA(Shared<NTreeItem> const& item) const;

    int getRowHeight() const { return m_rowHeight; }
    void raiseRowHeight(int height);
    int getPageMapSize() const { return m_pageMap.size(); }
    // A tree item that no view ever sees (a negative id, which would read as
    // a placeholder's) was made: from then on the models look at the ids of
    // the children they list. Process-wide, as a model may come after its
    // items.
    static void refuseItem() { s_refusedItems = true; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    Node* nodeOfId(qintptr id) const;
    Node* parentNodeOf(QModelIndex const& parent) const;
    WTreeView* treeView() const;
    int tableOffset() const;
    QModelIndex placeholderIndex(int parentId, int column) const;
    // Children as the views know them: an item whose insertion is not ended
    // yet, or whose removal is, is left out.
    bool isListed(Node* child) const;
    int childCount(Node* node) const;
    Node* childAt(Node* node, int row) const;
    int rowOf(Node* item) const;

    TablePrivateTreeView* m_treeStrategy;
    // The last row found for an item: the views ask for the parent of each
    // child in turn, the same item many times over. Checked before use.
    mutable Node* m_rowHintItem = nullptr;
    mutable int m_rowHintRow = -1;
    QVector<Shared<NTreeItem>> m_pageMap;
    Shared<NTreeInfo> m_treeInfo;
    QVector<Node*> m_hidden;
    static bool s_refusedItems;
    int m_refreshTimer = 0;
    int m_rowHeight = 0;
    bool m_structureChanged = false;
    bool m_pageMapChanged = false;
    bool m_cellsRefilled = false;

    void doExpand(bool cellsRefilled);
};

#endif
