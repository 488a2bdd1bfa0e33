#ifndef ZEL_NTREEITEM_H
#define ZEL_NTREEITEM_H

#include "view/tree/schema/auitables.h"

#include <vector>

class NTable;
class NValue;
class WTreeItem;
class WTreeModel;

// One TreeItem: a row of the tree. The runtime owns the tree: it sends the
// items, their "expanded" and "hasChildren", and "row", the item's row in
// the buffered page (-1 outside it). The cells of the row (one WTreeItem per
// column) show the table's Values of that page row; they are made when the
// model's refresh first reaches the row. A subtree that arrives or leaves in
// one order is announced to the model once, by its topmost item.
class NTreeItem : public AuiTreeItem {
public:
    NTreeItem(View* view, Shared<Node> const& parent, int id);
    ~NTreeItem() override;

    // The highest page row an item may name; larger ones count as -1.
    static constexpr int MaxRow = 10000;

    void init() override;
    void createWidget() override;
    void appendNodeDone() override;
    void destroy() override;
    void destroyWidget() override;
    void updateAttribute(char const* name, QString const& value) override;
    // Hostile rows are taken as -1 and logged.
    void setAttributeIntern(char const* name, QString const& value) override;
    void afterUpdateDone() override;
    // A row of the tree is no widget of the window's layout: its removal
    // leaves the window's geometry alone.
    void checkRemovedOrHidden() override {}

    // Asks the model to insert this item at a position among its parent's
    // children (-1: where it is).
    void startInsert(int position);

    // The cell of a column; all cells are made on first use.
    WTreeItem* getTableItem(int column, int columnCount);
    Shared<NValue> getValueNode(int column) const;
    bool hasTableItems() const { return !m_cells.empty(); }
    void freeTableItems();
    // Binds the cells to the Values of the item's page row, refills them
    // (unless the table just did) and repaints those whose content changed
    // (all when dirty, unless the views were told of them since their row
    // changed).
    void updateTableItems(bool dirty, bool refill);

    // The parent TreeItem; null for a top-level item.
    Shared<NTreeItem> getTreeItemParent() const;
    // The TreeItem children (the runtime sends no other).
    int treeItemChildCount() const;
    Shared<NTable> const& getTable() const { return m_table; }
    // The item's position among its parent's children.
    int position() const;

    bool isDestroying() const { return m_state & Destroying; }
    bool isCreating() const { return m_state & Creating; }
    bool hasPlaceholder() const { return m_state & Placeholder; }
    void setPlaceholder(bool on);

private:
    enum State : unsigned short {
        Destroying = 1 << 0,
        RemovalSignalled = 1 << 1,
        CellsStale = 1 << 2,
        Dirty = 1 << 3,
        Creating = 1 << 4,
        InsertSignalled = 1 << 5,
        Placeholder = 1 << 6,
        TreeAttributesChanged = 1 << 7,
        InsertDeferred = 1 << 8,
        PreviousExpanded = 1 << 9,
        PreviousHasChildren = 1 << 10,
        // "hasChildren" came in the batch that afterUpdateDone closes.
        HasChildrenReceived = 1 << 11,
    };
    bool test(State flag) const { return m_state & flag; }
    void set(State flag, bool on)
    {
        if (on)
            m_state |= flag;
        else
            m_state &= ~flag;
    }
    WTreeModel* treeModel() const;
    void refuseNegativeId();
    int clampedRow(QString const& value) const;

    Shared<NTable> m_table;
    std::vector<WTreeItem*> m_cells;
    unsigned short m_state = 0;
};

#endif
