/*
 * Routes one front-end call at a time to the module that serves it and passes the answer back to
 * the view. newFunction stores the call node and picks the module by name; answer releases that
 * node and queues the text as an event. The stored node links the two, so it must be set before a
 * module runs, as a module may answer from within execute.
 */
#include "controller/frontcalls/functioncall.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/frontcalls/dll.h"
#include "controller/frontcalls/fcdebugger.h"
#include "controller/frontcalls/fcformedit.h"
#include "controller/frontcalls/fcstandard.h"
#include "controller/qa/qa.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/logmessage.h"
#include "view/tree/names.h"

FunctionCall::FunctionCall(AUIConnection* connection, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_standard(new FCStandard(this, connection))
    , m_debugger(new FCDebugger(this, connection))
    , m_formEdit(new FCFormEdit(this, connection))
    , m_qa(new QA(this, connection))
    , m_extensions(new DLL(this, connection))
{
}

FunctionCall::~FunctionCall() = default;

void FunctionCall::newFunction(Shared<Node> const& call)
{
    if (!call)
        return;
    m_current = call;
    QString const module = call->getAttribute(NAttr::ModuleName);
    QString const function = call->getAttribute(NAttr::Name);
    bool const isSystem = call->getAttribute(NAttr::IsSystem).toInt() != 0;
    m_connection->writeLog(LogMessage::FrontEnd, LogMessage::Detail,
                           QStringLiteral("Front-end call %1.%2 with %3 parameters")
                               .arg(module, function)
                               .arg(call->getChildren().size()));
    // A system call to "qa" matches none of the later names either, so it ends at the extension
    // libraries.
    if (!isSystem && module == QLatin1String("qa"))
        m_qa->execute(function);
    else if (module == QLatin1String("standard"))
        m_standard->execute(function);
    else if (module == QLatin1String("debugger"))
        m_debugger->execute(function);
    else if (module == QLatin1String("formedit"))
        m_formEdit->execute(function);
    else
        m_extensions->execute(function);
}

void FunctionCall::answer(QString const& text)
{
    // The call is released before anything else, so it does not linger when the view is gone or
    // the session has ended.
    Shared<Node> const call = m_current;
    m_current.reset();
    View* view = m_connection->getView();
    if (!view || m_connection->isEnded())
        return;
    // Clears the view's node only if it is still this call; a newer one must stay.
    if (call && view->getFunctionCallNode() == call)
        view->setFunctionCallNode(Shared<Node>());
    view->getControllerUI()->addFunctionCallEvent(text);
}

#include "moc_functioncall.cpp"
