#ifndef ZEL_NHLINE_H
#define ZEL_NHLINE_H

#include "view/tree/schema/auiitems.h"

// A horizontal separator placed directly in a layout container: a sunken
// line, no field.
class NHLine : public AuiHLine {
public:
    NHLine(View* view, Shared<Node> const& parent, int id);

    // One grid cell unless the runtime sent a size.
    void init() override;
    void createWidget() override;
};

#endif
