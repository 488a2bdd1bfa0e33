#ifndef ZEL_NBOX_H
#define ZEL_NBOX_H

#include "view/tree/schema/auilayout.h"

// A row of children. Without gridWidth or gridHeight it spans one cell; a
// row holding a spacer takes its parent's font.
class NHBox : public AuiHBox {
public:
    NHBox(View* view, Shared<Node> const& parent, int id);

    void init() override;
    QFont getFontForWidget() const override;
    int getAdjustedWidth() const override { return adjustedWidth(); }
    int getAdjustedHeight() const override { return adjustedHeight(); }
    bool hasTransparentBackground() const override { return true; }
    void createWidget() override;
};

// A column of children; it spans at least the rows of its children.
class NVBox : public AuiVBox {
public:
    NVBox(View* view, Shared<Node> const& parent, int id);

    int getAUIGridHeight() const override;
    int getAdjustedWidth() const override { return adjustedWidth(); }
    int getAdjustedHeight() const override { return adjustedHeight(); }
    bool hasTransparentBackground() const override { return true; }
    void createWidget() override;
};

#endif
