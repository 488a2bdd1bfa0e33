#include "exe-monitor/monitor/zelterminal.h"

#include "exe-monitor/monitor/messageboxmanager.h"
#include "exe-monitor/monitor/monitor.h"
#include "exe-monitor/monitor/terminalsmodel.h"
#include "exe-monitor/foundation/utilities.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTimer>

const QString ZELTerminal::KVLTTY_STRING = QStringLiteral("kvltty");

ZELTerminal::ZELTerminal(const DirectShortcut& shortcut, QObject* parent)
    : QObject(parent)
    , m_Shortcut(shortcut)
    , m_StartDateTime(QDateTime::currentDateTime())
    , m_TerminalProcess(new QProcess(this))
    , m_Visible(shortcut.showTerminal())
{
    m_TerminalProcess->setObjectName(QStringLiteral("m_TerminalProcess"));
    QTextCodec* codec = QTextCodec::codecForName(m_Shortcut.getTerminalEncoding().toLatin1());
    m_Decoder.reset((codec ? codec : QTextCodec::codecForLocale())->makeDecoder());
    connect(m_TerminalProcess, &QProcess::started, this, &ZELTerminal::on_m_TerminalProcess_started);
    connect(m_TerminalProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &ZELTerminal::on_m_TerminalProcess_finished);
    connect(m_TerminalProcess, &QProcess::errorOccurred, this, &ZELTerminal::on_m_TerminalProcess_error);
    connect(m_TerminalProcess, &QProcess::readyReadStandardOutput, this,
            &ZELTerminal::on_m_TerminalProcess_readyReadStandardOutput);
}

ZELTerminal::~ZELTerminal()
{
    m_State = Destroying;
    m_TerminalProcess->disconnect();
    if (m_TerminalProcess->state() != QProcess::NotRunning) {
        m_TerminalProcess->kill();
        m_TerminalProcess->waitForFinished(3000);
    }
}

QString ZELTerminal::getTerminalFilePath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + KVLTTY_STRING;
}

qint64 ZELTerminal::getPid() const
{
    return m_TerminalProcess->processId();
}

void ZELTerminal::setVisible(bool visible)
{
    if (sendCommand(visible ? ShowTerminal : HideTerminal))
        m_Visible = visible;
}

bool ZELTerminal::writeLine(const QByteArray& bytes)
{
    if (m_TerminalProcess->state() != QProcess::Running)
        return false;
    if (m_TerminalProcess->write(bytes) != bytes.size())
        return false;
    const bool written = m_TerminalProcess->write("\n", 1) == 1;
    m_TerminalProcess->waitForBytesWritten(30000);
    return written;
}

bool ZELTerminal::sendCommand(TerminalCommand command)
{
    QByteArray bytes(2, '\0');
    bytes[1] = char(command);
    return writeLine(bytes);
}

QString ZELTerminal::getProperty(const QString& first, const QString& second, QString& error)
{
    ++m_PropertyRequestId;
    QByteArray request(1, '\0');
    request += char(PropertyQuery);
    request += QStringLiteral("%1 getProp %2 %3").arg(m_PropertyRequestId).arg(first, second).toLatin1();
    if (!writeLine(request)) {
        error = QStringLiteral("Can't write to Terminal");
        return QString();
    }
    // Connected after the terminal's own reader, which records the answer.
    QEventLoop loop;
    connect(m_TerminalProcess, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    connect(m_TerminalProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
            &QEventLoop::quit);
    QTimer::singleShot(PropertyTimeout, &loop, &QEventLoop::quit);
    loop.exec();
    if (!m_QaKvlttyAnswer) {
        error = QStringLiteral("Terminal did not answer");
        return QString();
    }
    const std::unique_ptr<QaKvlttyAnswer> answer = std::move(m_QaKvlttyAnswer);
    if (answer->status == QLatin1String("ok") && answer->id == m_PropertyRequestId) {
        error = QString(QLatin1String(""));
        return answer->message;
    }
    if (answer->id != m_PropertyRequestId)
        error = QStringLiteral("wrong id %1!=%2").arg(m_PropertyRequestId).arg(answer->id);
    else
        error = answer->message;
    return QString();
}

QString ZELTerminal::readAll()
{
    return m_Decoder->toUnicode(m_TerminalProcess->readAllStandardOutput());
}

void ZELTerminal::processStandardOutput(const QString& text)
{
    m_Shortcut.writeLog(LogMessage::Normal, QStringLiteral("Terminal sent data."));
    m_Shortcut.writeLog(LogMessage::Trace, QStringLiteral("Data: [%1]").arg(text));
    static const QRegularExpression answerPattern(QStringLiteral("\n*(\\d+) (ok|error): ([^\n\r]+)"));
    const QRegularExpressionMatch match = answerPattern.match(text);
    if (match.hasMatch())
        m_QaKvlttyAnswer.reset(new QaKvlttyAnswer{match.captured(1).toInt(), match.captured(2), match.captured(3)});
}

void ZELTerminal::endTerminal()
{
    if (m_Ended)
        return;
    m_Ended = true;
    Monitor* monitor = Monitor::getInstance();
    monitor->getTerminalsModel()->removeTerminal(this);
    monitor->endMonitorIfNeeded();
}

void ZELTerminal::on_m_TerminalProcess_started()
{
    if (m_Ended)
        return;
    m_State = Started;
    Monitor* monitor = Monitor::getInstance();
    monitor->stopRelistenTimer();
    monitor->getTerminalsModel()->addTerminal(this);
}

void ZELTerminal::on_m_TerminalProcess_finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (m_State == Destroying)
        return;
    if (exitStatus == QProcess::CrashExit)
        reportError(tr("The emulation software died unexpectly. Exit code: %1").arg(exitCode));
    endTerminal();
}

// A crash is reported by the finished handler.
void ZELTerminal::on_m_TerminalProcess_error(QProcess::ProcessError error)
{
    if (m_State == Destroying || error == QProcess::Crashed)
        return;
    reportError(Utilities::processErrorToTranslatedString(error));
    endTerminal();
}

void ZELTerminal::on_m_TerminalProcess_readyReadStandardOutput()
{
    if (m_State != Destroying)
        m_State = OutputSeen;
    processStandardOutput(readAll());
}

void ZELTerminal::reportError(const QString& text) const
{
    MessageBoxManager::getInstance()->scheduleMessage(
        Utilities::getFE_NAME() + tr(" - Terminal emulation software error"), text, nullptr, QMessageBox::Critical,
        QMessageBox::Ok);
}
