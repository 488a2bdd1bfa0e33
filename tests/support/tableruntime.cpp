/*
 * Simulates the runtime's side of a table: program() describes the window with its first page of
 * cells, and answer() applies a batch of client events to the model and sends back what changed.
 * The model holds page size, buffer size, offset, current cell, selection and edits. Cell and row
 * info nodes stand for positions in the page, not for rows, so scrolling gives the same nodes new
 * values, and only a change of buffer size adds or removes nodes.
 */
#include "tests/support/tableruntime.h"

#include <QStringList>

// The buffer normally ends with the rows: page size 10 with 4 rows gives a buffer of 4, or of 10
// when bufferPastTheRows is set.
TableRuntime::TableRuntime(Options const& options)
    : m_options(options)
    , m_pageSize(options.pageSize)
    , m_bufferSize(options.bufferPastTheRows ? options.pageSize : qMin(options.pageSize, options.rows))
{
}

QString TableRuntime::cellText(int row, int column)
{
    return QStringLiteral("r%1c%2").arg(row).arg(column);
}

// An edit by the client comes first, then the column's fixed value from the options, then the
// generated text, such as "r3c1" for row 3, column 1.
QString TableRuntime::cell(int row, int column) const
{
    auto const fixed = m_options.columnValues.constFind(column);
    return m_edits.value(qMakePair(row, column),
                         fixed != m_options.columnValues.constEnd() ? *fixed : cellText(row, column));
}

// With offset 20, page row 3 shows row 23; a position past the last row gets an empty value.
QByteArray TableRuntime::pageValue(int column, int pageRow) const
{
    int const row = m_offset + pageRow;
    return valueNode(valueId(column, pageRow), row < m_options.rows ? cell(row, column).toUtf8() : QByteArray());
}

// Brings the row info nodes from the old buffer size to the present one. Going from 5 to 3 removes
// 5004 and 5005; the nodes that stay are always sent again, since a scroll or a selection may have
// changed the row behind them.
QByteArray TableRuntime::rowInfoOrders(int oldBuffer)
{
    if (!m_options.multiRowSelection)
        return QByteArray();
    QByteArray orders;
    for (int i = m_bufferSize; i < oldBuffer; ++i)
        orders += "{rn " + QByteArray::number(5001 + i) + "}";
    for (int i = 0; i < qMin(oldBuffer, m_bufferSize); ++i) {
        orders += "{un " + QByteArray::number(5001 + i) + "{{selected \""
            + (m_selected.contains(m_offset + i) ? "1" : "0") + "\"}}}";
    }
    for (int i = oldBuffer; i < m_bufferSize; ++i)
        orders += addUnder(5000, rowInfoNode(i, m_selected.contains(m_offset + i)));
    return orders;
}

// "set" replaces the selection, "unset" takes the range out, and any other mode adds to it. The
// ends may come in either order and both belong to the range: 7 to 4 covers rows 4, 5, 6 and 7.
void TableRuntime::select(QString const& mode, int start, int end)
{
    if (mode == QLatin1String("set"))
        m_selected.clear();
    for (int row = qMin(start, end); row <= qMax(start, end); ++row) {
        if (mode == QLatin1String("unset"))
            m_selected.remove(row);
        else
            m_selected.insert(row);
    }
}

// Offset and current cell are written as 0, so this describes the table as it is before any events
// are answered.
QByteArray TableRuntime::program()
{
    QByteArray columns;
    for (int c = 0; c < m_options.columns; ++c) {
        QByteArray values;
        for (int i = 0; i < m_bufferSize; ++i)
            values += pageValue(c, i);
        // Columns take tab indexes from 1 and the extra field has 100, so the field comes after
        // them. A column without a decoration of its own gets a plain Edit.
        columns += tableColumn(c, "{active \"1\"}{tabIndex \"" + QByteArray::number(c + 1) + "\"}",
                               m_options.decorations.value(c, "{Edit " + QByteArray::number(3000 + c)
                                                                  + "{{width \"6\"}}{}}"),
                               values);
    }
    if (m_options.multiRowSelection) {
        QByteArray infos;
        for (int i = 0; i < m_bufferSize; ++i)
            infos += rowInfoNode(i, m_selected.contains(m_offset + i));
        columns += "{RowInfoList 5000{}{" + infos + "}}";
    }
    QByteArray const table = "{Table " + QByteArray::number(TableId) + "{{name \"t\"}{pageSize \""
        + QByteArray::number(m_pageSize) + "\"}{bufferSize \"" + QByteArray::number(m_bufferSize)
        + "\"}{size \"" + QByteArray::number(m_options.rows) + "\"}{offset \"0\"}{currentRow \"0\"}"
        + "{currentColumn \"0\"}{dialogType \"" + m_options.dialogType + "\"}{active \"1\"}"
        + (m_options.multiRowSelection ? "{multiRowSelection \"1\"}" : "")
        + m_options.tableAttributes
        + "{posY \"0\"}{gridWidth \"60\"}{gridHeight \"12\"}}{" + columns + "}}";
    QByteArray const field = m_options.fieldFirst || m_options.folder
        ? "{FormField " + QByteArray::number(FieldId) + "{{name \"f.x\"}{value \"x\"}{tabIndex \"100\"}{active \"1\"}}"
          "{{Edit 21{{width \"8\"}{posY \"13\"}}{}}}}"
        : QByteArray();
    // With a folder, the table and the field lie on separate pages; otherwise the field, if there
    // is one, follows the table in the same grid.
    QByteArray const gridChildren = m_options.folder
        ? "{Folder 13{{posY \"0\"}}{{Page 14{{text \"Table\"}}{" + table + "}}{Page 15{{text \"Field\"}}{" + field
            + "}}}}"
        : table + field;
    return windowProgram("tables", "Tables", "Table window", m_options.fieldFirst ? FieldId : TableId, gridChildren,
                         m_options.dialog ? dialogNode(m_options.dialogChildren) : QByteArray(),
                         m_options.styles.isEmpty() ? QByteArray() : "{StyleList 900{}{" + m_options.styles + "}}");
}

// The attributes take the ids right after the style's: id 901 with two attributes uses 902 and
// 903, so the next style must start at 904 or later.
QByteArray TableRuntime::style(QByteArray const& name, QList<QPair<QByteArray, QByteArray>> const& attributes, int id)
{
    QByteArray children;
    int n = id;
    for (auto const& attribute : attributes)
        children += "{StyleAttribute " + QByteArray::number(++n) + "{{name \"" + attribute.first + "\"}{value \""
            + attribute.second + "\"}}{}}";
    return "{Style " + QByteArray::number(id) + "{{name \"" + name + "\"}}{" + children + "}}";
}

// For each column, removes cells beyond a smaller buffer, adds those of a larger one and refreshes
// the rest. Going from offset 0 to 5 and from buffer 10 to 12 gives 10 updates and 2 new cells per
// column.
QByteArray TableRuntime::bufferOrders(int oldBuffer, int oldOffset)
{
    QByteArray orders;
    for (int c = 0; c < m_options.columns; ++c) {
        for (int i = m_bufferSize; i < oldBuffer; ++i)
            orders += "{rn " + QByteArray::number(valueId(c, i)) + "}";
        for (int i = oldBuffer; i < m_bufferSize; ++i)
            orders += addUnder(2000 + c, pageValue(c, i));
        int const kept = qMin(oldBuffer, m_bufferSize);
        for (int i = 0; i < kept; ++i) {
            // At an unchanged offset the remaining cells still show the same rows, so no values
            // are sent; edits are echoed by showRecords instead. New cells need no update either,
            // as pageValue already used the present offset.
            if (oldOffset == m_offset)
                break;
            int const row = m_offset + i;
            QByteArray const text = row < m_options.rows ? cell(row, c).toUtf8() : QByteArray();
            orders += "{un " + QByteArray::number(valueId(c, i)) + "{{value \"" + text + "\"}}}";
        }
    }
    return orders;
}

// Extra orders force a table update even when the events changed nothing, so they are never
// dropped; without them an empty result means there is nothing to send.
QByteArray TableRuntime::answer(QString const& events, QByteArray const& more)
{
    QByteArray const shown = showRecords(events, !more.isEmpty());
    return shown.isEmpty() ? QByteArray() : order(shown + more);
}

// Applies the records in the order they came, but builds the answer once at the end, from the
// final state. Several scrolls in one batch therefore give a single set of cell updates.
QByteArray TableRuntime::showRecords(QString const& events, bool always)
{
    // The client's nodes still match these values, so both the edits in the batch and the
    // differences sent back must be worked out from them.
    int const oldBuffer = m_bufferSize;
    int const oldOffset = m_offset;
    QByteArray valueEchoes;
    QByteArray sortEcho;
    bool tableChanged = false;
    for (Record const& r : records(events)) {
        QMap<QString, QString> const& attributes = r.attributes;
        if (r.kind == QLatin1String("KeyEvent")) {
            if (attributes.value(QStringLiteral("keyName")) == QLatin1String("Tab")) {
                // Tab after the last column goes to the first column of the next row; on the last
                // row it wraps to the first column of that same row.
                if (++m_currentColumn >= m_options.columns) {
                    m_currentColumn = 0;
                    m_currentRow = qMin(m_currentRow + 1, m_options.rows - 1);
                }
                tableChanged = true;
            }
            continue;
        }
        int const id = r.id();
        if (r.kind == QLatin1String("RowSelectionEvent")) {
            m_lastSelection = QStringLiteral("%1 %2..%3")
                                  .arg(attributes.value(QStringLiteral("selectionMode")),
                                       attributes.value(QStringLiteral("startIndex")),
                                       attributes.value(QStringLiteral("endIndex")));
            select(attributes.value(QStringLiteral("selectionMode")),
                   attributes.value(QStringLiteral("startIndex")).toInt(),
                   attributes.value(QStringLiteral("endIndex")).toInt());
            tableChanged = true;
            continue;
        }
        if (r.kind != QLatin1String("ConfigureEvent"))
            continue;
        if (id == TableId) {
            tableChanged = true;
            if (attributes.contains(QStringLiteral("pageSize")))
                m_pageSize = attributes.value(QStringLiteral("pageSize")).toInt();
            if (attributes.contains(QStringLiteral("bufferSize"))) {
                int const asked = attributes.value(QStringLiteral("bufferSize")).toInt();
                // Here too the buffer is cut to the number of rows, as in the constructor, unless
                // it may run past them.
                m_bufferSize = m_options.bufferPastTheRows ? asked : qMin(asked, m_options.rows);
            }
            if (attributes.contains(QStringLiteral("currentRow")))
                m_currentRow = qBound(0, attributes.value(QStringLiteral("currentRow")).toInt(), m_options.rows - 1);
            if (attributes.contains(QStringLiteral("currentColumn")))
                m_currentColumn = attributes.value(QStringLiteral("currentColumn")).toInt();
            if (attributes.contains(QStringLiteral("sortColumn")))
                m_sortColumn = attributes.value(QStringLiteral("sortColumn")).toInt();
            if (attributes.contains(QStringLiteral("sortType")))
                m_sortType = attributes.value(QStringLiteral("sortType"));
            // Sorting is only acknowledged: both values are echoed even if one was sent, and the
            // rows keep their order.
            if (attributes.contains(QStringLiteral("sortColumn")) || attributes.contains(QStringLiteral("sortType"))) {
                sortEcho = "{sortColumn \"" + QByteArray::number(m_sortColumn) + "\"}{sortType \""
                    + m_sortType.toUtf8() + "\"}";
            }
            if (attributes.contains(QStringLiteral("offset")))
                m_offset = attributes.value(QStringLiteral("offset")).toInt();
            // Done after the page size is taken and even without a new offset, since a larger page
            // can make the old offset too high: with 100 rows, going from page 10 at offset 85 to
            // page 30 gives offset 70.
            m_offset = qBound(0, m_offset, qMax(0, m_options.rows - m_pageSize));
            continue;
        }
        if (id == 0 && attributes.contains(QStringLiteral("focus"))) {
            // The runtime moves the focus where the client asked.
            valueEchoes += "{un 0{{focus \"" + attributes.value(QStringLiteral("focus")).toUtf8() + "\"}}}";
            continue;
        }
        if (id >= columnId(0) && id < columnId(m_options.columns)) {
            // A column's "hidden", "tabIndex" or "ordinal" is taken as asked.
            QByteArray echo;
            for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
                // idRef only addresses the column; it is not one of its attributes.
                if (it.key() != QLatin1String("idRef"))
                    echo += "{" + it.key().toUtf8() + " \"" + it.value().toUtf8() + "\"}";
            }
            valueEchoes += "{un " + QByteArray::number(id) + "{" + echo + "}}";
            continue;
        }
        if (id >= 100000 && attributes.contains(QStringLiteral("value"))) {
            int const column = id / 100000 - 1;
            // Id 300004 is column 2, page row 4; with an old offset of 20 that is row 24. The old
            // offset counts because the client typed into the page it was showing, even if an
            // earlier record in the batch scrolled the table.
            int const row = oldOffset + id % 100000;
            // Edits are kept by row, not by page position, so they are still there when the row is
            // scrolled back into view.
            m_edits.insert(qMakePair(row, column), attributes.value(QStringLiteral("value")));
            valueEchoes += "{un " + QByteArray::number(id) + "{{value \""
                + attributes.value(QStringLiteral("value")).toUtf8() + "\"}}}";
        }
    }
    if (!tableChanged && valueEchoes.isEmpty() && !always)
        return QByteArray();
    // The current row follows the page as a runtime keeps it inside.
    if (m_currentRow < m_offset)
        m_currentRow = m_offset;
    else if (m_currentRow >= m_offset + qMax(1, m_pageSize))
        m_currentRow = m_offset + qMax(1, m_pageSize) - 1;
    // The table's state is sent whole, whichever part changed. By now the current row lies inside
    // the page: row 35 with offset 20 and page size 10 has become 29.
    QByteArray body = "{un " + QByteArray::number(TableId) + "{{pageSize \"" + QByteArray::number(m_pageSize)
        + "\"}{bufferSize \"" + QByteArray::number(m_bufferSize) + "\"}{offset \"" + QByteArray::number(m_offset)
        + "\"}{currentRow \"" + QByteArray::number(m_currentRow) + "\"}{currentColumn \""
        + QByteArray::number(m_currentColumn) + "\"}" + sortEcho + "}}";
    // Echoes go before the buffer orders: after a scroll the same cell id gets the text of its new
    // row, which must win over the echoed edit, and a cell must be updated before it is removed.
    body += valueEchoes;
    body += bufferOrders(oldBuffer, oldOffset);
    body += rowInfoOrders(oldBuffer);
    return body;
}
