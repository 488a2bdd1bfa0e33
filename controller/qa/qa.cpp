/*
 * Receives the "qa" calls of one connection, picks the handler for the command name from a static
 * table and leaves the answer to that handler; refusals are answered here. Handlers reach the
 * interface through getView(), which may give another program's View once a process id is set.
 * Errors travel the other way: they are appended to m_errorText, announced to the View as
 * "qa_error", then handed out and cleared by doGetErrors(). The executing flag belongs to one
 * object, while the active and raising flags are shared between objects. Once viewDeleted() has
 * dropped the connection, further commands are refused.
 */
#include "controller/qa/qa.h"

#include "controller/session/auiconnection.h"
#include "controller/frontcalls/dll.h"
#include "controller/frontcalls/functioncall.h"
#include "controller/qa/qaeventplayer.h"
#include "controller/spelling/spelldictionarymanager.h"
#include "controller/session/view.h"
#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/foundation/questionbox.h"
#include "view/actions/actionmanager.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <unistd.h>

bool QA::ms_Active = false;
// Shared by the QA objects of all connections: while one of them is raising through raiseError()
// or getView(), a raiseError() on another is dropped too.
bool QA::ms_Raising = false;
bool QA::ms_UseQtFontDialog = false;

// The View is taken once, here. With a null connection, or one without a View, m_view stays null
// and neither signal is connected. hasLiveView() and getView() ask the connection again; m_view
// serves to recognise the own View when it is deleted.
QA::QA(FunctionCall* handler, AUIConnection* connection)
    : FCExtension(handler, connection)
    , m_qaConnection(connection)
    , m_view(connection ? connection->getView() : nullptr)
{
    if (m_view) {
        connect(m_view, &View::viewDeleted, this, &QA::viewDeleted);
        connect(m_view, &View::qaError, this, &QA::raiseError);
    }
}

QA::~QA()
{
    // getRecorder() hands this static pointer out, so it must not outlive its object. The
    // comparison leaves it alone when another connection's object is recording.
    if (ms_Recorder == this)
        ms_Recorder = nullptr;
}

// ---- Dispatch ----------------------------------------------------------------------

bool QA::hasLiveView() const
{
    // Looks at the connection's own View, not at the one of the procId context: a command aimed at
    // another program still needs this connection's interface.
    View* view = m_qaConnection ? m_qaConnection->getView() : nullptr;
    if (!view || view->isApplicationEnded())
        return false;
    Shared<NUserInterface> const& root = view->getMainNode();
    // The root node can still be there while it is being taken down, so its presence alone does
    // not count as live.
    return root && !root->flags().tearDown && !root->flags().destroying;
}

// The checks run in a fixed order: live interface, no command in progress, known name, parameter
// count, replay. The first that fails decides the outcome, so "grabTableCell" with 2 parameters
// during a replay is reported for its count, not for the replay.
void QA::execute(QString const& command)
{
    // name, parameters accepted (min, max; -1 no limit), refused during a
    // replay, function
    static Command const table[] = {
        {"getAttribute", 0, -1, false, &QA::doGetAttribute},
        {"setAttribute", 0, -1, false, &QA::doSetAttribute},
        {"getToolTip", 1, 1, false, &QA::doGetToolTip},
        {"getTableAttributeById", 4, 4, false, &QA::doGetTableAttributeById},
        {"getTableColumnInfo", 4, 4, false, &QA::doGetTableColumnInfo},
        {"getTableWidgetColumnAttribute", 3, 3, false, &QA::doGetTableWidgetColumnAttribute},
        {"getTableFocusColumnRow", 2, 2, false, &QA::doGetTableFocusColumnRow},
        {"getTableCurrentRowData", 1, -1, false, &QA::doGetTableCurrentRowData},
        {"getClientObjCount", 1, 2, false, &QA::doGetClientObjCount},
        {"getClientObjTypeCount", 1, 1, false, &QA::doGetClientObjTypeCount},
        {"getFocusedWidgetName", 0, -1, false, &QA::doGetFocusedWidgetName},
        {"getFontProperty", 3, -1, false, &QA::doGetFontProperty},
        {"getMatrixInfo", 3, -1, false, &QA::doGetMatrixInfo},
        {"getStartMenuInfo", 1, -1, false, &QA::doGetStartMenuInfo},
        {"getTopMenuInfo", 1, -1, false, &QA::doGetTopMenuInfo},
        {"getFolderInfo", 2, -1, false, &QA::doGetFolderInfo},
        {"isNodeVisibleMDI", 1, 1, false, &QA::doIsNodeVisibleMDI},
        {"startQA", 0, -1, false, &QA::doStartQA},
        {"getInformation", 1, -1, false, &QA::doGetInformation},
        {"setIgnoreSettings", 1, 1, false, &QA::doSetIgnoreSettings},
        {"removeStoredSettings", 0, 0, true, &QA::doRemoveStoredSettings},
        {"removeAllPasswordsAndUsers", 0, 0, true, &QA::doRemoveAllPasswordsAndUsers},
        {"settings", 1, -1, false, &QA::doSettings},
        {"playEventList", 3, 3, false, &QA::doPlayEventList},
        {"callWidgetMethod", 0, -1, false, &QA::doCallWidgetMethod},
        {"checkTableIsHighlighted", 3, 4, false, &QA::doCheckTableIsHighlighted},
        {"checkMatrixIsHighlighted", 2, 3, false, &QA::doCheckMatrixIsHighlighted},
        {"grabTableCell", 3, 3, true, &QA::doGrabTableCell},
        {"checkWidgetBackground", 2, 2, false, &QA::doCheckWidgetBackground},
        {"getWidgetBackground", 1, 1, false, &QA::doGetWidgetBackground},
        {"getSystemColor", 3, -1, false, &QA::doGetSystemColor},
        {"feedVMEvent", 2, 2, false, &QA::doFeedVMEvent},
        {"getErrors", 0, -1, false, &QA::doGetErrors},
        {"getProcIdList", 0, -1, false, &QA::doGetProcIdList},
        {"rc_getInfo", 3, -1, false, &QA::doRcGetInfo},
        {"rc_notifyRemote", 0, -1, false, &QA::doRcNotifyRemote},
        {"rc_getNotifyProcId", 0, -1, false, &QA::doRcGetNotifyProcId},
        {"setProcId", 1, 1, false, &QA::doSetProcId},
        {"raiseProcId", 1, 1, false, &QA::doRaiseProcId},
        {"playLogfile", 1, 1, true, &QA::doPlayLogfile},
        {"terminateProcId", 1, 1, false, &QA::doTerminateProcId},
        {"chooseContextMenuItem", 1, 3, false, &QA::doChooseContextMenuItem},
        {"clickTableCell", 5, 5, false, &QA::doClickTableCell},
        {"selectTableRow", 3, 3, false, &QA::doSelectTableRow},
        {"selectTabWidgetPage", 2, 2, false, &QA::doSelectTabWidgetPage},
        {"setDragReleaseDelay", 1, 1, false, &QA::doSetDragReleaseDelay},
        {"dragTableCell", 8, 8, false, &QA::doDragTableCell},
        {"clickMatrixCell", 3, 3, false, &QA::doClickMatrixCell},
        {"clearWebkitCache", 0, -1, false, &QA::doClearWebkitCache},
        {"clearPixmapCache", 0, -1, false, &QA::doClearPixmapCache},
        {"enablePixmapCache", 1, 1, false, &QA::doEnablePixmapCache},
        {"ls", 2, 2, false, &QA::doLs},
        {"rc_record", 1, 1, false, &QA::doRcRecord},
        {"rc_getRecorderInfo", 0, -1, false, &QA::doRcGetRecorderInfo},
        {"getPid", 0, -1, false, &QA::doGetPid},
        {"getPopupMenuInfo", 0, -1, false, &QA::doGetPopupMenuInfo},
        {"rc_recordContinueAUT", 2, 2, false, &QA::doRcRecordContinueAUT},
        {"popupGroup", 1, 1, false, &QA::doPopupGroup},
        {"setRootWidget", 1, 1, false, &QA::doSetRootWidget},
        {"shortcut", 1, 2, true, &QA::doShortcut},
        {"grabWidgetToFile", 2, 2, true, &QA::doGrabWidgetToFile},
        {"pixmapcompare", 2, -1, false, &QA::doPixmapcompare},
        {"setEventDelay", 1, -1, false, &QA::doSetEventDelay},
        {"timer", 2, -1, false, &QA::doTimer},
        {"nodeRef", 2, -1, false, &QA::doNodeRef},
        {"testAssert", 1, -1, false, &QA::doTestAssert},
        {"testRaiseError", 1, -1, false, &QA::doTestRaiseError},
        {"checkMD5", 1, 1, false, &QA::doCheckMD5},
        {"updateActionFrameWidgetNames", 0, 0, false, &QA::doUpdateActionFrameWidgetNames},
        {"closeWidget", 1, 1, false, &QA::doCloseWidget},
        {"clickOnSpinWidget", 2, 2, false, &QA::doClickOnSpinWidget},
        {"resizeTableColumn", 4, 4, false, &QA::doResizeTableColumn},
        {"moveTableColumn", 4, 4, false, &QA::doMoveTableColumn},
        {"moveToolBar", 2, 2, false, &QA::doMoveToolBar},
        {"moveDockWidget", 2, 2, false, &QA::doMoveDockWidget},
        {"isQActionIconNull", 1, 1, false, &QA::doIsQActionIconNull},
        {"moveSplitter", 3, 3, false, &QA::doMoveSplitter},
        {"getExtensionData", 1, 1, false, &QA::doGetExtensionData},
        {"clearExtensionData", 0, -1, false, &QA::doClearExtensionData},
        {"deleteCustomDicFiles", 0, -1, true, &QA::doDeleteCustomDicFiles},
        {"getCustomDicFileContent", 1, 1, false, &QA::doGetCustomDicFileContent},
        {"setCustomDicFileContent", 2, 2, true, &QA::doSetCustomDicFileContent},
        {"clearDictionaryCache", 0, -1, false, &QA::doClearDictionaryCache},
        {"setSlowDownFT", 1, 1, false, &QA::doSetSlowDownFT},
        {"monitorMessageBox", 3, -1, false, &QA::doMonitorMessageBox},
        {"getTerminalProperty", 3, -1, true, &QA::doGetTerminalProperty},
        {"ensureMonitorVisible", 0, -1, false, &QA::doEnsureMonitorVisible},
        {"setIgnoreBIQComponentUrl", 1, 1, false, &QA::doSetIgnoreBIQComponentUrl},
        {"getWinId", 1, 1, false, &QA::doGetWinId},
        {"setMonitorProxy", 1, 2, false, &QA::doSetMonitorProxy},
        {"setHTTPRetry", 1, 1, false, &QA::doSetHTTPRetry},
        {"setHTTPRetryScheme", 0, 1, false, &QA::doSetHTTPRetryScheme},
        {"getOrSetLoggingVariable", 2, -1, false, &QA::doGetOrSetLoggingVariable},
        {"cleanup", 0, -1, false, &QA::doCleanup},
        {"setMonitorExitAfterLastConnectionClosed", 1, 1, false, &QA::doSetMonitorExitAfterLastConnectionClosed},
        {"setAlwaysAcceptHostKey", 1, 1, true, &QA::doSetAlwaysAcceptHostKey},
        {"setNativeEvents", 1, 1, false, &QA::doSetNativeEvents},
    };

    if (!hasLiveView()) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call qa.%1: the program has no live interface").arg(command));
        // Same status as for an unknown name; the log line tells the two cases apart.
        sendResult(UnknownFunction);
        return;
    }
    // Still set when a running handler has led back into execute() on this object. The flag is a
    // member, so commands of different connections do not collide here.
    if (m_executing)
        fatal(QStringLiteral("nested QA call"));
    // From here on each branch has to reach the reset at the end: an early return would leave the
    // flag set, and the next call would end the process as nested.
    m_executing = true;
    // Stays null when no row matches. The handler is later called through the row's run pointer
    // without a test, so a row in the table has to name a function.
    Command const* found = nullptr;
    for (Command const& entry : table) {
        if (command == QLatin1String(entry.name)) {
            found = &entry;
            break;
        }
    }
    // Counted before anything is answered, because an answer releases the call together with its
    // parameters.
    int const passed = getChildren().size();
    if (!found) {
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("Unknown front-end function qa.%1").arg(command));
        sendResult(UnknownFunction);
    } else if (passed < found->minCount || (found->maxCount >= 0 && passed > found->maxCount)) {
        // The wording follows the row: 8 and 8 give "8", 2 and -1 give "2 or more", 1 and 3 give
        // "1 to 3". "dragTableCell" with 7 parameters thus logs "7 parameters passed, 8 expected".
        QString const expected = found->minCount == found->maxCount ? QString::number(found->minCount)
            : found->maxCount < 0 ? QStringLiteral("%1 or more").arg(found->minCount)
                                  : QStringLiteral("%1 to %2").arg(found->minCount).arg(found->maxCount);
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call qa.%1: %2 parameters passed, %3 expected").arg(command).arg(passed).arg(expected));
        sendResult(Failure);
    } else if (found->refusedInReplay && m_qaConnection->isReplay()) {
        // The condition above uses m_qaConnection without a null test because hasLiveView() is
        // false without a connection.
        writeLog(LogMessage::Comment, LogMessage::Important,
                 QStringLiteral("Front-end call qa.%1 not executed while a protocol log is replayed").arg(command));
        sendResult(Failure);
    } else {
        (this->*found->run)();
    }
    m_executing = false;
}

// ---- The commands of the dispatch itself ---------------------------------------------

void QA::doStartQA()
{
    // The process flag keeps fatal() from showing its box; the mark on the View makes
    // staticRaiseError() include that View's connection. With a procId context set, the other
    // program's View is marked, not the caller's.
    ms_Active = true;
    if (View* view = getView())
        view->setQAActive(true);
    sendResult(Success);
}

void QA::doGetPid()
{
    startResult(Success);
    // applicationPid() returns a 64-bit value, narrowed here for the integer result.
    addReturnInteger(1, false, int(QCoreApplication::applicationPid()));
    endResult();
}

void QA::doClearExtensionData()
{
    DLL::QA_clear_data();
    sendResult(Success);
}

void QA::doClearDictionaryCache()
{
    SpellDictionaryManager::clear();
    sendResult(Success);
}

// ---- Errors and checks of the test program -------------------------------------------

// Fetching the errors ends the state in which every attribute answer is -3.
// The player's errors are raised here too: a text the two hold alike is
// answered once.
void QA::doGetErrors()
{
    QString text = m_errorText;
    if (QAEventPlayer* player = QAEventPlayer::existing()) {
        QString const played = player->getErrors();
        // With "A" held here and "B" by the player the answer is "AB"; with "A" in both it is "A".
        // No separator is put between them.
        if (played != text)
            text += played;
        player->clearErrors();
    }
    // Fetching empties both stores, so a second call with nothing raised in between finds no text.
    // The string is then null, which the answer passes on as its own flag.
    m_errorText = QString();
    startResult(Success);
    addReturnString(1, text.isNull(), text);
    endResult();
}

void QA::doTestAssert()
{
    sendResult(Success);
}

void QA::doTestRaiseError()
{
    // The parameter is read and the error raised before the answer, since answering releases the
    // call. The text goes to all connections under test, not just to this one.
    staticRaiseError(getParamValue(0));
    sendResult(Success);
}

// The entries of a folder on the client's machine matching a name filter,
// "." and ".." included, by name regardless of case; none for a missing one.
void QA::doLs()
{
    // Sorting and the omission of hidden entries come from QDir's defaults. An empty filter
    // matches all names, and an empty folder name means the current directory.
    QStringList const names = QDir(getParamValue(0), getParamValue(1)).entryList();
    startResult(Success);
    addReturnString(1, false, names.join(QLatin1Char('\n')));
    endResult();
}

// ---- The View of the commands and errors -----------------------------------------------

View* QA::getView()
{
    View* own = m_qaConnection ? m_qaConnection->getView() : nullptr;
    if (m_procIdContext.isNull())
        return own;
    // A process id that is no longer registered yields null here and falls through to the error
    // below.
    if (View* view = View::ms_ViewsProcId.value(m_procIdContext))
        return view;
    QString const text = QStringLiteral("procId %1 invalid for getting a View!").arg(m_procIdContext);
    // When raiseError() is the caller the guard is already set: the stale id is then dropped
    // without an error of its own, and the caller's text goes to the own View.
    if (!ms_Raising) {
        ms_Raising = true;
        raiseErrorInView(own, text);
        ms_Raising = false;
    }
    // Forgetting the id means a stale one is reported once; later commands work on the own View
    // again.
    m_procIdContext = QString();
    return own;
}

void QA::raiseErrorInView(View* view, QString const& text, bool endsInput)
{
    // Appended before the View is tested, so the text can still be fetched when there is no View
    // to notify.
    m_errorText += text;
    if (!view)
        return;
    if (endsInput)
        view->setQAErrorRaised();
    // The connection is null once viewDeleted() has run; the error is then announced without a log
    // line.
    if (m_qaConnection)
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("QA error: %1").arg(text));
    view->getActionManager()->performAction(QStringLiteral("qa_error"), -1);
}

void QA::raiseError(QString const& err, bool endsInput)
{
    // Performing "qa_error" can cause further errors; without this guard they would raise each
    // other endlessly. A dropped error does not reach m_errorText either.
    if (ms_Raising)
        return;
    ms_Raising = true;
    // getView() has to run with the guard set, so that a stale procId does not raise a second
    // error inside this one.
    raiseErrorInView(getView(), err, endsInput);
    ms_Raising = false;
}

void QA::staticRaiseError(QString const& text)
{
    QList<AUIConnection*> connections;
    AUIConnection::getConnections(connections);
    for (AUIConnection* connection : qAsConst(connections)) {
        View* view = connection->getView();
        QA* qa = connection->getQA();
        // Goes to the connection's own View whatever its procId context, and bypasses ms_Raising,
        // so the text is delivered even while another error is being raised. The default endsInput
        // marks the View.
        if (view && qa && (view->isQAActive() || view->getProgramType() == View::QARemoteController))
            qa->raiseErrorInView(view, text);
    }
}

void QA::viewDeleted(View const* view)
{
    // Reads the process id from the View, so the signal must come while the View can still answer.
    // Another program's View clears just the context and leaves this object working.
    if (!m_procIdContext.isNull() && view->getProcId() == m_procIdContext)
        m_procIdContext = QString();
    if (view != m_view)
        return;
    m_qaConnection = nullptr;
    m_view = nullptr;
    // The running handler may still hold pointers into the deleted View, so the process ends
    // instead of returning to it.
    if (m_executing)
        fatal(QStringLiteral("view deleted while QA call"));
}

// The test harness reads the file after the process is gone; nothing else
// may run (destructors of a half-torn session included), hence _exit.
void QA::fatal(QString const& text)
{
    // The box waits for an answer, which would hold up an unattended test run; an active QA
    // therefore gets the file alone.
    if (!ms_Active) {
        QuestionBox::Question question;
        question.title = QStringLiteral("QA Error");
        question.text = text;
        question.icon = QMessageBox::Critical;
        question.buttons = QMessageBox::Ok;
        QuestionBox::askAndWait(question);
    }
    // A relative name, so the file lands in the current directory and replaces an earlier one. If
    // it cannot be opened, the process still ends with status 1.
    QFile file(QStringLiteral("zel.zelerror"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream out(&file);
        out << text << '\n';
        // The stream's buffer must go into the file object first, then that object's buffer to the
        // system. _exit() skips the destructor of `file`, so nothing would write the text later.
        out.flush();
        file.flush();
    }
    ::_exit(1);
}

#include "moc_qa.cpp"
