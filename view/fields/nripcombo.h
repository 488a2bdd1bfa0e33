#ifndef ZEL_NRIPCOMBO_H
#define ZEL_NRIPCOMBO_H

#include "view/tree/schema/auifields.h"

// The drop-down list decoration of a traditional screen: its entries are
// the value holder's "include", separated by "|".
class NRipCOMBO : public AuiRipCOMBO {
public:
    NRipCOMBO(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
