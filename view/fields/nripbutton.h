#ifndef ZEL_NRIPBUTTON_H
#define ZEL_NRIPBUTTON_H

#include "view/tree/schema/auifields.h"

// The push-button decoration of a traditional screen: its "config" is the
// label until a value arrives and names the action of a click.
class NRipBUTTON : public AuiRipBUTTON {
public:
    // The value holder counts as active at once, before the runtime says.
    NRipBUTTON(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
