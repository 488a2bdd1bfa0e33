/*
 * Answers the qa front-end calls of a test program. QA::execute finds the command in a table,
 * checks it and runs its member function, which sends the result itself. Errors gather as text in
 * m_errorText, whether raised by a View, by a command or for every testing session at once, and
 * stay there until doGetErrors fetches them. Commands and errors reach their View through getView,
 * which prefers the one named by m_procIdContext to the connection's own. m_executing and
 * ms_Raising guard against nested calls and errors raised inside errors; a nested call, or losing
 * the own View during a call, ends the process through fatal.
 */
#include "controller/qa.h"

#include "controller/auiconnection.h"
#include "controller/dll.h"
#include "controller/functioncall.h"
#include "controller/qaeventplayer.h"
#include "controller/spelldictionarymanager.h"
#include "controller/view.h"
#include "exe-monitor/foundation/logmessage.h"
#include "exe-monitor/foundation/questionbox.h"
#include "view/actionmanager.h"
#include "view/nuserinterface.h"
#include "view/nwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <unistd.h>

// Shared by all QA objects of the process: startQA on one connection also keeps fatal from opening
// its message box for the others.
bool QA::ms_Active = false;
// Set while raiseError or getView reports an error. Since raiseError calls getView and getView can
// report an error itself, the flag is what ends that circle.
bool QA::ms_Raising = false;
bool QA::ms_UseQtFontDialog = false;

QA::QA(FunctionCall* handler, AUIConnection* connection)
    : FCExtension(handler, connection)
    , m_qaConnection(connection)
    , m_view(connection ? connection->getView() : nullptr)
{
    // A QA without a connection or View gets no signals. m_view is kept beside the connection so
    // that viewDeleted can tell the own View from another one.
    if (m_view) {
        connect(m_view, &View::viewDeleted, this, &QA::viewDeleted);
        connect(m_view, &View::qaError, this, &QA::raiseError);
    }
}

QA::~QA() = default;

// ---- Dispatch ----------------------------------------------------------------------

bool QA::hasLiveView() const
{
    // m_qaConnection is null once the own View is deleted. An interface whose root node is being
    // torn down or destroyed counts as gone, although the View itself still exists.
    View* view = m_qaConnection ? m_qaConnection->getView() : nullptr;
    if (!view || view->isApplicationEnded())
        return false;
    Shared<NUserInterface> const& root = view->getMainNode();
    return root && !root->flags().tearDown && !root->flags().destroying;
}

// The checks run in a fixed order, and the first that fails decides the answer: live interface,
// nesting, name, parameter count, replay, missing function. For example, getToolTip takes exactly
// one parameter: with two it answers Failure because of the count, with one it gets as far as the
// null function and answers UnknownFunction.
void QA::execute(QString const& command)
{
    // name, parameters accepted (min, max; -1 no limit), refused during a
    // replay, function (null: not part of this client yet)
    static Command const table[] = {
        {"getAttribute", 0, -1, false, &QA::doGetAttribute},
        {"setAttribute", 0, -1, false, &QA::doSetAttribute},
        {"getToolTip", 1, 1, false, nullptr},
        {"getTableAttributeById", 4, 4, false, nullptr},
        {"getTableColumnInfo", 4, 4, false, nullptr},
        {"getTableWidgetColumnAttribute", 3, 3, false, nullptr},
        {"getTableFocusColumnRow", 2, 2, false, nullptr},
        {"getTableCurrentRowData", 1, -1, false, nullptr},
        {"getClientObjCount", 1, 2, false, nullptr},
        {"getClientObjTypeCount", 1, 1, false, nullptr},
        {"getFocusedWidgetName", 0, -1, false, nullptr},
        {"getFontProperty", 3, -1, false, nullptr},
        {"getMatrixInfo", 3, -1, false, nullptr},
        {"getStartMenuInfo", 1, -1, false, nullptr},
        {"getTopMenuInfo", 1, -1, false, nullptr},
        {"getFolderInfo", 2, -1, false, nullptr},
        {"isNodeVisibleMDI", 1, 1, false, nullptr},
        {"startQA", 0, -1, false, &QA::doStartQA},
        {"getInformation", 1, -1, false, nullptr},
        {"setIgnoreSettings", 1, 1, false, nullptr},
        {"removeStoredSettings", 0, 0, true, nullptr},
        {"removeAllPasswordsAndUsers", 0, 0, true, nullptr},
        {"settings", 1, -1, false, nullptr},
        {"playEventList", 3, 3, false, &QA::doPlayEventList},
        {"callWidgetMethod", 0, -1, false, nullptr},
        {"checkTableIsHighlighted", 3, 4, false, nullptr},
        {"checkMatrixIsHighlighted", 2, 3, false, nullptr},
        {"grabTableCell", 3, 3, true, nullptr},
        {"checkWidgetBackground", 2, 2, false, nullptr},
        {"getWidgetBackground", 1, 1, false, nullptr},
        {"getSystemColor", 3, -1, false, nullptr},
        {"feedVMEvent", 2, 2, false, &QA::doFeedVMEvent},
        {"getErrors", 0, -1, false, &QA::doGetErrors},
        {"getProcIdList", 0, -1, false, nullptr},
        {"rc_getInfo", 3, -1, false, &QA::doRcGetInfo},
        {"rc_notifyRemote", 0, -1, false, nullptr},
        {"rc_getNotifyProcId", 0, -1, false, nullptr},
        {"setProcId", 1, 1, false, nullptr},
        {"raiseProcId", 1, 1, false, nullptr},
        {"playLogfile", 1, 1, true, nullptr},
        {"terminateProcId", 1, 1, false, nullptr},
        {"chooseContextMenuItem", 1, 3, false, nullptr},
        {"clickTableCell", 5, 5, false, nullptr},
        {"selectTableRow", 3, 3, false, nullptr},
        {"selectTabWidgetPage", 2, 2, false, nullptr},
        {"setDragReleaseDelay", 1, 1, false, &QA::doSetDragReleaseDelay},
        {"dragTableCell", 8, 8, false, nullptr},
        {"clickMatrixCell", 3, 3, false, nullptr},
        {"clearWebkitCache", 0, -1, false, nullptr},
        {"clearPixmapCache", 0, -1, false, nullptr},
        {"enablePixmapCache", 1, 1, false, nullptr},
        {"ls", 2, 2, false, &QA::doLs},
        {"rc_record", 1, 1, false, nullptr},
        {"rc_getRecorderInfo", 0, -1, false, nullptr},
        {"getPid", 0, -1, false, &QA::doGetPid},
        {"getPopupMenuInfo", 0, -1, false, nullptr},
        {"rc_recordContinueAUT", 2, 2, false, nullptr},
        {"popupGroup", 1, 1, false, nullptr},
        {"setRootWidget", 1, 1, false, &QA::doSetRootWidget},
        {"shortcut", 1, 2, true, nullptr},
        {"grabWidgetToFile", 2, 2, true, nullptr},
        {"pixmapcompare", 2, -1, false, nullptr},
        {"setEventDelay", 1, -1, false, &QA::doSetEventDelay},
        {"timer", 2, -1, false, &QA::doTimer},
        {"nodeRef", 2, -1, false, &QA::doNodeRef},
        {"testAssert", 1, -1, false, &QA::doTestAssert},
        {"testRaiseError", 1, -1, false, &QA::doTestRaiseError},
        {"checkMD5", 1, 1, false, nullptr},
        {"updateActionFrameWidgetNames", 0, 0, false, nullptr},
        {"closeWidget", 1, 1, false, nullptr},
        {"clickOnSpinWidget", 2, 2, false, nullptr},
        {"resizeTableColumn", 4, 4, false, nullptr},
        {"moveTableColumn", 4, 4, false, nullptr},
        {"moveToolBar", 2, 2, false, nullptr},
        {"moveDockWidget", 2, 2, false, nullptr},
        {"isQActionIconNull", 1, 1, false, nullptr},
        {"moveSplitter", 3, 3, false, nullptr},
        {"getExtensionData", 1, 1, false, nullptr},
        {"clearExtensionData", 0, -1, false, &QA::doClearExtensionData},
        {"deleteCustomDicFiles", 0, -1, true, nullptr},
        {"getCustomDicFileContent", 1, 1, false, nullptr},
        {"setCustomDicFileContent", 2, 2, true, nullptr},
        {"clearDictionaryCache", 0, -1, false, &QA::doClearDictionaryCache},
        {"setSlowDownFT", 1, 1, false, nullptr},
        {"monitorMessageBox", 3, -1, false, nullptr},
        {"getTerminalProperty", 3, -1, true, nullptr},
        {"ensureMonitorVisible", 0, -1, false, nullptr},
        {"setIgnoreBIQComponentUrl", 1, 1, false, nullptr},
        {"getWinId", 1, 1, false, nullptr},
        {"setMonitorProxy", 1, 2, false, nullptr},
        {"setHTTPRetry", 1, 1, false, nullptr},
        {"setHTTPRetryScheme", 0, 1, false, nullptr},
        {"getOrSetLoggingVariable", 2, -1, false, nullptr},
        {"cleanup", 0, -1, false, nullptr},
        {"setMonitorExitAfterLastConnectionClosed", 1, 1, false, nullptr},
        {"setAlwaysAcceptHostKey", 1, 1, true, nullptr},
        {"setNativeEvents", 1, 1, false, nullptr},
    };

    // Comes before m_executing is touched, so this early return has no flag to reset.
    if (!hasLiveView()) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call qa.%1: the program has no live interface").arg(command));
        sendResult(UnknownFunction);
        return;
    }
    // Reached when a command lets another qa call in before it has returned. fatal ends the
    // process, so the outer call's state is never overwritten.
    if (m_executing)
        fatal(QStringLiteral("nested QA call"));
    m_executing = true;
    Command const* found = nullptr;
    // The name must match exactly, case included, and the first matching entry wins.
    for (Command const& entry : table) {
        if (command == QLatin1String(entry.name)) {
            found = &entry;
            break;
        }
    }
    int const passed = getChildren().size();
    if (!found) {
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("Unknown front-end function qa.%1").arg(command));
        sendResult(UnknownFunction);
    } else if (passed < found->minCount || (found->maxCount >= 0 && passed > found->maxCount)) {
        // Gives "5" for clickTableCell (5, 5), "3 or more" for getFontProperty (3, -1) and "1 to
        // 3" for chooseContextMenuItem (1, 3).
        QString const expected = found->minCount == found->maxCount ? QString::number(found->minCount)
            : found->maxCount < 0 ? QStringLiteral("%1 or more").arg(found->minCount)
                                  : QStringLiteral("%1 to %2").arg(found->minCount).arg(found->maxCount);
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call qa.%1: %2 parameters passed, %3 expected").arg(command).arg(passed).arg(expected));
        sendResult(Failure);
    } else if (found->refusedInReplay && m_qaConnection->isReplay()) {
        writeLog(LogMessage::Comment, LogMessage::Important,
                 QStringLiteral("Front-end call qa.%1 not executed while a protocol log is replayed").arg(command));
        sendResult(Failure);
    } else if (!found->run) {
        writeLog(LogMessage::Error, LogMessage::Important,
                 QStringLiteral("Front-end call qa.%1: the command is not available in this client").arg(command));
        sendResult(UnknownFunction);
    } else {
        (this->*found->run)();
    }
    // Each branch above ends up here, so a command has to return normally: leaving by an exception
    // would keep the flag set and make the next call fatal.
    m_executing = false;
}

// ---- The commands of the dispatch itself ---------------------------------------------

void QA::doStartQA()
{
    ms_Active = true;
    // The process-wide flag alone is not enough: staticRaiseError asks each View for its own
    // state. With a procId context set, the View marked here is the one of that procId.
    if (View* view = getView())
        view->setQAActive(true);
    sendResult(Success);
}

void QA::doGetPid()
{
    // A result with values is built between startResult and endResult; sendResult is the short
    // form for a bare status.
    startResult(Success);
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
    // Null when no player exists; the call's own errors are then the whole answer.
    if (QAEventPlayer* player = QAEventPlayer::existing()) {
        QString const played = player->getErrors();
        // Whole texts are compared: "A" and "A" give "A", while "A" and "B" give "AB", with no
        // separator.
        if (played != text)
            text += played;
        // Cleared along with m_errorText, otherwise the next fetch would answer the player's
        // errors again.
        player->clearErrors();
    }
    // Null rather than merely empty: the null flag of the next answer is taken from it, which is
    // how a fetch without errors shows.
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
    // Takes the static way, so the text reaches the QA of every connection under test and not just
    // this one. Success is answered even if no View qualifies.
    staticRaiseError(getParamValue(0));
    sendResult(Success);
}

// The entries of a folder on the client's machine matching a name filter,
// "." and ".." included, by name regardless of case; none for a missing one.
void QA::doLs()
{
    QStringList const names = QDir(getParamValue(0), getParamValue(1)).entryList();
    startResult(Success);
    // One string with a line per entry; no match gives an empty text that is not flagged as null.
    addReturnString(1, false, names.join(QLatin1Char('\n')));
    endResult();
}

// ---- The View of the commands and errors -----------------------------------------------

View* QA::getView()
{
    // May return null when the own View is gone, so callers have to check.
    View* own = m_qaConnection ? m_qaConnection->getView() : nullptr;
    if (m_procIdContext.isNull())
        return own;
    // value() yields null for a procId that is not registered, which leads to the error below.
    if (View* view = View::ms_ViewsProcId.value(m_procIdContext))
        return view;
    QString const text = QStringLiteral("procId %1 invalid for getting a View!").arg(m_procIdContext);
    // When raiseError is the caller the flag is already set: the bad procId then goes unreported,
    // but the context is still dropped below.
    if (!ms_Raising) {
        ms_Raising = true;
        raiseErrorInView(own, text);
        ms_Raising = false;
    }
    // Forgetting the bad procId makes later calls use the own View directly, so the same error is
    // not raised on each of them.
    m_procIdContext = QString();
    return own;
}

void QA::raiseErrorInView(View* view, QString const& text)
{
    // Collected before the View is checked, so doGetErrors can still answer an error that had no
    // View to show it. Successive texts are joined without a separator.
    m_errorText += text;
    if (!view)
        return;
    view->setQAErrorRaised();
    // The connection can be null here although a View was passed: the own View may be gone while
    // the procId context still names another.
    if (m_qaConnection)
        writeLog(LogMessage::Error, LogMessage::Important, QStringLiteral("QA error: %1").arg(text));
    // Runs last, when the text is stored and the View is marked, so whatever the action triggers
    // finds both in place.
    view->getActionManager()->performAction(QStringLiteral("qa_error"), -1);
}

void QA::raiseError(QString const& err)
{
    // An error that arrives while another is being reported is dropped: it is neither queued nor
    // added to m_errorText.
    if (ms_Raising)
        return;
    // Set before getView is called, because getView would otherwise report an invalid procId as an
    // error of its own in the middle of this one.
    ms_Raising = true;
    raiseErrorInView(getView(), err);
    ms_Raising = false;
}

// Passes each connection's own View straight to raiseErrorInView, so neither the procId context
// nor ms_Raising plays a part. Connections that are not under test keep their error text
// unchanged.
void QA::staticRaiseError(QString const& text)
{
    QList<AUIConnection*> connections;
    AUIConnection::getConnections(connections);
    for (AUIConnection* connection : qAsConst(connections)) {
        View* view = connection->getView();
        QA* qa = connection->getQA();
        if (view && qa && (view->isQAActive() || view->getProgramType() == View::QARemoteController))
            qa->raiseErrorInView(view, text);
    }
}

void QA::viewDeleted(View const* view)
{
    // Done for any deleted View, the own one included, so that getView does not go on looking for
    // a procId that has left.
    if (!m_procIdContext.isNull() && view->getProcId() == m_procIdContext)
        m_procIdContext = QString();
    if (view != m_view)
        return;
    // Cleared first, so that hasLiveView and getView see no View from here on.
    m_qaConnection = nullptr;
    m_view = nullptr;
    // The running command would return into a session that no longer exists, so the process ends
    // here instead.
    if (m_executing)
        fatal(QStringLiteral("view deleted while QA call"));
}

// The test harness reads the file after the process is gone; nothing else
// may run (destructors of a half-torn session included), hence _exit.
void QA::fatal(QString const& text)
{
    // Before startQA the message is shown and waited for; once testing is active nothing may
    // block, and the text goes only to the file.
    if (!ms_Active) {
        QuestionBox::Question question;
        question.title = QStringLiteral("QA Error");
        question.text = text;
        question.icon = QMessageBox::Critical;
        question.buttons = QMessageBox::Ok;
        QuestionBox::askAndWait(question);
    }
    // A relative name, so the file lands in the process's working directory and replaces an
    // earlier one. If it cannot be opened, the process still ends with exit code 1.
    QFile file(QStringLiteral("zel.zelerror"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream out(&file);
        out << text << '\n';
        // Both flushes are needed, first the stream's buffer into the file object, then that into
        // the system: _exit runs no destructors that would do it later.
        out.flush();
        file.flush();
    }
    ::_exit(1);
}
