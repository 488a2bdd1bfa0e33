#ifndef ZEL_NCHECKBOX_H
#define ZEL_NCHECKBOX_H

#include "view/tree/schema/auifields.h"

// The decoration of a CheckBox field: the two runtime values the box stands
// for ("1" and "0" unless the runtime names others) and the label.
class NCheckBox : public AuiCheckBox {
public:
    NCheckBox(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
    // A cell that the table paints, with its check state.
    FWidget* renderTableItem(Shared<NValue> const& value, TablePrivate* strategy, int column) override;
};

#endif
