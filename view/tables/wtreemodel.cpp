/*
 * Shows the runtime's tree nodes to Qt's views and finds the table cells behind them. Two
 * structures work together: the node tree, whose ids the indexes carry, gives parents, rows and
 * counts, while the page map leads from a row of the loaded page to its item and cells. Insertions
 * and removals are bracketed by Qt's begin and end calls, with m_hidden keeping a node out of the
 * counts while it is a child the views must not see. Changes set flags and start one zero timer
 * through invalidate(); when it fires, doExpand brings expansion, cells and selection of the page
 * in line.
 */
#include "view/tables/wtreemodel.h"

#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/globals.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/ntreeinfo.h"
#include "view/tables/ntreeitem.h"
#include "view/tables/tableprivatetree.h"
#include "view/tables/wtreeview.h"
#include "view/tree/viewlogging.h"

#include <QItemSelectionModel>
#include <QSize>
#include <QTimerEvent>

#include <limits>

namespace {

// A placeholder index carries its parent's id as -2 - id: no node has a
// negative id, and the parent stays known from the index alone.
qintptr placeholderId(int parentId)
{
    return -2 - qintptr(parentId);
}

// The same formula undoes itself: parent 7 gives -9, and -2 - (-9) is 7 again. Parent 0 gives -2,
// so ids of -2 and below mark placeholders.
int parentOfPlaceholder(qintptr id)
{
    return int(-2 - id);
}

// Guards the casts to NTreeItem: the root of the tree is a node as well, but not a tree item.
bool isTreeItem(Node const* node)
{
    return node && node->getTag() == NName::NodeTreeItem;
}

} // namespace

// ---- WTreeItem ----------------------------------------------------------------------

WTreeItem::WTreeItem(TablePrivate* strategy, int pageRow, int column, NTreeItem* item)
    : WTableItem(strategy, pageRow, column)
    , m_treeStrategy(strategy)
    , m_treeItem(item)
{
}

WTreeItem::~WTreeItem() = default;

// Returns true only when the views were told. The index is worked out anew at each call because
// rows move; an item that is hidden or has left its parent has none, and then neither the shown
// value nor the announced mark changes.
bool WTreeItem::emitDataChanged()
{
    if (m_blocked || !m_treeItem)
        return false;
    auto* const model = m_treeStrategy ? qobject_cast<WTreeModel*>(m_treeStrategy->getModel()) : nullptr;
    if (!model)
        return false;
    QModelIndex const index = model->getIndexForNTreeItem(Shared<NTreeItem>(m_treeItem), getColumn());
    if (!index.isValid())
        return false;
    model->emitDataChanged(index);
    if (m_valueNode)
        m_shownValue = m_valueNode->getAUIValue();
    m_announced = true;
    return true;
}

// A null item detaches the cell: its item id and expanded state then read -1 and emitDataChanged
// does nothing.
void WTreeItem::setTreeItemNode(Shared<NTreeItem> const& item)
{
    m_treeItem = item.data();
}

int WTreeItem::getTreeItemId() const
{
    return m_treeItem ? m_treeItem->getId() : -1;
}

// The value is kept here as well as in the base class, since getValueId and emitDataChanged read
// this member.
void WTreeItem::setValueNode(Shared<NValue> const& value)
{
    m_valueNode = value;
    WTableItem::setValueNode(value);
}

int WTreeItem::getValueId() const
{
    return m_valueNode ? m_valueNode->getId() : -1;
}

int WTreeItem::getTreeExpanded() const
{
    auto* const model = m_treeStrategy ? qobject_cast<WTreeModel*>(m_treeStrategy->getModel()) : nullptr;
    if (!model || !m_treeItem)
        return -1;
    return model->getRealExpandedForQA(Shared<NTreeItem>(m_treeItem));
}

// ---- WTreeModel: structure -------------------------------------------------------------

bool WTreeModel::s_refusedItems = false;

// The page map starts with 100 empty slots and grows in updateTreeRow. The tree may still be
// missing here; adoptTreeInfo can set it later.
WTreeModel::WTreeModel(QObject* parent, TablePrivateTreeView* strategy, QString const& name)
    : WTableModel(parent, strategy, name)
    , m_treeStrategy(strategy)
    , m_pageMap(100)
    , m_treeInfo(strategy ? strategy->getTreeInfo() : Shared<NTreeInfo>())
{
}

WTreeModel::~WTreeModel()
{
    // A pending timer must not fire for a model that is gone. Table, view and manager are each
    // checked, as the model may outlive them.
    if (m_refreshTimer) {
        NTable* const table = m_treeStrategy ? m_treeStrategy->getTable().data() : nullptr;
        View* const view = table ? table->getView() : nullptr;
        if (view && view->getTimerManager())
            view->getTimerManager()->killTimer(m_refreshTimer, __FILE__, __LINE__);
    }
}

// Placeholder ids come back negative after the cast and end here as null, as do ids too large for
// an int.
Node* WTreeModel::nodeOfId(qintptr id) const
{
    if (id < 0 || id > std::numeric_limits<int>::max())
        return nullptr;
    View* const view = getView();
    return view ? view->findNode(int(id)) : nullptr;
}

// An invalid index means the root, so the tree info answers for it. A placeholder, or an id that
// leads to no tree item, gives null, which callers treat as having no children.
Node* WTreeModel::parentNodeOf(QModelIndex const& parent) const
{
    if (!parent.isValid())
        return m_treeInfo.node();
    Node* const node = nodeOfId(qintptr(parent.internalId()));
    return isTreeItem(node) ? node : nullptr;
}

QModelIndex WTreeModel::placeholderIndex(int parentId, int column) const
{
    return createIndex(0, column, quintptr(placeholderId(parentId)));
}

QModelIndex WTreeModel::index(int row, int column, QModelIndex const& parent) const
{
    // The views ask for every row at each layout: the bounds are checked
    // on the parent found once (what hasIndex would do through rowCount).
    if (row < 0 || column < 0 || column >= columnCount() || !m_treeInfo || isPlaceholder(parent)
        || (parent.isValid() && parent.column() > 0))
        return QModelIndex();
    Node* const node = parentNodeOf(parent);
    if (!node)
        return QModelIndex();
    // Real children go first: the placeholder is given only for row 0 when no child is listed
    // there. rowCount must follow the same rule, or views would ask for rows that do not exist.
    if (Node* const child = childAt(node, row))
        return createIndex(row, column, quintptr(child->getId()));
    if (row == 0 && isTreeItem(node) && static_cast<NTreeItem*>(node)->hasPlaceholder())
        return placeholderIndex(node->getId(), column);
    return QModelIndex();
}

QModelIndex WTreeModel::parent(QModelIndex const& index) const
{
    if (!index.isValid())
        return QModelIndex();
    qintptr const id = qintptr(index.internalId());
    // A placeholder has no node of its own, so its parent is decoded from the id: -9 leads to item
    // 7.
    if (id <= -2) {
        Node* const item = nodeOfId(parentOfPlaceholder(id));
        return isTreeItem(item) ? getIndexForNTreeItem(Shared<NTreeItem>(Shared<Node>(item)), 0) : QModelIndex();
    }
    // Asked for every persistent index at each removal of rows: no
    // references are taken on the way.
    Node* const node = nodeOfId(id);
    // For a top item the parent is the tree info, not a tree item, so the result is the invalid
    // index, as Qt expects for the root level. A hidden parent gives the same result.
    Node* const parent = isTreeItem(node) ? node->getParent().node() : nullptr;
    if (!isTreeItem(parent) || !m_treeInfo || columnCount() <= 0)
        return QModelIndex();
    int const row = rowOf(parent);
    return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(parent->getId()));
}

// A top item, a missing item and a missing tree all give the invalid index, which Qt's begin calls
// take as the root.
QModelIndex WTreeModel::getParentIndex(Shared<NTreeItem> const& item) const
{
    if (!item || !m_treeInfo)
        return QModelIndex();
    Shared<NTreeItem> const parent = item->getTreeItemParent();
    if (!parent)
        return QModelIndex();
    return getIndexForNTreeItem(parent, 0);
}

// Works from the item's present place among its siblings, so the item need not be on the loaded
// page. Hidden items give an invalid index.
QModelIndex WTreeModel::getIndexForNTreeItem(Shared<NTreeItem> const& item, int column) const
{
    if (!item || !m_treeInfo || column < 0 || column >= columnCount())
        return QModelIndex();
    int const row = rowOf(item.node());
    if (row < 0)
        return QModelIndex();
    return createIndex(row, column, quintptr(item->getId()));
}

int WTreeModel::rowCount(QModelIndex const& parent) const
{
    if (!m_treeInfo || isPlaceholder(parent))
        return 0;
    if (parent.isValid() && parent.column() > 0)
        return 0;
    Node* const node = parentNodeOf(parent);
    if (!node)
        return 0;
    // The placeholder counts only while no real child is listed: none plus a placeholder makes 1
    // row, three children make 3 whether or not the flag is set.
    int const count = childCount(node);
    if (count == 0 && isTreeItem(node) && static_cast<NTreeItem*>(node)->hasPlaceholder())
        return 1;
    return count;
}

int WTreeModel::columnCount(QModelIndex const&) const
{
    return WTableModel::columnCount(QModelIndex());
}

// Can be true while rowCount gives 0, because the runtime may announce children it has not sent.
bool WTreeModel::hasChildren(QModelIndex const& parent) const
{
    if (!parent.isValid())
        return true;
    if (isPlaceholder(parent) || parent.column() > 0)
        return false;
    Node* const node = parentNodeOf(parent);
    if (!node)
        return false;
    // What the runtime says, whether or not the children were sent: the
    // expander shows and a click on it asks for them; an item the runtime
    // says has none shows none.
    return static_cast<NTreeItem*>(node)->getAUIHasChildren();
}

Qt::ItemFlags WTreeModel::flags(QModelIndex const& index) const
{
    // The invalid index stands for the area outside the items, which takes drops as long as there
    // is a tree.
    if (!index.isValid())
        return m_treeInfo ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    if (isPlaceholder(index))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    // A move across rows with the button held selects nothing.
    if (!isSelectionSuspended())
        flags |= Qt::ItemIsSelectable;
    return flags;
}

Shared<NTreeItem> WTreeModel::getNTreeItem(QModelIndex const& index) const
{
    if (!index.isValid() || isPlaceholder(index))
        return Shared<NTreeItem>();
    Node* const node = nodeOfId(qintptr(index.internalId()));
    return isTreeItem(node) ? Shared<NTreeItem>(Shared<Node>(node)) : Shared<NTreeItem>();
}

// ---- Cell data ------------------------------------------------------------------------------

QVariant WTreeModel::data(QModelIndex const& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || role > Qt::SizeHintRole)
        return QVariant();
    // Answered before the cell is looked up, so placeholders and rows off the page get the common
    // height too. The width of -1 sets no width.
    if (role == Qt::SizeHintRole)
        return m_rowHeight < 1 ? QVariant() : QVariant(QSize(-1, m_rowHeight));
    // Only items with a row on the page have a cell; for the others the remaining roles stay
    // empty.
    int const row = getRowInTable(index);
    WTableItem* const cell = row == -1 ? nullptr : getItem(row, index.column());
    if (!cell)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        // The debug text replaces the edit text too, so an editor filled from this role shows the
        // ids as well.
        if (g_TreeDebug) {
            return QStringLiteral("%1 %2 %3")
                .arg(index.internalId())
                .arg(static_cast<WTreeItem*>(cell)->getValueId())
                .arg(cell->getText());
        }
        return cell->getText();
    case Qt::DecorationRole:
        // A Value's picture comes as a pixmap, an Image column's scaled
        // picture as an image.
        if (cell->isDecorationPixmap())
            return cell->getPixmap().isNull() ? QVariant() : QVariant(cell->getPixmap());
        return cell->getImage().isNull() ? QVariant() : QVariant(cell->getImage());
    case Qt::FontRole:
        return cell->getFont().toString();
    case Qt::TextAlignmentRole:
        return int(cell->getAlignment());
    case Qt::BackgroundRole:
        return QColor(cell->getBackgroundColor());
    case Qt::ForegroundRole:
        return QColor(cell->getForegroundColor());
    case Qt::CheckStateRole:
        return index.column() == 0 ? QVariant() : cell->getCheckState();
    default:
        return QVariant();
    }
}

// Refuses each write, so what a delegate hands back through the model changes nothing here; data()
// reads the cells instead.
bool WTreeModel::setData(QModelIndex const&, QVariant const&, int)
{
    return false;
}

// The flag makes the next refresh walk the whole page instead of only setting the current row.
void WTreeModel::resetSize()
{
    m_structureChanged = true;
    invalidate();
}

// ---- Page map ---------------------------------------------------------------------------------

int WTreeModel::tableOffset() const
{
    NTable* const table = m_treeStrategy ? m_treeStrategy->getTable().data() : nullptr;
    return table ? table->getAUIOffset() : 0;
}

void WTreeModel::updateTreeRow(Shared<NTreeItem> const& item, int oldRow, int newRow)
{
    // The old slot is emptied only if it still holds this item. When A moves into row 3 before B
    // has left it for row 4, B's later move must not erase A.
    if (oldRow >= 0 && oldRow < m_pageMap.size() && m_pageMap.at(oldRow) == item)
        m_pageMap[oldRow].reset();
    if (newRow >= 0 && newRow < NTreeItem::MaxRow) {
        // Grows to about twice the row to save repeated resizing: row 120 in a map of 100 gives
        // 241 slots, capped at MaxRow. Rows from MaxRow on are not stored.
        if (m_pageMap.size() <= newRow)
            m_pageMap.resize(qMin(NTreeItem::MaxRow, 2 * newRow + 1));
        m_pageMap[newRow] = item;
    }
    // An unchanged row is stored again but starts no refresh.
    if (newRow != oldRow) {
        m_pageMapChanged = true;
        invalidate();
    }
}

Shared<NTreeItem> WTreeModel::getNTreeItemForVMRow(int row) const
{
    NTable* const table = m_treeStrategy ? m_treeStrategy->getTable().data() : nullptr;
    if (!table)
        return Shared<NTreeItem>();
    int const offset = table->getAUIOffset();
    // The page ends at the buffer or at the table's size, whichever comes first; the sum is made
    // in 64 bits so it cannot overflow. With offset 200, buffer 50 and size 230, rows 200 to 229
    // are found and row 215 is page row 15.
    qint64 const end = qMin(qint64(offset) + table->getAUIBufferSize(), qint64(table->getSize()));
    if (row < offset || row >= end)
        return Shared<NTreeItem>();
    int const pageRow = row - offset;
    return pageRow < m_pageMap.size() ? m_pageMap.at(pageRow) : Shared<NTreeItem>();
}

// Turns the item's page row into a table row: page row 15 at offset 200 is 215. An item without a
// page row gives -1, which callers must test before using it.
int WTreeModel::getRowInTable(QModelIndex const& index) const
{
    Shared<NTreeItem> const item = getNTreeItem(index);
    if (!item || item->getAUIRow() < 0)
        return -1;
    return item->getAUIRow() + tableOffset();
}

WTableItem* WTreeModel::getItem(int row, int column) const
{
    // Takes a table row, not a page row, and undoes the offset. A slot can be empty inside the
    // map's size, so the entry is tested as well as the range.
    int const pageRow = row - tableOffset();
    if (pageRow < 0 || pageRow >= m_pageMap.size() || !m_pageMap.at(pageRow) || column < 0
        || column >= columnCount()) {
        if (g_TreeDebug)
            qCDebug(lcView, "WTreeModel::getItem: vmrow:%d - offset:%d = invalid row index:%d, col :%d", row,
                    tableOffset(), pageRow, column);
        return nullptr;
    }
    return m_pageMap.at(pageRow)->getTableItem(column, columnCount());
}

WTableItem* WTreeModel::getItem(QModelIndex const& index) const
{
    int const row = getRowInTable(index);
    return row == -1 ? nullptr : getItem(row, index.column());
}

// Uses the page row of the value in that column, where getRowInTable uses the item's own. Items
// without cells give -1.
int WTreeModel::getVMRow(QModelIndex const& index) const
{
    Shared<NTreeItem> const item = getNTreeItem(index);
    if (!item || !item->hasTableItems())
        return -1;
    Shared<NValue> const value = item->getValueNode(qMax(0, index.column()));
    return value ? value->getPageRow() + tableOffset() : -1;
}

// Next means the next row of the page, which may be a child or an item of a higher level, not only
// a sibling. A gap or the end of the map gives an empty result.
Shared<NTreeItem> WTreeModel::getNextItem(Shared<NTreeItem> const& item) const
{
    if (!item || item->getAUIRow() < 0)
        return Shared<NTreeItem>();
    int const next = item->getAUIRow() + 1;
    return next < m_pageMap.size() ? m_pageMap.at(next) : Shared<NTreeItem>();
}

QModelIndex WTreeModel::indexForVMRow(int row, int column) const
{
    return getIndexForRowInTable(row, column);
}

QModelIndex WTreeModel::getIndexForRowInTable(int row, int column) const
{
    Shared<NTreeItem> const item = getNTreeItemForVMRow(row);
    if (!item) {
        if (g_TreeDebug)
            qCDebug(lcView, "OTtreeModel::getIndexForRowInTable:can't find treeItem for vmrow:%d", row);
        return QModelIndex();
    }
    return getIndexForNTreeItem(item, column);
}

// Takes a row counted from the start of the page and adds the offset before the lookup.
QModelIndex WTreeModel::indexForItem(int pageRow, int column) const
{
    if (pageRow < 0)
        return QModelIndex();
    return getIndexForRowInTable(pageRow + tableOffset(), column);
}

// The height only grows, so all rows share the tallest one reported.
void WTreeModel::raiseRowHeight(int height)
{
    if (height > m_rowHeight)
        m_rowHeight = height;
}

// ---- Insertions and removals ---------------------------------------------------------------

bool WTreeModel::appendNode(Shared<NTreeItem> const& item, bool signal, int position)
{
    if (!item)
        return false;
    // Must be found before the item joins m_hidden, since rowOf gives -1 for hidden items.
    if (position < 0)
        position = rowOf(item.node());
    m_structureChanged = true;
    // False means no insertion was begun, so finishInsert must not follow. The structure flag is
    // already set, and the next refresh picks up the new item.
    if (!m_treeInfo || m_treeInfo->isCreating() || !signal)
        return false;
    Shared<NTreeItem> const parent = item->getTreeItemParent();
    QModelIndex const parentIndex = getParentIndex(item);
    // The item is already its parent's child; the views must not see it
    // before the insertion ends, after its own subtree was built.
    m_hidden.append(item.node());
    // The placeholder leaves as a change of its own before the insertion begins. With the item
    // still hidden, the count goes from 1 to 0 here and back to 1 at the end of the insertion, as
    // the views are told.
    if (parent && parent->hasPlaceholder())
        removeFakeRow(parent, parentIndex);
    beginInsertRows(parentIndex, position, position);
    // True leaves the insertion open until finishInsert closes it.
    return true;
}

void WTreeModel::finishInsert(Shared<NTreeItem> const& item)
{
    // The item is shown before endInsertRows, because views read the new row count during that
    // call.
    m_hidden.removeAll(item.node());
    endInsertRows();
    invalidate();
}

bool WTreeModel::removeNode(Shared<NTreeItem> const& item, bool signal)
{
    if (!m_treeInfo || !item)
        return false;
    // The row is taken while the item is still listed. Then its page slot is emptied, even if the
    // views are told nothing.
    int const position = rowOf(item.node());
    updateTreeRow(item, item->getAUIRow(), -1);
    m_structureChanged = true;
    if (!signal || position < 0)
        return false;
    Shared<NTreeItem> const parent = item->getTreeItemParent();
    QModelIndex const parentIndex = getParentIndex(item);
    // True for the only listed child of a collapsed item that the runtime still credits with
    // children.
    bool const lastOfCollapsed = parent && position == 0 && childCount(parent.node()) == 1
        && parent->getAUIHasChildren() && !parent->getAUIExpanded();
    beginRemoveRows(parentIndex, position, position);
    // The node stays its parent's child until it is gone; the views must not
    // see it after the removal ended.
    m_hidden.append(item.node());
    if (lastOfCollapsed) {
        // The last child of a collapsed item that still has children at the
        // runtime: a placeholder takes its place, so the expander stays.
        endRemoveRows();
        // The placeholder needs an insertion of its own, which can begin only after the removal
        // ended. The false returned below tells the caller that nothing is left open for
        // finishRemove.
        insertFakeRow(parent, parentIndex);
        invalidate();
        return false;
    }
    // True leaves the removal open: finishRemove must end it before another change of rows begins.
    return true;
}

void WTreeModel::finishRemove()
{
    endRemoveRows();
    invalidate();
}

// Hidden nodes are known by address only. An entry left behind would hide a later node created at
// the same address and keep the slower counting in use.
void WTreeModel::nodeLeft(Node* node)
{
    m_hidden.removeAll(node);
}

bool WTreeModel::isListed(Node* child) const
{
    // With s_refusedItems set, children with negative ids are left out of all rows and counts.
    return !m_hidden.contains(child) && (!s_refusedItems || child->getId() >= 0);
}

int WTreeModel::childCount(Node* node) const
{
    if (m_hidden.isEmpty() && !s_refusedItems)
        return node->getChildren().size();
    int count = 0;
    for (Shared<Node> const& child : node->getChildren())
        count += isListed(child.node()) ? 1 : 0;
    return count;
}

Node* WTreeModel::childAt(Node* node, int row) const
{
    if (row < 0)
        return nullptr;
    QList<Shared<Node>> const& children = node->getChildren();
    if (m_hidden.isEmpty() && !s_refusedItems)
        return row < children.size() ? children.at(row).node() : nullptr;
    for (Shared<Node> const& child : children) {
        if (!isListed(child.node()))
            continue;
        // Only listed children use up the row. With children A, B and C and B hidden, row 1 passes
        // A, skips B and returns C.
        if (row-- == 0)
            return child.node();
    }
    return nullptr;
}

int WTreeModel::rowOf(Node* item) const
{
    Node* const parent = item ? item->getParent().node() : nullptr;
    if (!parent || !isListed(item))
        return -1;
    if (m_hidden.isEmpty() && !s_refusedItems) {
        // Every child is listed: its row is its position.
        QList<Shared<Node>> const& children = parent->getChildren();
        // The last answer is reused only if that item still stands at that row, so insertions and
        // removals need not reset it. This spares a search when parent() is asked for many
        // children of one item.
        if (item != m_rowHintItem || m_rowHintRow < 0 || m_rowHintRow >= children.size()
            || children.at(m_rowHintRow).node() != item) {
            m_rowHintRow = -1;
            for (int i = 0; i < children.size(); ++i) {
                if (children.at(i).node() == item) {
                    m_rowHintRow = i;
                    break;
                }
            }
            m_rowHintItem = item;
        }
        return m_rowHintRow;
    }
    // Counts only the listed children before the item, matching childAt: with B hidden between A
    // and C, C has row 1.
    int row = 0;
    for (Shared<Node> const& child : parent->getChildren()) {
        if (child.node() == item)
            return row;
        row += isListed(child.node()) ? 1 : 0;
    }
    return -1;
}

void WTreeModel::insertFakeRow(Shared<NTreeItem> const& item, QModelIndex const& index)
{
    // An item holds one placeholder at most. It should have no listed child at this point, since
    // rowCount leaves the placeholder out otherwise and the announced row would not exist.
    if (!item || item->hasPlaceholder())
        return;
    QModelIndex const parent = index.isValid() ? index : getIndexForNTreeItem(item, 0);
    beginInsertRows(parent, 0, 0);
    // The flag changes between begin and end, so the row count switches exactly where Qt expects
    // it.
    item->setPlaceholder(true);
    endInsertRows();
}

void WTreeModel::removeFakeRow(Shared<NTreeItem> const& item, QModelIndex const& index)
{
    if (!item || !item->hasPlaceholder())
        return;
    QModelIndex const parent = index.isValid() ? index : getIndexForNTreeItem(item, 0);
    // Begun while the flag is still set, so the row being removed still exists for the views.
    beginRemoveRows(parent, 0, 0);
    item->setPlaceholder(false);
    endRemoveRows();
}

void WTreeModel::childrenShownChanged()
{
    // Makes the views lay out again and ask hasChildren anew, with no row announced as added or
    // removed.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void WTreeModel::resetTree()
{
    beginResetModel();
    // A reset makes a tree view forget what was expanded; the flag lets the next refresh expand
    // the page's items again. No refresh is started here.
    m_structureChanged = true;
    endResetModel();
}

void WTreeModel::treeInfoGone()
{
    beginResetModel();
    // The tree, the strategy's handle to it and the page's items go inside one reset, so views do
    // not meet a half-emptied model. The map keeps its size.
    m_treeInfo.reset();
    if (m_treeStrategy)
        m_treeStrategy->setTreeInfo(Shared<NTreeInfo>());
    m_hidden.clear();
    for (Shared<NTreeItem>& item : m_pageMap)
        item.reset();
    endResetModel();
}

void WTreeModel::adoptTreeInfo(Shared<NTreeInfo> const& info)
{
    beginResetModel();
    m_treeInfo = info;
    if (m_treeStrategy)
        m_treeStrategy->setTreeInfo(info);
    // Hidden nodes and page slots belong to the former tree. The slots stay empty until
    // updateTreeRow fills them, and until then no cell is found.
    m_hidden.clear();
    for (Shared<NTreeItem>& item : m_pageMap)
        item.reset();
    m_structureChanged = true;
    endResetModel();
}

// ---- Deferred refresh -------------------------------------------------------------------------

void WTreeModel::invalidate()
{
    // One pending timer serves any number of changes made before it fires. Without a table, view
    // or timer manager none is started, and the flags keep the work for a later call.
    if (m_refreshTimer)
        return;
    NTable* const table = m_treeStrategy ? m_treeStrategy->getTable().data() : nullptr;
    View* const view = table ? table->getView() : nullptr;
    if (view && view->getTimerManager())
        m_refreshTimer = view->getTimerManager()->startTimer(this, 0, __FILE__, __LINE__);
}

void WTreeModel::timerEvent(QTimerEvent* event)
{
    if (m_refreshTimer == 0 || event->timerId() != m_refreshTimer) {
        WTableModel::timerEvent(event);
        return;
    }
    updatePending();
}

void WTreeModel::updatePending()
{
    // The mark is read and cleared even when no refresh is pending, so it does not reach a later,
    // unrelated one.
    bool const refilled = m_cellsRefilled;
    m_cellsRefilled = false;
    if (!m_refreshTimer)
        return;
    NTable* const table = m_treeStrategy ? m_treeStrategy->getTable().data() : nullptr;
    View* const view = table ? table->getView() : nullptr;
    if (view && view->getTimerManager())
        view->getTimerManager()->killTimer(m_refreshTimer, __FILE__, __LINE__);
    // Zeroed before doExpand: a change made during the refresh can then start a new timer instead
    // of being taken as already scheduled.
    m_refreshTimer = 0;
    doExpand(refilled);
}

WTreeView* WTreeModel::treeView() const
{
    return m_treeStrategy ? m_treeStrategy->getTreeView() : nullptr;
}

void WTreeModel::doExpand(bool cellsRefilled)
{
    WTreeView* const view = treeView();
    NTable* const table = m_treeStrategy ? m_treeStrategy->getTable().data() : nullptr;
    // Leaving here keeps the flags set, so the work is done once view, table and tree are there.
    if (!view || !table || !m_treeInfo)
        return;
    bool const multi = m_treeStrategy->isMultiRowSelection();
    if (g_TreeDebug)
        qCDebug(lcView, "!!!WTreeModel::doExpand update %d rows", m_pageMap.size());
    if (view->isOffsetChanged() || m_structureChanged || m_pageMapChanged) {
        // Cleared before the walk, so a change reported during it counts for the next refresh.
        m_structureChanged = false;
        m_pageMapChanged = false;
        for (int r = 0; r < m_pageMap.size(); ++r) {
            // The page rows are consecutive rows of the tree: a gap means the
            // rest of the page has not arrived yet.
            Shared<NTreeItem> const item = m_pageMap.at(r);
            // With slots 0 to 29 filled and slot 30 empty, the walk handles 30 rows and stops,
            // even if later slots hold items.
            if (!item || item->getAUIRow() == -1) {
                if (g_TreeDebug)
                    qCDebug(lcView, "-->stop doExpand at row:%d", r);
                break;
            }
            QModelIndex const index = getIndexForNTreeItem(item, 0);
            if (r == 0) {
                // The page may begin inside an item above it: its rows show
                // only under their expanded ancestors.
                for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) {
                    Shared<NTreeItem> const ancestor = getNTreeItem(up);
                    // Ancestors are only expanded here, not collapsed. Those further down the page
                    // get their own turn in the walk.
                    if (ancestor && ancestor->getAUIExpanded() && !view->isExpanded(up))
                        view->expand(up);
                }
            }
            bool changed = false;
            // Only an item whose children have arrived can be expanded. One without any is
            // collapsed, and a later refresh expands it once they are there.
            if (item->treeItemChildCount() > 0) {
                if (index.isValid() && item->getAUIExpanded() && !view->isExpanded(index)) {
                    view->expand(index);
                    changed = true;
                } else if (index.isValid() && !item->getAUIExpanded() && view->isExpanded(index)) {
                    view->collapse(index);
                    changed = true;
                }
            } else if (index.isValid()) {
                view->collapse(index);
            }
            // The cells are told whether the row's expansion just changed and, as the second
            // argument, whether they were not refilled already.
            item->updateTableItems(changed, !cellsRefilled);
            // The table keeps its selection by page row, so r is passed and not the row below the
            // parent.
            if (multi && index.isValid())
                m_treeStrategy->setActualSelection(index, table->isRowSelected(r));
        }
        view->scrollLater();
    }
    // Runs at each refresh that gets this far, even when the page itself needed no walk.
    view->setCurrentRowLater();
}

// Reports what the view shows, 1 or 0, which can differ from the item's own flag until a refresh
// ran; -1 means no index or no view.
int WTreeModel::getRealExpandedForQA(Shared<NTreeItem> const& item) const
{
    QModelIndex const index = getIndexForNTreeItem(item, 0);
    WTreeView* const view = treeView();
    if (!index.isValid() || !view)
        return -1;
    return view->isExpanded(index) ? 1 : 0;
}

#include "moc_wtreemodel.cpp"
