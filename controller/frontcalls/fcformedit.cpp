/*
 * Turns form editing on and off for one window at a time and reports the clicked node. execute
 * picks the handler by function name; doSetFormsEditable checks the id and the switch before
 * setFormsEditable makes, installs or deletes the FormEditor, and doGetClickedNode asks that same
 * editor. The editor is the state they share, so a click can be read only while it exists.
 */
#include "controller/frontcalls/fcformedit.h"

#include "controller/session/auiconnection.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/logmessage.h"
#include "view/tools/formeditor.h"
#include "view/tree/names.h"
#include "view/windows/nwindow.h"

#include <QApplication>

FCFormEdit::FCFormEdit(FunctionCall* handler, AUIConnection* connection)
    : FCExtension(handler, connection)
{
}

void FCFormEdit::execute(QString const& function)
{
    static Function<FCFormEdit> const table[] = {
        {"setformseditable", 2, false, &FCFormEdit::doSetFormsEditable},
        {"getclickednode", 0, false, &FCFormEdit::doGetClickedNode},
    };
    dispatch(this, table, function);
}

void FCFormEdit::setFormsEditable(Shared<NWindow> const& window, bool editable)
{
    // The filter takes the presses of one window: another window's filter
    // is replaced rather than left acting on the first window.
    if (m_formEditor && m_formEditor->parent() != window.data()) {
        delete m_formEditor;
        m_formEditor = nullptr;
    }
    if (!m_formEditor)
        m_formEditor = new FormEditor(window.data(), window->getView(), window->getMainWidget());
    // Removing a filter that is not installed does nothing, so this can run on a new editor and on
    // one already in use.
    qApp->removeEventFilter(m_formEditor);
    // Deleting the editor in the other branch also empties the QPointer, so the next call makes a
    // new one.
    if (editable)
        qApp->installEventFilter(m_formEditor);
    else
        delete m_formEditor;
}

// Parameters: the Window node's id and the switch (0 off, else on).
void FCFormEdit::doSetFormsEditable()
{
    View* const view = getConnection() ? getConnection()->getView() : nullptr;
    bool idOk = false;
    bool switchOk = false;
    int const id = getParamValue(0).toInt(&idOk);
    int const on = getParamValue(1).toInt(&switchOk);
    // A missing view or an id that is no number gives a null node, which the failure branch below
    // answers.
    Shared<Node> const node = view && idOk ? view->getNode(id) : Shared<Node>();
    Shared<NWindow> const window
        = node && node->getTag() == NName::NodeWindow ? Shared<NWindow>(node) : Shared<NWindow>();
    if (!window || !switchOk || !window->getMainWidget()) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("formedit.setformseditable: %1 is no window with widgets, or %2 is no switch")
                     .arg(getParamValue(0), getParamValue(1)));
        sendResult(Failure);
        return;
    }
    setFormsEditable(window, on != 0);
    sendResult(Success);
}

void FCFormEdit::doGetClickedNode()
{
    Shared<Node> const clicked = m_formEditor ? m_formEditor->getClickedNode() : Shared<Node>();
    startResult(Success);
    // -1 stands for no clicked node, also when there is no editor.
    addReturnInteger(1, false, clicked ? clicked->getId() : -1);
    endResult();
}

#include "moc_fcformedit.cpp"
