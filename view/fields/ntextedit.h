#ifndef ZEL_NTEXTEDIT_H
#define ZEL_NTEXTEDIT_H

#include "view/tree/schema/auifields.h"

// The TextEdit decoration: a multi-line field, plain or rich. It stretches
// with its container as "stretch" says ("none" unless sent) and defaults to
// a vertical scroll bar, Return inserted and Tab left to the runtime. Its
// adapter is an FTextEdit.
class NTextEdit : public AuiTextEdit {
public:
    NTextEdit(View* view, Shared<Node> const& parent, int id);

    // A TextEdit removed while its field lives goes silently.
    void destroy() override;
    void getNodeStretch(StretchPolicy& x, StretchPolicy& y) override;
    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
