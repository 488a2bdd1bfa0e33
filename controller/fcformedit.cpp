/*
 * Answers two form-editing calls without touching a form: one logs an error and fails, the other
 * reports a fixed value as a success.
 */
#include "controller/fcformedit.h"

#include "exe-monitor/foundation/logmessage.h"

FCFormEdit::FCFormEdit(FunctionCall* handler, AUIConnection* connection)
    : FCExtension(handler, connection)
{
}

void FCFormEdit::execute(QString const& function)
{
    // Neither function acts outside the client, so both give the same answers while a protocol log
    // is replayed.
    static Function<FCFormEdit> const table[] = {
        {"setformseditable", 2, false, &FCFormEdit::doSetFormsEditable},
        {"getclickednode", 0, false, &FCFormEdit::doGetClickedNode},
    };
    dispatch(this, table, function);
}

void FCFormEdit::doSetFormsEditable()
{
    writeLog(LogMessage::Error, LogMessage::Important,
             QStringLiteral("formedit.setformseditable: form editing is not available in this client"));
    sendResult(Failure);
}

// Without a form editor no node has been clicked.
void FCFormEdit::doGetClickedNode()
{
    startResult(Success);
    // The -1 goes out as a non-null integer under status Success.
    addReturnInteger(1, false, -1);
    endResult();
}
