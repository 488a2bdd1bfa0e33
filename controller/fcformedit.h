#ifndef ZEL_FCFORMEDIT_H
#define ZEL_FCFORMEDIT_H

#include "controller/fcextension.h"

// The "formedit" front-end call module, through which a form-editor program
// makes the forms of a window editable and asks which node was clicked.
// Form editing itself (the application-wide press filter) is not part of
// this client yet: "setformseditable" fails and "getclickednode" answers
// that no node was clicked.
class FCFormEdit : public FCExtension {
    Q_OBJECT
public:
    FCFormEdit(FunctionCall* handler, AUIConnection* connection);

    void execute(QString const& function) override;

private:
    void doSetFormsEditable();
    void doGetClickedNode();
};

#endif
