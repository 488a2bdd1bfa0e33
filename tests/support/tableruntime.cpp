#include "tests/support/tableruntime.h"

#include <QRegularExpression>
#include <QStringList>

TableRuntime::TableRuntime(Options const& options)
    : m_options(options)
    , m_pageSize(options.pageSize)
    , m_bufferSize(qMin(options.pageSize, options.rows))
{
}

QString TableRuntime::cellText(int row, int column)
{
    return QStringLiteral("r%1c%2").arg(row).arg(column);
}

QString TableRuntime::cell(int row, int column) const
{
    auto const fixed = m_options.columnValues.constFind(column);
    return m_edits.value(qMakePair(row, column),
                         fixed != m_options.columnValues.constEnd() ? *fixed : cellText(row, column));
}

QByteArray TableRuntime::nextOrder(QByteArray const& body)
{
    return "om " + QByteArray::number(++m_order) + "{" + body + "}\n";
}

QByteArray TableRuntime::valueNode(int column, int pageRow) const
{
    int const row = m_offset + pageRow;
    QByteArray const text = row < m_options.rows ? cell(row, column).toUtf8() : QByteArray();
    return "{Value " + QByteArray::number(valueId(column, pageRow)) + "{{value \"" + text + "\"}}{}}";
}

QByteArray TableRuntime::rowInfoNode(int pageRow) const
{
    return "{RowInfo " + QByteArray::number(5001 + pageRow) + "{{selected \""
        + (m_selected.contains(m_offset + pageRow) ? "1" : "0") + "\"}}{}}";
}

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
    for (int i = oldBuffer; i < m_bufferSize; ++i) {
        QByteArray const node = rowInfoNode(i);
        orders += "{an 5000 " + node.mid(1, node.size() - 2) + "}";
    }
    return orders;
}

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

QByteArray TableRuntime::program()
{
    QByteArray columns;
    for (int c = 0; c < m_options.columns; ++c) {
        QByteArray values;
        for (int i = 0; i < m_bufferSize; ++i)
            values += valueNode(c, i);
        columns += "{TableColumn " + QByteArray::number(columnId(c)) + "{{colName \"c" + QByteArray::number(c)
            + "\"}{text \"C" + QByteArray::number(c) + "\"}{active \"1\"}{tabIndex \"" + QByteArray::number(c + 1)
            + "\"}}{" + m_options.decorations.value(c, "{Edit " + QByteArray::number(3000 + c) + "{{width \"6\"}}{}}")
            + "{ValueList "
            + QByteArray::number(2000 + c) + "{}{" + values + "}}}}";
    }
    if (m_options.multiRowSelection) {
        QByteArray infos;
        for (int i = 0; i < m_bufferSize; ++i)
            infos += rowInfoNode(i);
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
    QByteArray const gridChildren = m_options.folder
        ? "{Folder 13{{posY \"0\"}}{{Page 14{{text \"Table\"}}{" + table + "}}{Page 15{{text \"Field\"}}{" + field
            + "}}}}"
        : table + field;
    m_order = 1;
    return "om 1{{an -1 UserInterface 0{{name \"tables\"}{text \"Tables\"}{currentWindow \"10\"}{focus \""
        + QByteArray::number(m_options.fieldFirst ? FieldId : TableId) + "\"}{runtimeStatus \"interactive\"}}{"
        + (m_options.styles.isEmpty() ? QByteArray() : "{StyleList 900{}{" + m_options.styles + "}}")
        + "{Window 10{{name \"w\"}{text \"Table window\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{" + gridChildren
        + "}}}}" + (m_options.dialog ? "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{}}" + m_options.dialogChildren + "}}"
                              : "") + "}}}}}\n";
}

QByteArray TableRuntime::style(QByteArray const& name, QList<QPair<QByteArray, QByteArray>> const& attributes, int id)
{
    QByteArray children;
    int n = id;
    for (auto const& attribute : attributes)
        children += "{StyleAttribute " + QByteArray::number(++n) + "{{name \"" + attribute.first + "\"}{value \""
            + attribute.second + "\"}}{}}";
    return "{Style " + QByteArray::number(id) + "{{name \"" + name + "\"}}{" + children + "}}";
}

QByteArray TableRuntime::tableUpdate(QByteArray const& attributes)
{
    return update(TableId, attributes);
}

QByteArray TableRuntime::update(int id, QByteArray const& attributes)
{
    return nextOrder("{un " + QByteArray::number(id) + "{" + attributes + "}}");
}

QByteArray TableRuntime::dragDropInfo(QByteArray const& attributes)
{
    if (m_dragDropInfo)
        return update(DragDropInfoId, attributes);
    m_dragDropInfo = true;
    return nextOrder("{an 0 DragDropInfo " + QByteArray::number(DragDropInfoId) + "{" + attributes + "}{}}");
}

QByteArray TableRuntime::removeTable()
{
    return nextOrder("{rn " + QByteArray::number(TableId) + "}");
}

QByteArray TableRuntime::bufferOrders(int oldBuffer, int oldOffset)
{
    QByteArray orders;
    for (int c = 0; c < m_options.columns; ++c) {
        for (int i = m_bufferSize; i < oldBuffer; ++i)
            orders += "{rn " + QByteArray::number(valueId(c, i)) + "}";
        for (int i = oldBuffer; i < m_bufferSize; ++i) {
            QByteArray const node = valueNode(c, i);
            orders += "{an " + QByteArray::number(2000 + c) + " " + node.mid(1, node.size() - 2) + "}";
        }
        int const kept = qMin(oldBuffer, m_bufferSize);
        for (int i = 0; i < kept; ++i) {
            if (oldOffset == m_offset)
                break;
            int const row = m_offset + i;
            QByteArray const text = row < m_options.rows ? cell(row, c).toUtf8() : QByteArray();
            orders += "{un " + QByteArray::number(valueId(c, i)) + "{{value \"" + text + "\"}}}";
        }
    }
    return orders;
}

QByteArray TableRuntime::answer(QString const& events, QByteArray const& more)
{
    static QRegularExpression const record(
        QStringLiteral("\\{(ConfigureEvent|RowSelectionEvent|KeyEvent) 0\\{((?:\\{\\w+ \"[^\"]*\"\\})*)\\}\\{\\}\\}"));
    static QRegularExpression const attribute(QStringLiteral("\\{(\\w+) \"([^\"]*)\"\\}"));
    int const oldBuffer = m_bufferSize;
    int const oldOffset = m_offset;
    QByteArray valueEchoes;
    QByteArray sortEcho;
    bool tableChanged = false;
    auto records = record.globalMatch(events);
    while (records.hasNext()) {
        QRegularExpressionMatch const r = records.next();
        QMap<QString, QString> attributes;
        auto pairs = attribute.globalMatch(r.captured(2));
        while (pairs.hasNext()) {
            QRegularExpressionMatch const a = pairs.next();
            attributes.insert(a.captured(1), a.captured(2));
        }
        if (r.captured(1) == QLatin1String("KeyEvent")) {
            if (attributes.value(QStringLiteral("keyName")) == QLatin1String("Tab")) {
                if (++m_currentColumn >= m_options.columns) {
                    m_currentColumn = 0;
                    m_currentRow = qMin(m_currentRow + 1, m_options.rows - 1);
                }
                tableChanged = true;
            }
            continue;
        }
        int const id = attributes.value(QStringLiteral("idRef")).toInt();
        if (r.captured(1) == QLatin1String("RowSelectionEvent")) {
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
        if (id == TableId) {
            tableChanged = true;
            if (attributes.contains(QStringLiteral("pageSize")))
                m_pageSize = attributes.value(QStringLiteral("pageSize")).toInt();
            if (attributes.contains(QStringLiteral("bufferSize")))
                m_bufferSize = qMin(attributes.value(QStringLiteral("bufferSize")).toInt(), m_options.rows);
            if (attributes.contains(QStringLiteral("currentRow")))
                m_currentRow = qBound(0, attributes.value(QStringLiteral("currentRow")).toInt(), m_options.rows - 1);
            if (attributes.contains(QStringLiteral("currentColumn")))
                m_currentColumn = attributes.value(QStringLiteral("currentColumn")).toInt();
            if (attributes.contains(QStringLiteral("sortColumn")))
                m_sortColumn = attributes.value(QStringLiteral("sortColumn")).toInt();
            if (attributes.contains(QStringLiteral("sortType")))
                m_sortType = attributes.value(QStringLiteral("sortType"));
            if (attributes.contains(QStringLiteral("sortColumn")) || attributes.contains(QStringLiteral("sortType"))) {
                sortEcho = "{sortColumn \"" + QByteArray::number(m_sortColumn) + "\"}{sortType \""
                    + m_sortType.toUtf8() + "\"}";
            }
            if (attributes.contains(QStringLiteral("offset")))
                m_offset = attributes.value(QStringLiteral("offset")).toInt();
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
                if (it.key() != QLatin1String("idRef"))
                    echo += "{" + it.key().toUtf8() + " \"" + it.value().toUtf8() + "\"}";
            }
            valueEchoes += "{un " + QByteArray::number(id) + "{" + echo + "}}";
            continue;
        }
        if (id >= 100000 && attributes.contains(QStringLiteral("value"))) {
            int const column = id / 100000 - 1;
            int const row = oldOffset + id % 100000;
            m_edits.insert(qMakePair(row, column), attributes.value(QStringLiteral("value")));
            valueEchoes += "{un " + QByteArray::number(id) + "{{value \""
                + attributes.value(QStringLiteral("value")).toUtf8() + "\"}}}";
        }
    }
    if (!tableChanged && valueEchoes.isEmpty() && more.isEmpty())
        return QByteArray();
    // The current row follows the page as a runtime keeps it inside.
    if (m_currentRow < m_offset)
        m_currentRow = m_offset;
    else if (m_currentRow >= m_offset + qMax(1, m_pageSize))
        m_currentRow = m_offset + qMax(1, m_pageSize) - 1;
    QByteArray body = "{un " + QByteArray::number(TableId) + "{{pageSize \"" + QByteArray::number(m_pageSize)
        + "\"}{bufferSize \"" + QByteArray::number(m_bufferSize) + "\"}{offset \"" + QByteArray::number(m_offset)
        + "\"}{currentRow \"" + QByteArray::number(m_currentRow) + "\"}{currentColumn \""
        + QByteArray::number(m_currentColumn) + "\"}" + sortEcho + "}}";
    body += valueEchoes;
    body += bufferOrders(oldBuffer, oldOffset);
    body += rowInfoOrders(oldBuffer);
    body += more;
    return nextOrder(body);
}
