#ifndef ZEL_NRADIOGROUP_H
#define ZEL_NRADIOGROUP_H

#include "view/tree/schema/auifields.h"

// The decoration of a RadioGroup field: one radio button per Item child
// (its "name" is the value, its "text" the label).
class NRadioGroup : public AuiRadioGroup {
public:
    NRadioGroup(View* view, Shared<Node> const& parent, int id);

    // A group in a form field shows its container through; in a table it
    // paints its own cell.
    bool hasTransparentBackground() const override;
    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
