#ifndef ZEL_PASTEINTABLE_H
#define ZEL_PASTEINTABLE_H

#include "view/tree/shared.h"

#include <QString>

class NTable;
class Node;
class View;

// A block of text (rows by line breaks, cells by tabs, as spreadsheets copy
// it) pasted into a table. The client cannot write rows itself, so the
// paste plays cell by cell: one cell's text into the current field, then
// "nextfield", and after the runtime's next update the next cell into the
// field then current. A message of the runtime or the focus leaving the
// table ends it. One per View, which owns it (`View::getPasteInTable`). The text is kept once and walked in place:
// a paste of any size costs one copy of it, and each cell only its own
// length. GUI thread only.
class PasteInTable {
public:
    explicit PasteInTable(View* view);
    ~PasteInTable();
    PasteInTable(PasteInTable const&) = delete;
    PasteInTable& operator=(PasteInTable const&) = delete;

    // Starts a paste of the text into the table; a paste under way ends
    // first. Empty rows are dropped, empty cells kept.
    void setData(Shared<NTable> const& table, QString const& text);
    // Pastes the next cell into the table's current cell and moves on with
    // "nextfield"; the paste ends after its last cell, or at once when no
    // cell is left.
    void pasteNextCell();
    // Ends the paste.
    void clear();
    // A paste is under way: a cell is left to paste.
    bool isUnderWay() const;

    // The end of an update of the tree: the next cell when the runtime sent
    // no message and its current node is still the table; otherwise the
    // paste ends.
    void continueAfterUpdate(bool messageWaiting, Shared<Node> const& currentNode);
    // The node leaves the tree: a paste into it ends.
    void forget(Shared<Node> const& node);

private:
    // Moves the position past row separators and empty rows; false at the
    // end of the text.
    bool skipEmptyRows();

    View* m_view;
    Shared<NTable> m_target;
    QString m_text;
    QString m_rowSeparator;
    // Where the next cell starts in the text; -1 when no paste is pending.
    int m_position = -1;
    // The last cell ended with a tab: one more cell follows, even an empty
    // one at the end of the text.
    bool m_cellAfterTab = false;
};

#endif
