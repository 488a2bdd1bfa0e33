// Recording and remote control: a test program in a connection of its own
// (the remote-control program) hears of the other programs through named
// actions of its current window, records what they send to their runtimes,
// holds their batches until it releases them, and addresses, raises and ends
// them by process id.
#include "controller/qa/qa.h"

#include "controller/session/auiconnection.h"
#include "controller/session/controllerui.h"
#include "controller/qa/qamonitorservices.h"
#include "controller/session/timermanager.h"
#include "controller/session/view.h"
#include "view/actions/actionmanager.h"
#include "view/actions/actionnode.h"
#include "view/tree/names.h"
#include "view/windows/nuserinterface.h"
#include "view/windows/nwindow.h"

#include <QFileInfo>

#include <algorithm>

// Events wait in m_RemoteEvents until sendRemoteEvent moves one into m_NotifyProcId and
// m_NotifyEvent and performs the action of that name; doRcGetNotifyProcId hands the pair out and
// empties it for the next. Commands sent to the runtimes wait apart in m_VMEvents and are matched
// to an event by process id on reading. Recorded steps go into m_Recorded, a flat list of strings
// fetched in pages. doRcNotifyRemote comes first: it connects the view's signals and sets the
// process id that connectionRemoved and sendLogFileReady check. ms_Recorder is null while nobody
// records, so at most one QA records at a time.
QA* QA::ms_Recorder = nullptr;

namespace {
// The event names double as action names: sendRemoteEvent looks them up in the current window, so
// the test program must offer actions with exactly these names.
QString const NotifyEvent = QStringLiteral("qa_remote_notify");
QString const RecordCommandEvent = QStringLiteral("qa_remote_recordcmd");
QString const ExitEvent = QStringLiteral("qa_remote_exit");
QString const LogFileReadyEvent = QStringLiteral("qa_logfile_ready");
// Fills the process id field of the replay news, which concerns no single program. It must not be
// null, since a null m_NotifyProcId means that no event waits to be read.
QString const LogFileReadyProcId = QStringLiteral("qa_logfile_ready:0");
QString const NullField = QStringLiteral("NULL");
int const LogFileReadyDelay = 600;
int const RecorderPage = 10;
} // namespace

// The recorder's own view is left out, so that its own steps do not end up in its recording.
bool QA::recordsFrom(View const* view)
{
    return ms_Recorder && view && view != ms_Recorder->m_view;
}

// ---- Holding and relaying the other programs' batches -------------------------------

bool QA::isFunctionCallAnswer(QString const& command)
{
    // Only the first occurrence counts, and only at index 1 or 2, that is after one or two leading
    // characters: "{{FunctionCallEvent" gives 2 and matches. A command without the word gives -1,
    // and one that mentions it further in is an ordinary command.
    int const at = command.indexOf(QLatin1String("FunctionCallEvent"));
    return at == 1 || at == 2;
}

// Answers to function calls are never held, and neither is anything from the recorder's own
// connection: the recorder has to keep running to release the others.
bool QA::storeVMCmdForContinue(QString const& command) const
{
    return ms_Recorder && ms_Recorder->m_qaConnection != m_qaConnection && !isFunctionCallAnswer(command);
}

// News of the program's own process is not queued, yet it still triggers a delivery attempt, which
// gives events that were waiting another chance.
void QA::notifyQA(QString const& procId)
{
    if (!m_view || procId != m_view->getProcId())
        m_RemoteEvents.append(QARemoteEvent{procId, NotifyEvent});
    sendRemoteEvent();
}

// The command is stored whether or not anyone records; only the extra record event depends on a
// recorder. It is stored before sendRemoteEvent so that a program woken by the event finds it.
void QA::qaLogSentCommand2VM(QString const& procId, QString const& command, int number)
{
    if (isFunctionCallAnswer(command))
        return;
    m_VMEvents.append(QAVMEvent{procId, command, number});
    if (ms_Recorder)
        m_RemoteEvents.append(QARemoteEvent{procId, RecordCommandEvent});
    sendRemoteEvent();
}

// ---- Delivery ---------------------------------------------------------------------------

// The remote-control program learns of an event through an action of its
// current menu, one at a time: the next waits until it has read the current
// one with "rc_getNotifyProcId" and waits in a menu again.
void QA::sendRemoteEvent()
{
    if (m_RemoteEvents.isEmpty() || !m_qaConnection || !m_qaConnection->canSend() || !m_view)
        return;
    // This return and those for a pending function call or a missing menu leave the queue
    // untouched; a later call tries the same event again.
    Shared<NUserInterface> const& root = m_view->getMainNode();
    if (root && root->getAttribute(NAttr::RuntimeStatus) != QLatin1String("interactive"))
        return;
    if (m_view->getControllerUI()->functionCallPending())
        return;
    Shared<NWindow> const window = m_view->getCurrentWindowNode();
    // Without a current window there is nowhere to deliver, and the whole queue is dropped rather
    // than kept.
    if (!window) {
        m_RemoteEvents.clear();
        return;
    }
    if (!window->getCurrentMenu())
        return;
    // A copy, because the entry is removed from the queue before its fields are last used.
    QARemoteEvent const next = m_RemoteEvents.first();
    Shared<ActionNode> const action = m_view->getActionManager()->getActionNodeByNameAndWindow(next.event, window);
    // An event whose action is missing or inactive is dropped with an error; left at the head, it
    // would block those behind it.
    if (!action || !action->getAUIActive()) {
        m_RemoteEvents.removeFirst();
        raiseErrorInView(m_view, QStringLiteral("event %1 not active in the remote control app").arg(next.event));
        return;
    }
    if (!m_NotifyProcId.isNull())
        return;
    // The pair is set and the queue shortened before the action runs, so a nested call finds the
    // slot taken and does not deliver the same event twice.
    m_NotifyProcId = next.processId;
    m_NotifyEvent = next.event;
    m_RemoteEvents.removeFirst();
    action->perform();
}

// ---- Commands of the remote-control program -------------------------------------------------

void QA::doRcNotifyRemote()
{
    View::ms_NotifyQATask = m_view->getProcId();
    connectMonitorHook();
    // A second connection would call the slots twice for each signal and queue every event double,
    // so the view's signals are connected only once however often the command comes.
    if (!m_notifyHooksConnected) {
        m_notifyHooksConnected = true;
        connect(m_view, &View::notifyQA, this, &QA::notifyQA);
        connect(m_view, &View::qaLogSentCommand2VM, this, &QA::qaLogSentCommand2VM);
    }
    sendResult(Success);
}

// Answers process id, event name, command and number, then frees the slot. With a nonzero first
// parameter and an empty slot it takes the head of the queue directly, without an action. If
// nothing waits, the process id is null, the command empty and the number -1.
void QA::doRcGetNotifyProcId()
{
    bool const wait = !getChildren().isEmpty() && getParamValue(0).toInt() != 0;
    if (wait && m_NotifyProcId.isNull() && !m_RemoteEvents.isEmpty()) {
        QARemoteEvent const first = m_RemoteEvents.takeFirst();
        m_NotifyProcId = first.processId;
        m_NotifyEvent = first.event;
    }
    QString command;
    int number = -1;
    QString const procId = m_NotifyProcId;
    // While recording, only a recorded command's notification takes its
    // command along.
    if (!procId.isNull() && !(ms_Recorder && m_NotifyEvent != RecordCommandEvent)) {
        auto const sameProcess = [&procId](QAVMEvent const& event) { return event.processId == procId; };
        // Finds the oldest stored command of this process, so commands of one program come out in
        // the order they were sent.
        auto const found = std::find_if(m_VMEvents.begin(), m_VMEvents.end(), sameProcess);
        if (found != m_VMEvents.end()) {
            command = found->command;
            number = found->number;
            m_VMEvents.erase(found);
            bool const more = std::any_of(m_VMEvents.cbegin(), m_VMEvents.cend(), sameProcess);
            bool const queued = std::any_of(m_RemoteEvents.cbegin(), m_RemoteEvents.cend(),
                                            [&procId](QARemoteEvent const& event) { return event.processId == procId; });
            // One event hands out one command. If two are stored for a process and no further
            // event for it is queued, the second would stay unread, so another is queued here. The
            // slot is still occupied at this point, so notifyQA cannot perform an action before
            // the current answer is made.
            if (more && !queued)
                notifyQA(procId);
        }
    }
    startResult(Success);
    addReturnString(1, false, procId);
    addReturnString(2, false, m_NotifyEvent);
    addReturnString(3, false, command);
    addReturnInteger(4, false, number);
    endResult();
    m_NotifyProcId = QString();
    m_NotifyEvent = QString();
}

void QA::doGetProcIdList()
{
    QStringList procIds;
    View::getProcIdList(procIds);
    startResult(Success);
    addReturnString(1, false, procIds.join(QLatin1Char(' ')));
    endResult();
}

// An empty id clears the context. An unknown id leaves the previous context in force and answers
// 0, though the command itself still succeeds.
void QA::doSetProcId()
{
    QString const procId = getParamValue(0);
    bool known = true;
    if (procId.isEmpty())
        setProcIdContext(QString());
    else if (View::ms_ViewsProcId.contains(procId))
        setProcIdContext(procId);
    else
        known = false;
    startResult(Success);
    addReturnInteger(1, false, known ? 1 : 0);
    endResult();
}

// Succeeds even when the id is unknown or the program has no window; the caller cannot tell from
// the answer whether anything was raised.
void QA::doRaiseProcId()
{
    View* const view = View::ms_ViewsProcId.value(getParamValue(0));
    Shared<NWindow> const window = view ? view->getCurrentWindowNode() : Shared<NWindow>();
    if (window && window->getMainWidget()) {
        window->resetCurrentWindow();
        window->resetCurrentFocus();
    }
    sendResult(Success);
}

// A test program never ends its own program this way: its answer would
// never arrive.
void QA::doTerminateProcId()
{
    QString const procId = getParamValue(0);
    View* const view = View::ms_ViewsProcId.value(procId);
    bool const terminated = view && view != m_view && view->getConnection();
    // A result of 1 says that the end was requested, not that the program is gone;
    // connectionRemoved reports that later.
    if (terminated)
        AUIConnection::tryTerminate(view->getConnection()->getConnectionId().toInt());
    // Done whatever the outcome above, so that later commands do not address the process just
    // named.
    if (m_procIdContext == procId)
        setProcIdContext(QString());
    startResult(Success);
    addReturnInteger(1, false, terminated ? 1 : 0);
    endResult();
}

// The end of the replay is heard before it starts: a log that cannot be
// read ends it at once, and the test program must still hear of it.
void QA::doPlayLogfile()
{
    QString const file = getParamValue(0);
    QAMonitorServices* const monitor = QAMonitorServices::installed();
    bool const played = monitor && QFileInfo(file).isFile();
    if (played) {
        connect(monitor, &QAMonitorServices::loggingStopped, this, &QA::loggingStopped, Qt::UniqueConnection);
        connectMonitorHook();
        monitor->playLog(file);
    }
    startResult(Success);
    addReturnInteger(1, false, played ? 1 : 0);
    endResult();
}

// Without a monitor there is nothing to hear.
void QA::connectMonitorHook()
{
    if (QAMonitorServices* monitor = QAMonitorServices::installed())
        connect(monitor, &QAMonitorServices::connectionRemoved, this, &QA::connectionRemoved, Qt::UniqueConnection);
}

void QA::connectionRemoved(int connectionId)
{
    if (!m_qaConnection || !m_view || View::ms_NotifyQATask.isEmpty() || m_view->getProcId() != View::ms_NotifyQATask)
        return;
    // The ending connection may have left the table of sessions already;
    // its View keeps its process id until it is deleted.
    AUIConnection* const connection = AUIConnection::getConnectionById(connectionId);
    View* view = connection ? connection->getView() : nullptr;
    if (!view) {
        QString const id = QString::number(connectionId);
        for (View* candidate : qAsConst(View::ms_ViewsProcId)) {
            if (candidate->getConnection() && candidate->getConnection()->getConnectionId() == id)
                view = candidate;
        }
    }
    QString const procId = view ? view->getProcId() : QString();
    if (procId.isNull())
        return;
    auto const removeAll = [&procId](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&procId](auto const& event) { return event.processId == procId; }),
                   list.end());
    };
    // Pending events of the ended program give way to a single exit event. With 7 notify, 9
    // notify, 7 record in the queue, the end of 7 leaves 9 notify, 7 exit. Its stored commands go
    // too, as nobody can act on them any more.
    removeAll(m_RemoteEvents);
    removeAll(m_VMEvents);
    m_RemoteEvents.append(QARemoteEvent{procId, ExitEvent});
    if (m_procIdContext == procId)
        setProcIdContext(QString());
    sendRemoteEvent();
}

// ---- The end of a log replay --------------------------------------------------------------

void QA::loggingStopped()
{
    // Disconnected after each replay, so that replays this program did not start are not reported
    // to it; doPlayLogfile connects again.
    if (QAMonitorServices* monitor = QAMonitorServices::installed())
        disconnect(monitor, &QAMonitorServices::loggingStopped, this, &QA::loggingStopped);
    if (!m_view || !m_view->getTimerManager())
        return;
    TimerManager* const timers = m_view->getTimerManager();
    // Stopping the earlier timer first keeps one timer per program and restarts the delay if
    // another replay ends meanwhile.
    timers->killTimer(m_LogFileReadyTimer, __FILE__, __LINE__);
    m_LogFileReadyTimer = timers->startTimer(this, LogFileReadyDelay, __FILE__, __LINE__);
}

// Answers false for a timer that is not this one, so the caller can tell whose it was. An id of 0
// means that none is running. The timer is stopped on firing, so each replay's end is announced
// once.
bool QA::logFileReadyTimerFired(int timerId)
{
    if (m_LogFileReadyTimer == 0 || timerId != m_LogFileReadyTimer)
        return false;
    if (m_view && m_view->getTimerManager())
        m_view->getTimerManager()->killTimer(m_LogFileReadyTimer, __FILE__, __LINE__);
    m_LogFileReadyTimer = 0;
    sendLogFileReady();
    return true;
}

void QA::sendLogFileReady()
{
    // Checked when the timer fires, not when the replay ends: another program may have registered
    // itself during the delay.
    if (!m_view || View::ms_NotifyQATask.isEmpty() || m_view->getProcId() != View::ms_NotifyQATask)
        return;
    m_RemoteEvents.append(QARemoteEvent{LogFileReadyProcId, LogFileReadyEvent});
    sendRemoteEvent();
}

// ---- Recording -----------------------------------------------------------------------------

void QA::doRcRecord()
{
    // Turning recording on keeps fields still unread in m_Recorded, while turning it off discards
    // them, so they must be fetched first.
    if (getParamValue(0).toInt() != 0) {
        ms_Recorder = this;
    } else {
        ms_Recorder = nullptr;
        m_Recorded.clear();
    }
    sendResult(Success);
}

// The fields go out ten at a time, after the number that waited before the
// call; what went out leaves the list.
void QA::doRcGetRecorderInfo()
{
    // With 23 fields waiting, successive calls answer 23, 13, 3 and 0, with 10, 10, 3 and no
    // strings. A page may end in the middle of a record, so the reader must join the pages before
    // splitting them into records.
    int const count = m_Recorded.size();
    int const page = qMin(count, RecorderPage);
    startResult(Success);
    addReturnInteger(1, false, count);
    for (int i = 0; i < page; ++i)
        addReturnString(i + 1, false, m_Recorded.at(i));
    endResult();
    m_Recorded.erase(m_Recorded.begin(), m_Recorded.begin() + page);
}

// Releases a held batch of the given process, passing the second parameter on to its connection.
// Answers 0 when the process is unknown, has no connection or qaContinue declines.
void QA::doRcRecordContinueAUT()
{
    View* const view = View::ms_ViewsProcId.value(getParamValue(0));
    AUIConnection* const connection = view ? view->getConnection() : nullptr;
    bool const sent = connection && connection->qaContinue(getParamValue(1));
    startResult(Success);
    addReturnInteger(1, false, sent ? 1 : 0);
    endResult();
}

// Writes the word, the number of fields, then the fields; the number is the reader's only way to
// find the next record. A key press becomes KEY, 2, process id, key name. Callers must have
// checked ms_Recorder, which is used here without a test.
void QA::appendRecord(QString const& word, QStringList const& fields)
{
    ms_Recorder->m_Recorded << word << QString::number(fields.size()) << fields;
}

void QA::recordVMConfig(View* view, Shared<Node> const& node, QStringList const& namesAndValues)
{
    if (!recordsFrom(view))
        return;
    appendRecord(QStringLiteral("CONFIG"), QStringList{view->getProcId(), QString::number(node ? node->getAuiId() : -1)}
                                               + namesAndValues);
}

// Missing parts are written as -1 or NULL so that the record always has seven fields at fixed
// places. An empty text stays empty; only a null one becomes NULL.
void QA::recordVMAction(View* view, Shared<Node> const& action, Shared<Node> const& node, QString const& text)
{
    if (!recordsFrom(view))
        return;
    appendRecord(QStringLiteral("ACTION"),
                 {view->getProcId(),
                  action ? QString::number(action->getAuiId()) : QStringLiteral("-1"),
                  action ? action->getAUIName() : NullField,
                  action ? QString::fromLatin1(action->getTag()) : NullField,
                  node ? QString::number(node->getAuiId()) : QStringLiteral("-1"),
                  node ? QString::fromLatin1(node->getTag()) : NullField,
                  text.isNull() ? NullField : text});
}

void QA::recordKey(View* view, QString const& keyName)
{
    if (!recordsFrom(view))
        return;
    appendRecord(QStringLiteral("KEY"), {view->getProcId(), keyName});
}

// Unlike the other record methods it accepts a null view and books the line under the recorder's
// own process id. It also notifies the recorder at once, after the record is in the list, so that
// a program reacting to the event can already fetch it.
void QA::recordScriptItem(View* view, QString const& line)
{
    QA* const recorder = ms_Recorder;
    if (!recorder || (view && !recordsFrom(view)))
        return;
    View* const own = recorder->m_view;
    QString const procId = view ? view->getProcId() : own ? own->getProcId() : QString();
    appendRecord(QStringLiteral("SCRIPTITEM"), {procId, line});
    recorder->m_RemoteEvents.append(QARemoteEvent{procId, RecordCommandEvent});
    recorder->sendRemoteEvent();
}
