#ifndef ZEL_NFORMPRIVATE_H
#define ZEL_NFORMPRIVATE_H

#include "view/windows/compatnode.h"

class NForm;

// The layout strategy of a Form node.
class NFormPrivate : public CompatNodePrivate {
public:
    explicit NFormPrivate(Shared<Node> const& form);

protected:
    NForm* form() const;
};

// A scroll view in the window's central widget, holding the form's grid.
class NFormPrivateModern : public NFormPrivate {
public:
    using NFormPrivate::NFormPrivate;
    QWidget* createWidget() override;
    int getMode() const override { return 0; }
};

// A character-cell grid on the window's cell grid, as large as the window's
// width and height in cells.
class NFormPrivateCompat : public NFormPrivate {
public:
    using NFormPrivate::NFormPrivate;
    QWidget* createWidget() override;
    int getMode() const override { return 1; }
    // The form grid's minimum size for a window of `width` x `height` cells.
    static QSize minimumGridSize(int width, int height, double cellWidth, double cellHeight);
};

#endif
