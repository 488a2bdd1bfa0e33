#ifndef ZEL_FCHECKBOXCELL_H
#define ZEL_FCHECKBOXCELL_H

#include "view/fields/ftableedit.h"

// The adapter of a CheckBox cell that a table view paints: a table cell
// whose item also takes the check state its value stands for (the column's
// "valueChecked", "valueUnchecked", anything else the third state), as the
// field shows it. The QA module finds it as "<cell>_CheckBoxItem" and reads
// that state as toggleState; the other cell properties are those of every
// painted cell.
class FCheckBoxCell : public FTableEdit {
    Q_OBJECT
    Q_PROPERTY(int toggleState READ toggleState)
public:
    FCheckBoxCell(View* view, Shared<FormElement> const& value, Shared<Decoration> const& decoration,
                  TablePrivate* strategy, int column);

    void setWTableItemValue(WTableItem* item, QString const& value) const override;
    // The cell item's check state (0 unchecked, 1 third state, 2 checked);
    // -1 while its row is outside the buffered window.
    int toggleState() const;
};

#endif
