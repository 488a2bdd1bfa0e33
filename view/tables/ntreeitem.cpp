/*
 * Keeps one item of a tree in step with the tree model and owns the cells of its row. Insertion
 * and removal each have two halves: the constructor starts the insertion and appendNodeDone ends
 * it, while destroy starts the removal and destroyWidget ends it. Changes to the expander are only
 * noted as attributes arrive and are acted on in afterUpdateDone. A new page row goes to the model
 * at once, but the cells get that row's Values later, in updateTableItems.
 */
#include "view/tables/ntreeitem.h"

#include "controller/session/auiconnection.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/diagnostics.h"
#include "exe-monitor/foundation/globals.h"
#include "view/forms/nvalue.h"
#include "view/tables/ntable.h"
#include "view/tables/ntreeinfo.h"
#include "view/tables/tableprivate.h"
#include "view/tables/wtreemodel.h"
#include "view/tree/viewlogging.h"

namespace {

// The table is inherited from the parent node, so an item whose parent has none gets none either,
// and neither does the subtree below it.
Shared<NTable> tableAbove(Shared<Node> const& parent)
{
    if (!parent)
        return Shared<NTable>();
    if (parent->getTag() == NName::NodeTreeItem)
        return Shared<NTreeItem>(parent)->getTable();
    if (parent->getTag() == NName::NodeTreeInfo)
        return Shared<NTreeInfo>(parent)->getTable();
    return Shared<NTable>();
}

} // namespace

// A negative id leaves the table null, which turns the later model calls into no-ops. The item
// counts as being created until appendNodeDone.
NTreeItem::NTreeItem(View* view, Shared<Node> const& parent, int id)
    : AuiTreeItem(view, parent, id)
    , m_table(id < 0 ? Shared<NTable>() : tableAbove(parent))
{
    set(Creating, true);
    if (id < 0)
        refuseNegativeId();
    set(PreviousExpanded, getAUIExpanded());
    set(PreviousHasChildren, getAUIHasChildren());
    // The position is that of the last child: with three children in the parent's list it is 2. If
    // the table has no private part yet, the insertion waits for createWidget.
    if (m_table && m_table->getPrivate())
        startInsert(parent ? parent->getChildren().size() - 1 : -1);
    else
        set(InsertDeferred, true);
}

NTreeItem::~NTreeItem()
{
    freeTableItems();
}

// An id read past 2^31 comes negative and would read as a placeholder's:
// the item, and its subtree with it, stays out of the tree.
void NTreeItem::refuseNegativeId()
{
    WTreeModel::refuseItem();
    View* const view = getView();
    AUIConnection const* const connection = view ? view->getConnection() : nullptr;
    Diagnostics::log(LogMessage::Error, LogMessage::Normal,
                     QStringLiteral("TreeItem %1: a negative id names no item of a tree; it is not shown").arg(getId()),
                     connection ? connection->getConnectionId() : QStringLiteral("-1"));
}

WTreeModel* NTreeItem::treeModel() const
{
    TablePrivate* const strategy = m_table ? m_table->getPrivate() : nullptr;
    return strategy ? qobject_cast<WTreeModel*>(strategy->getModel()) : nullptr;
}

Shared<NTreeItem> NTreeItem::getTreeItemParent() const
{
    Shared<Node> const parent = getParent();
    if (!parent || parent->getTag() != NName::NodeTreeItem)
        return Shared<NTreeItem>();
    return Shared<NTreeItem>(parent);
}

int NTreeItem::treeItemChildCount() const
{
    return getChildren().size();
}

// Searches the parent's list on each call; -1 without a parent or once the item has left the list.
int NTreeItem::position() const
{
    Node* const parent = getParent().node();
    return parent ? parent->getChildren().indexOf(Shared<Node>(const_cast<NTreeItem*>(this))) : -1;
}

void NTreeItem::setPlaceholder(bool on)
{
    set(Placeholder, on);
}

void NTreeItem::startInsert(int position)
{
    WTreeModel* const model = treeModel();
    if (!model)
        return;
    Shared<NTreeItem> const parent = getTreeItemParent();
    // An item under a parent that is still being created is added without a signal of its own,
    // since the parent's insertion is still open. Directly under the TreeInfo there is no parent
    // item, so the signal is asked for. The model's answer is kept because only a signalled
    // insertion may be finished.
    bool const signal = !(parent && parent->isCreating());
    set(InsertSignalled, model->appendNode(Shared<NTreeItem>(this), signal, position));
}

// ---- Life cycle ---------------------------------------------------------------------------

void NTreeItem::init()
{
    AuiTreeItem::init();
    // The -1 stands for "no row before", so the model only enters the new row.
    if (WTreeModel* const model = treeModel())
        model->updateTreeRow(Shared<NTreeItem>(this), -1, getAUIRow());
}

// Makes up for an insertion the constructor had to put off. The flag is cleared first so it
// happens once, and the row is entered again because init may have found no model.
void NTreeItem::createWidget()
{
    if (!test(InsertDeferred))
        return;
    set(InsertDeferred, false);
    startInsert(-1);
    if (WTreeModel* const model = treeModel())
        model->updateTreeRow(Shared<NTreeItem>(this), -1, getAUIRow());
}

// Ends the insertion if one was signalled. Creating is cleared only afterwards, as children built
// in the meantime read it in startInsert.
void NTreeItem::appendNodeDone()
{
    if (test(InsertSignalled)) {
        set(InsertSignalled, false);
        if (WTreeModel* const model = treeModel())
            model->finishInsert(Shared<NTreeItem>(this));
    }
    set(Creating, false);
    AuiTreeItem::appendNodeDone();
}

// Destroying is set before anything else, so a child item destroyed after this point sees it and
// signals no removal of its own; the parent's covers it.
void NTreeItem::destroy()
{
    set(Destroying, true);
    if (WTreeModel* const model = treeModel()) {
        Shared<NTreeItem> const parent = getTreeItemParent();
        bool const signal = !(parent && parent->isDestroying());
        set(RemovalSignalled, model->removeNode(Shared<NTreeItem>(this), signal));
    }
    freeTableItems();
    AuiTreeItem::destroy();
}

void NTreeItem::destroyWidget()
{
    // Called once the node left its parent's children: the views may now
    // learn that its row is gone.
    if (WTreeModel* const model = treeModel()) {
        // The model hears that the node left whether or not the removal was signalled;
        // finishRemove only closes a signalled one.
        model->nodeLeft(this);
        if (test(RemovalSignalled)) {
            set(RemovalSignalled, false);
            model->finishRemove();
        }
    }
    AuiTreeItem::destroyWidget();
    // Dropped last, because treeModel reaches the model through it.
    m_table.reset();
}

// ---- Attributes ------------------------------------------------------------------------------

int NTreeItem::clampedRow(QString const& value) const
{
    // No number reads as 0, as the schema reads every int; a number outside
    // the page's bounds is no page row.
    bool ok = false;
    // Parsed as 64 bits so that a number too large for an int is still read and can be checked
    // against the bounds instead of wrapping.
    qint64 const row = value.trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    // "7" gives 7 and "-5" gives -1, the value for an item that is on no page row.
    return row >= -1 && row < MaxRow ? int(row) : -1;
}

void NTreeItem::setAttributeIntern(char const* name, QString const& value)
{
    // Names are compared by address, so callers have to pass the NAttr constants themselves and
    // not equal text.
    if (name != NAttr::Row) {
        AuiTreeItem::setAttributeIntern(name, value);
        return;
    }
    int const row = clampedRow(value);
    // Compares text: "12" passes quietly, while "abc" becomes 0 and is logged.
    if (QString::number(row) != value.trimmed()) {
        View* const view = getView();
        AUIConnection const* const connection = view ? view->getConnection() : nullptr;
        Diagnostics::log(LogMessage::Error, LogMessage::Normal,
                         QStringLiteral("TreeItem %1: \"row\" = \"%2\" is out of range; %3 is used instead")
                             .arg(getId())
                             .arg(value.left(40))
                             .arg(row),
                         connection ? connection->getConnectionId() : QStringLiteral("-1"));
    }
    // The base class stores the clamped number, so getAUIRow agrees with the row updateAttribute
    // gave the model.
    AuiTreeItem::setAttributeIntern(name, QString::number(row));
}

// Works while the getters still return the old values: the present ones are saved as "previous",
// and the new row is read from the argument.
void NTreeItem::updateAttribute(char const* name, QString const& value)
{
    if (name == NAttr::Expanded) {
        set(PreviousExpanded, getAUIExpanded());
        set(TreeAttributesChanged, true);
    } else if (name == NAttr::HasChildren) {
        set(PreviousHasChildren, getAUIHasChildren());
        set(HasChildrenReceived, true);
        set(TreeAttributesChanged, true);
    } else if (name == NAttr::Row) {
        int const oldRow = getAUIRow();
        int const newRow = clampedRow(value);
        if (g_TreeDebug)
            qCDebug(lcView, "NTreeItem::updateAttr AUIRow of item %d from %d to %d", getId(), oldRow, newRow);
        if (WTreeModel* const model = treeModel())
            model->updateTreeRow(Shared<NTreeItem>(this), oldRow, newRow);
        set(CellsStale, true);
        // An item coming from no row has every cell announced at the next refresh. Going from -1
        // to 2 sets this, from 4 to 6 keeps and blocks the cells, and from 4 to -1 frees them.
        if (oldRow == -1)
            set(Dirty, true);
        if (newRow == -1) {
            freeTableItems();
        } else {
            // The cells show the old row's Values until the refresh binds them
            // to the new row's: they must not repaint meanwhile.
            for (WTreeItem* cell : m_cells) {
                cell->setBlocked(true);
                cell->setRow(newRow);
            }
        }
    } else {
        AuiTreeItem::updateAttribute(name, value);
    }
}

// Settles the expander once all attributes of an update are in, so that expanded and hasChildren
// are judged together whatever order they came in. Does nothing if neither was sent.
void NTreeItem::afterUpdateDone()
{
    if (!test(TreeAttributesChanged))
        return;
    set(TreeAttributesChanged, false);
    WTreeModel* const model = treeModel();
    if (!model)
        return;
    bool const hasChildren = getAUIHasChildren();
    bool const expanded = getAUIExpanded();
    bool const kids = treeItemChildCount() > 0;
    bool const placeholder = hasPlaceholder();
    Shared<NTreeItem> const self(this);
    // Counts as a change only if the attribute came in this update and differs from the value
    // before it; the flag is then cleared for the next update.
    bool const hasChildrenChanged = test(HasChildrenReceived) && hasChildren != test(PreviousHasChildren);
    set(HasChildrenReceived, false);
    // Children that were sent show only while the item has children: the
    // views take the item's expander and its children away, or back.
    if (kids && hasChildrenChanged)
        model->childrenShownChanged();
    // A collapsed item that says it has children but was sent none gets a placeholder row, which
    // gives the views something to expand. The placeholder goes as soon as a real child exists or
    // hasChildren turns false.
    if (hasChildren && !expanded && !placeholder && !kids) {
        model->insertFakeRow(self, QModelIndex());
    } else if (placeholder && (kids || !hasChildren)) {
        model->removeFakeRow(self, QModelIndex());
    } else if (placeholder || test(CellsStale)) {
        return;
    } else if (!kids && !expanded && !test(PreviousExpanded) && !hasChildren && test(PreviousHasChildren)) {
        // The expander goes: the views repaint the row without it.
        model->insertFakeRow(self, QModelIndex());
        model->removeFakeRow(self, QModelIndex());
    }
}

// ---- Cells ---------------------------------------------------------------------------------------

WTreeItem* NTreeItem::getTableItem(int column, int columnCount)
{
    // Cells are made on first demand, for the whole row at once. While they exist the column count
    // passed in is ignored; only freeTableItems makes room for a different number.
    if (m_cells.empty()) {
        if (columnCount <= 0 || !m_table || !m_table->getPrivate())
            return nullptr;
        m_cells.reserve(size_t(columnCount));
        for (int c = 0; c < columnCount; ++c)
            m_cells.push_back(new WTreeItem(m_table->getPrivate(), getAUIRow(), c, this));
        set(CellsStale, true);
    }
    if (column < 0 || size_t(column) >= m_cells.size())
        return nullptr;
    return m_cells.at(size_t(column));
}

// Only looks at cells that exist and never creates them, so an item without cells gives a null
// Value for each column.
Shared<NValue> NTreeItem::getValueNode(int column) const
{
    if (column < 0 || size_t(column) >= m_cells.size())
        return Shared<NValue>();
    return m_cells.at(size_t(column))->getValueNode();
}

// The item owns its cells. The list is emptied after the deletes, so destroy and the destructor
// can both call this.
void NTreeItem::freeTableItems()
{
    for (WTreeItem* cell : m_cells)
        delete cell;
    m_cells.clear();
}

// Binds the cells to the Values of the item's present row and tells the views what changed.
// Returns at once when the cells exist, are not stale and the caller does not force it.
void NTreeItem::updateTableItems(bool dirty, bool refill)
{
    if (!m_cells.empty() && !test(CellsStale) && !dirty)
        return;
    int const row = getAUIRow();
    WTreeModel* const model = treeModel();
    // Only an item on a page row gets cells; the first getTableItem call creates them all and the
    // loop then binds each one.
    if (m_cells.empty() && model && m_table && row >= 0) {
        int const count = model->columnCount();
        for (int c = 0; c < count; ++c) {
            if (WTreeItem* const cell = getTableItem(c, count))
                cell->setValueNode(m_table->getValue(row, c));
        }
        dirty = true;
    }
    set(CellsStale, false);
    // An item without cells has nothing to repaint, so the pending flag is dropped.
    if (m_cells.empty()) {
        set(Dirty, false);
        return;
    }
    if (test(Dirty))
        dirty = true;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        WTreeItem* const cell = m_cells.at(i);
        int const column = int(i);
        bool force = dirty;
        bool changed = false;
        Shared<NValue> value = cell->getValueNode();
        // The bound Value belongs to another row: if the item moved from 4 to 6, the cell still
        // holds row 4's Value and takes the one of row 6 here.
        if (value && value->getPageRow() != row) {
            Shared<NValue> const fresh = m_table ? m_table->getValue(row, column) : Shared<NValue>();
            if (g_TreeDebug)
                qCDebug(lcView,
                        "NTreeItem::updateTableItems Table item %d late rowchange from %d to %d,old value id:%d, new "
                        "value id:%d",
                        getId(), value->getPageRow(), row, value->getId(), fresh ? fresh->getId() : -1);
            value = fresh;
            cell->setValueNode(value);
        } else if (!value) {
            value = m_table ? m_table->getValue(row, column) : Shared<NValue>();
            cell->setValueNode(value);
            // The cell had no Value until now, so it is due for an announcement even if its text
            // happens to match.
            force = true;
        }
        // Without a Value the cell is neither unblocked nor announced.
        if (!value)
            continue;
        cell->setBlocked(false);
        QString image = cell->getImageName();
        // The cell's image name may carry this prefix; it is cut so that "file:a.png" matches a
        // Value that says "a.png".
        if (image.startsWith(QLatin1String("file:")))
            image = image.mid(5);
        // Has to be compared before refreshCell, which overwrites what the cell shows.
        if (image != value->getAUIImage() || cell->getShownValue() != value->getAUIValue())
            changed = true;
        // The table puts the Value's text, alignment and state into the cell
        // the same way for every kind of table.
        if (refill)
            m_table->refreshCell(row, column);
        // A real change is emitted in any case; a merely forced repaint is skipped for a cell that
        // already counts as announced.
        if (changed || (force && !cell->isAnnounced()))
            cell->emitDataChanged();
    }
    set(Dirty, false);
}
