#ifndef ZEL_FCFORMEDIT_H
#define ZEL_FCFORMEDIT_H

#include "controller/frontcalls/fcextension.h"
#include "view/tools/formeditor.h"
#include "view/tree/node.h"

#include <QPointer>

class NWindow;

// The "formedit" front-end call module, through which a form-editor program
// makes the forms of a window editable and asks which node was clicked.
class FCFormEdit : public FCExtension {
    Q_OBJECT
public:
    FCFormEdit(FunctionCall* handler, AUIConnection* connection);

    void execute(QString const& function) override;

    // Installs the window's click filter on the application (made on first
    // use) or deletes it.
    void setFormsEditable(Shared<NWindow> const& window, bool editable);
    FormEditor* getFormEditor() const { return m_formEditor; }

private:
    void doSetFormsEditable();
    void doGetClickedNode();

    // Owned by its Window node: it goes with the window.
    QPointer<FormEditor> m_formEditor;
};

#endif
