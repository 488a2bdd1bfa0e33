#ifndef ZEL_NTIMEEDIT_H
#define ZEL_NTIMEEDIT_H

#include "view/tree/schema/auifields.h"

// The TimeEdit decoration: a time of day. Its adapter is an FTimeEdit on a
// WTimeEdit.
class NTimeEdit : public AuiTimeEdit {
public:
    NTimeEdit(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
    // The width of "00:00:00", whatever the width in characters.
    int getDefaultPixelWidth(QFontMetrics const& metrics, int length) const override;
};

#endif
