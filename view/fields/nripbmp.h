#ifndef ZEL_NRIPBMP_H
#define ZEL_NRIPBMP_H

#include "view/tree/schema/auifields.h"

// The picture-button decoration of a traditional screen: word 1 of its
// "config" names the picture, word 2 the action of a click.
class NRipBMP : public AuiRipBMP {
public:
    NRipBMP(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
