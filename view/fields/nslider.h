#ifndef ZEL_NSLIDER_H
#define ZEL_NSLIDER_H

#include "view/tree/schema/auifields.h"

// The Slider decoration: an integer as a slider's position. It runs from 0
// to 100 in steps of 1 unless the runtime says otherwise, horizontally
// until the runtime asks for "vertical" before the widget is made. Its
// adapter is an FSlider on a WSlider.
class NSlider : public AuiSlider {
public:
    NSlider(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
    void afterChildrenCreation() override;
};

#endif
