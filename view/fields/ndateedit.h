#ifndef ZEL_NDATEEDIT_H
#define ZEL_NDATEEDIT_H

#include "view/tree/schema/auifields.h"

// The DateEdit decoration: a line edit for a date with a calendar button.
// Its adapter is an FDateEdit on a WDateEdit.
class NDateEdit : public AuiDateEdit {
public:
    NDateEdit(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
