/*
 * Answers calls that read or switch the debug mode kept by Diagnostics, or write a line to the
 * log. The dispatch table has the parameter count checked first, so parameter 0 exists where it is
 * read.
 */
#include "controller/frontcalls/fcdebugger.h"

#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/foundation/diagnostics.h"

FCDebugger::FCDebugger(FunctionCall* handler, AUIConnection* connection)
    : FCExtension(handler, connection)
{
}

void FCDebugger::execute(QString const& function)
{
    static Function<FCDebugger> const table[] = {
        {"getdebug", 0, false, &FCDebugger::doGetDebug},
        {"setdebug", 1, false, &FCDebugger::doSetDebug},
        {"log", 1, false, &FCDebugger::doLog},
    };
    dispatch(this, table, function);
}

void FCDebugger::doGetDebug()
{
    startResult(Success);
    addReturnInteger(1, false, Diagnostics::isDebug() ? 1 : 0);
    endResult();
}

void FCDebugger::doSetDebug()
{
    // Text that is not an integer converts to 0: "1" or " 2 " turns debugging on, "0" or "true"
    // turns it off.
    Diagnostics::setDebug(getParamValue(0).trimmed().toInt() != 0);
    sendResult(Success);
}

void FCDebugger::doLog()
{
    writeLog(LogMessage::Comment, LogMessage::Important, getParamValue(0));
    sendResult(Success);
}

#include "moc_fcdebugger.cpp"
