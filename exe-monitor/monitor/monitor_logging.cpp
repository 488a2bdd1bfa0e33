// Protocol log recording and replay.

#include "exe-monitor/monitor/monitor.h"

#include "controller/cfeaui.h"
#include "exe-monitor/connection/connection.h"
#include "exe-monitor/monitor/connectionsmodel.h"
#include "exe-monitor/foundation/globals.h"
#include "exe-monitor/foundation/logger.h"
#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/foundation/utilities.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextStream>
#include <QTime>
#include <QTimer>

namespace {

void warn(const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
          QMessageBox::StandardButton defaultButton = QMessageBox::NoButton, int* answer = nullptr)
{
    const int result = MessageBoxManager::getInstance()->showMessage(QObject::tr("Logging"), text, nullptr,
                                                                     QMessageBox::Warning, buttons, defaultButton);
    if (answer)
        *answer = result;
}

}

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
        if (answer != QMessageBox::Yes || !QFile::remove(path)) {
            stop();
            return;
        }
    }
    startLogRecording(path);
    if (m_SystemInformation.isNull())
        m_SystemInformation = getSystemInformation();
    writeLog(LogMessage::Comment, LogMessage::Important, m_SystemInformation, QStringLiteral("-2"));
    emit loggingRecord(path);
}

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
        stopReplayTimer();
        emit loggingStopped();
        return true;
    }
    m_ReplayFiles.clear();
    m_ReplayFileIndex = 0;
    return loadLogFile(path);
}

bool Monitor::loadLogFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(tr("The Log file does not exist !"));
        emit loggingStopped();
        return false;
    }
    m_ReplaySteps.clear();
    m_ReplayConnections.clear();
    m_LogVersion = 1;

    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    static const QRegularExpression encodingLine(
        QStringLiteral("^[0-9]+:KTB:[0-9:]*meta.*encoding[ ]+[\"']([^\"']+)[\"']"));
    QString encoding;
    bool versionFound = false;
    while (!stream.atEnd() && !versionFound && encoding.isEmpty()) {
        const QString line = stream.readLine();
        if (line.startsWith(QLatin1String("LOGVERSION="))) {
            m_LogVersion = line.mid(11).toInt();
            versionFound = true;
        } else {
            const QRegularExpressionMatch match = encodingLine.match(line);
            if (match.hasMatch())
                encoding = match.captured(1);
        }
    }
    stream.seek(0);
    if (m_LogVersion != 2 && !encoding.isEmpty() && encoding != QLatin1String("BIG5")) {
        if (QTextCodec* codec = QTextCodec::codecForName(checkEncoding(encoding).toLatin1()))
            stream.setCodec(codec);
    }
    const QStringList lines = stream.readAll().split(QLatin1Char('\n'));

    int total = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1String("LOGVERSION=")))
            continue;
        if (line.startsWith(QLatin1String("om"))) {
            if (!m_ReplaySteps.isEmpty())
                m_ReplaySteps.last().text += QLatin1Char('\n') + line;
            continue;
        }
        const int first = line.indexOf(QLatin1Char(':'));
        const int second = first < 0 ? -1 : line.indexOf(QLatin1Char(':'), first + 1);
        const int third = second < 0 ? -1 : line.indexOf(QLatin1Char(':'), second + 1);
        const int recordedId = first < 0 ? 0 : line.left(first).toInt();
        const QString type = second < 0 ? QString() : line.mid(first + 1, second - first - 1);
        int delay = m_LogTimeOut;
        QString text;
        if (m_LogVersion == 2) {
            text = third < 0 ? QString() : line.mid(third + 1);
            if (delay == -1)
                delay = third < 0 ? 0 : line.mid(second + 1, third - second - 1).toInt();
        } else {
            text = second < 0 ? QString() : line.mid(second + 1);
            if (delay == -1)
                delay = 1000;
        }
        const bool known = m_ReplayConnections.contains(recordedId);
        if (!known && text == QLatin1String("NEW")) {
            m_ReplayConnections.insert(recordedId, newConnectionForReplay());
            continue;
        }
        if (known && text == QLatin1String("end of connection")) {
            m_ReplaySteps.append({QStringLiteral("END"), m_ReplayConnections.take(recordedId), delay});
            total += 1;
            continue;
        }
        if (line.endsWith(QLatin1Char('\\'))) {
            text += QLatin1Char('\n');
            while (i + 1 < lines.size() && !lines.at(i + 1).isEmpty())
                text += lines.at(++i) + QLatin1Char('\n');
        }
        if (known && type == QLatin1String("KTB")) {
            m_ReplaySteps.append({text, m_ReplayConnections.value(recordedId), delay});
            total += m_LogVersion == 2 ? delay : 1;
        }
    }
    m_LogTotal = total - 1;
    m_LogProgress = 0;
    m_LogIndex = 0;
    emit loggingTotalStepsChanged(m_LogTotal);
    emit loggingProgressChanged(0);
    stopReplayTimer();
    startReplayTimer(0);
    return true;
}

bool Monitor::loggingPlay(const QDir& dir)
{
    if (!dir.exists())
        return false;
    m_ReplayFiles.clear();
    m_ReplayFileIndex = 0;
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
    if (!pause)
        startReplayTimer(m_LogTimeOut == -1 ? 1000 : m_LogTimeOut);
}

void Monitor::loggingStop()
{
    stopReplayTimer();
    for (int id : qAsConst(m_ReplayConnections)) {
        if (!getConnectionsModel()->containsId(id))
            VNR_tryTerminate(id);
    }
    m_ReplayConnections.clear();
    m_ReplaySteps.clear();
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
        m_ReplayTimer->setSingleShot(true);
        // Replayed orders keep their recorded spacing.
        m_ReplayTimer->setTimerType(Qt::PreciseTimer);
        connect(m_ReplayTimer, &QTimer::timeout, this, &Monitor::loggingTimeOut);
    }
    m_ReplayTimer->start(qMax(0, milliseconds));
}

void Monitor::loggingTimeOut()
{
    const int i = m_LogIndex;
    const int n = m_ReplaySteps.size();
    if (m_LogVersion == 2) {
        if (i == n) {
            m_LogProgress = m_LogTotal;
            emit loggingProgressChanged(m_LogProgress);
            emit loggingRemoveTooltipRequested();
        } else if (i < n) {
            m_LogProgress += m_ReplaySteps.at(i).delay;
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
    emit loggingStopped();
    if (m_ReplayFileIndex + 1 < m_ReplayFiles.size()) {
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
