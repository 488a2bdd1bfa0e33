#ifndef ZEL_NSPINEDIT_H
#define ZEL_NSPINEDIT_H

#include "view/tree/schema/auifields.h"

// The SpinEdit decoration: an integer in a spin box. Its adapter is an
// FSpinEdit on a WSpinEdit.
class NSpinEdit : public AuiSpinEdit {
public:
    NSpinEdit(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
    // As wide as that many digits.
    int getDefaultPixelWidth(QFontMetrics const& metrics, int length) const override;
};

#endif
