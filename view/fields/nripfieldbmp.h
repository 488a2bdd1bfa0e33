#ifndef ZEL_NRIPFIELDBMP_H
#define ZEL_NRIPFIELDBMP_H

#include "view/tree/schema/auifields.h"

// The line edit with a picture button of a traditional screen: its
// "config" names the picture and the key the button sends.
class NRipFIELD_BMP : public AuiRipFIELD_BMP {
public:
    NRipFIELD_BMP(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
