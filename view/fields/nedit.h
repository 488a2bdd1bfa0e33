#ifndef ZEL_NEDIT_H
#define ZEL_NEDIT_H

#include "view/tree/schema/auifields.h"

// The Edit decoration: the ordinary one-line input field. A FormField
// adopts it as its decoration; its adapter is an FEdit on a WLineEdit, which
// reads the picture, shift and autoNext from here.
class NEdit : public AuiEdit {
public:
    NEdit(View* view, Shared<Node> const& parent, int id);

    FWidget* renderOneElement(Shared<FormElement> const& holder, QWidget* parent) override;
};

#endif
