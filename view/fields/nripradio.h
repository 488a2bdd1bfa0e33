#ifndef ZEL_NRIPRADIO_H
#define ZEL_NRIPRADIO_H

#include "view/tree/schema/auifields.h"

// The radio group decoration of a traditional screen: its values and
// labels come from "config", in pairs.
class NRipRADIO : public AuiRipRADIO {
public:
    NRipRADIO(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
