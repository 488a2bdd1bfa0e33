#ifndef ZEL_ROWACTIONTARGET_H
#define ZEL_ROWACTIONTARGET_H

#include <QString>

// What the row moves and "selectall" of the local actions ask of the node
// they act on. Tables and screen arrays implement it; the local actions keep
// their tag test ("Table", "Matrix") before they use it.
class RowActionTarget {
public:
    virtual ~RowActionTarget() = default;
    // Moves the current row by the action's base name ("nextrow",
    // "prevrow", "firstrow", "lastrow", "nextpage", "prevpage"); the node
    // asks the runtime, nothing moves on its own.
    virtual void navigate(QString const& action) = 0;
    // Asks the runtime to select every row.
    virtual void sendSelectAll() = 0;
    // The number of rows of the whole list, not of the page shown.
    virtual int getRowCount() const = 0;
};

#endif
