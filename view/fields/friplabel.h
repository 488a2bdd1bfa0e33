#ifndef ZEL_FRIPLABEL_H
#define ZEL_FRIPLABEL_H

#include "view/fields/fwidget.h"

class WLabel;

// The adapter of a RipLABEL: a WLabel showing the value unchanged, aligned
// right for "justify" "right" and left otherwise. It sends nothing.
class FRipLABEL : public FWidget {
    Q_OBJECT
public:
    FRipLABEL(View* view, Shared<FormElement> const& holder, Shared<Decoration> const& decoration, QWidget* parent);

    void updateAttribute(char const* name, QString const& value) override;

private:
    WLabel* label() const;
};

#endif
