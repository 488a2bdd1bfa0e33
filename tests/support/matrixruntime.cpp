/*
 * Plays the runtime's side of a form with one paged array, from in-memory state instead of a real
 * program. The program text describes the window with the first page of rows; after that, each
 * batch of client events is parsed into records, applied to the page offset, current row, focus
 * and edited cells, and answered with an order that shows the resulting state. That state carries
 * over from batch to batch, so batches must be answered in the order they came. Both the program
 * and the answers take their cell texts from the same lookup, so an edit shows again when its row
 * scrolls back into view.
 */
#include "tests/support/matrixruntime.h"

// The starting focus goes into the program and is later compared with the ids the client asks for,
// so that a focus order is sent only when the current field changes.
MatrixRuntime::MatrixRuntime(Options const& options)
    : m_options(options)
    , m_focus(options.fieldFirst ? FieldId : options.otherColumnFirst ? OtherColumnId : MatrixId)
{
}

// Rows count from 0 over the whole array, not the page. An edit wins, even one that emptied the
// cell; otherwise every row shows the common row value if one is set, or its own number, such as
// "row3" for row 3.
QString MatrixRuntime::cell(int row) const
{
    return m_edits.value(row, m_options.rowValue.isEmpty() ? QStringLiteral("row%1").arg(row) : m_options.rowValue);
}

// Always describes offset 0 and current row 0, whatever page the state has reached, so it belongs
// before the first answered batch.
QByteArray MatrixRuntime::program()
{
    QByteArray const size = QByteArray::number(m_options.rows);
    QByteArray const page = QByteArray::number(m_options.pageSize);
    // A Matrix of the screen record: its rows from the first, the
    // decoration that renders them and the ValueList (its id + 2) of its
    // page; `lead` follows its name, `trail` its stepY.
    auto const matrixNode = [&](int id, QByteArray const& name, QByteArray const& lead, QByteArray const& trail,
                                QByteArray const& decoration, QByteArray const& values) {
        return "{Matrix " + QByteArray::number(id) + "{{name \"" + name + "\"}{colName \"" + name + "\"}" + lead
            + "{pageSize \"" + page + "\"}{bufferSize \"" + page + "\"}{size \"" + size
            + "\"}{offset \"0\"}{currentRow \"0\"}"
            + (m_options.dialogType.isEmpty() ? QByteArray() : "{dialogType \"" + m_options.dialogType + "\"}")
            + "{active \"1\"}{stepY \"" + QByteArray::number(m_options.stepY) + "\"}" + trail + "}{" + decoration
            + "{ValueList " + QByteArray::number(id + 2) + "{}{" + values + "}}}}";
    };
    QByteArray values;
    // One value node per line of the page, not per row: with 2 rows and a page of 4, the last two
    // nodes exist but are empty.
    for (int i = 0; i < m_options.pageSize; ++i)
        values += valueNode(valueId(i), i < m_options.rows ? cell(i).toUtf8() : QByteArray());
    QByteArray const matrix = matrixNode(
        MatrixId, "m", m_options.screenRecord ? "{screenRecord \"sr\"}" : "",
        "{tabIndex \"1\"}" + m_options.matrixAttributes,
        m_options.decoration.isEmpty() ? QByteArray("{Edit 101{{width \"10\"}{gridWidth \"10\"}{posX \"1\"}{posY \"1\"}}{}}")
                                       : m_options.decoration,
        values);
    QByteArray otherValues;
    for (int i = 0; i < m_options.pageSize; ++i)
        otherValues += valueNode(1200 + i, "c" + QByteArray::number(i));
    QByteArray const otherColumn = m_options.otherColumn
        ? matrixNode(OtherColumnId, "c", "{screenRecord \"sr\"}", "{tabIndex \"0\"}",
                     "{Edit 121{{width \"6\"}{gridWidth \"6\"}{posX \"20\"}{posY \"1\"}}{}}", otherValues)
        : QByteArray();
    QByteArray const area = m_options.scrollArea
        ? "{ScrollArea " + QByteArray::number(ScrollAreaId)
            + "{{name \"sr\"}{posX \"1\"}{posY \"1\"}{gridWidth \"10\"}{gridHeight \""
            + QByteArray::number(m_options.pageSize * m_options.stepY) + "\"}{pageSize \"" + page
            + "\"}{bufferSize \"" + page + "\"}{size \"" + size
            + "\"}{offset \"0\"}{currentRow \"0\"}{active \"1\"}}{}}"
        : QByteArray();
    // The field sits below the array: with a page of 4 and a step of 1 its posY is 6.
    QByteArray const field = m_options.fieldFirst
        ? "{FormField " + QByteArray::number(FieldId)
            + "{{name \"f.x\"}{value \"x\"}{tabIndex \"100\"}{active \"1\"}"
            + (m_options.fieldInRecord ? "{screenRecord \"sr\"}{dialogType \"InputArray\"}" : "") + "}"
              "{{Edit 21{{width \"8\"}{posX \"1\"}{posY \""
            + QByteArray::number(m_options.pageSize * m_options.stepY + 2) + "\"}}{}}}}"
        : QByteArray();
    return windowProgram("arrays", "Arrays", "Array window", m_focus, otherColumn + matrix + area + field,
                         m_options.dialogChildren.isEmpty() ? QByteArray() : dialogNode(m_options.dialogChildren),
                         m_options.styles.isEmpty() ? QByteArray() : "{StyleList 900{}{" + m_options.styles + "}}");
}

QByteArray MatrixRuntime::answer(QString const& events)
{
    // A runtime answers every batch, with an empty order when nothing
    // changed, so that the client may send again.
    return order(showRecords(events));
}

// Applies the records in their order, then builds one update from the final state, so several
// changes in a batch give a single answer. Empty when no record changed anything.
QByteArray MatrixRuntime::showRecords(QString const& events)
{
    bool changed = false;
    bool offsetAsked = false;
    QByteArray caret;
    QByteArray focus;
    for (Record const& r : records(events)) {
        if (r.kind != QLatin1String("ConfigureEvent"))
            continue;
        QMap<QString, QString> const& attributes = r.attributes;
        int const id = r.id();
        // A field or a row of the array asked for with its caret: the
        // runtime makes it current and shows the caret back.
        if ((id == MatrixId || id == FieldId || id == OtherColumnId) && r.has(QStringLiteral("cursor"))) {
            // Only the array gets its caret back; for the other two ids the focus alone is
            // answered.
            if (id == MatrixId)
                caret = "{cursor \"" + r.value(QStringLiteral("cursor")).toUtf8() + "\"}{cursor2 \""
                    + r.value(QStringLiteral("cursor2")).toUtf8() + "\"}";
            if (m_focus != id)
                focus = "{un 0{{focus \"" + QByteArray::number(id) + "\"}}}";
            m_focus = id;
            changed = true;
        }
        if (id == MatrixId || id == ScrollAreaId || id == OtherColumnId) {
            if (attributes.contains(QStringLiteral("offset"))) {
                // The last allowed offset still fills the page: 10 rows with a page of 4 stop at
                // 6. With fewer rows than the page holds, the offset stays 0.
                m_offset = qBound(0, attributes.value(QStringLiteral("offset")).toInt(),
                                  qMax(0, m_options.rows - m_options.pageSize));
                offsetAsked = true;
                changed = true;
            }
            if (attributes.contains(QStringLiteral("currentRow"))) {
                m_currentRow = qBound(0, attributes.value(QStringLiteral("currentRow")).toInt(),
                                      qMax(0, m_options.rows - 1));
                // A row asked for makes its array current, a display
                // array's too, which sends no caret.
                if (id != ScrollAreaId && m_focus != id) {
                    focus = "{un 0{{focus \"" + QByteArray::number(id) + "\"}}}";
                    m_focus = id;
                }
                changed = true;
            }
        } else if (id >= valueId(0) && id < valueId(m_options.pageSize)
                   && attributes.contains(QStringLiteral("value"))) {
            m_edits.insert(m_offset + id - valueId(0), attributes.value(QStringLiteral("value")));
            changed = true;
        }
    }
    if (!changed)
        return QByteArray();
    // A current row that the page does not show moves the page.
    if (!offsetAsked) {
        if (m_currentRow < m_offset)
            m_offset = m_currentRow;
        else if (m_currentRow >= m_offset + m_options.pageSize)
            m_offset = m_currentRow + 1 - m_options.pageSize;
    }
    QByteArray const paging = "{offset \"" + QByteArray::number(m_offset) + "\"}{currentRow \""
        + QByteArray::number(m_currentRow) + "\"}";
    // The columns of the screen record move together, in the form's order.
    QByteArray body = m_options.otherColumn ? "{un " + QByteArray::number(OtherColumnId) + "{" + paging + "}}"
                                            : QByteArray();
    body += "{un " + QByteArray::number(MatrixId) + "{" + paging + caret + "}}";
    // The whole page is sent again, since the same nodes stand for other rows once the offset
    // moves. Lines past the last row are sent empty to clear what they showed before.
    for (int i = 0; i < m_options.pageSize; ++i) {
        int const row = m_offset + i;
        body += "{un " + QByteArray::number(valueId(i)) + "{{value \""
            + (row < m_options.rows ? cell(row).toUtf8() : QByteArray()) + "\"}}}";
    }
    if (m_options.scrollArea)
        body += "{un " + QByteArray::number(ScrollAreaId) + "{" + paging + "}}";
    return body + focus;
}
