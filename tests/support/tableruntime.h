#ifndef ZEL_TEST_TABLERUNTIME_H
#define ZEL_TEST_TABLERUNTIME_H

#include "tests/support/programruntime.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

// The runtime's side of one Table: a program with a table of `rows` rows
// and `columns` columns whose cells are made on demand ("r<row>c<column>",
// or the last value the client sent for the cell), and the answers to the
// client's paging, current-cell and value events. It keeps what a runtime
// keeps (offset, page and buffer sizes, current cell) and sends only the
// buffered rows as Value nodes. Node ids: table 100, column c 1000 + c, its
// Edit 3000 + c, its ValueList 2000 + c, the Value of page row i
// 100000 * (c + 1) + i; with "multiRowSelection" the RowInfoList 5000 and
// the RowInfo of page row i 5001 + i, which carry the runtime's selection.
class TableRuntime : public ProgramRuntime {
public:
    struct Options {
        int rows = 1000000;
        int columns = 20;
        QByteArray dialogType = "DisplayArray";
        bool multiRowSelection = false;
        int pageSize = 10;
        // The decoration node of a column (its id must be 3000 + column);
        // an Edit for the others.
        QMap<int, QByteArray> decorations;
        // The text of every cell of a column until the client sends one.
        QMap<int, QString> columnValues;
        // The window holds an active Dialog, whose local actions (field
        // and row moves on their keys, clipboard) the client then offers.
        bool dialog = false;
        // More attributes of the Table, as its program gives them.
        QByteArray tableAttributes;
        // A field 20 (its Edit 21) under the table holds the focus first.
        bool fieldFirst = false;
        // The table lies on the first page (14) of a Folder 13, a field 20
        // (its Edit 21) on the second (15).
        bool folder = false;
        // The Style children of a StyleList (id 900) that the program
        // sends before its window, so that the table is made with them.
        QByteArray styles;
        // More children of the Dialog (its Action nodes).
        QByteArray dialogChildren;
        // The buffer the client asks for is granted past the last row, its
        // cells there empty; else it ends with the rows.
        bool bufferPastTheRows = false;
    };

    static int const FieldId = 20;

    explicit TableRuntime(Options const& options);

    static int const TableId = 100;
    static int columnId(int column) { return 1000 + column; }
    static int valueId(int column, int pageRow) { return 100000 * (column + 1) + pageRow; }
    static QString cellText(int row, int column);
    // A Style node for Options::styles: its attributes take the ids after
    // its own.
    static QByteArray style(QByteArray const& name, QList<QPair<QByteArray, QByteArray>> const& attributes,
                            int id = 901);

    // The whole program: a window "Table window" with the table, current.
    QByteArray program();
    // Applies the client's events (the body of its batch) as the runtime
    // would and answers the order that shows the result; an empty order
    // when nothing changed.
    // A "Tab" key moves the current cell to the next column, at the last
    // column to the first of the next row. `more` (whole "an"/"un"
    // records, a message say) goes into the same order.
    QByteArray answer(QString const& events, QByteArray const& more = QByteArray());
    // The records of that order, for a runtime that puts more into its
    // own orders: empty when nothing changed, unless `always`.
    QByteArray showRecords(QString const& events, bool always = false);
    // An order of attribute updates of the table, as a hostile or a
    // scripted runtime sends them.
    QByteArray tableUpdate(QByteArray const& attributes) { return update(TableId, attributes); }
    // The order that removes the table with its columns and cells.
    QByteArray removeTable() { return removeNode(TableId); }

    // The text of a cell as the runtime holds it.
    QString cell(int row, int column) const;
    int offset() const { return m_offset; }
    int pageSize() const { return m_pageSize; }
    int bufferSize() const { return m_bufferSize; }
    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    QString const& lastSelection() const { return m_lastSelection; }
    bool isSelected(int row) const { return m_selected.contains(row); }
    // The sort the client asked for last, "<column> <type>".
    QString sort() const { return QStringLiteral("%1 %2").arg(m_sortColumn).arg(m_sortType); }

private:
    QByteArray pageValue(int column, int pageRow) const;
    QByteArray bufferOrders(int oldBuffer, int oldOffset);
    QByteArray rowInfoOrders(int oldBuffer);
    void select(QString const& mode, int start, int end);

    Options m_options;
    int m_offset = 0;
    int m_pageSize;
    int m_bufferSize;
    int m_currentRow = 0;
    int m_currentColumn = 0;
    int m_sortColumn = -1;
    QString m_sortType;
    QString m_lastSelection;
    QMap<QPair<int, int>, QString> m_edits;
    QSet<int> m_selected;
};

#endif
