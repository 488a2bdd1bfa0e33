#ifndef ZEL_TEST_PROGRAMRUNTIME_H
#define ZEL_TEST_PROGRAMRUNTIME_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// What the scripted runtimes of one window's program (TableRuntime,
// TreeRuntime, MatrixRuntime) share: the numbers of their orders, the orders
// that update and take away nodes, the runtime's drag-and-drop answer, the
// first order that opens the window, the nodes that carry a page's values,
// and the reading of the records of the client's batches.
class ProgramRuntime {
public:
    // The DragDropInfo under the UserInterface.
    static int const DragDropInfoId = 9000;

    // One record of a client's batch, "{<kind> 0{<attributes>}{}}".
    struct Record {
        QString kind;
        QMap<QString, QString> attributes;
        int id() const { return attributes.value(QStringLiteral("idRef")).toInt(); }
        bool has(QString const& name) const { return attributes.contains(name); }
        QString value(QString const& name) const { return attributes.value(name); }
    };
    // The records of a batch's events, in their order.
    static QList<Record> records(QString const& events);

    // An order of any body ("{rn ...}{an ...}").
    QByteArray order(QByteArray const& body);
    // An order of attribute updates of a node.
    QByteArray update(int id, QByteArray const& attributes);
    // Takes a node and its subtree away.
    QByteArray removeNode(int id);
    // The runtime's drag-and-drop answer: the first call adds its
    // DragDropInfo, later calls update it.
    QByteArray dragDropInfo(QByteArray const& attributes);

protected:
    // The first order of the program (the next order is number 2): the
    // UserInterface `name` ("<text>"), its window 10 `title` current and
    // `focus` holding the focus. `before` comes before the window under the
    // UserInterface; the Grid 12 of the window's Form 11 holds `grid`;
    // `dialog` (a dialogNode) follows the Form.
    QByteArray windowProgram(QByteArray const& name, QByteArray const& text, QByteArray const& title, int focus,
                             QByteArray const& grid, QByteArray const& dialog = QByteArray(),
                             QByteArray const& before = QByteArray());
    // An active Dialog 40 (its DialogInfo 41) with more children.
    static QByteArray dialogNode(QByteArray const& children);
    // A Value node that shows a text.
    static QByteArray valueNode(int id, QByteArray const& text);
    // The RowInfo of a page row (5001 + row) that tells whether it is selected.
    static QByteArray rowInfoNode(int pageRow, bool selected);
    // The record that adds a node ("{Kind id{...}{...}}") under a parent.
    static QByteArray addUnder(int parent, QByteArray const& node);
    // A TableColumn (1000 + column): "c<column>" titled "C<column>", with
    // more attributes, its decoration node and the Values of its ValueList
    // (2000 + column).
    static QByteArray tableColumn(int column, QByteArray const& attributes, QByteArray const& decoration,
                                  QByteArray const& values);

private:
    int m_order = 1;
    bool m_dragDropInfo = false;
};

#endif
