#ifndef ZEL_NVALUE_H
#define ZEL_NVALUE_H

#include "view/schema/auivalues.h"

class ValueContainerNode;

// One cell of a Matrix or TableColumn: the Value node of one buffered row.
// The cell is bound to its container and to its row, which it takes from the
// container when it is built and keeps for its life. The widget side of a
// cell (its adapter, a table editor, styles, focus and clipboard) is added
// with the field adapters.
class NValue : public AuiValue {
public:
    // The factory's cell: the parent is the ValueList, the container the
    // list's parent.
    NValue(View* view, Shared<Node> const& parent, int id);
    // A probe cell that a container measures: row 0, the container's row
    // counter stays.
    NValue(View* view, Shared<Node> const& parent, int id, Shared<ValueContainerNode> const& container);
    ~NValue() override;

    void destroy() override;
    // Drops every change for a row outside the main container's buffer;
    // cursor and cursor2 also mark the node's cursor.
    void updateAttribute(char const* name, QString const& value) override;
    // The container's dialog type, else the main container's.
    QString getDialogType() const override;
    // A table cell without data row behind it is hidden; otherwise the cell
    // is as hidden as its container.
    bool isHidden() const override;
    // Position in a traditional screen: the cells of a matrix fill
    // columnCount columns from left to right, row after row, from the
    // decoration's position; 0 for the cells of any other container.
    int getAUIPosX() const override;
    int getAUIPosY() const override;
    QString const& getAUIScreenRecord() const override;
    bool hasAUIScreenRecord() const override;
    bool isAUIScreenRecordUsed() const override;
    bool hasDAFocus() const override;

    Shared<ValueContainerNode> const& getContainer() const { return m_container; }
    int getRow() const { return m_row; }
    bool isInWTableView() const { return m_inWTableView; }
    // The node with the paging attributes and the dialog state of the rows:
    // a Matrix itself, the Table of a TableColumn.
    Shared<Node> getMainContainer() const;
    // The container's column.
    int getCol() const;
    // The first row of the whole list counts as odd.
    bool isOdd() const;
    // "<window name>_Value_<colName>_<row>"; null without window.
    QString getExplicitName() const;

private:
    Shared<ValueContainerNode> m_container;
    int m_row = 0;
    bool m_inWTableView = false;
};

// Whether the container shows its cells inside a table view: a TableColumn
// always, a Matrix unless its node class shows every cell as a widget of its
// own (its Ex mode, decided when it makes its widget), nothing else.
bool checkInWTableView(Shared<ValueContainerNode> const& container);

#endif
