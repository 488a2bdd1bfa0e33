#ifndef ZEL_NRIPLABEL_H
#define ZEL_NRIPLABEL_H

#include "view/tree/schema/auifields.h"

// The label decoration of a traditional screen: shows the field's value as
// sent, "!" and "*" included.
class NRipLABEL : public AuiRipLABEL {
public:
    NRipLABEL(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
