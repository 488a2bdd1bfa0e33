/*
 * Builds the text orders a scripted runtime sends and reads the records a client sends back. Node
 * builders return bare node text, which callers nest into the window program or turn into an add
 * record; order() then wraps a body with the next number. The order counter and the drag-and-drop
 * flag are the state that carries over between calls.
 */
#include "tests/support/programruntime.h"

#include <QRegularExpression>

QList<ProgramRuntime::Record> ProgramRuntime::records(QString const& events)
{
    // Matches records with id 0, a flat attribute list and no children; other text is skipped. A
    // value ends at the first quote, so one holding an escaped quote keeps its record from
    // matching.
    static QRegularExpression const record(QStringLiteral("\\{(\\w+) 0\\{((?:\\{\\w+ \"[^\"]*\"\\})*)\\}\\{\\}\\}"));
    static QRegularExpression const attribute(QStringLiteral("\\{(\\w+) \"([^\"]*)\"\\}"));
    QList<Record> found;
    auto matches = record.globalMatch(events);
    while (matches.hasNext()) {
        QRegularExpressionMatch const r = matches.next();
        Record next;
        next.kind = r.captured(1);
        // A repeated group captures just its last repetition, so the attributes need a second pass
        // over the whole list.
        auto pairs = attribute.globalMatch(r.captured(2));
        while (pairs.hasNext()) {
            QRegularExpressionMatch const a = pairs.next();
            // When a name occurs twice in a record, the later value replaces the earlier one.
            next.attributes.insert(a.captured(1), a.captured(2));
        }
        found << next;
    }
    return found;
}

QByteArray ProgramRuntime::order(QByteArray const& body)
{
    // Counts up before use: with the counter at 1 after the opening order, the next one starts
    // with "om 2".
    return "om " + QByteArray::number(++m_order) + "{" + body + "}\n";
}

QByteArray ProgramRuntime::update(int id, QByteArray const& attributes)
{
    return order("{un " + QByteArray::number(id) + "{" + attributes + "}}");
}

QByteArray ProgramRuntime::removeNode(int id)
{
    return order("{rn " + QByteArray::number(id) + "}");
}

QByteArray ProgramRuntime::dragDropInfo(QByteArray const& attributes)
{
    // The node can be added once, so the flag decides between "an" for the first call and "un" for
    // later ones.
    if (m_dragDropInfo)
        return update(DragDropInfoId, attributes);
    m_dragDropInfo = true;
    return order("{an 0 DragDropInfo " + QByteArray::number(DragDropInfoId) + "{" + attributes + "}{}}");
}

QByteArray ProgramRuntime::windowProgram(QByteArray const& name, QByteArray const& text, QByteArray const& title,
                                         int focus, QByteArray const& grid, QByteArray const& dialog,
                                         QByteArray const& before)
{
    // The opening order carries the number 1 itself, so the counter restarts there and order()
    // goes on with 2.
    m_order = 1;
    // The braces nest the Grid in the Form and the Form in the Window; dialog lands beside the
    // Form as another child of the Window.
    return "om 1{{an -1 UserInterface 0{{name \"" + name + "\"}{text \"" + text
        + "\"}{currentWindow \"10\"}{focus \"" + QByteArray::number(focus) + "\"}{runtimeStatus \"interactive\"}}{"
        + before + "{Window 10{{name \"w\"}{text \"" + title + "\"}}{{Form 11{{name \"f\"}}{{Grid 12{}{" + grid
        + "}}}}" + dialog + "}}}}}\n";
}

QByteArray ProgramRuntime::dialogNode(QByteArray const& children)
{
    return "{Dialog 40{{active \"1\"}}{{DialogInfo 41{}{}}" + children + "}}";
}

QByteArray ProgramRuntime::valueNode(int id, QByteArray const& text)
{
    // The text goes between the quotes as it stands, so it must already be in the form the
    // protocol expects.
    return "{Value " + QByteArray::number(id) + "{{value \"" + text + "\"}}{}}";
}

QByteArray ProgramRuntime::rowInfoNode(int pageRow, bool selected)
{
    return "{RowInfo " + QByteArray::number(5001 + pageRow) + "{{selected \"" + (selected ? "1" : "0") + "\"}}{}}";
}

QByteArray ProgramRuntime::addUnder(int parent, QByteArray const& node)
{
    // Drops the node's outer braces to put the parent in front: "{Value 1000{}{}}" under 102
    // becomes "{an 102 Value 1000{}{}}". The node must therefore start and end with its own
    // braces, without a trailing newline.
    return "{an " + QByteArray::number(parent) + " " + node.mid(1, node.size() - 2) + "}";
}

QByteArray ProgramRuntime::tableColumn(int column, QByteArray const& attributes, QByteArray const& decoration,
                                       QByteArray const& values)
{
    QByteArray const c = QByteArray::number(column);
    // Column 3 becomes TableColumn 1003 with ValueList 2003. The extra attributes join colName and
    // text in one list, and the decoration precedes the ValueList among the children.
    return "{TableColumn " + QByteArray::number(1000 + column) + "{{colName \"c" + c + "\"}{text \"C" + c + "\"}"
        + attributes + "}{" + decoration + "{ValueList " + QByteArray::number(2000 + column) + "{}{" + values
        + "}}}}";
}
