#ifndef ZEL_ROWSOFDATA_H
#define ZEL_ROWSOFDATA_H

#include "view/tree/names.h"

#include <QString>

// Whether a runtime row of a table or a screen array holds data a person may
// pick, from the owner's dialog type, "size" and "currentRow". The rows below
// "size" do. A row past them does only where the dialog enters a row there:
// up to the current row of an input array (its new row) and of an Input
// (whose one row exists whatever the count says). Every row of a Construct
// is a query row. A display array's current row past its data (an empty
// array leaves it at 0) is no row: it is drawn empty and takes no click.
inline bool rowHoldsData(QString const& dialogType, int row, int size, int currentRow)
{
    if (dialogType == NEnum::Construct)
        return true;
    if (row < size)
        return true;
    return (dialogType == NEnum::InputArray || dialogType == NEnum::Input) && row <= currentRow;
}

#endif
