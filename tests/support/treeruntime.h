#ifndef ZEL_TEST_TREERUNTIME_H
#define ZEL_TEST_TREERUNTIME_H

#include "tests/support/programruntime.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <set>

// The runtime's side of one tree table: `topItems` top-level items of
// `children` leaf children each (1,000 of 1,000 make a tree of 1,000,000
// rows when all are expanded), made on demand. It keeps what a runtime
// keeps (expanded items, offset, page and buffer sizes, current row) and
// sends what a runtime sends: every top-level item, the children of the
// expanded ones that lie in the buffered page (a million rows never cross
// the wire), each item's "row" in the page (-1 outside it),
// the cells of the page as Values, the TreeInfo's "currentParentRow".
// Node ids: table 100, TreeInfo 400, column c 1000 + c (its Edit 3000 + c,
// its ValueList 2000 + c), the Value of page row i 100000 * (c + 1) + i,
// top-level item t 10000000 + t, child k of t 20000000 + 1000 * t + k.
class TreeRuntime : public ProgramRuntime {
public:
    struct Options {
        int topItems = 1000;
        int children = 1000;
        int columns = 2;
        int pageSize = 10;
        QByteArray dialogType = "DisplayArray";
        // More attributes of the Table.
        QByteArray tableAttributes;
        // Top-level items shown expanded from the start.
        std::set<int> expanded;
        int offset = 0;
        int currentRow = 0;
        // With "multiRowSelection": the rows the runtime holds selected,
        // sent as the RowInfos (5001 + page row) of the RowInfoList 5000.
        bool multiRowSelection = false;
        std::set<int> selected;
        // Children of a Dialog 40 of the window (its Actions), none when
        // empty.
        QByteArray dialogChildren;
    };

    static int const TableId = 100;
    static int const TreeInfoId = 400;
    static int topId(int top) { return 10000000 + top; }
    static int childId(int top, int child) { return 20000000 + 1000 * top + child; }
    static int valueId(int column, int pageRow) { return 100000 * (column + 1) + pageRow; }

    explicit TreeRuntime(Options const& options);

    QByteArray program();
    // Applies the client's batch as a runtime would ("expanded" of items,
    // the table's paging and current row) and answers the order that shows
    // the result; empty when nothing changed.
    QByteArray answer(QString const& events);

    // The rows the tree shows: top-level items and the children of the
    // expanded ones.
    int size() const;
    int rowOfTop(int top) const;
    // The node id of the item at a row; -1 outside the tree.
    int idAt(int row) const;
    // The text of a cell of a row: "t<top>c<column>" or "t<top>.<child>c<column>".
    QString cellText(int row, int column) const;
    // The row of the current row's parent; -1 for a top-level item.
    int parentRow(int row) const;
    bool isExpanded(int top) const { return m_expanded.count(top) > 0; }

    int offset() const { return m_offset; }
    int pageSize() const { return m_pageSize; }
    int bufferSize() const { return m_bufferSize; }
    int currentRow() const { return m_currentRow; }

private:
    QByteArray itemNode(int id, bool top, int row) const;
    // The page rows each item id has now.
    QHash<int, int> pageRows() const;
    // The children in the page, per top-level item, in their order.
    QHash<int, QVector<int>> pageChildren() const;

    Options m_options;
    std::set<int> m_expanded;
    int m_offset = 0;
    int m_pageSize;
    int m_bufferSize;
    int m_currentRow = 0;
    // What the client holds: the "row" of each item that has one, the text
    // of each buffered cell.
    QHash<int, int> m_sentRows;
    QHash<int, QString> m_sentCells;
    QHash<int, QVector<int>> m_heldChildren;
};

#endif
