// Protocol log recording and replay.

#include "exe-monitor/monitor/monitor.h"

#include "controller/session/cfeaui.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/connection/replaylogreader.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/logger.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/foundation/utilities.h"

#include <QFile>
#include <QTime>
#include <QTimer>

namespace {

// How often, and how long at most, a replay step looks whether the input
// its runtime answered has gone; longer than the player's own waits.
constexpr int ReplayInputPoll = 10;
constexpr int ReplayInputTimeout = 20000;

// The answer is optional: callers that only inform the user leave the pointer null.
void warn(const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
          QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, int* answer = nullptr)
{
    const int result = MessageBoxManager::getInstance()->showMessage(QObject::tr("Logging"), text, nullptr,
                                                                     QMessageBox::Warning, buttons, defaultButton);
    if (answer)
        *answer = result;
}

}

// Starts or stops recording. A refused start, whether for an empty name, a declined overwrite or a
// file that cannot be removed, goes through stop as well. That ends a recording already running
// and emits loggingStopped, so listeners never wait for a recording that did not begin.
void Monitor::loggingRecord(const QString& path, bool start)
{
    auto stop = [this] {
        stopLogRecording();
        emit loggingStopped();
    };
    if (!start) {
        stop();
        return;
    }
    if (path.isEmpty()) {
        warn(tr("Please enter file name !"));
        stop();
        return;
    }
    if (QFileInfo::exists(path)) {
        int answer = QMessageBox::No;
        warn(tr("Log already exists. Do you want to overwrite it ?"), QMessageBox::Yes | QMessageBox::No,
             QMessageBox::No, &answer);
        // The file is removed only after a Yes, since the second test is not evaluated otherwise.
        if (answer != QMessageBox::Yes || !QFile::remove(path)) {
            stop();
            return;
        }
    }
    startLogRecording(path);
    if (m_SystemInformation.isNull())
        m_SystemInformation = getSystemInformation();
    // This has to follow startLogRecording(), or the text would miss the file. The id "-2" matters
    // too, as dispatchLog() keeps messages with "-1" out of the recording.
    writeLog(LogMessage::Comment, LogMessage::Important, m_SystemInformation, QStringLiteral("-2"));
    emit loggingRecord(path);
}

// Called back by the log reader for connections it needs; the ids collected in loadLogFile() let
// the replay's connections be removed later.
int Monitor::newConnectionForReplay()
{
    Connection* connection = Connection::createFromLog(nullptr, nullptr);
    const int id = connection->connectionId();
    new CFEAui(connection);
    return id;
}

bool Monitor::loggingPlay(const QString& path, bool play)
{
    if (!play) {
        // Steps and position are kept, so loggingPause(false) can carry on from here.
        stopReplayTimer();
        emit loggingStopped();
        return true;
    }
    // Files left from a directory replay would otherwise follow this one when it ends.
    m_ReplayFiles.clear();
    m_ReplayFileIndex = 0;
    return loadLogFile(path);
}

bool Monitor::loadLogFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return true;
    m_ReplayConnections.clear();
    ReplayLogReader reader;
    const bool loaded = reader.load(path, m_LogTimeOut, [this] {
        const int id = newConnectionForReplay();
        m_ReplayConnections.append(id);
        return id;
    });
    if (!loaded) {
        warn(tr("The Log file does not exist !"));
        emit loggingStopped();
        return false;
    }
    m_ReplaySteps = reader.steps();
    m_LogVersion = reader.version();
    m_LogTotal = reader.totalSteps();
    m_LogProgress = 0;
    m_LogIndex = 0;
    // A wait begun in an earlier log must not count against the time limit of this one.
    m_ReplayInputWait.invalidate();
    emit loggingTotalStepsChanged(m_LogTotal);
    emit loggingProgressChanged(0);
    stopReplayTimer();
    // The first step runs as soon as the event loop is reached, without its own delay. Delays of
    // 500, 200 and 300 ms thus play at 0, 200 and 500 ms.
    startReplayTimer(0);
    return true;
}

// Queues the files below the directory and loads the first; loggingTimeOut() moves on to the
// others. One file that cannot be opened cancels the whole replay, while a directory without files
// counts as success.
bool Monitor::loggingPlay(const QDir& dir)
{
    if (!dir.exists())
        return false;
    m_ReplayFiles.clear();
    m_ReplayFileIndex = 0;
    // A std::function is used because the lambda calls itself. Files of subfolders are queued
    // ahead of the folder's own.
    std::function<bool(const QDir&)> collect = [&](const QDir& folder) {
        const QStringList folders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (int i = folders.size() - 1; i >= 0; --i) {
            if (!collect(QDir(folder.filePath(folders.at(i)))))
                return false;
        }
        const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Readable, QDir::Unsorted);
        for (int i = files.size() - 1; i >= 0; --i) {
            QFile probe(files.at(i).canonicalFilePath());
            if (!probe.open(QIODevice::ReadOnly))
                return false;
            m_ReplayFiles << files.at(i).canonicalFilePath();
        }
        return true;
    };
    if (!collect(dir)) {
        m_ReplayFiles.clear();
        return false;
    }
    return m_ReplayFiles.isEmpty() || loadLogFile(m_ReplayFiles.first());
}

void Monitor::loggingPause(bool pause)
{
    stopReplayTimer();
    // Resuming waits for m_LogTimeOut, or 1000 ms when that is -1, and not for what was left of
    // the interrupted delay.
    if (!pause)
        startReplayTimer(m_LogTimeOut == -1 ? 1000 : m_LogTimeOut);
}

void Monitor::loggingStop()
{
    stopReplayTimer();
    for (int id : qAsConst(m_ReplayConnections)) {
        // Only replay connections that the model does not list are terminated here.
        if (!getConnectionsModel()->containsId(id))
            VNR_tryTerminate(id);
    }
    m_ReplayConnections.clear();
    m_ReplaySteps.clear();
    // Clearing the list also keeps the next file of a directory from starting.
    m_ReplayFiles.clear();
}

void Monitor::stopReplayTimer()
{
    if (m_ReplayTimer)
        m_ReplayTimer->stop();
}

void Monitor::startReplayTimer(int milliseconds)
{
    if (!m_ReplayTimer) {
        m_ReplayTimer = new QTimer(this);
        // Single shot, since loggingTimeOut() sets a new delay for each step.
        m_ReplayTimer->setSingleShot(true);
        // Replayed orders keep their recorded spacing.
        m_ReplayTimer->setTimerType(Qt::PreciseTimer);
        connect(m_ReplayTimer, &QTimer::timeout, this, &Monitor::loggingTimeOut);
    }
    // A negative delay counts as 0, and starting again replaces a delay still running.
    m_ReplayTimer->start(qMax(0, milliseconds));
}

// A runtime message of the log that came after the client's batches waits
// while the replayed session still has input on its way to them: the input
// a test program has the player play comes at its own pace, slower or
// faster than recorded, and a runtime message ahead of it (the session's
// end above all) would make the session send something else.
bool Monitor::waitsForReplayedInput(const ReplayStep& step)
{
    // The step is released when no input is left or when 20000 ms have passed, so a session that
    // never sends its input cannot block the replay for good. Invalidating the clock gives the
    // next wait its full time.
    if (!VNR_hasInputToSend(step.connectionId, step.batchesBefore)
        || (m_ReplayInputWait.isValid() && m_ReplayInputWait.elapsed() >= ReplayInputTimeout)) {
        m_ReplayInputWait.invalidate();
        return false;
    }
    if (!m_ReplayInputWait.isValid())
        m_ReplayInputWait.start();
    // The timer is already set again when this returns true, so the caller has to leave without
    // touching the step or the index.
    startReplayTimer(ReplayInputPoll);
    return true;
}

// Plays one step per timeout: wait for input if needed, report progress, carry out the step, then
// set the timer for the next one or finish the file.
void Monitor::loggingTimeOut()
{
    const int i = m_LogIndex;
    const int n = m_ReplaySteps.size();
    if (i < n && waitsForReplayedInput(m_ReplaySteps.at(i)))
        return;
    if (m_LogVersion == 2) {
        // Reached for a log without steps, or when a replay is resumed after its end.
        if (i == n) {
            m_LogProgress = m_LogTotal;
            emit loggingProgressChanged(m_LogProgress);
            emit loggingRemoveTooltipRequested();
        } else if (i < n) {
            // In version 2 progress is the sum of the delays, capped at the total: 900 plus 250
            // with a total of 1000 gives 1000. The sum is made in 64 bits so that it cannot
            // overflow. Other versions count steps.
            m_LogProgress = int(qMin<qint64>(qint64(m_LogProgress) + m_ReplaySteps.at(i).delay, m_LogTotal));
            emit loggingProgressChanged(m_LogProgress);
            emit loggingAddTooltipRequested(tr("Remaining time: ")
                                            + QTime(0, 0).addMSecs(m_LogTotal - m_LogProgress)
                                                  .toString(QStringLiteral("hh:mm:ss")));
        }
    } else {
        m_LogProgress = i;
        emit loggingProgressChanged(i);
    }
    if (i >= n) {
        // A log without a step to replay ends at once.
        if (n == 0)
            emit loggingStopped();
        return;
    }
    // The index moves on before the step is carried out, and the step is a copy, so both stay
    // valid if handling it clears m_ReplaySteps.
    m_LogIndex = i + 1;
    const ReplayStep step = m_ReplaySteps.at(i);
    if (step.text == QLatin1String("END"))
        VNR_tryTerminate(step.connectionId);
    else
        VNR_processAUIOrder(step.connectionId, step.text);
    stopReplayTimer();
    if (m_LogIndex < m_ReplaySteps.size()) {
        startReplayTimer(m_ReplaySteps.at(m_LogIndex).delay);
        return;
    }
    // Emitted after each file, also between the files of a directory.
    emit loggingStopped();
    if (m_ReplayFileIndex + 1 < m_ReplayFiles.size()) {
        // Connections of a finished file are removed only when another file follows; those of the
        // last file stay.
        for (int id : qAsConst(m_ReplayConnections)) {
            if (getConnectionsModel()->removeConnection(id)) {
                emit connectionRemoved(id);
                endMonitorIfNeeded();
            }
        }
        m_ReplayConnections.clear();
        ++m_ReplayFileIndex;
        loadLogFile(m_ReplayFiles.at(m_ReplayFileIndex));
    }
}
