/*
 * Writes protocol records to a text file. Logger makes a writer for its type and packs its
 * arguments into a LogMessage; TextLogWriter formats that as a record with a time interval, and
 * LogWriter owns the file and appends the bytes. The writer's mutex covers timing and writing
 * together, so records reach the file in the order their intervals were taken.
 */
#include "exe-monitor/foundation/logger.h"

#include "exe-monitor/foundation/diagnostics.h"

#include <QMutexLocker>
#include <QObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

LogWriter::LogWriter(const QString& fileName)
    : m_FileName(fileName)
{
    QMutexLocker lock(&m_Mutex);
    // The log holds everything said to the runtime: readable by its owner only.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    QString failure;
    if (fd < 0)
        failure = QString::fromLocal8Bit(std::strerror(errno));
    else if (!m_File.open(fd, QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        // The descriptor still belongs to this constructor when m_File.open() fails, so it is
        // closed here; after a success m_File closes it.
        failure = m_File.errorString();
        ::close(fd);
    }
    if (!failure.isNull())
        Diagnostics::log(
            LogMessage::Error, LogMessage::Important,
            QObject::tr("Cannot open the protocol log file %1: %2").arg(fileName, failure));
}

LogWriter::~LogWriter()
{
    QMutexLocker lock(&m_Mutex);
    m_File.close();
}

// The caller must hold m_Mutex. When the file could not be opened, records are dropped without a
// further message.
void LogWriter::writeLocked(const QByteArray& bytes)
{
    if (!m_File.isOpen())
        return;
    m_File.write(bytes);
    // Flushed after each write, so that what was logged remains if the process crashes.
    m_File.flush();
}

TextLogWriter::TextLogWriter(const QString& fileName)
    : LogWriter(fileName)
{
    // The base constructor has already released the lock.
    QMutexLocker lock(&m_Mutex);
    writeLocked(QByteArrayLiteral("LOGVERSION=2\n"));
}

QString TextLogWriter::typeName(LogMessage::MessageType type)
{
    switch (type) {
    case LogMessage::Comment: return QStringLiteral("COMMENT");
    case LogMessage::Runtime: return QStringLiteral("KTB");
    case LogMessage::FrontEnd: return QStringLiteral("FE");
    case LogMessage::Error: return QStringLiteral("ERROR");
    case LogMessage::Shortcut: return QStringLiteral("SHORTCUT");
    default: return QString();
    }
}

void TextLogWriter::internalWriteMessage(const LogMessage& message)
{
    QMutexLocker lock(&m_Mutex);
    // The first record follows nothing: its interval is 0, read under the
    // same lock that starts the clock, however long the thread waits
    // between records.
    const bool first = !m_IntervalClock.isValid();
    // With a first record at 0 ms, a runtime one at 40, a front-end one at 70 and a runtime one at
    // 90, the intervals are 0, 40, 30 and 50.
    const qint64 interval = first ? 0 : m_IntervalClock.elapsed();
    // The replay paces runtime texts by the time since the previous one.
    if (first || message.type == LogMessage::Runtime)
        m_IntervalClock.start();
    const QString line = message.connectionId + QLatin1Char(':') + typeName(message.type)
        + QLatin1Char(':') + QString::number(interval) + QLatin1Char(':') + message.text
        + QLatin1Char('\n');
    writeLocked(line.toUtf8());
}

Logger::Logger(LoggerType type, const QString& fileName)
    : m_Type(type)
{
    createWriter(fileName);
}

Logger::~Logger()
{
    delete m_Writer;
}

void Logger::createWriter(const QString& fileName)
{
    if (m_Type == Text)
        m_Writer = new TextLogWriter(fileName);
}

void Logger::newLog(const QString& fileName)
{
    delete m_Writer;
    // createWriter() assigns a writer only for Text, so for another type the pointer would
    // otherwise be left dangling.
    m_Writer = nullptr;
    createWriter(fileName);
}

void Logger::writeMessage(LogMessage::MessageType type, LogMessage::MessageLevel level,
                          const QString& connectionId, const QString& text)
{
    if (!m_Writer)
        return;
    LogMessage message;
    message.type = type;
    message.level = level;
    message.connectionId = connectionId;
    message.text = text;
    m_Writer->internalWriteMessage(message);
}
