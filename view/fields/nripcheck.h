#ifndef ZEL_NRIPCHECK_H
#define ZEL_NRIPCHECK_H

#include "view/tree/schema/auifields.h"

// The check box decoration of a traditional screen: "config" names the
// checked and unchecked values and the label.
class NRipCHECK : public AuiRipCHECK {
public:
    NRipCHECK(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
