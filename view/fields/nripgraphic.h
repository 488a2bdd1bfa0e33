#ifndef ZEL_NRIPGRAPHIC_H
#define ZEL_NRIPGRAPHIC_H

#include "view/tree/schema/auifields.h"

#include <QPoint>

// One box-drawing character of a traditional screen (a corner, a horizontal
// or a vertical line), drawn without an adapter: an outer frame of one
// character cell clips an inner frame of 3x3 cells whose one-line border is
// moved so that only the wanted piece crosses the cell. Neighbouring cells
// join into lines and boxes.
class NRipGraphic : public AuiRipGraphic {
public:
    NRipGraphic(View* view, Shared<Node> const& parent, int id);

    // One grid cell unless the runtime sent a size.
    void init() override;
    void createWidget() override;

    // Where the inner frame stands in a cell of w x h pixels for a piece
    // ("ul", "ur", "bl", "br", "ho", "ve"; any other text stays at 0, 0):
    // its border lines fall on the cell's middle column and row.
    static QPoint innerFramePosition(QString const& type, int w, int h);
};

#endif
