/*
 * Plays the runtime for a tree whose rows are computed from the set of expanded items instead of
 * being stored. program() sends the first state and notes in m_sentRows, m_sentCells and
 * m_heldChildren what the client then holds. answer() applies a batch of events to the state,
 * compares the new page with those notes, sends the differences and updates the notes. So
 * program() has to run before the first answer(), and whatever is sent must also be noted, or
 * later differences come out wrong.
 */
#include "tests/support/treeruntime.h"

#include <QMap>
#include <QSet>

#include <algorithm>

#include <vector>

TreeRuntime::TreeRuntime(Options const& options)
    : m_options(options)
    , m_expanded(options.expanded)
    , m_pageSize(options.pageSize)
    , m_bufferSize(options.pageSize + 1)
{
    // Both are taken as given; they are first bounded to the tree in an answer() that changes
    // something.
    m_offset = options.offset;
    m_currentRow = options.currentRow;
}

int TreeRuntime::size() const
{
    return m_options.topItems + m_options.children * int(m_expanded.size());
}

int TreeRuntime::rowOfTop(int top) const
{
    // The set is sorted, so counting can stop at the item itself, whose own children lie below it.
    // With 3 children each and items 1 and 4 expanded, item 4 is at row 4 + 1 * 3 = 7.
    int before = 0;
    for (int e : m_expanded) {
        if (e >= top)
            break;
        ++before;
    }
    return top + before * m_options.children;
}

int TreeRuntime::idAt(int row) const
{
    if (row < 0 || row >= size())
        return -1;
    int const c = m_options.children;
    int k = 0;
    for (int e : m_expanded) {
        // k counts the expanded items already passed, so this is the row of item e. With 3
        // children each and items 1 and 4 expanded, row 3 lies within 3 rows of item 1 at row 1
        // and is its child 3 - 1 - 1 = 1. Row 6 passes that block, comes before item 4 at row 7,
        // and is top-level item 6 - 3 = 3.
        int const at = e + k * c;
        if (row <= at)
            return topId(row - k * c);
        if (row <= at + c)
            return childId(e, row - at - 1);
        ++k;
    }
    // The row lies below the last expanded block, or nothing is expanded.
    return topId(row - k * c);
}

QString TreeRuntime::cellText(int row, int column) const
{
    int const id = idAt(row);
    if (id < 0)
        return QString();
    if (id < 20000000)
        return QStringLiteral("t%1c%2").arg(id - 10000000).arg(column);
    // Undoes childId(): 20001002 leaves 1002, which is child 2 of item 1. This holds only up to
    // 1000 children per item, since child 1000 would get the id of the next item's child 0.
    int const n = id - 20000000;
    return QStringLiteral("t%1.%2c%3").arg(n / 1000).arg(n % 1000).arg(column);
}

int TreeRuntime::parentRow(int row) const
{
    int const id = idAt(row);
    // This also catches the -1 that idAt() gives for a row outside the tree.
    if (id < 20000000)
        return -1;
    return rowOfTop((id - 20000000) / 1000);
}

QHash<int, int> TreeRuntime::pageRows() const
{
    QHash<int, int> rows;
    // Goes over the whole buffer, not just the visible page, and skips the rows past the end of
    // the tree.
    for (int i = 0; i < m_bufferSize; ++i) {
        int const id = idAt(m_offset + i);
        if (id >= 0)
            rows.insert(id, i);
    }
    return rows;
}

QByteArray TreeRuntime::itemNode(int id, bool top, int row) const
{
    int const t = top ? id - 10000000 : 0;
    bool const expanded = top && m_expanded.count(t);
    QByteArray children;
    if (expanded) {
        // The children come from m_heldChildren, which must therefore match the current page
        // before a top-level item is built.
        QHash<int, int> const rows = pageRows();
        for (int k : m_heldChildren.value(t))
            children += itemNode(childId(t, k), false, rows.value(childId(t, k), -1));
    }
    return "{TreeItem " + QByteArray::number(id) + "{{row \"" + QByteArray::number(row) + "\"}{hasChildren \""
        + (top && m_options.children > 0 ? "1" : "0") + "\"}{expanded \"" + (expanded ? "1" : "0") + "\"}}{"
        + children + "}}";
}

QHash<int, QVector<int>> TreeRuntime::pageChildren() const
{
    QHash<int, QVector<int>> children;
    for (int i = 0; i < m_bufferSize; ++i) {
        int const id = idAt(m_offset + i);
        // The item itself may have scrolled out above the page while its children are still in it.
        // Rows are visited downwards, so each list is in ascending order, and an item without
        // children in the page gets no entry.
        if (id >= 20000000)
            children[(id - 20000000) / 1000].append((id - 20000000) % 1000);
    }
    return children;
}

QByteArray TreeRuntime::program()
{
    // Must come before the items are built, because itemNode() reads it.
    m_heldChildren = pageChildren();
    QHash<int, int> const rows = pageRows();
    QByteArray items;
    for (int t = 0; t < m_options.topItems; ++t)
        items += itemNode(topId(t), true, rows.value(topId(t), -1));
    m_sentRows = rows;
    QByteArray columns;
    for (int c = 0; c < m_options.columns; ++c) {
        QByteArray values;
        for (int i = 0; i < m_bufferSize; ++i) {
            QString const text = cellText(m_offset + i, c);
            // Rows past the end of the tree get a Value with empty text, so each column has
            // exactly m_bufferSize of them.
            m_sentCells.insert(valueId(c, i), text);
            values += valueNode(valueId(c, i), text.toUtf8());
        }
        columns += tableColumn(c, "{tabIndex \"" + QByteArray::number(c + 1) + "\"}",
                               "{Edit " + QByteArray::number(3000 + c) + "{{width \"8\"}}{}}", values);
    }
    if (m_options.multiRowSelection) {
        QByteArray infos;
        // The selected set holds rows of the tree, while the RowInfo is numbered by page row: at
        // offset 20, page row 3 stands for row 23.
        for (int i = 0; i < m_bufferSize; ++i)
            infos += rowInfoNode(i, m_options.selected.count(m_offset + i) > 0);
        columns += "{RowInfoList 5000{}{" + infos + "}}";
    }
    QByteArray const table = "{Table " + QByteArray::number(TableId) + "{{name \"tree\"}{pageSize \""
        + QByteArray::number(m_pageSize) + "\"}{bufferSize \"" + QByteArray::number(m_bufferSize) + "\"}{size \""
        + QByteArray::number(size()) + "\"}{offset \""
        + QByteArray::number(m_offset) + "\"}{currentRow \"" + QByteArray::number(m_currentRow)
        + "\"}{currentColumn \"0\"}{dialogType \""
        + m_options.dialogType + "\"}{active \"1\"}"
        + (m_options.multiRowSelection ? "{multiRowSelection \"1\"}" : "") + m_options.tableAttributes
        + "{posY \"0\"}{gridWidth \"40\"}{gridHeight \"12\"}}{{TreeInfo " + QByteArray::number(TreeInfoId)
        + "{{currentParentRow \"" + QByteArray::number(parentRow(m_currentRow)) + "\"}}{" + items + "}}" + columns + "}}";
    return windowProgram("trees", "Trees", "Tree window", TableId, table,
                         m_options.dialogChildren.isEmpty() ? QByteArray() : dialogNode(m_options.dialogChildren));
}

QByteArray TreeRuntime::answer(QString const& events)
{
    // The events may change m_bufferSize, and the cell loops at the end need to know how many
    // Values the client holds now.
    int const oldBuffer = m_bufferSize;
    bool changed = false;
    QByteArray structure;
    for (Record const& r : records(events)) {
        if (r.kind != QLatin1String("ConfigureEvent"))
            continue;
        QMap<QString, QString> const& attributes = r.attributes;
        int const id = r.id();
        if (id == TableId) {
            // An event on the table gets an order in reply even when it repeats the present
            // values.
            changed = true;
            if (attributes.contains(QStringLiteral("pageSize")))
                m_pageSize = attributes.value(QStringLiteral("pageSize")).toInt();
            if (attributes.contains(QStringLiteral("bufferSize")))
                m_bufferSize = attributes.value(QStringLiteral("bufferSize")).toInt();
            // Bounded by the size at this point of the batch, so an expansion counts only if its
            // record came earlier. The offset below is stored raw and bounded after the loop.
            if (attributes.contains(QStringLiteral("currentRow")))
                m_currentRow = qBound(0, attributes.value(QStringLiteral("currentRow")).toInt(), size() - 1);
            if (attributes.contains(QStringLiteral("offset")))
                m_offset = attributes.value(QStringLiteral("offset")).toInt();
            continue;
        }
        if (id >= 10000000 && id < 10000000 + m_options.topItems && attributes.contains(QStringLiteral("expanded"))) {
            int const top = id - 10000000;
            bool const expand = attributes.value(QStringLiteral("expanded")) == QLatin1String("1");
            // A repeated request is dropped, since it would shift the current row a second time.
            if (expand == (m_expanded.count(top) > 0))
                continue;
            changed = true;
            int const topRow = rowOfTop(top);
            // The current row stays on its item when rows open or close above it. With 3 children,
            // expanding the item at row 1 moves current row 2 to 5; collapsing it moves 5 back to
            // 2, and 3, one of the children, to 1.
            if (expand) {
                m_expanded.insert(top);
                if (m_currentRow > topRow)
                    m_currentRow += m_options.children;
                structure += "{un " + QByteArray::number(id) + "{{expanded \"1\"}}}";
            } else {
                // The current row inside the children goes to their parent.
                if (m_currentRow > topRow + m_options.children)
                    m_currentRow -= m_options.children;
                else if (m_currentRow > topRow)
                    m_currentRow = topRow;
                m_expanded.erase(top);
                structure += "{un " + QByteArray::number(id) + "{{expanded \"0\"}}}";
            }
        }
    }
    if (!changed)
        return QByteArray();
    // Done once all events are applied, because size and page size may both have changed. The last
    // page stays full: 1000 rows with a page of 10 allow an offset of at most 990, so a larger
    // buffer then runs past the end.
    m_offset = qBound(0, m_offset, qMax(0, size() - m_pageSize));
    m_currentRow = qBound(0, m_currentRow, size() - 1);
    QByteArray body = "{un " + QByteArray::number(TableId) + "{{size \"" + QByteArray::number(size())
        + "\"}{pageSize \"" + QByteArray::number(m_pageSize) + "\"}{bufferSize \"" + QByteArray::number(m_bufferSize)
        + "\"}{offset \"" + QByteArray::number(m_offset) + "\"}{currentRow \"" + QByteArray::number(m_currentRow)
        + "\"}}}";
    body += "{un " + QByteArray::number(TreeInfoId) + "{{currentParentRow \""
        + QByteArray::number(parentRow(m_currentRow)) + "\"}}}";
    QHash<int, int> const rows = pageRows();
    // The client holds only the children whose rows are in the page. The
    // children of an item whose set changes are sent again in their order.
    QHash<int, QVector<int>> const wanted = pageChildren();
    // Both sides are needed: an item whose children all left the page is only in the held ones,
    // and one whose children just came in is only in the wanted ones.
    QSet<int> tops;
    for (auto it = m_heldChildren.cbegin(); it != m_heldChildren.cend(); ++it)
        tops.insert(it.key());
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        tops.insert(it.key());
    // A QSet has no defined order; sorting makes the order sent the same on every run.
    QList<int> ordered = tops.values();
    std::sort(ordered.begin(), ordered.end());
    for (int top : ordered) {
        QVector<int> const held = m_heldChildren.value(top);
        QVector<int> const now = wanted.value(top);
        if (held == now)
            continue;
        // Scrolling from children 0, 1, 2 to 1, 2, 3 removes all three and adds 1, 2, 3 again,
        // instead of patching the list. Forgetting their rows keeps the loop below from updating
        // nodes that are gone.
        for (int i = held.size() - 1; i >= 0; --i) {
            structure += "{rn " + QByteArray::number(childId(top, held.at(i))) + "}";
            m_sentRows.remove(childId(top, held.at(i)));
        }
        for (int k : now) {
            int const child = childId(top, k);
            int const row = rows.value(child, -1);
            structure += addUnder(topId(top), itemNode(child, false, row));
            if (row >= 0)
                m_sentRows.insert(child, row);
        }
    }
    m_heldChildren = wanted;
    // Removals and additions go ahead of the row updates, so that those address nodes the client
    // has.
    body += structure;
    // The rows that moved in, out of or within the page.
    QByteArray rowUpdates;
    for (auto it = m_sentRows.begin(); it != m_sentRows.end();) {
        // Children that left the page were removed above, so only top-level items are still found
        // here; they stay with the client and just lose their row.
        if (!rows.contains(it.key())) {
            rowUpdates += "{un " + QByteArray::number(it.key()) + "{{row \"-1\"}}}";
            it = m_sentRows.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        // An item that came into the page has no noted row and counts as -1, so it is sent too.
        // Children just added were noted with their row and are not sent twice.
        if (m_sentRows.value(it.key(), -1) != it.value()) {
            rowUpdates += "{un " + QByteArray::number(it.key()) + "{{row \"" + QByteArray::number(it.value())
                + "\"}}}";
            m_sentRows.insert(it.key(), it.value());
        }
    }
    body += rowUpdates;
    for (int c = 0; c < m_options.columns; ++c) {
        // A buffer cut from 11 to 8 drops the Values of page rows 8 to 10; growing again later
        // adds them as new nodes.
        for (int i = m_bufferSize; i < oldBuffer; ++i) {
            body += "{rn " + QByteArray::number(valueId(c, i)) + "}";
            m_sentCells.remove(valueId(c, i));
        }
        // A Value belongs to a page row, not to a tree row, so scrolling keeps the nodes and only
        // changes their text. Rows beyond the old buffer need a new node, the others an update if
        // the text differs from the noted one.
        for (int i = 0; i < m_bufferSize; ++i) {
            QString const text = cellText(m_offset + i, c);
            int const value = valueId(c, i);
            if (i >= oldBuffer) {
                body += addUnder(2000 + c, valueNode(value, text.toUtf8()));
            } else if (m_sentCells.value(value) != text) {
                body += "{un " + QByteArray::number(value) + "{{value \"" + text.toUtf8() + "\"}}}";
            }
            m_sentCells.insert(value, text);
        }
    }
    return order(body);
}
