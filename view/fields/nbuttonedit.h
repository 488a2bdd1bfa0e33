#ifndef ZEL_NBUTTONEDIT_H
#define ZEL_NBUTTONEDIT_H

#include "view/tree/schema/auifields.h"

// The ButtonEdit decoration: a line edit with a button that triggers the
// decoration's action. Its adapter is an FButtonEdit on a WButtonEdit.
class NButtonEdit : public AuiButtonEdit {
public:
    NButtonEdit(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
    // The decoration is a view of its action: the action manager sets its
    // "_Active", which enables the button.
    void createWidget() override;
    void destroy() override;
};

#endif
